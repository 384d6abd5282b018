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
// runs `Platform::run`; elsewhere it fails with "main thread only". Calls
// marked "any thread" are handed to the main thread when made elsewhere;
// their result then only says that the request was queued. `Platform`
// itself keeps these rules: its public calls are not virtual and reach the
// backend through the protected hooks below, on the thread the rule names.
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
  // The user's last click or key press in the window before the request,
  // counted from 1 per window; 0 when there was none. The engine counts a
  // script as user-initiated for as long as it runs from one such event, so
  // this is what tells one gesture's requests from the next gesture's.
  std::uint64_t gesture = 0;
};

// Asked before every navigation of a window's web view: links, scripts,
// redirects, form posts, frames (WebKitGTK cannot tell a frame's load from
// the window's own).
using NavigationHandler = std::function<NavigationDecision(const NavigationRequest&)>;
// Asked when the page wants a new window (a "_blank" link, window.open).
// The backend never creates a second web view whatever the answer; the
// handler only decides what else to do with the URL.
using NewWindowHandler = std::function<void(const NavigationRequest&)>;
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
// Declined calls are answered with `unknown_command_error`.
using CommandHandler = std::function<Dispatch(Invocation)>;

// "unknown command: <command>"
std::string unknown_command_error(std::string_view command);
// "no window <label>"
std::string no_window_error(std::string_view label);
// What a main-thread call made on another thread fails with.
inline constexpr std::string_view kMainThreadOnly = "main thread only";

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
  // What it does, for a desktop that lists the shortcuts it was given.
  std::string description;
};

enum class KeyState { Pressed, Released };
using ShortcutHandler = std::function<void(const std::string& id, KeyState)>;

// How the desktop took one global shortcut.
struct ShortcutOutcome {
  std::string id;
  std::optional<std::string> error;  // the service's error text when it did not take it
  std::string trigger;               // the keys it bound, in its words, when it says so
};
using ShortcutsRegistered = std::function<void(std::vector<ShortcutOutcome>)>;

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

// Which threads of the task pool run a task. Network transfers take their
// own lane, so however long they wait on a server, the page's other
// commands (`set_settings`) never queue behind them.
enum class TaskLane { Commands, Network };

class Platform {
 public:
  virtual ~Platform() = default;

  // Runs the event loop until `quit`; returns the exit status. Calls `setup`
  // first; when another instance already runs, signals it and returns 0
  // without calling `setup`. A failed setup closes every window, writes the
  // error text and a line feed to standard error and returns 1.
  int run(const AppIdentity& identity, SetupHandler setup);
  // Ends the event loop; `run` returns `code`. Any thread.
  void quit(int code);
  // Ends the event loop as `quit(0)` does, then replaces this process with
  // `executable` (no arguments, same environment) once the single-instance
  // guard is released. Any thread.
  void restart(const std::filesystem::path& executable);

  // Called in the running instance when the program is started again.
  void set_second_instance_handler(std::function<void()> handler);  // before run

  // --- paths (any thread)
  Result<std::filesystem::path> config_dir();
  // The per-user cache folder of the application (may not exist yet).
  Result<std::filesystem::path> cache_dir();
  // The desktop's autostart entry of the application: the file that starts
  // the program at login while it exists (may not exist).
  Result<std::filesystem::path> autostart_entry_path();

  // --- windows
  Status create_window(const WindowOptions& options);  // main thread
  bool window_exists(std::string_view label);          // any thread
  // Any thread; elsewhere than on the main thread they fail at once only
  // when there is no such window.
  Status show(std::string_view label);
  Status hide(std::string_view label);
  Status focus(std::string_view label);
  Status unminimize(std::string_view label);
  Status set_always_on_top(std::string_view label, bool on);
  Status set_ignore_cursor_events(std::string_view label, bool on);
  Status navigate(std::string_view label, const std::string& url);
  // Runs a script in the page's top frame; its result is dropped.
  Status eval_script(std::string_view label, const std::string& script);
  Result<bool> is_visible(std::string_view label);    // main thread
  Result<bool> is_minimized(std::string_view label);  // main thread

  // --- bridge
  void set_command_handler(CommandHandler handler);  // before run
  // Sends an event to every page that has the bridge. Any thread.
  Status emit(const std::string& event, const Json& payload);

  // --- tray (main thread for create; any thread for updates)
  Status create_tray(const TrayOptions& options);
  Status set_tray_item_label(const std::string& item_id, const std::string& label);
  Status set_tray_item_checked(const std::string& item_id, bool checked);

