#include "shell/gtk/failure_dialog.hpp"

#include <gtk/gtk.h>

#include <string>

namespace talvo::shell::gtk {

void show_failure_dialog(std::string_view text) noexcept {
  try {
    std::string body(text);
    while (!body.empty() && body.back() == '\n') body.pop_back();
    // The product's name once the platform has named the application (the
    // program's file name before).
    const char* name = g_get_application_name();
    const std::string title = name ? name : "The program";
    const std::string heading = title + " has to close.";
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", heading.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", body.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Let the display see the dialog go before the process ends.
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  } catch (...) {
    // Out of memory: standard error and the exit code still tell.
  }
}

}  // namespace talvo::shell::gtk
