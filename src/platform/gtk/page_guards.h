// What no page in our windows may do on its own: save files in the user's
// folders (downloads) or, for a remote page, put the print dialog over the
// game or make its window cover the screen. Main thread only, like everything WebKit.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace quib::platform::gtk {

// Whether this response would become a download: a type the view cannot
// show, or one the server asks to save.
bool is_download_response(WebKitResponsePolicyDecision* decision);

// Told about each download refused; `view` may be null.
using RefusedDownload = std::function<void(WebKitWebView* view, const std::string& uri)>;

// Cancels every download the context starts (a link with a download
// attribute, a response the engine saves anyway) before a file is chosen
// or touched, then tells `refused`.
void refuse_downloads(WebKitWebContext* context, RefusedDownload refused);

// Refuses the view's print requests (window.print()).
void refuse_printing(WebKitWebView* view);

// Refuses the page's fullscreen requests (requestFullscreen() rejects): the
// window keeps its size, its place above the game and its translucency.
void refuse_fullscreen(WebKitWebView* view);

}  // namespace quib::platform::gtk
