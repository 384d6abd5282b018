// The window shell as the program sees it: windows with one web view each,
// the page-to-host bridge, tray, global shortcuts, notifications, the
// external opener, single instance, window state, paths, a task pool and a
// hand-off to the main thread.
//
// This header is the whole seam between the program's logic and the desktop.
// It names no GTK, WebKit or X11 type, so the logic compiles against any
// backend: GTK/WebKitGTK today (gtk/), a recording fake in tests (fake/).
//
// Threads: every call marked "main thread" must be made on the thread that
// runs `Platform::run`. Calls marked "any thread" are handed to the main
// thread by the backend itself when made elsewhere; their result then only
// says that the request was queued.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quib::platform {

using quib::Error;
using quib::Json;
using quib::Result;
using quib::Status;

// ----- Windows ---------------------------------------------------------------

struct Size {
  int width = 0;
  int height = 0;
};

enum class Content {
  RemoteUrl,     // `WindowOptions::url` is an absolute URL
  EmbeddedPage,  // `WindowOptions::url` is an asset path such as "index.html"
};

enum class NavigationDecision { Load, Refuse };
enum class CloseDecision { Close, Keep };
enum class PageLoad { Started, Finished };

struct NavigationRequest {
  std::string url;  // the target as the engine has it
  // Whether the user started it (a click, a key). Loads that the page starts
  // by itself, frames among them, are not user-initiated.
  bool user_initiated = false;
};

// Asked before every navigation of a window's web view: links, scripts,
// redirects, form posts, frames (WebKitGTK cannot tell a frame's load from
// the window's own).
using NavigationHandler = std::function<NavigationDecision(const NavigationRequest&)>;
// Asked when the page wants a new window (a "_blank" link, window.open).
// The backend never creates a second web view whatever the answer; the
// handler only decides what else to do with the URL.
using NewWindowHandler = std::function<void(const std::string& url)>;
// Told about a download the page asked for (a link to a file, a response
// the view cannot show). The backend never downloads anything whatever the
// handler does; it only decides what else to do with the URL.
using DownloadHandler = std::function<void(const NavigationRequest&)>;
using PageLoadHandler = std::function<void(PageLoad)>;
using CloseHandler = std::function<CloseDecision()>;

// Why a window's page could not be loaded, in the words the user gets.
enum class LoadFailure {
  Offline,       // the computer has no network
  HostNotFound,  // the site's name does not resolve
  Tls,           // the secure connection failed
  Unreachable,   // anything else: refused, timed out, reset
};

// The texts of the built-in page shown instead of the engine's own error
// text, in the window's language. The page is opaque and offers a Retry
// that loads the failed URL again.
struct ErrorPageTexts {
  std::string lang;  // "en", "zh-TW"
  std::string title;
  std::string message;  // names the site and the cause
  std::string hint;
  std::string retry;  // the button's label
};
// Asked when the page cannot be loaded; the page is loaded again by itself
// when the network comes back.
using LoadFailedHandler = std::function<ErrorPageTexts(LoadFailure)>;

struct WindowOptions {
  std::string label;  // unique: "companion", "panel"
  std::string title;
  Content content = Content::RemoteUrl;
  std::string url;
  Size inner_size;
  Size min_inner_size;
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;  // window and web view background
  bool always_on_top = false;
  bool visible = false;  // shown right after it is built
  // Whether the page gets the host bridge (commands and events). Only the
  // program's own embedded page should: any page that has it can call every
  // command the handler accepts from this window's label.
  bool bridge = false;
  // Whether the window-state service restores this window's size and
  // position at creation and saves them with `save_window_state`.
  bool keep_state = false;
  NavigationHandler on_navigation;
  NewWindowHandler on_new_window;
  DownloadHandler on_download;
  PageLoadHandler on_page_load;
  CloseHandler on_close_requested;
  // Empty: the engine's own error text is shown.
  LoadFailedHandler on_load_failed;
};

// ----- Bridge -----------------------------------------------------------------

// Completes one page call. Callable once, from any thread; the page's promise
// resolves with the value or rejects with the error text.
using Reply = std::function<void(Result<Json>)>;

struct Invocation {
  std::string command;
  std::string window_label;  // label of the window whose page made the call
  Json args;                 // always a JSON object
  Reply reply;
};

enum class Dispatch { Handled, Declined };
// Declined calls are answered by the backend with its unknown-command error.
using CommandHandler = std::function<Dispatch(Invocation)>;

// ----- Tray --------------------------------------------------------------------

enum class TrayItemKind { Plain, Check, Separator };

struct TrayItem {
  std::string id;  // empty for separators
  TrayItemKind kind = TrayItemKind::Plain;
  std::string label;
  bool checked = false;
};

