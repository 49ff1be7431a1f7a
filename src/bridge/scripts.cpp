/*
 * Produces the page scripts by putting JSON literals in place of the quoted placeholders in the
 * embedded sources. page_scripts encodes each value once, then applies every fill to a fresh copy
 * of each source and keeps the order of embedded_scripts().
 */
#include "bridge/scripts.hpp"

#include <utility>

#include "bridge/answers.hpp"

namespace talvo::bridge {
namespace {

void replace_all(std::string& text, std::string_view placeholder, const std::string& value) {
  // The search resumes behind the inserted value, so a value that contains its own placeholder
  // cannot make this loop endless.
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace

std::vector<std::string> page_scripts(const ScriptValues& values) {
  // Each placeholder includes its quotation marks because json_text supplies its own: the label
  // main goes in as "main".
  const std::pair<std::string_view, std::string> fills[] = {
      {R"("__TALVO_TEMPLATE_KEY_ORIGINS__")", json_text(Json(values.key_origins))},
      {R"("__TALVO_TEMPLATE_INVOKE_KEY__")", json_text(Json(std::string(values.invoke_key)))},
      {R"("__TALVO_TEMPLATE_WINDOW_LABEL__")", json_text(Json(std::string(values.window_label)))},
      {R"("__TALVO_TEMPLATE_WEBVIEW_LABEL__")", json_text(Json(std::string(values.webview_label)))},
      {R"("__TALVO_TEMPLATE_SCHEME_PREFIX__")", json_text(Json(std::string(values.scheme_prefix)))},
      {R"("__TALVO_TEMPLATE_SCHEME_SUFFIX__")", json_text(Json(std::string(values.scheme_suffix)))},
  };
  std::vector<std::string> scripts;
  for (const std::string_view source : embedded_scripts()) {
    std::string script(source);
    for (const auto& [placeholder, value] : fills) replace_all(script, placeholder, value);
    scripts.push_back(std::move(script));
  }
  return scripts;
}

}  // namespace talvo::bridge
