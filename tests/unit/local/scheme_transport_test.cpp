#include "local/scheme_transport.hpp"

#include <gtest/gtest.h>

#include "local/local_origin.hpp"

namespace talvo::local {
namespace {

constexpr SchemeTransport windows_http{SchemeForm::localhost_host, false};
constexpr SchemeTransport windows_https{SchemeForm::localhost_host, true};
constexpr SchemeTransport own{SchemeForm::own_scheme, false};

TEST(SchemeTransport, OneTableOfOriginsPerForm) {
  const struct {
    SchemeTransport transport;
    const char* local;
    const char* ipc;
  } cases[] = {
      {windows_http, "http://talvo.localhost", "http://ipc.localhost"},
      {windows_https, "https://talvo.localhost", "https://ipc.localhost"},
      {own, "talvo://localhost", "ipc://localhost"},
  };
  for (const auto& c : cases) {
    const SchemeOrigins origins = scheme_origins(c.transport);
    EXPECT_EQ(origins.local, c.local);
    EXPECT_EQ(origins.ipc, c.ipc);
    // The scripts' address pattern builds the same origin.
    const SchemeAddressPattern pattern = scheme_address_pattern(c.transport);
    EXPECT_EQ(pattern.prefix + "ipc" + pattern.suffix, c.ipc);
  }
}

TEST(SchemeTransport, PagesOfTheLocalOrigin) {
  const struct {
    const char* page;
    bool windows;  // belongs to the local origin in the localhost_host form
    bool linux_form;
  } cases[] = {
      {"http://talvo.localhost/index.html", true, false},
      {"https://talvo.localhost:8080/", true, false},
      {"http://TALVO.localhost/", true, false},
      {"http://talvo.localhost.example/", false, false},
      {"http://xtalvo.localhost/", false, false},
      {"http://ipc.localhost/", false, false},
      {"talvo://localhost/index.html", false, true},
      {"talvo://localhost", false, true},
      {"talvo://localhost.example/", false, false},
      {"talvo://other/", false, false},
      {"ipc://localhost/", false, false},
      {"https://app.talvo-lab.com/", false, false},
      {"talvo:localhost", false, false},
      {"blob:http://talvo.localhost/0b1c", false, false},  // judged by its own address
      {"talvo://localhost:8080/", false, true},
  };
  for (const auto& c : cases) {
    const auto page = url::parse(c.page);
    ASSERT_TRUE(page.has_value()) << c.page;
    EXPECT_EQ(is_scheme_page(*page, local_scheme_name, windows_http), c.windows) << c.page;
    EXPECT_EQ(is_scheme_page(*page, local_scheme_name, own), c.linux_form) << c.page;
  }
}

TEST(SchemeTransport, TheWebViewsOriginOfAnAddress) {
  const struct {
    const char* address;
    SchemeTransport transport;
    const char* origin;  // serialised
    bool local;          // same origin as the local scheme's
  } cases[] = {
      {"http://talvo.localhost/index.html", windows_http, "http://talvo.localhost", true},
      {"http://TALVO.localhost:80/", windows_http, "http://talvo.localhost", true},
      {"https://talvo.localhost/", windows_http, "https://talvo.localhost", false},
      {"https://talvo.localhost/", windows_https, "https://talvo.localhost", true},
      {"http://talvo.localhost:8080/", windows_http, "http://talvo.localhost:8080", false},
      {"talvo://localhost/", windows_http, "null", false},  // no such scheme there: opaque
      {"talvo://localhost/index.html", own, "talvo://localhost", true},
      {"ipc://localhost/cmd", own, "ipc://localhost", false},
      {"talvo://localhost:1/", own, "talvo://localhost:1", false},
      {"http://talvo.localhost/", own, "http://talvo.localhost", false},
      {"data:text/html,x", own, "null", false},
  };
  for (const auto& c : cases) {
    const auto address = url::parse(c.address);
    ASSERT_TRUE(address.has_value()) << c.address;
    const url::Origin origin = address_origin(*address, c.transport);
    EXPECT_EQ(origin.serialize(), c.origin) << c.address;
    EXPECT_EQ(origin == origin_of_scheme(local_scheme_name, c.transport), c.local) << c.address;
  }
  EXPECT_EQ(scheme_host(local_scheme_name, windows_https), "talvo.localhost");
  EXPECT_EQ(scheme_host(ipc_scheme_name, own), "localhost");
}

TEST(SchemeTransport, RequestPathsOfTheOwnSchemeForm) {
  const struct {
    const char* url;
    const char* path;
  } cases[] = {
      {"talvo://localhost/", "/"},
      {"talvo://localhost", ""},
      {"talvo://localhost/index.html?x=1#top", "/index.html"},
      {"talvo://localhost.example/x", ""},
      {"talvo://localhost:8080/x", ""},
      {"talvo://localhost@example/x", ""},
      {"http://talvo.localhost/x", ""},
      {"ipc://localhost/x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(request_path(c.url, own), c.path) << c.url;
}

}  // namespace
}  // namespace talvo::local