enum class TrayClick { PrimaryUp, Other };

struct TrayOptions {
  std::string id;  // "main"
  std::string tooltip;
  bool icon = true;  // show the program's window icon
  std::vector<TrayItem> items;
  std::function<void(const std::string& item_id)> on_menu;
  std::function<void(TrayClick)> on_click;
};

// ----- Shortcuts ------------------------------------------------------------------

struct Shortcut {
  std::string id;  // "toggle", "clickThrough"
  char key = 0;    // physical letter key, upper case: 'M'
  bool ctrl = false;
  bool shift = false;
};

enum class KeyState { Pressed, Released };
using ShortcutHandler = std::function<void(const std::string& id, KeyState)>;

// ----- Application ------------------------------------------------------------

struct AppIdentity {
  std::string product_name;    // window titles, tooltips
  std::string application_id;  // reverse-domain; config folder, single instance
  // Content policy sent with every embedded page.
  std::string content_policy;
};

// Runs once on the main thread after the backend is built and before the
// event loop delivers any event. An error stops the program.
using SetupHandler = std::function<Status()>;

class Platform {
 public:
  virtual ~Platform() = default;

  // Runs the event loop until `quit`; returns the exit status. Calls `setup`
  // first; when another instance already runs, signals it and returns 0
  // without calling `setup`. A failed setup closes every window, writes the
  // error text and a line feed to standard error and returns 1.
  virtual int run(const AppIdentity& identity, SetupHandler setup) = 0;
  // Ends the event loop; `run` returns `code`. Any thread.
  virtual void quit(int code) = 0;
  // Ends the event loop as `quit(0)` does, then replaces this process with
  // `executable` (no arguments, same environment) once the single-instance
  // guard is released. Any thread.
  virtual void restart(const std::filesystem::path& executable) = 0;

  // Called in the running instance when the program is started again.
  virtual void set_second_instance_handler(std::function<void()> handler) = 0;

  // --- paths (any thread)
  virtual Result<std::filesystem::path> config_dir() = 0;
  // The per-user cache folder of the application (may not exist yet).
  virtual Result<std::filesystem::path> cache_dir() = 0;

  // --- windows
  virtual Status create_window(const WindowOptions& options) = 0;                // main thread
  virtual bool window_exists(std::string_view label) = 0;                        // any thread
  virtual Status show(std::string_view label) = 0;                               // any thread
  virtual Status hide(std::string_view label) = 0;                               // any thread
  virtual Status focus(std::string_view label) = 0;                              // any thread
  virtual Status unminimize(std::string_view label) = 0;                         // any thread
  virtual Status set_always_on_top(std::string_view label, bool on) = 0;         // any thread
  virtual Status set_ignore_cursor_events(std::string_view label, bool on) = 0;  // any thread
  virtual Status navigate(std::string_view label, const std::string& url) = 0;   // any thread
  // Runs a script in the page's top frame; its result is dropped. Any thread.
  virtual Status eval_script(std::string_view label, const std::string& script) = 0;
  virtual Result<bool> is_visible(std::string_view label) = 0;    // main thread
  virtual Result<bool> is_minimized(std::string_view label) = 0;  // main thread

  // --- bridge
  virtual void set_command_handler(CommandHandler handler) = 0;  // before run
  // Sends an event to every page that has the bridge. Any thread.
  virtual Status emit(const std::string& event, const Json& payload) = 0;

  // --- tray (main thread for create; any thread for updates)
  virtual Status create_tray(const TrayOptions& options) = 0;
  virtual Status set_tray_item_label(const std::string& item_id, const std::string& label) = 0;
  virtual Status set_tray_item_checked(const std::string& item_id, bool checked) = 0;

  // --- global shortcuts (main thread)
  virtual void set_shortcut_handler(ShortcutHandler handler) = 0;  // before run
  virtual Status register_shortcut(const Shortcut& shortcut) = 0;

  // --- desktop notifications: returns once the request is handed over;
  // never blocks for long. Any thread.
  virtual Status show_notification(const std::string& title, const std::string& body) = 0;

  // --- external opener: the desktop's default handler for the URL, which
  // is passed as one argument and never through a shell. Any thread.
  virtual Status open_url(const std::string& url) = 0;

  // --- window state: saves size and position of the kept windows. Main thread.
  virtual Status save_window_state() = 0;

  // --- work hand-off (any thread)
  virtual void spawn_task(std::function<void()> task) = 0;   // on the task pool
  virtual void run_on_main(std::function<void()> work) = 0;  // on the main thread
};

}  // namespace quib::platform
