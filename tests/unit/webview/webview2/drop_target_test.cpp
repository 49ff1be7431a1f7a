/*
 * Plays the part of OLE for a DropTarget: the tests call DragEnter, DragOver, Drop and DragLeave
 * themselves and pass a TestData that lives on the stack. What the target reports lands in a
 * Recorder, and the effect it writes back through the pointer shows whether the drag was accepted.
 * Order matters, because DragOver receives no data object and its answer has to rest on what
 * DragEnter saw. The last test checks COM identity and reference counts instead of dragging.
 */
#include "webview/webview2/drop_target.hpp"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace talvo::webview2 {
namespace {

// Copies each drag event in arrival order. The tests declare it before the TargetRef, so it is
// destroyed after the target that reports to it.
class Recorder final : public WebViewEvents {
 public:
  void fullscreen_requested(bool) override {}
  void focus_changed(bool) override {}
  void drag_drop(const webview::DragDrop& event) override { events.push_back(event); }
  bool creation_abandoned() const override { return false; }
  std::vector<webview::DragDrop> events;
};

// A dragged-data object offering either a file list (CF_HDROP) or text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TestData final : public IDataObject {
 public:
  explicit TestData(std::vector<std::wstring> files) : files_(std::move(files)), has_files_(true) {}
  // Leaves has_files_ at false, which makes GetData offer text only.
  explicit TestData(std::wstring text) : text_(std::move(text)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *out = static_cast<IDataObject*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  // The counts are constants and nothing is deleted, so a reference kept beyond the test would not
  // keep this object alive.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // Serves exactly one format, depending on has_files_. On success the caller owns the returned
  // memory.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    // Counted before the checks, so refused requests count as well.
    ++get_data_calls;
    if (!format || !medium) return E_POINTER;
    // tymed is a bit mask of the media the caller accepts, hence the test with & and not ==.
    if (format->cfFormat == CF_HDROP && has_files_ && (format->tymed & TYMED_HGLOBAL)) {
      medium->tymed = TYMED_HGLOBAL;
      medium->hGlobal = file_list();
      // With no release object, ReleaseStgMedium frees the global memory itself, which is why each
      // call allocates a new block.
      medium->pUnkForRelease = nullptr;
      return S_OK;
    }
    if (format->cfFormat == CF_UNICODETEXT && !has_files_ && (format->tymed & TYMED_HGLOBAL)) {
      // The extra character is the ending NUL: 20 characters of text take 21 * 2 = 42 bytes.
      const std::size_t bytes = (text_.size() + 1) * sizeof(wchar_t);
      HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
      // A moveable block is known by a handle, and only GlobalLock gives an address to write to.
      std::memcpy(GlobalLock(memory), text_.c_str(), bytes);
      GlobalUnlock(memory);
      medium->tymed = TYMED_HGLOBAL;
      medium->hGlobal = memory;
      medium->pUnkForRelease = nullptr;
      return S_OK;
    }
    return DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

  int get_data_calls = 0;

 private:
  // DROPFILES followed by the wide paths, each NUL-ended, and a final NUL.
  HGLOBAL file_list() const {
    // For the single path C:\a.txt this holds 8 characters, its NUL and the final NUL: 10 wide
    // characters, or 20 bytes after the header. The NULs are appended as characters, so size()
    // counts them.
    std::wstring names;
    for (const auto& file : files_) names += file + L'\0';
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // Zeroed memory leaves the header fields that are not set below, such as the drop point, at 0.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset from the start of the header to the first path.
    header->pFiles = sizeof(DROPFILES);
    // Marks the paths as UTF-16; with FALSE they would be read as ANSI text.
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
  }

  std::vector<std::wstring> files_;
  std::wstring text_;
  // Decides the format on its own, so even an empty file list would count as a file drag.
  bool has_files_ = false;
};
#pragma GCC diagnostic pop

// Drop targets are reference counted; the test holds the first reference.
struct TargetRef {
  // Takes over the reference a new target starts with, so there is no AddRef here and one Release
  // in the destructor.
  explicit TargetRef(WebViewEvents& events) : target(new DropTarget(GetDesktopWindow(), events)) {}
  ~TargetRef() { target->Release(); }
  DropTarget* target;
};

TEST(DropTarget, FileDragIsReportedWithPathsAndCopyEffect) {
  Recorder recorder;
  TargetRef ref(recorder);
  TestData files(std::vector<std::wstring>{L"C:\\users\\me\\report.pdf", L"C:\\data\\photo ü.png"});
  // The desktop's client coordinates are screen coordinates.
  const POINTL at{120, 340};

  // The source allows three effects, and the target has to narrow them to copy.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  ASSERT_EQ(ref.target->DragEnter(&files, MK_LBUTTON, at, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  // Copy is not among the effects passed in, so the answer below must come from the target and not
  // from the old value.
  effect = DROPEFFECT_MOVE;
  ASSERT_EQ(ref.target->DragOver(MK_LBUTTON, POINTL{130, 350}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  effect = DROPEFFECT_COPY;
  ASSERT_EQ(ref.target->Drop(&files, 0, POINTL{140, 360}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));

  // Reported as UTF-8.
  const std::vector<std::string> paths{"C:\\users\\me\\report.pdf", "C:\\data\\photo \xC3\xBC.png"};
  ASSERT_EQ(recorder.events.size(), 3u);
  EXPECT_EQ(recorder.events[0].kind, webview::DragDrop::Kind::enter);
  EXPECT_EQ(recorder.events[0].paths, paths);
  EXPECT_EQ(recorder.events[0].position.x, 120);
  EXPECT_EQ(recorder.events[0].position.y, 340);
  EXPECT_EQ(recorder.events[1].kind, webview::DragDrop::Kind::over);
  EXPECT_EQ(recorder.events[1].position.x, 130);
  EXPECT_EQ(recorder.events[2].kind, webview::DragDrop::Kind::drop);
  EXPECT_EQ(recorder.events[2].paths, paths);
  EXPECT_EQ(recorder.events[2].position.y, 360);
  // The list is read on enter and again on drop.
  EXPECT_EQ(files.get_data_calls, 2);

  // A second file drag that leaves instead of dropping.
  recorder.events.clear();
  // The target has already finished one drag, so this also shows that it can be used again.
  ref.target->DragEnter(&files, MK_LBUTTON, at, &effect);
  ref.target->DragLeave();
  ASSERT_EQ(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events[1].kind, webview::DragDrop::Kind::leave);
}

TEST(DropTarget, TextDragAfterAFileDragReportsNothingAndRefuses) {
  Recorder recorder;
  TargetRef ref(recorder);
  TestData files(std::vector<std::wstring>{L"C:\\a.txt"});
  TestData text(std::wstring(L"https://example.com/"));
  DWORD effect = DROPEFFECT_COPY;
  // A complete file drag comes first: if its accepted state outlived the drop, the text drag below
  // would be accepted too.
  ref.target->DragEnter(&files, MK_LBUTTON, POINTL{1, 1}, &effect);
  ref.target->Drop(&files, 0, POINTL{1, 1}, &effect);
  recorder.events.clear();

  effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
  // Refusing is not an error: the call still returns S_OK, and only the effect says no.
  ASSERT_EQ(ref.target->DragEnter(&text, MK_LBUTTON, POINTL{5, 5}, &effect), S_OK);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY;
  ref.target->DragOver(MK_LBUTTON, POINTL{6, 6}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  effect = DROPEFFECT_COPY;
  ref.target->Drop(&text, 0, POINTL{6, 6}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  // The end of a refused drag must stay silent too, since no enter was reported for it.
  ref.target->DragLeave();
  EXPECT_TRUE(recorder.events.empty());
}

TEST(DropTarget, AnswersIUnknownAndIDropTargetOnlyAndCountsItsReferences) {
  Recorder recorder;
  TargetRef ref(recorder);
  void* out = nullptr;
  ASSERT_EQ(ref.target->QueryInterface(IID_IDropTarget, &out), S_OK);
  EXPECT_EQ(out, static_cast<IDropTarget*>(ref.target));
  void* unknown = nullptr;
  ASSERT_EQ(ref.target->QueryInterface(IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(unknown, out) << "one identity for IUnknown";
  // The test's reference and the two answers.
  EXPECT_EQ(ref.target->AddRef(), 4u);
  // One reference from the test and one from each successful QueryInterface make 3, and AddRef
  // made it 4. Three releases leave the 1 that TargetRef gives back.
  EXPECT_EQ(ref.target->Release(), 3u);
  EXPECT_EQ(ref.target->Release(), 2u);
  EXPECT_EQ(ref.target->Release(), 1u);

  // A non-null marker, so that the null below proves the target cleared the pointer on failure.
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(ref.target->QueryInterface(IID_IDataObject, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(ref.target->QueryInterface(IID_IDropTarget, nullptr), E_POINTER);
}

}  // namespace
}  // namespace talvo::webview2
