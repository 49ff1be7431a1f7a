// The slot checks of the WebView2 declarations prove that the slot numbers
// written in each interface are consecutive; they rest on the compiler
// laying out virtuals in declaration order. This test reads the slot the
// compiler actually gave a method: under the Itanium C++ ABI (which MinGW's
// GCC follows) a pointer to a virtual member function holds 1 + the byte
// offset of its vtable entry. The stand-in runtime cannot catch a layout
// fault, since it is built from the same declarations as the program.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "webview2_abi/abi.hpp"

namespace {

template <class Member>
std::ptrdiff_t slot_of(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t raw[2];
  std::memcpy(raw, &member, sizeof raw);
  return (raw[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(WebView2AbiLayout, MethodsSitInTheSlotsTheAbiLists) {
  // The first and last named slots of each long chain, and slots behind runs
  // of placeholders, as listed in the published ABI.
  const struct {
    const char* method;
    std::ptrdiff_t actual, listed;
  } rows[] = {
      {"ICoreWebView2::get_Settings", slot_of(&ICoreWebView2::get_Settings), 3},
      {"ICoreWebView2::add_NavigationCompleted", slot_of(&ICoreWebView2::add_NavigationCompleted), 15},
      {"ICoreWebView2::add_NewWindowRequested", slot_of(&ICoreWebView2::add_NewWindowRequested), 44},
      {"ICoreWebView2::remove_WindowCloseRequested", slot_of(&ICoreWebView2::remove_WindowCloseRequested), 60},
      {"ICoreWebView2_2::get_Environment", slot_of(&ICoreWebView2_2::get_Environment), 67},
      {"ICoreWebView2_4::add_DownloadStarting", slot_of(&ICoreWebView2_4::add_DownloadStarting), 75},
      {"ICoreWebView2_13::get_Profile", slot_of(&ICoreWebView2_13::get_Profile), 105},
      {"ICoreWebView2_22::RemoveWebResourceRequestedFilterWithRequestSourceKinds",
       slot_of(&ICoreWebView2_22::RemoveWebResourceRequestedFilterWithRequestSourceKinds), 124},
      {"ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled",
       slot_of(&ICoreWebView2Settings::put_IsBuiltInErrorPageEnabled), 20},
      {"ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled",
       slot_of(&ICoreWebView2Settings9::put_IsNonClientRegionSupportEnabled), 38},
      {"ICoreWebView2Controller::MoveFocus", slot_of(&ICoreWebView2Controller::MoveFocus), 12},
      {"ICoreWebView2Controller::get_CoreWebView2", slot_of(&ICoreWebView2Controller::get_CoreWebView2), 25},
      {"ICoreWebView2Controller4::put_AllowExternalDrop", slot_of(&ICoreWebView2Controller4::put_AllowExternalDrop), 37},
      {"ICoreWebView2Environment::CreateWebResourceResponse",
       slot_of(&ICoreWebView2Environment::CreateWebResourceResponse), 4},
      {"ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions",
       slot_of(&ICoreWebView2Environment10::CreateCoreWebView2ControllerWithOptions), 21},
      {"ICoreWebView2ControllerOptions3::put_DefaultBackgroundColor",
       slot_of(&ICoreWebView2ControllerOptions3::put_DefaultBackgroundColor), 10},
      {"ICoreWebView2EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount",
       slot_of(&ICoreWebView2EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount), 10},
      {"ICoreWebView2EnvironmentOptions7::put_ReleaseChannels",
       slot_of(&ICoreWebView2EnvironmentOptions7::put_ReleaseChannels), 6},
      {"ICoreWebView2NewWindowRequestedEventArgs::get_WindowFeatures",
       slot_of(&ICoreWebView2NewWindowRequestedEventArgs::get_WindowFeatures), 10},
      {"ICoreWebView2DownloadOperation::get_CanResume", slot_of(&ICoreWebView2DownloadOperation::get_CanResume), 21},
      {"ICoreWebView2WebResourceRequestedEventHandler::Invoke",
       slot_of(&ICoreWebView2WebResourceRequestedEventHandler::Invoke), 3},
  };
  for (const auto& row : rows) EXPECT_EQ(row.actual, row.listed) << row.method;
}

}  // namespace
