// The Linux start-up baseline: the least a GTK 3 + WebKitGTK program does to
// show the notice page the way talvo-desktop shows it offline. A window of
// the same title and size, a web view with the same engine settings, the
// same sandbox, the same spell checking and the same kind of persistent
// profile (data and cache folders under the XDG folders, cookies in
// SQLite), and the page's bytes answered on a custom scheme registered as
// secure and CORS-enabled. What
// the program does beyond that (its context, the rules, the bridge, the
// local answer through its task pool) is what a comparison leaves.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <string>

#include "notice_page.hpp"

namespace {

constexpr const char* scheme = "talvo";
constexpr const char* identifier = "com.talvo-lab.desktop.bench-baseline";

std::string folder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  const std::string base = value ? std::string(value) : std::string(g_get_home_dir()) + fallback;
  return base + "/" + identifier;
}

// The first language of the locale (its name up to "." or "@"), else en_US.
std::string locale_language() {
  for (const gchar* const* name = g_get_language_names(); name && *name; ++name) {
    const std::string language = std::string(*name).substr(0, std::string(*name).find_first_of(".@"));
    if (language.size() >= 2 && language != "C" && language != "POSIX") return language;
  }
  return "en_US";
}

void answer(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(notice_page, sizeof notice_page, nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof notice_page);
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const std::string data = folder("XDG_DATA_HOME", "/.local/share");
  const std::string cache = folder("XDG_CACHE_HOME", "/.cache");
  g_mkdir_with_parents(data.c_str(), 0700);
  g_mkdir_with_parents(cache.c_str(), 0700);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                      "base-cache-directory", cache.c_str(), nullptr);
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                               (data + "/cookies.sqlite").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  // Spell checking in the languages of the user's locale, as the program
  // sets it (en_US without one); an empty list when no dictionary is there.
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  const std::string language = locale_language();
  const gchar* languages[] = {language.c_str(), nullptr};
  webkit_web_context_set_spell_checking_languages(context, languages);
  const gchar* const* kept = webkit_web_context_get_spell_checking_languages(context);
  if (!kept || !*kept) {
    const gchar* none[] = {nullptr};
    webkit_web_context_set_spell_checking_languages(context, none);
  }
  webkit_web_context_register_uri_scheme(context, scheme, answer, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);

  WebKitSettings* settings = webkit_settings_new();
  g_object_set(settings, "enable-developer-extras", FALSE, "enable-back-forward-navigation-gestures", FALSE,
               "enable-javascript", TRUE, "javascript-can-access-clipboard", FALSE,
               "media-playback-requires-user-gesture", TRUE, "enable-write-console-messages-to-stdout", FALSE, nullptr);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
  g_object_unref(settings);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "TALVO Desktop");
  gtk_window_set_default_size(GTK_WINDOW(window), 1140, 780);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "talvo://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(context);
  g_object_unref(manager);
  return 0;
}
