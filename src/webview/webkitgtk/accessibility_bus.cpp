#include "webview/webkitgtk/accessibility_bus.hpp"

#include <gio/gio.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <variant>

#include "sys/gtk/gobject.hpp"
#include "webview/bus_address.hpp"

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references
namespace {

// The variable the engine (and GTK) read the address from first.
constexpr char address_variable[] = "AT_SPI_BUS_ADDRESS";
constexpr int answer_timeout_ms = 5000;

Ref<GDBusConnection> session_bus() {
  return Ref<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
}

// The address the accessibility bus's launcher tells on the session bus, as
// the engine would ask it; empty without a session bus or a launcher.
std::string ask(GDBusConnection* session) {
  if (!session) return {};
  GVariant* reply =
      g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                                  G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, answer_timeout_ms, nullptr, nullptr);
  if (!reply) return {};
  const char* address = nullptr;
  g_variant_get(reply, "(&s)", &address);
  std::string text = address ? address : "";
  g_variant_unref(reply);
  return text;
}

// The question asked ahead of the first web view, on a thread of its own.
// It holds the session bus until it goes, so that the window's own
// questions meanwhile find the connection made, not closed again.
class EarlyQuestion {
 public:
  EarlyQuestion()
      : asking_([this] {
          session_ = session_bus();
          answer_ = ask(session_.get());
        }) {}
  EarlyQuestion(const EarlyQuestion&) = delete;  // the thread writes to this one
  EarlyQuestion& operator=(const EarlyQuestion&) = delete;
  ~EarlyQuestion() = default;
  std::string take() {
    asking_.join();
    return std::move(answer_);
  }

 private:
  Ref<GDBusConnection> session_;
  std::string answer_;
  std::jthread asking_;  // after what it writes; joined when it goes
};

// Only the main thread starts the question and takes its answer.
std::unique_ptr<EarlyQuestion>& early_question() {
  static std::unique_ptr<EarlyQuestion> question;
  return question;
}

bool given_address() {
  const char* given = std::getenv(address_variable);
  return given && *given;
}

}  // namespace

void start_accessibility_bus_question() {
  if (given_address() || early_question()) return;
  try {
    early_question() = std::make_unique<EarlyQuestion>();
  } catch (const std::system_error&) {
    // No thread: the web view asks when it needs the answer.
  }
}

Result<void> hand_accessibility_bus_to_sandbox() {
  std::string address;
  if (given_address()) {
    address = std::getenv(address_variable);
  } else if (early_question()) {
    address = early_question()->take();
    early_question().reset();
  } else {
    address = ask(session_bus().get());
  }
  const webview::SandboxBusAddress form = webview::sandbox_bus_address(address);
  if (const auto* unusable = std::get_if<webview::AddressUnusable>(&form)) {
    return std::unexpected(runtime_error(
        "the accessibility bus's socket " + unusable->path +
        " is in a folder the web engine's sandbox cannot be given (its path holds a comma, semicolon, equals or "
        "percent sign); start the program with XDG_RUNTIME_DIR set to the session's runtime folder"));
  }
  if (const auto* sandbox = std::get_if<webview::AddressForSandbox>(&form)) {
    // Written once, on the main thread, before the engine starts a process
    // (and GTK, which has read the variable already, starts none).
    setenv(address_variable, sandbox->address.c_str(), 1);
  }
  return {};
}

}  // namespace talvo::webkitgtk
