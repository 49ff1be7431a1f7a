#include "webview/webkitgtk/spell_checking.hpp"

#include <string>
#include <vector>

#include "webview/spelling.hpp"

namespace talvo::webkitgtk {

void enable_spell_checking(WebKitWebContext* context) {
  std::vector<std::string> locale_names;
  for (const gchar* const* name = g_get_language_names(); name && *name; ++name) locale_names.emplace_back(*name);
  const std::vector<std::string> languages = webview::spell_checking_languages(locale_names);
  std::vector<const gchar*> list;
  for (const std::string& language : languages) list.push_back(language.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  // The engine keeps the languages it has a dictionary for. With none of
  // them, an empty list lets it take the desktop's default language or the
  // first dictionary installed.
  webkit_web_context_set_spell_checking_languages(context, list.data());
  const gchar* const* kept = webkit_web_context_get_spell_checking_languages(context);
  if (!kept || !*kept) {
    const gchar* none[] = {nullptr};
    webkit_web_context_set_spell_checking_languages(context, none);
  }
}

}  // namespace talvo::webkitgtk
