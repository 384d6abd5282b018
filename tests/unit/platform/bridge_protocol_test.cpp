/*
 * Tests the bridge's message handling. parse_bridge_call reads a JSON text into a command and its
 * argument object. It refuses text that is not JSON, too long, too deeply nested, has repeated
 * keys, or has the wrong shape. js_string_literal and event_script build JavaScript text for the
 * page, and json_text serialises JSON while replacing invalid bytes.
 */
#include "platform/common/bridge_protocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace quib::platform {
namespace {

// An "id" member is accepted alongside cmd and args, but only the command and arguments are
// checked.
TEST(BridgeCall, ReadsCommandAndArguments) {
  auto call =
      parse_bridge_call(R"({"id": 4, "cmd": "set_settings", "args": {"settings": {"a": 1}}})");
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->command, "set_settings");
  EXPECT_EQ(call->args, Json::parse(R"({"settings": {"a": 1}})"));
}

struct BadCall {
  const char* name;
  std::string text;
  std::string error;
  // The reader's own words on a syntax error are long; only their start is fixed.
  bool error_is_prefix = false;
};

class BridgeCallErrors : public testing::TestWithParam<BadCall> {};

TEST_P(BridgeCallErrors, AnswersWithItsError) {
  auto call = parse_bridge_call(GetParam().text);
  ASSERT_FALSE(call);
  if (GetParam().error_is_prefix) {
    EXPECT_THAT(call.error(), testing::StartsWith(GetParam().error));
  } else {
    EXPECT_EQ(call.error(), GetParam().error);
  }
}

// Builds a set_settings message whose alertPrefs holds `levels` nested empty arrays; for example,
// 2 gives [[]]. Message, args and settings add three object levels on top.
std::string nested_settings(int levels) {
  return R"({"id": 1, "cmd": "set_settings", "args": {"settings": {"alertPrefs": )" +
         std::string(levels, '[') + std::string(levels, ']') + "}}}";
}

// Shape errors read "invalid bridge message", while bad args name the command, such as "invalid
// arguments for echo". 129 array levels plus 3 object levels is 132 and is refused, and 100,000
// levels gets the same error. TooLong carries 4 MiB of text plus framing. Repeated keys are
// refused at any depth, in the message as well as inside the settings.
const BadCall kBadCalls[] = {
    {"NotJson", "{nope", "invalid bridge message: parse error", true},
    {"Empty", "", "invalid bridge message: parse error", true},
    {"NaN", R"({"id": 1, "cmd": "get_settings", "args": {"a": NaN}})",
     "invalid bridge message: parse error", true},
    {"TextAfterMessage", R"({"id": 1, "cmd": "get_settings", "args": {}} x)",
     "invalid bridge message: parse error", true},
    // The settings file's limits hold for every message, before anything
    // is copied: a record the bridge takes is one that the next start reads.
    {"NestedTooDeeply", nested_settings(129), "invalid bridge message: nested too deeply"},
    {"NestedFarTooDeeply", nested_settings(100000), "invalid bridge message: nested too deeply"},
    {"RepeatedKeyInSettings",
     R"({"id": 1, "cmd": "set_settings", "args": {"settings": {"opacity": 0.5, "opacity": 1}}})",
     R"(invalid bridge message: repeated key "opacity")"},
    {"RepeatedKeyInMessage", R"({"id": 1, "cmd": "get_settings", "cmd": "x", "args": {}})",
     R"(invalid bridge message: repeated key "cmd")"},
    {"TooLong", R"({"cmd": "echo", "args": {"a": ")" + std::string(4 * 1024 * 1024, 'x') + "\"}}",
     "invalid bridge message: too long"},
    {"Array", R"([1, 2])", "invalid bridge message"},
    {"NoCommand", R"({"id": 1, "args": {}})", "invalid bridge message"},
    {"CommandNotText", R"({"id": 1, "cmd": 5, "args": {}})", "invalid bridge message"},
    {"NoArguments", R"({"id": 1, "cmd": "get_settings"})", "invalid arguments for get_settings"},
    {"ArgumentsArray", R"({"cmd": "echo", "args": [1]})", "invalid arguments for echo"},
    {"ArgumentsNull", R"({"cmd": "echo", "args": null})", "invalid arguments for echo"},
    {"ArgumentsText", R"({"cmd": "echo", "args": "{}"})", "invalid arguments for echo"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BridgeCallErrors, testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// With 129 levels refused, 125 array levels (128 in all) is still taken.
TEST(BridgeCall, TakesNestingWithinTheLimit) {
  // Message, arguments and record are three levels of their own.
  auto call = parse_bridge_call(nested_settings(125));
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(call->command, "set_settings");
}

// Each literal must be pure ASCII, quoted with double quotes, free of raw line feeds, and must
// parse back as a JSON string equal to the input. The inputs include separator characters, a
// closing script tag, non-Latin text, and a NUL byte built with an explicit length of 12 so that
// it stays inside the string.
TEST(JsStringLiteral, IsAsciiAndReadsBackAsTheSameText) {
  const std::string texts[] = {
      "plain",
      "quote \" apostrophe ' backslash \\ end",
      "line\nfeed\r\ttab",
      "\xe2\x80\xa8 line and paragraph separators \xe2\x80\xa9",
      "</script><script>alert(1)</script>",
      "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xf0\x9f\x8e\xae",
      std::string("nul \0 inside", 12),
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    std::string literal = js_string_literal(text);
    for (unsigned char c : literal) EXPECT_LT(c, 0x80);
    EXPECT_EQ(literal.front(), '"');
    EXPECT_EQ(literal.back(), '"');
    EXPECT_EQ(literal.find('\n'), std::string::npos);
    EXPECT_EQ(Json::parse(literal).get<std::string>(), text);
  }
}

TEST(JsStringLiteral, ReplacesBytesThatAreNoUtf8) {
  EXPECT_EQ(js_string_literal("a\xff"
                              "b"),
            R"("a\ufffdb")");
}

// The event name and payload are wrapped as {"event":…,"payload":…}, serialised compactly, and
// quoted by js_string_literal. The page therefore receives a string in detail, not an object
// literal.
TEST(EventScript, CarriesEventAndPayloadAsOneQuotedJsonText) {
  Json payload = {{"text", "</script>\"'\xe2\x80\xa8"}, {"n", 1}};
  std::string script = event_script("companion://settings", payload);
  std::string literal =
      js_string_literal(R"({"event":"companion://settings","payload":{"text":"</script>\"')"
                        "\xe2\x80\xa8"
                        R"(","n":1}})");
  EXPECT_NE(script.find("new CustomEvent('quib:event', {detail: " + literal + "})"),
            std::string::npos)
      << script;
  // Its completion value must be no DOM object.
  EXPECT_TRUE(script.ends_with("undefined;"));
}

// 0xC3 opens a two-byte sequence that never finishes, so it becomes the three-byte replacement
// character instead of throwing.
TEST(JsonText, ReplacesBytesThatAreNoUtf8InsteadOfThrowing) {
  EXPECT_EQ(json_text(Json("x\xc3")), "\"x\xef\xbf\xbd\"");
}

}  // namespace
}  // namespace quib::platform
