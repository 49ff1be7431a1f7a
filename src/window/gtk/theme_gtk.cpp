/*
 * Decides between light and dark by gathering the inputs for theme::decide_desktop, which makes
 * the choice. The portal is asked over D-Bus only when the window has no preference of its own,
 * while GTK's settings are read in either case. A source that fails leaves its input empty or at
 * its default, so no error reaches the caller.
 */
#include "window/gtk/theme_gtk.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>

#include "window/gtk/gobject.hpp"

namespace talvo::gtk {
namespace {

constexpr int portal_timeout_ms = 500;

std::optional<std::uint32_t> portal_color_scheme() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return std::nullopt;
  }
  const Ref<GDBusConnection> owned = Ref<GDBusConnection>::adopt(bus);
  // The call blocks its caller, hence the time limit. NO_AUTO_START keeps it from launching a
  // portal that is not running.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
      "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, portal_timeout_ms, nullptr, &error);
  if (!reply) {
    g_clear_error(&error);
    return std::nullopt;
  }
  // The answer is a variant that holds the value, itself sometimes wrapped
  // in one more variant.
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    // The inner value comes with its own reference, so the outer one can be dropped first.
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

Theme desktop_theme(std::optional<Theme> preferred) {
  theme::DesktopThemeInput input;
  input.preferred = preferred;
  if (!preferred) input.portal_color_scheme = portal_color_scheme();
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  if (GtkSettings* settings = gtk_settings_get_default()) {
    // g_object_get hands out a copy of the name, which theme_name then owns.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  }
  const OwnedText theme_name(name);
  input.gtk_prefer_dark = prefer_dark != FALSE;
  input.gtk_theme_name = theme_name.get() ? theme_name.get() : "";
  return theme::decide_desktop(input);
}

}  // namespace talvo::gtk
