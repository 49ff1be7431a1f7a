#include "webview/webkitgtk/profile_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "sys/gtk/gobject.hpp"
#include "webview/aside_name.hpp"

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references, signals
namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};

// Whether SQLite reads `database` as a whole database. Only an answer that
// the file is not one, or is damaged, counts; a busy or locked database
// (another start of the program) and any other trouble count as readable.
bool damaged(const std::string& database) {
  sqlite3* opened = nullptr;
  const int open = sqlite3_open_v2(database.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, CloseDatabase> db(opened);
  if (open != SQLITE_OK) return open == SQLITE_NOTADB || open == SQLITE_CORRUPT;
  sqlite3_busy_timeout(db.get(), 1000);
  sqlite3_stmt* statement = nullptr;
  int step = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &statement, nullptr);
  bool whole = true;
  if (step == SQLITE_OK) {
    step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
      const auto* answer = sqlite3_column_text(statement, 0);
      whole = answer && std::string_view(reinterpret_cast<const char*>(answer)) == "ok";
    }
  }
  sqlite3_finalize(statement);
  return !whole || step == SQLITE_NOTADB || step == SQLITE_CORRUPT;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0 || errno != ENOENT; }

// Renames without ever replacing a file (RENAME_NOREPLACE).
bool rename_to_free_name(const std::string& from, const std::string& to) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// The system's reason a new file cannot be written in `folder`, or none.
std::optional<std::string> write_problem(const std::string& folder) {
  std::string probe = folder + "/.write-check-XXXXXX";
  const int fd = mkstemp(probe.data());
  if (fd < 0) return std::string(std::strerror(errno));
  // A full disk may still take a new name but no block for its bytes.
  const std::array<char, 4096> block{};
  const ssize_t written = write(fd, block.data(), block.size());
  const int reason = written < 0 ? errno : ENOSPC;
  close(fd);
  unlink(probe.c_str());
  if (written != static_cast<ssize_t>(block.size())) return std::string(std::strerror(reason));
  return std::nullopt;
}

void close_dialog(GtkDialog* dialog, gint, gpointer) noexcept { gtk_widget_destroy(GTK_WIDGET(dialog)); }

gboolean show_when_idle(gpointer data) noexcept {
  auto* pending = static_cast<std::pair<Ref<GtkWidget>, std::string>*>(data);
  GtkWidget* toplevel = gtk_widget_get_toplevel(pending->first.get());
  GtkWindow* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  // The application's name: the product's, as the platform named it.
  const char* name = g_get_application_name();
  const std::string title = name ? name : "";
  const std::string heading = (title.empty() ? std::string("The program") : title) + " cannot keep what you do";
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_CLOSE, "%s", heading.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", pending->second.c_str());
  if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  g_signal_connect(dialog, "response", callback(&close_dialog), nullptr);
  gtk_widget_show(dialog);
  return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<std::string> set_aside_damaged_database(const std::string& database) {
  if (!exists(database) || !damaged(database)) return std::nullopt;
  // A name taken meanwhile is never replaced: the next one is tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto target = webview::folders::aside_path(database, exists);
    if (!target) return std::nullopt;
    if (!rename_to_free_name(database, *target)) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    // Its journals go with it, so that SQLite never applies them to the
    // fresh database (and a tool reading the set-aside copy finds them).
    for (const char* journal : {"-journal", "-wal", "-shm"}) {
      rename_to_free_name(database + journal, *target + journal);
    }
    return target;
  }
  return std::nullopt;
}

std::optional<std::string> profile_write_problem(const webview::folders::ProfileFolders& profile) {
  for (const std::string& folder : {profile.data, profile.cache}) {
    if (auto reason = write_problem(folder)) {
      return "Its profile folder " + folder + " cannot be written: " + *reason +
             ".\n\nYou can go on, but what you do now (a sign-in, too) is lost when you close it.";
    }
  }
  return std::nullopt;
}

void show_profile_warning(GtkWidget* view, std::string text) {
  auto pending =
      std::make_unique<std::pair<Ref<GtkWidget>, std::string>>(Ref<GtkWidget>::retain(view), std::move(text));
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &show_when_idle, to_user_data(std::move(pending)),
                  &destroy_user_data<std::pair<Ref<GtkWidget>, std::string>>);
}

}  // namespace talvo::webkitgtk
