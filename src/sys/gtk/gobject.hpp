// Ownership of GLib objects: a strong reference that is released once, and a
// signal connection that is disconnected when it goes (it keeps its object
// alive, so the disconnection never reaches a finalised instance).
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace talvo::sys::gtk {

// A C++ object handed to GLib as user data with its destroy function: GLib
// owns it from here and frees it through destroy_user_data<T>.
template <class T>
gpointer to_user_data(std::unique_ptr<T> object) noexcept {
  return object.release();
}

template <class T>
void destroy_user_data(gpointer data) noexcept {
  const std::unique_ptr<T> owned(static_cast<T*>(data));
}

template <class T>
class Ref {
 public:
  Ref() = default;
  // Takes over a reference the caller owns (a "transfer full" result).
  static Ref adopt(T* object) noexcept {
    Ref r;
    r.object_ = object;
    return r;
  }
  // Adds a reference of its own.
  static Ref retain(T* object) noexcept {
    if (object) g_object_ref(object);
    return adopt(object);
  }
  Ref(const Ref& other) noexcept : Ref(retain(other.object_)) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_) g_object_unref(object_);
  }
  [[nodiscard]] T* get() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

class Signal {
 public:
  Signal() = default;
  // G_CONNECT_AFTER in `flags` runs the handler after the class's own.
  template <class T>
  Signal(T* instance, const char* name, GCallback callback, gpointer data, GConnectFlags flags = GConnectFlags{})
      : instance_(Ref<GObject>::retain(G_OBJECT(instance))),
        id_(g_signal_connect_data(instance, name, callback, data, nullptr, flags)) {}
  Signal(Signal&& other) noexcept : instance_(std::move(other.instance_)), id_(std::exchange(other.id_, 0)) {}
  Signal& operator=(Signal&& other) noexcept {
    disconnect();
    instance_ = std::move(other.instance_);
    id_ = std::exchange(other.id_, 0);
    return *this;
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() { disconnect(); }

  void disconnect() noexcept {
    // A destroyed widget has already lost its handlers.
    if (instance_ && id_ != 0 && g_signal_handler_is_connected(instance_.get(), id_)) {
      g_signal_handler_disconnect(instance_.get(), id_);
    }
    id_ = 0;
    instance_ = {};
  }

 private:
  Ref<GObject> instance_;
  gulong id_ = 0;
};

// A C callback of any signature as the GCallback that g_signal_connect takes.
// Every callback of the GTK layers is noexcept: no exception unwinds through
// the toolkit's C frames, and one that escapes ends the program as a fatal
// failure.
template <class F>
GCallback callback(F* function) noexcept {
  return reinterpret_cast<GCallback>(reinterpret_cast<void (*)()>(function));
}

// A string GLib allocated, freed with g_free.
class OwnedText {
 public:
  explicit OwnedText(gchar* text) noexcept : text_(text) {}
  OwnedText(const OwnedText&) = delete;
  OwnedText& operator=(const OwnedText&) = delete;
  ~OwnedText() { g_free(text_); }
  [[nodiscard]] const char* get() const noexcept { return text_; }

 private:
  gchar* text_;
};

}  // namespace talvo::sys::gtk
