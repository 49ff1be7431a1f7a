/*
 * Gathers the light/dark hints that the desktop offers and passes them to theme::decide_desktop,
 * which makes the choice. A lookup reads the portal afresh with a blocking D-Bus call, then GTK's
 * settings; nothing is cached between calls. The watch holds a signal subscription on the session
 * bus and passes on no value, so its callback has to look the theme up again.
 */
#include "window/gtk/theme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>

#include "sys/gtk/gobject.hpp"

namespace talvo::window::gtk {

using namespace talvo::sys::gtk;  // GObject references, signals, owned texts
namespace {

constexpr int portal_timeout_ms = 500;
constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance = "org.freedesktop.appearance";

Ref<GDBusConnection> session_bus() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  // Failure is reported only by the null reference, which callers test; the error text is dropped.
  g_clear_error(&error);
  return Ref<GDBusConnection>::adopt(bus);
}

std::optional<std::uint32_t> portal_color_scheme() {
  const Ref<GDBusConnection> bus = session_bus();
  if (!bus) return std::nullopt;
  GError* error = nullptr;
  // Blocks the calling thread for up to portal_timeout_ms; a portal that is not running is not
  // started for this, and the call then fails.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), portal_name, portal_path, settings_interface, "Read",
      g_variant_new("(ss)", appearance, "color-scheme"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
      portal_timeout_ms, nullptr, &error);
  if (!reply) {
    g_clear_error(&error);
    return std::nullopt;
  }
  // The answer is a variant that holds the value, itself sometimes wrapped
  // in one more variant.
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  // Each inner value carries its own reference, so the wrapper can be released first. A reply
  // (<<uint32 1>>) arrives here as <uint32 1> and leaves after one pass as uint32 1.
  while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  std::optional<std::uint32_t> scheme;
  if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) scheme = g_variant_get_uint32(value);
  if (value) g_variant_unref(value);
  g_variant_unref(reply);
  return scheme;
}

}  // namespace

Theme desktop_theme(std::optional<Theme> preferred, bool ignore_gtk_dark) {
  theme::DesktopThemeInput input;
  input.preferred = preferred;
  // A window with its own preference skips the blocking portal call.
  if (!preferred) input.portal_color_scheme = portal_color_scheme();
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  }
  const OwnedText theme_name(name);
  // Without this mask, a dark setting switched on by the window would read back as the desktop's
  // wish and keep the theme dark.
  input.gtk_prefer_dark = prefer_dark != FALSE && !ignore_gtk_dark;
  input.gtk_theme_name = theme_name.get() ? theme_name.get() : "";
  return theme::decide_desktop(input);
}

PortalAppearanceWatch::PortalAppearanceWatch(std::function<void()> changed)
    : changed_(std::move(changed)), bus_(session_bus()) {
  if (!bus_) return;
  // The appearance argument filters on the signal's first parameter, the settings namespace; the
  // key is not checked, so any appearance key triggers the callback.
  subscription_ = g_dbus_connection_signal_subscribe(bus_.get(), portal_name, settings_interface, "SettingChanged",
                                                     portal_path, appearance, G_DBUS_SIGNAL_FLAGS_NONE,
                                                     &PortalAppearanceWatch::on_signal, this, nullptr);
}

PortalAppearanceWatch::~PortalAppearanceWatch() {
  // The subscription holds a bare pointer to this object, so it must end here; 0 means none was
  // made.
  if (bus_ && subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

void PortalAppearanceWatch::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                      GVariant*, gpointer self) noexcept {
  // Delivered in the main context the subscription was made in.
  static_cast<PortalAppearanceWatch*>(self)->changed_();
}

}  // namespace talvo::window::gtk
