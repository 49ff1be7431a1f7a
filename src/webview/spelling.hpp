// The languages a web view checks spelling in: those of the user's locale,
// as the dictionaries name them.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace talvo::webview {

// The locale's language names, most preferred first (the POSIX form
// language[_TERRITORY][.codeset][@modifier], as GLib lists them from
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG) as dictionary names
// (language[_TERRITORY]): codeset and modifier dropped, each name once, the
// C and POSIX locales left out. English when the locale names no language,
// as in the C locale.
[[nodiscard]] std::vector<std::string> spell_checking_languages(std::span<const std::string> locale_names);

}  // namespace talvo::webview
