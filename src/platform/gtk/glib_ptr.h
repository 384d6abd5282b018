// Owners for GLib-family resources, so no path frees anything by hand.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>

namespace quib::platform::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
// A strong reference to a GObject (or a subclass).
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes an extra reference on `object` (which may be floating: it is sunk).
template <class T>
GObjectPtr<T> ref_object(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref_sink(object)));
}

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

// A list of strings the list and its strings owned (as GLib hands them out).
struct GStringListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_free); }
};
using GStringListPtr = std::unique_ptr<GList, GStringListFree>;

// Any other type with a free function of its own (WebKit's boxed types):
// `FreedBy<WebKitUserScript, webkit_user_script_unref>`.
template <auto free_function>
struct CallFree {
  template <class T>
  void operator()(T* value) const {
    free_function(value);
  }
};
template <class T, auto free_function>
using FreedBy = std::unique_ptr<T, CallFree<free_function>>;

struct GUriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using GUriPtr = std::unique_ptr<GUri, GUriUnref>;

// Collects a GError from a call taking `GError**` and owns it afterwards.
class ErrorSlot {
 public:
  ErrorSlot() = default;
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  GError** out() { return &raw_; }
  ~ErrorSlot() {
    if (raw_ != nullptr) g_error_free(raw_);
  }
  explicit operator bool() const { return raw_ != nullptr; }
  std::string message() const { return raw_ != nullptr ? raw_->message : std::string(); }
  const GError* get() const { return raw_; }

 private:
  GError* raw_ = nullptr;
};

inline std::string take_string(gchar* text) {
  GCharPtr owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

}  // namespace quib::platform::gtk
