/*
 * classify_load_error maps the error of a failed page load, plus whether the network is up, to a
 * failure kind shown to the user. It returns nothing for a cancelled load, a policy stop or a
 * download. error_page_html builds a page without scripts, with escaped texts and a retry link
 * back to the failed URL.
 */
#include "platform/gtk/error_page.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

namespace quib::platform::gtk {
namespace {

struct ErrorCase {
  const char* name;
  GQuark domain;
  int code;
  bool online;
  std::optional<LoadFailure> failure;
};

TEST(ClassifyLoadError, WhatTheUserIsShown) {
  // Being offline turns a refused connection into Offline, but a cancellation yields nothing even
  // offline. An unreachable network is Offline even while online.
  const ErrorCase cases[] = {
      {"refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, true, LoadFailure::Unreachable},
      {"timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, true, LoadFailure::Unreachable},
      {"no route", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, true, LoadFailure::Offline},
      {"offline", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, false, LoadFailure::Offline},
      {"unknown host", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, true,
       LoadFailure::HostNotFound},
      {"bad certificate", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, true, LoadFailure::Tls},
      {"webkit network", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, true,
       LoadFailure::Unreachable},
      // No failure to show: a newer load, a policy, a download.
      {"cancelled", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, true, std::nullopt},
      {"cancelled offline", G_IO_ERROR, G_IO_ERROR_CANCELLED, false, std::nullopt},
      {"policy", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE,
       true, std::nullopt},
      {"download", WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds a real GError, where only domain and code matter, and frees it after
    // classifying.
    GError* error = g_error_new_literal(c.domain, c.code, "x");
    EXPECT_EQ(classify_load_error(error, c.online), c.failure);
    g_error_free(error);
  }
  // A null error yields no failure.
  EXPECT_EQ(classify_load_error(nullptr, true), std::nullopt);
}

TEST(ErrorPageHtml, EscapesTheTextsAndLinksRetryToTheFailedPage) {
  // The texts land as the page language, the title, the message, a hint and the retry label, and
  // each is HTML-escaped.
  ErrorPageTexts texts{"ja", "<T>", "a & b", "\"hint\"", "再試行"};
  std::string html = error_page_html(texts, "https://x.test/ja/companion/?app=desktop&a='b'");
  EXPECT_NE(html.find("<html lang=\"ja\">"), std::string::npos);
  EXPECT_NE(html.find("<h1 id=\"title\">&lt;T&gt;</h1>"), std::string::npos);
  EXPECT_NE(html.find("<p id=\"message\">a &amp; b</p>"), std::string::npos);
  EXPECT_NE(html.find("&quot;hint&quot;"), std::string::npos);
  // The URL is escaped for the attribute: & becomes &amp; and ' becomes &#39;.
  EXPECT_NE(
      html.find("href=\"https://x.test/ja/companion/?app=desktop&amp;a=&#39;b&#39;\">再試行</a>"),
      std::string::npos);
  // Opaque whatever opacity the window gives its pages.
  EXPECT_NE(html.find("opacity:1!important"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace quib::platform::gtk