  // --- global shortcuts
  void set_shortcut_handler(ShortcutHandler handler);  // before run
  // Registers the shortcuts together (a desktop may ask its user about all
  // of them at once). `done` gets one outcome per shortcut, in order, on the
  // main thread: before this returns where the answer is at hand (X11 key
  // grabs), later where the desktop answers over D-Bus. Main thread.
  Status register_shortcuts(std::vector<Shortcut> shortcuts, ShortcutsRegistered done);

  // --- desktop notifications: returns once the request is handed over;
  // never blocks for long. Any thread.
  Status show_notification(const std::string& title, const std::string& body);

  // --- external opener: the desktop's default handler for the URL, which
  // is passed as one argument and never through a shell. Any thread.
  Status open_url(const std::string& url);

  // --- window state: saves size and position of the kept windows. Main thread.
  Status save_window_state();

  // --- work hand-off (any thread)
  // On the task pool, in the lane given.
  void spawn_task(std::function<void()> task, TaskLane lane = TaskLane::Commands);
  void run_on_main(std::function<void()> work);  // on the main thread, never at once

 protected:
  // Hands a page's call to the command handler; a declined call, or one
  // made before there is a handler, is answered with the unknown-command
  // error. For the backend's bridge, on the main thread.
  void dispatch_call(Invocation call);

  // --- the backend's hooks. Those marked "main thread" are only ever
  // called there; the others on any thread.
  virtual bool is_main_thread() const = 0;
  // Queues `work` for the main thread. A desktop backend never runs it
  // before returning; the fake may (see fake_platform.h).
  virtual void post_to_main(std::function<void()> work) = 0;

  virtual int run_impl(const AppIdentity& identity, SetupHandler setup) = 0;
  virtual void quit_impl(int code) = 0;                                    // main thread
  virtual void restart_impl(const std::filesystem::path& executable) = 0;  // main thread
  virtual void set_second_instance_handler_impl(std::function<void()> handler) = 0;
  virtual Result<std::filesystem::path> config_dir_impl() = 0;
  virtual Result<std::filesystem::path> cache_dir_impl() = 0;
  virtual Result<std::filesystem::path> autostart_entry_path_impl() = 0;

  // Main thread, but `window_exists_impl`.
  virtual Status create_window_impl(const WindowOptions& options) = 0;
  virtual bool window_exists_impl(std::string_view label) = 0;
  virtual Status show_impl(std::string_view label) = 0;
  virtual Status hide_impl(std::string_view label) = 0;
  virtual Status focus_impl(std::string_view label) = 0;
  virtual Status unminimize_impl(std::string_view label) = 0;
  virtual Status set_always_on_top_impl(std::string_view label, bool on) = 0;
  virtual Status set_ignore_cursor_events_impl(std::string_view label, bool on) = 0;
  virtual Status navigate_impl(std::string_view label, const std::string& url) = 0;
  virtual Status eval_script_impl(std::string_view label, const std::string& script) = 0;
  virtual Result<bool> is_visible_impl(std::string_view label) = 0;
  virtual Result<bool> is_minimized_impl(std::string_view label) = 0;

  virtual Status emit_impl(const std::string& event, const Json& payload) = 0;  // main thread

  // Main thread.
  virtual Status create_tray_impl(const TrayOptions& options) = 0;
  virtual Status set_tray_item_label_impl(const std::string& item_id, const std::string& label) = 0;
  virtual Status set_tray_item_checked_impl(const std::string& item_id, bool checked) = 0;

  virtual void set_shortcut_handler_impl(ShortcutHandler handler) = 0;
  virtual void register_shortcuts_impl(std::vector<Shortcut> shortcuts,
                                       ShortcutsRegistered done) = 0;  // main thread

  virtual Status show_notification_impl(const std::string& title, const std::string& body) = 0;
  virtual Status open_url_impl(const std::string& url) = 0;
  virtual Status save_window_state_impl() = 0;  // main thread
  virtual void spawn_task_impl(std::function<void()> task, TaskLane lane) = 0;

 private:
  // Runs `call` at once on the main thread; elsewhere queues it there.
  Status on_main(std::function<Status()> call);
  // As `on_main`, but a window that does not exist fails at once.
  Status on_window(std::string_view label, std::function<Status(std::string_view)> call);
  // What a main-thread call made elsewhere returns.
  static std::unexpected<Error> main_thread_only();

  CommandHandler command_handler_;
};

}  // namespace quib::platform
