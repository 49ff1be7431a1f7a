/*
 * Compiles a single content-blocker rule and adds it to a user content manager, so that ping
 * requests are blocked. block_pings tries the caller's store folder first and then a fresh
 * temporary one, both through compile_into, which turns the engine's asynchronous save into a
 * blocking call by running the main loop until the callback fills a Compilation. The caller keeps
 * the returned TemporaryFolder, whose destructor deletes the directory.
 */
#include "webview/webkitgtk/content_filter.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "sys/gtk/gobject.hpp"

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references, owned texts
namespace {

// The content-blocker rule list (WebKit's JSON format): block every request
// whose resource type is "ping", whatever its address.
constexpr std::string_view no_pings = R"([{"trigger":{"url-filter":".*","resource-type":["ping"]},)"
                                      R"("action":{"type":"block"}}])";
constexpr char rules_name[] = "no-hyperlink-auditing";

// Sits on the stack of compile_into while the callback writes to it through a raw pointer, so
// compile_into may not return before `done` is set.
struct Compilation {
  bool done = false;
  WebKitUserContentFilter* filter = nullptr;
  std::string error;
};

void compiled(GObject* store, GAsyncResult* result, gpointer data) noexcept {
  auto* compilation = static_cast<Compilation*>(data);
  GError* error = nullptr;
  compilation->filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &error);
  if (error) {
    compilation->error = error->message ? error->message : "";
    g_error_free(error);
  }
  compilation->done = true;
}

Result<void> compile_into(WebKitUserContentManager* content, const std::string& folder) {
  const auto store = Ref<WebKitUserContentFilterStore>::adopt(webkit_user_content_filter_store_new(folder.c_str()));
  // The bytes are not copied; the rule text is static, so it outlives the asynchronous save.
  GBytes* source = g_bytes_new_static(no_pings.data(), no_pings.size());
  Compilation compilation;
  webkit_user_content_filter_store_save(store.get(), rules_name, source, nullptr, &compiled, &compilation);
  g_bytes_unref(source);
  // The store answers through the main loop; nothing is shown yet.
  while (!compilation.done) g_main_context_iteration(nullptr, TRUE);
  if (!compilation.filter) {
    return std::unexpected(runtime_error("cannot compile the content rules in " + folder + ": " + compilation.error));
  }
  webkit_user_content_manager_add_filter(content, compilation.filter);
  webkit_user_content_filter_unref(compilation.filter);
  return {};
}

}  // namespace

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
  if (this != &other) {
    // The old path moves into a local whose destructor deletes that folder at the end of this
    // block. Without the self check, a self-assignment would delete the folder still in use.
    TemporaryFolder gone(std::move(*this));
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Result<TemporaryFolder> block_pings(WebKitUserContentManager* content, const std::optional<std::string>& store_folder) {
  // Success gives an empty TemporaryFolder, since nothing needs deleting later; on failure the
  // error is dropped and the temporary folder gets its turn.
  if (store_folder && compile_into(content, *store_folder)) return TemporaryFolder();
  GError* error = nullptr;
  gchar* made = g_dir_make_tmp("talvo-content-rules-XXXXXX", &error);
  if (!made) {
    std::string reason = error && error->message ? error->message : "";
    if (error) g_error_free(error);
    return std::unexpected(runtime_error("no folder for the content rules: " + reason));
  }
  TemporaryFolder folder{std::string(made)};
  g_free(made);
  // On failure the destructor of `folder` removes the directory again.
  if (auto r = compile_into(content, folder.path()); !r) return std::unexpected(std::move(r).error());
  return folder;
}

}  // namespace talvo::webkitgtk
