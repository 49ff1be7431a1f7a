/*
 * Exercises the environment options object as a COM client would, through its interfaces. The
 * helpers fill in the option values, fetch further interfaces and compare object identity. The
 * tests then cover three contracts: one object stands behind the separate interfaces, returned
 * strings belong to the caller, and references balance. Getters are called with starting values
 * chosen so that a getter that writes nothing would be noticed.
 */
#include "webview/webview2/environment_options.hpp"

#include <gtest/gtest.h>
#include <objbase.h>

namespace talvo::webview2 {
namespace {

using webview2::ComPtr;

// Sets just the three strings; the other options keep their defaults, which the first test reads
// back.
EnvironmentOptionValues values() {
  EnvironmentOptionValues v;
  v.additional_browser_arguments = L"--a --b";
  v.language = L"de-CH";
  v.target_compatible_browser_version = L"143.0.3650.58";
  return v;
}

::IUnknown* identity(::IUnknown* any) {
  void* unknown = nullptr;
  EXPECT_EQ(any->QueryInterface(webview2::iid_unknown, &unknown), S_OK);
  // Released at once because the pointer is only compared. It stays valid as long as the caller
  // holds its own reference.
  static_cast<::IUnknown*>(unknown)->Release();
  return static_cast<::IUnknown*>(unknown);
}

template <class Interface>
ComPtr<Interface> query(const ComPtr<ICoreWebView2EnvironmentOptions>& options) {
  // Starts as a failure, so S_OK can only come from the query itself.
  HRESULT hr = E_FAIL;
  auto out = options.query<Interface>(&hr);
  EXPECT_EQ(hr, S_OK);
  return out;
}

TEST(EnvironmentOptions, OneObjectAnswersEveryOptionsInterface) {
  auto options = make_environment_options(values());
  ASSERT_TRUE(options);
  ::IUnknown* self = identity(options.get());
  auto o2 = query<ICoreWebView2EnvironmentOptions2>(options);
  auto o3 = query<ICoreWebView2EnvironmentOptions3>(options);
  auto o4 = query<ICoreWebView2EnvironmentOptions4>(options);
  auto o5 = query<ICoreWebView2EnvironmentOptions5>(options);
  auto o6 = query<ICoreWebView2EnvironmentOptions6>(options);
  auto o7 = query<ICoreWebView2EnvironmentOptions7>(options);
  auto o8 = query<ICoreWebView2EnvironmentOptions8>(options);
  ASSERT_TRUE(o2 && o3 && o4 && o5 && o6 && o7 && o8);
  // Each interface has its own vtable, and all are the same COM object.
  EXPECT_NE(static_cast<void*>(o2.get()), static_cast<void*>(o3.get()));
  // COM requires every interface of one object to give the same IUnknown pointer, and that is what
  // identity compares; the interface pointers themselves may differ.
  for (::IUnknown* each : std::initializer_list<::IUnknown*>{o2.get(), o3.get(), o4.get(), o5.get(), o6.get(),
                                                            o7.get(), o8.get()}) {
    EXPECT_EQ(identity(each), self);
  }

  // One variable serves three getters whose expected values alternate FALSE, TRUE, FALSE, so each
  // has to change what the one before left behind.
  BOOL flag = TRUE;
  EXPECT_EQ(o2->get_ExclusiveUserDataFolderAccess(&flag), S_OK);
  EXPECT_EQ(flag, FALSE);
  EXPECT_EQ(o5->get_EnableTrackingPrevention(&flag), S_OK);
  EXPECT_EQ(flag, TRUE);
  EXPECT_EQ(o6->get_AreBrowserExtensionsEnabled(&flag), S_OK);
  EXPECT_EQ(flag, FALSE);
  COREWEBVIEW2_RELEASE_CHANNELS channels{};
  EXPECT_EQ(o7->get_ReleaseChannels(&channels), S_OK);
  // 0xF has the four channel bits set, so by default no channel is excluded.
  EXPECT_EQ(static_cast<std::uint32_t>(channels), 0xFu);
  // A nonzero start shows that an empty list still writes its count.
  UINT32 count = 5;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  EXPECT_EQ(o4->GetCustomSchemeRegistrations(&count, &registrations), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(registrations, nullptr);

  // An interface the object does not have: refused, with a null pointer.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(options->QueryInterface(ICoreWebView2Environment::iid, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
}

TEST(EnvironmentOptions, StringsAreTheCallersToFreeWithTheTaskAllocator) {
  auto options = make_environment_options(values());
  ComPtr<IMalloc> task_allocator;
  ASSERT_EQ(CoGetMalloc(1, task_allocator.put()), S_OK);
  struct Getter {
    // A pointer to member function, so one loop can run the same ownership checks on three
    // getters.
    HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*get)(LPWSTR*);
    const wchar_t* expected;
  };
  const Getter getters[] = {
      {&ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments, L"--a --b"},
      {&ICoreWebView2EnvironmentOptions::get_Language, L"de-CH"},
      {&ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion, L"143.0.3650.58"},
  };
  for (const auto& getter : getters) {
    LPWSTR text = nullptr;
    ASSERT_EQ((options.get()->*getter.get)(&text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, getter.expected);
    // DidAlloc gives 1 for a block that came from this allocator, which is what makes
    // CoTaskMemFree the right way to free it.
    EXPECT_EQ(task_allocator->DidAlloc(text), 1);
    CoTaskMemFree(text);
  }
  // What the runtime writes back is what it reads later.
  EXPECT_EQ(options->put_Language(L"fr-FR"), S_OK);
  LPWSTR language = nullptr;
  ASSERT_EQ(options->get_Language(&language), S_OK);
  EXPECT_STREQ(language, L"fr-FR");
  CoTaskMemFree(language);
  EXPECT_EQ(options->get_Language(nullptr), E_POINTER);
}

TEST(EnvironmentOptions, ReferencesBalance) {
  auto options = make_environment_options(values());
  ::IUnknown* raw = options.get();
  EXPECT_EQ(raw->AddRef(), 2u);
  // The count goes from 2 to 3 here: an interface obtained by a query shares the count of the
  // whole object.
  auto o8 = options.query<ICoreWebView2EnvironmentOptions8>();
  EXPECT_EQ(raw->Release(), 2u);  // options and o8 remain
  // Drops the count to 1, so the AddRef below gives 2 again and the final Release leaves the one
  // reference that options gives up itself.
  o8.reset();
  EXPECT_EQ(raw->AddRef(), 2u);
  EXPECT_EQ(raw->Release(), 1u);
}

}  // namespace
}  // namespace talvo::webview2
