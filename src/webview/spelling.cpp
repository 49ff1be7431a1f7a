/*
 * Reduces locale names to dictionary names in a single pass that keeps the order given.
 */
#include "webview/spelling.hpp"

#include <algorithm>

#include "base/ascii.hpp"

namespace talvo::webview {

std::vector<std::string> spell_checking_languages(std::span<const std::string> locale_names) {
  std::vector<std::string> languages;
  for (const std::string& name : locale_names) {
    // "de_DE.UTF-8@euro" becomes "de_DE"; a name with neither mark gives npos and stays whole.
    const std::string language = name.substr(0, name.find_first_of(".@"));
    if (language.empty() || language == "C" || language == "POSIX") continue;
    // ISO 639 language codes are two or three letters.
    const std::string_view code = std::string_view(language).substr(0, language.find('_'));
    if (code.size() < 2 || code.size() > 3 || !std::ranges::all_of(code, ascii::is_alpha)) continue;
    // Compared after trimming, so "en_US.UTF-8" and "en_US" yield one entry, at the earlier place.
    if (std::ranges::find(languages, language) == languages.end()) languages.push_back(language);
  }
  if (languages.empty()) languages.emplace_back("en_US");
  return languages;
}

}  // namespace talvo::webview
