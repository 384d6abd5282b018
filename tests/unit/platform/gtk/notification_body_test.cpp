#include "platform/gtk/notification_body.h"

#include <gtest/gtest.h>

namespace quib::platform::gtk {
namespace {

TEST(BodyForServer, EscapesOnlyForAServerThatReadsMarkup) {
  struct Case {
    const char* body;
    const char* plain;
    const char* markup;
  };
  const Case cases[] = {
      {"Server check & <beta> test", "Server check & <beta> test",
       "Server check &amp; &lt;beta&gt; test"},
      {"<a href=\"https://x.example/\">click</a><img src=x>",
       "<a href=\"https://x.example/\">click</a><img src=x>",
       "&lt;a href=\"https://x.example/\"&gt;click&lt;/a&gt;&lt;img src=x&gt;"},
      // Already an entity: the user sees it as written, not decoded.
      {"&amp; &lt;", "&amp; &lt;", "&amp;amp; &amp;lt;"},
      // Quotes, apostrophes and text in any script pass unchanged.
      {"It's \"15 min\" · 레이드 5분 전", "It's \"15 min\" · 레이드 5분 전",
       "It's \"15 min\" · 레이드 5분 전"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(body_for_server(c.body, false), c.plain);
    EXPECT_EQ(body_for_server(c.body, true), c.markup);
  }
}

}  // namespace
}  // namespace quib::platform::gtk
