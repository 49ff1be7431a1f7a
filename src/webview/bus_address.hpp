// The accessibility bus's address as the web engine's sandbox needs it.
//
// A D-Bus address escapes every byte of a value outside [-0-9A-Za-z_/.\*]
// as %XX (D-Bus Specification, "Server Addresses"): a socket under a home
// folder with a space or a non-ASCII letter is written so. The Linux engine
// hands the path of a "unix:path=" address to its sandbox as it is written,
// unescaped bytes and all, and the sandbox then cannot find the folder and
// the program ends. Given the address with its path unescaped, the engine
// finds the folder, and the bus daemon's client library it starts (GDBus)
// reads unescaped bytes as themselves.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace talvo::webview {

struct AddressAsItIs {};  // nothing to change
struct AddressForSandbox {
  std::string address;  // "unix:path=" and the unescaped path
};
struct AddressUnusable {
  std::string path;  // the socket's path, unescaped, for the message
};
using SandboxBusAddress = std::variant<AddressAsItIs, AddressForSandbox, AddressUnusable>;

// What to give the engine for the bus at `address`: the address as it is
// when its path holds no escape (or it is no "unix:path=" address); the
// path unescaped; or unusable when the unescaped path holds a byte that
// cannot stand unescaped in an address (",", ";", "=", "%", a control
// character), so no form of it reaches both the sandbox and the bus.
[[nodiscard]] SandboxBusAddress sandbox_bus_address(std::string_view address);

}  // namespace talvo::webview
