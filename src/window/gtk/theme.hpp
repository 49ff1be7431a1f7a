// What the Linux desktop says about light and dark.
#pragma once

#include <gio/gio.h>

#include <functional>

#include "window/desktop_theme.hpp"
#include "sys/gtk/gobject.hpp"

namespace talvo::window::gtk {

// The desktop portal's colour scheme and GTK's settings, decided with the
// window's own preference. The portal is asked on the session bus with a
// short time limit; without one, GTK's settings decide. `ignore_gtk_dark`:
// GTK's dark-variant setting is the shell's own doing, not the desktop's.
Theme desktop_theme(std::optional<Theme> preferred, bool ignore_gtk_dark);

// Calls `changed` on the main thread whenever the portal reports a new
// appearance setting, for as long as it lives.
class PortalAppearanceWatch {
 public:
  explicit PortalAppearanceWatch(std::function<void()> changed);
  ~PortalAppearanceWatch();
  PortalAppearanceWatch(const PortalAppearanceWatch&) = delete;
  PortalAppearanceWatch& operator=(const PortalAppearanceWatch&) = delete;

 private:
  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
                        gpointer self) noexcept;
  std::function<void()> changed_;
  sys::gtk::Ref<GDBusConnection> bus_;
  guint subscription_ = 0;
};

}  // namespace talvo::window::gtk
