// The built-in page the companion window shows when its page cannot be
// loaded, and which load errors call for it.
#pragma once

#include <glib.h>

#include <optional>
#include <string>

#include "platform/platform.h"

namespace quib::platform::gtk {

// The kind of failure a load error is, or nothing for errors that are no
// failure to show (a load cancelled by a newer one, refused by a policy,
// turned into a download). `online` is the network monitor's view. Pure.
std::optional<LoadFailure> classify_load_error(const GError* error, bool online);

// The page: opaque whatever opacity the window's page is given, the texts
// escaped, and a Retry link to `retry_url`. Pure.
std::string error_page_html(const ErrorPageTexts& texts, const std::string& retry_url);

}  // namespace quib::platform::gtk
