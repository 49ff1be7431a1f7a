// The navigation decision of a web engine that reports every frame's
// navigations alike, without saying whether the top document or an iframe
// navigates.
#pragma once

#include <string_view>

#include "webview/options.hpp"

namespace talvo::webview {

// Every frame gets the top document's navigation check, so the top
// document's confinement holds whichever frame it is. The one exception is
// "about:srcdoc": only an iframe can be at that address, its document is
// markup of the page that holds it, and it has that page's origin.
[[nodiscard]] bool frame_navigation_allowed(std::string_view address, const rules::NavigationRule& rule);

}  // namespace talvo::webview
