// The commands a test sends through cmd-NNNN.json files. Each is a JSON
// object with "command" and its arguments; it runs on the main thread
// against the newest controller and its core web view, and ends with the
// "answer" lines of the events it raised, or with "command_rejected".
//
//   navigate                      {uri, redirects?: [uri...], user_initiated?}
//   navigation_starting           {uri, is_redirect?, user_initiated?}
//   content_loading               {is_error_page?}
//   navigation_completed          {is_success?, web_error_status?}
//   failing_navigations           {failures: {uri: web error status}} (replaces the map)
//   new_window_requested          {uri, features?: {left, top, width, height}, user_initiated?}
//   web_resource_requested        {uri, method?, headers?: [[name, value]...], body?, context?}
//   web_message_received          {source, text} or {source, json}
//   download_starting             {uri, result_file_path, mime_type?}
//   window_close_requested, got_focus, lost_focus
//   contains_full_screen_element_changed {value}
//   document_title_changed        {title}
//   state                         logs {"event": "state", ...} (also the live object count)
//   batch                         {commands: [command...]}: each in order, in one turn of the
//                                 main thread (no posted work runs in between)
#include "runtime_objects.hpp"

namespace fakewv2 {
namespace {

std::wstring text(const json& command, const char* key, std::wstring_view fallback = L"") {
  auto it = command.find(key);
  return it != command.end() && it->is_string() ? wide(it->get<std::string>()) : std::wstring(fallback);
}

bool flag(const json& command, const char* key, bool fallback) {
  auto it = command.find(key);
  return it != command.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::optional<std::uint32_t> number(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return static_cast<std::uint32_t>(it->get<std::int64_t>());
}

HeaderList headers(const json& command) {
  HeaderList out;
  auto it = command.find("headers");
  if (it == command.end()) return out;
  if (it->is_object()) {
    for (auto& [name, value] : it->items()) {
      if (value.is_string()) out.emplace_back(wide(name), wide(value.get<std::string>()));
    }
  } else if (it->is_array()) {
    for (const json& pair : *it) {
      if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
        out.emplace_back(wide(pair[0].get<std::string>()), wide(pair[1].get<std::string>()));
      }
    }
  }
  return out;
}

void run(std::int64_t id, const json& command) {
  const std::string name = command.value("command", std::string());
  if (name == "failing_navigations") {
    set_failing_navigations(command.value("failures", json::object()));
    return;
  }
  if (name == "batch") {
    if (auto it = command.find("commands"); it != command.end() && it->is_array()) {
      for (const json& each : *it) {
        if (each.is_object()) run(id, each);
      }
    }
    return;
  }
  if (name == "state") {
    Controller* c = newest_controller();
    log_event("state", {{"live_objects", live_objects()}, {"controller", c ? c->state() : json(nullptr)}});
    return;
  }
  Controller* controller = newest_controller();
  CoreWebView* web_view = controller ? controller->web_view() : nullptr;
  if (!web_view) {
    log_event("command_rejected", {{"command", name}, {"reason", "no controller"}});
    return;
  }
  // Keep both alive while the program's handlers run: a handler may release them.
  auto keep_controller = ComPtr<Controller>::retain(controller);
  auto keep_web_view = ComPtr<CoreWebView>::retain(web_view);
  const std::wstring uri = text(command, "uri");
  if (name == "navigate") {
    web_view->run_navigation(uri, false, flag(command, "user_initiated", true));
    if (auto it = command.find("redirects"); it != command.end() && it->is_array()) {
      for (const json& target : *it) {
        if (target.is_string()) web_view->run_navigation(wide(target.get<std::string>()), true, false);
      }
    }
  } else if (name == "navigation_starting") {
    web_view->raise_navigation_starting(uri, flag(command, "is_redirect", false), flag(command, "user_initiated", true));
  } else if (name == "content_loading") {
    web_view->raise_content_loading(flag(command, "is_error_page", false));
  } else if (name == "navigation_completed") {
    web_view->raise_navigation_completed(flag(command, "is_success", true),
                                         static_cast<int>(number(command, "web_error_status").value_or(0)));
  } else if (name == "new_window_requested") {
    Features features;
    if (auto it = command.find("features"); it != command.end() && it->is_object()) {
      features.left = number(*it, "left");
      features.top = number(*it, "top");
      features.width = number(*it, "width");
      features.height = number(*it, "height");
    }
    web_view->raise_new_window_requested(uri, features, flag(command, "user_initiated", true));
  } else if (name == "web_resource_requested") {
    const std::string body = command.value("body", std::string());
    auto request = make_com<WebResourceRequest>(uri, text(command, "method", L"GET"),
                                                body.empty() ? ComPtr<IStream>() : memory_stream(body), headers(command));
    const auto context = static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(number(command, "context").value_or(1));
    web_view->raise_web_resource_requested(std::move(request), context);
  } else if (name == "web_message_received") {
    const std::wstring source = text(command, "source");
    if (command.contains("text") && command.at("text").is_string()) {
      const std::string message = command.at("text").get<std::string>();
      web_view->raise_web_message_received(source, wide(json(message).dump()), wide(message));
    } else {
      const json value = command.value("json", json(nullptr));
      web_view->raise_web_message_received(source, wide(value.dump()), std::nullopt);
    }
  } else if (name == "download_starting") {
    web_view->raise_download_starting(uri, text(command, "result_file_path"),
                                      text(command, "mime_type", L"application/octet-stream"));
  } else if (name == "window_close_requested") {
    web_view->raise_window_close_requested();
  } else if (name == "contains_full_screen_element_changed") {
    web_view->raise_full_screen_changed(flag(command, "value", true));
  } else if (name == "document_title_changed") {
    web_view->raise_document_title_changed(text(command, "title"));
  } else if (name == "got_focus" || name == "lost_focus") {
    controller->raise_focus(name == "got_focus");
  } else {
    log_event("command_rejected", {{"command", name}, {"reason", "unknown command"}});
  }
}

// Installed when the DLL loads.
const bool installed = [] {
  set_command_runner(run);
  return true;
}();

}  // namespace
}  // namespace fakewv2
