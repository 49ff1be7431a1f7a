// The types the navigation and new-window rules are written in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "url/url.hpp"

namespace talvo::rules {

// A page's request for a new window (position and size when the page gave them).
struct WindowFeatures {
  std::optional<std::int32_t> left, top;
  std::optional<std::uint32_t> width, height;
};

enum class NewWindowAnswer { allow, create, refuse };

using NavigationRule = std::function<bool(const url::Url&)>;
using NewWindowRule = std::function<NewWindowAnswer(const url::Url&, const WindowFeatures&)>;

}  // namespace talvo::rules
