#include "shell/gtk/application_name.hpp"

#include <gtk/gtk.h>

#include <string>

namespace talvo::shell::gtk {

void name_application(std::string_view name) {
  const std::string text(name);
  g_set_application_name(text.c_str());
  // GTK names the accessibility tree's application object after the program
  // name (g_get_prgname), which is also the window class the desktop entry
  // matches (StartupWMClass) and stays so. Screen readers announce that
  // object's name: it answers the application name instead.
  if (AtkObject* root = atk_get_root()) {
    ATK_OBJECT_GET_CLASS(root)->get_name = [](AtkObject*) noexcept -> const gchar* { return g_get_application_name(); };
  }
}

}  // namespace talvo::shell::gtk
