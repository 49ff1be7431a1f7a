// The creation of a web view as named steps in order, run by one portable
// function over an engine backend that performs each step. The engines take
// the same steps in different orders where their objects demand it: the
// WebKitGTK view takes its message channel, scripts and settings when it is
// constructed, so those come before the view there and after it in WebView2.
#pragma once

#include <array>
#include <span>

#include "base/error.hpp"

namespace talvo::webview {

enum class CreationStep {
  profile_folder,        // the profile's folder exists (a failure ends everything before anything shows)
  apartment,             // the thread is ready for the engine's objects (COM and OLE)
  host_window,           // the child window the web view lives in
  environment,           // the engine's environment: runtime, profile, browser options
  controller,            // the web view itself inside its window
  web_view,              // the web view's page object (and the offline notice's pass)
  color_scheme,          // the window's theme as the page's preferred colour scheme
  settings,              // the engine settings, in the settings plan's order
  event_handlers,        // navigation, new window, close, load and download events
  message_script,        // the read-only window.ipc on every document
  message_channel,       // the channel window.ipc feeds
  custom_schemes,        // the custom schemes and their request handling
  document_scripts,      // the configured scripts on every document, in order
  first_navigation,      // the start address
  spell_checking,        // the spell checker and its dictionaries
  window_subclass,       // the main window's size, move and focus messages
  show_and_focus,        // shown and focused as the options say
  drop_targets,          // file drops taken by the host, never by the page
  fit_to_window,         // the web view's bounds from the window's client area
  focus_and_fullscreen,  // focus and fullscreen reported to the window
};

// WebView2's order: a window to host the runtime's, the runtime's objects,
// everything a page meets, the first navigation, then the window's part.
inline constexpr std::array webview2_creation_order{
    CreationStep::profile_folder,       CreationStep::apartment,        CreationStep::host_window,
    CreationStep::environment,          CreationStep::controller,       CreationStep::web_view,
    CreationStep::color_scheme,         CreationStep::settings,         CreationStep::event_handlers,
    CreationStep::message_script,       CreationStep::message_channel,  CreationStep::custom_schemes,
    CreationStep::document_scripts,     CreationStep::first_navigation, CreationStep::window_subclass,
    CreationStep::show_and_focus,       CreationStep::drop_targets,     CreationStep::fit_to_window,
    CreationStep::focus_and_fullscreen,
};

// WebKitGTK's order: the context with its schemes, the content of every
// document, then the view built from them; the view has no window of its own.
// OPTIMIZATION: the spell checker comes after the first navigation, which
// starts the page's process: its dictionaries load (tens of milliseconds
// on the main thread) while that process starts. The run loop has not run
// yet, so no page loads and no text is typed before they are there.
inline constexpr std::array webkitgtk_creation_order{
    CreationStep::profile_folder,  CreationStep::environment,      CreationStep::custom_schemes,
    CreationStep::message_channel, CreationStep::message_script,   CreationStep::document_scripts,
    CreationStep::settings,        CreationStep::controller,       CreationStep::show_and_focus,
    CreationStep::event_handlers,  CreationStep::first_navigation, CreationStep::spell_checking,
};

// What an engine implements for the creation: each step it takes. Steps run
// on the thread that creates the web view, one after another.
class CreationBackend {
 public:
  virtual ~CreationBackend() = default;
  virtual Result<void> perform(CreationStep step) = 0;
};

// Performs the steps of `order` in order; the first failure ends the
// creation and is its answer.
Result<void> run_creation(CreationBackend& backend, std::span<const CreationStep> order);

}  // namespace talvo::webview
