// Interfaces declared with the WebView2 declaration macros, once correct
// (SLOT_CASE 0, which must compile) and once for each kind of numbering
// mistake, which must stop the build with the slot check's message.
#include "webview2_abi/abi_base.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

struct IBase : ::IUnknown {
  TALVO_WV2_INTERFACE(IBase, ::IUnknown, "11111111-2222-3333-4444-555555555555")
  TALVO_WV2_SLOT(3, First, (BOOL* value))
  TALVO_WV2_UNUSED(4)
  TALVO_WV2_END(IBase, 4)
};

struct IDerived : IBase {
  TALVO_WV2_INTERFACE(IDerived, IBase, "11111111-2222-3333-4444-666666666666")
#if SLOT_CASE == 1  // a slot left out
  TALVO_WV2_SLOT(6, Second, (BOOL value))
#elif SLOT_CASE == 2  // the first own slot does not continue the base
  TALVO_WV2_SLOT(4, Second, (BOOL value))
#else
  TALVO_WV2_SLOT(5, Second, (BOOL value))
#endif
  TALVO_WV2_SLOT(SLOT_CASE == 1 ? 7 : SLOT_CASE == 2 ? 5 : 6, Third, ())
#if SLOT_CASE == 3  // a slot after the one named last
  TALVO_WV2_SLOT(7, Fourth, ())
#endif
  TALVO_WV2_END(IDerived, SLOT_CASE == 1 ? 7 : 6)
};

#pragma GCC diagnostic pop

static_assert(IDerived::slot_count == 7 || SLOT_CASE != 0);
static_assert(talvo::webview2::same_iid(IDerived::iid, talvo::webview2::iid_from_text("11111111-2222-3333-4444-666666666666")));
