// Input to href tables for each area of the URL reader, and the failures with
// their texts. Breadth comes from the differential test against node
// (tests/url/); these rows pin the cases that matter and document them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "idna_test_support.h"
#include "url/url.h"

namespace quib::url {
namespace {

using namespace std::string_view_literals;

// One row of the href table. `area` only groups rows and starts the test name; `input` goes to
// parse() and `href` is the exact serialization expected back. The fields are string_views over
// literals, so a row with an embedded NUL must use the "sv" suffix, or the view would end at the
// NUL.
struct HrefCase {
  std::string_view area;
  std::string_view input;
  std::string_view href;
};

// Rows are grouped by area, but each test name uses the row's index in the whole vector. The 16
// Scheme rows take indices 0 to 15, so the first Userinfo row is named Userinfo16. Inserting a row
// therefore renames every later test. Rows whose host needs IDNA are skipped in builds without it.
const std::vector<HrefCase> kHrefCases = {
    // Schemes are lower-cased; special ones always get "//" and a path.
    {"Scheme", "HTTPS://EXAMPLE.COM", "https://example.com/"},
    {"Scheme", "https:example.com", "https://example.com/"},
    {"Scheme", "https:\\\\example.com\\a", "https://example.com/a"},
    {"Scheme", "https:////example.com", "https://example.com/"},
    {"Scheme", "Web+Demo:x", "web+demo:x"},
    {"Scheme", "javascript:alert(1)", "javascript:alert(1)"},
    {"Scheme", "JavaScript:alert(document.cookie)", "javascript:alert(document.cookie)"},
    {"Scheme", "view-source:https://example.com/", "view-source:https://example.com/"},
    {"Scheme", "intent://scan/#Intent;scheme=zxing;end", "intent://scan/#Intent;scheme=zxing;end"},
    {"Scheme", "quib://companion/open?x=1", "quib://companion/open?x=1"},
    {"Scheme", "about:blank", "about:blank"},
    {"Scheme", "blob:https://example.com/id", "blob:https://example.com/id"},
    {"Scheme", "data:text/html,<b>a b</b>", "data:text/html,<b>a b</b>"},
    {"Scheme", "mailto:User@Example.COM", "mailto:User@Example.COM"},
    {"Scheme", "foo:", "foo:"},
    {"Scheme", "foo://", "foo://"},

    // Credentials: only the last "@" ends them; the first ":" splits them.
    {"Userinfo", "https://site.host@evil.example/companion/",
     "https://site.host@evil.example/companion/"},
    {"Userinfo", "https://a@b@c/", "https://a%40b@c/"},
    {"Userinfo", "https://a:b:c@h/", "https://a:b%3Ac@h/"},
    {"Userinfo", "https://:@h/", "https://h/"},
    {"Userinfo", "https://:p@h/", "https://:p@h/"},
    {"Userinfo", "https://u p:<\"^|>@h/", "https://u%20p:%3C%22%5E%7C%3E@h/"},
    {"Userinfo", "https://evil.example\\@site.host/", "https://evil.example/@site.host/"},
    {"Userinfo", "https://site.host#@evil.example/", "https://site.host/#@evil.example/"},

    // Domains: case, dots, percent-encoding, Unicode.
    {"Domain", "https://SITE.Host./", "https://site.host./"},
    {"Domain", "https://site..host/", "https://site..host/"},
    {"Domain", "https://%73ite%2Ehost/", "https://site.host/"},
    {"Domain", "https://a_b*c/", "https://a_b*c/"},
    {"Domain", "https://-a--b-/", "https://-a--b-/"},
    {"Domain", "https://b\u00fccher.example/", "https://xn--bcher-kva.example/"},
    {"Domain", "https://XN--BCHER-KVA.example/", "https://xn--bcher-kva.example/"},
    {"Domain", "https://fa\u00df.de/", "https://xn--fa-hia.de/"},
    {"Domain", "https://\u0441ompanion.example/", "https://xn--ompanion-ech.example/"},
    {"Domain", "https://\uff53\uff49\uff54\uff45.host/", "https://site.host/"},
    {"Domain", "https://site\u3002host/", "https://site.host/"},
    {"Domain", "https://site\uff0ehost\uff61/", "https://site.host./"},
    {"Domain", "https://si\u00adte.host/", "https://site.host/"},
    {"Domain", "https://\u2603.net/", "https://xn--n3h.net/"},
    {"Domain", "https://-\u00e9.example/", "https://xn----bga.example/"},
    {"Domain", "https://\u0627\u0644\u0639\u0631\u0628\u064a\u0629.example/",
     "https://xn--mgbcd4a2b0d2b.example/"},

    // IPv4 in every form browsers accept.
    {"Ipv4", "http://127.0.0.1/", "http://127.0.0.1/"},
    {"Ipv4", "http://127.1/", "http://127.0.0.1/"},
    {"Ipv4", "http://2130706433/", "http://127.0.0.1/"},
    {"Ipv4", "http://0x7F.0.0.1/", "http://127.0.0.1/"},
    {"Ipv4", "http://0177.0.0.1/", "http://127.0.0.1/"},
    {"Ipv4", "http://0x.0x.0/", "http://0.0.0.0/"},
    {"Ipv4", "http://1.2.3.4./", "http://1.2.3.4/"},
    {"Ipv4", "http://4294967295/", "http://255.255.255.255/"},
    {"Ipv4", "http://\uff11\uff12\uff17.0.0.1/", "http://127.0.0.1/"},
    {"Ipv4", "http://%31%32%37.0.0.1/", "http://127.0.0.1/"},
    {"Ipv4", "http://1.2.3.4.5.example/", "http://1.2.3.4.5.example/"},
    {"Ipv4", "foo://127.1/", "foo://127.1/"},

    // IPv6: compression of the first longest zero run, embedded IPv4.
    {"Ipv6", "http://[::1]/", "http://[::1]/"},
    {"Ipv6", "http://[0:0:0:0:0:0:0:0]/", "http://[::]/"},
    {"Ipv6", "http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/"},
    {"Ipv6", "http://[1:0:0:0:2:0:0:0]/", "http://[1::2:0:0:0]/"},
    {"Ipv6", "http://[0:1:0:1:0:1:0:1]/", "http://[0:1:0:1:0:1:0:1]/"},
    {"Ipv6", "http://[FFFF::ABCD]/", "http://[ffff::abcd]/"},
    {"Ipv6", "http://[::ffff:1.2.3.4]/", "http://[::ffff:102:304]/"},
    {"Ipv6", "http://[::1]:8080/", "http://[::1]:8080/"},
    {"Ipv6", "foo://[0:0::1]/", "foo://[::1]/"},

    // Ports: the scheme's default is dropped, leading zeros are allowed.
    {"Port", "https://site.host:443/", "https://site.host/"},
    {"Port", "https://site.host:0443/", "https://site.host/"},
    {"Port", "https://site.host:444/", "https://site.host:444/"},
    {"Port", "https://site.host:/", "https://site.host/"},
    {"Port", "http://x:00000000000000000000080/", "http://x/"},
    {"Port", "http://x:0/", "http://x:0/"},
    {"Port", "http://x:65535", "http://x:65535/"},
    {"Port", "ws://x:80/", "ws://x/"},
    {"Port", "wss://x:443/", "wss://x/"},
    {"Port", "ftp://x:21/", "ftp://x/"},
    {"Port", "foo://x:80/", "foo://x:80/"},

    // Paths: dot segments (also encoded), backslashes in special URLs, case kept.
    {"Path", "https://site.host/Companion/", "https://site.host/Companion/"},
    {"Path", "https://site.host/%63ompanion/", "https://site.host/%63ompanion/"},
    {"Path", "https://site.host/x/../companion/", "https://site.host/companion/"},
    {"Path", "https://site.host/x/%2e%2E/companion/", "https://site.host/companion/"},
    {"Path", "https://site.host/x/.%2e/companion", "https://site.host/companion"},
    {"Path", "https://site.host/./%2e/companion/.", "https://site.host/companion/"},
    {"Path", "https://site.host/companion/..", "https://site.host/"},
    {"Path", "https://site.host/../../companion", "https://site.host/companion"},
    {"Path", "https://site.host\\x\\..\\companion\\", "https://site.host/companion/"},
    {"Path", "https://site.host/a b/\"<>`{}^|", "https://site.host/a%20b/%22%3C%3E%60%7B%7D^|"},
    {"Path", "https://site.host/\u00e9", "https://site.host/%C3%A9"},
    {"Path", "https://site.host/%zz/%2F", "https://site.host/%zz/%2F"},
    {"Path", "foo://h/a\\..\\b", "foo://h/a\\..\\b"},
    {"Path", "foo://h/a/../b", "foo://h/b"},
    {"Path", "foo://h/..", "foo://h/"},
    {"Path", "web+x:/a/../..//b", "web+x:/.//b"},

    // File URLs: empty or "localhost" host, drive letters.
    {"File", "file:///etc/passwd", "file:///etc/passwd"},
    {"File", "file://localhost/x", "file:///x"},
    {"File", "FILE://HOST/share/x", "file://host/share/x"},
    {"File", "file:c:/x", "file:///c:/x"},
    {"File", "file://C|/x", "file:///C:/x"},
    {"File", "file:///C:/../..", "file:///C:/"},
    {"File", "file:///C:x/..", "file:///"},
    {"File", "file://host/./C|", "file://host/C:"},
    {"File", "file:\\\\h\\x", "file://h/x"},
    {"File", "file:..", "file:///"},
    {"File", "file://127.1/", "file://127.0.0.1/"},

    // Opaque paths are kept as written, only controls and non-ASCII encoded.
    {"Opaque", "mailto:a b?c d#e f", "mailto:a b?c%20d#e%20f"},
    {"Opaque", "sc:a/../b", "sc:a/../b"},
    {"Opaque", "sc:\u00e9\x7f", "sc:%C3%A9%7F"},
    {"Opaque", "data:a  ,x #y", "data:a  ,x #y"},

    // Queries and fragments.
    {"Query", "https://x/?a b\"#c", "https://x/?a%20b%22#c"},
    {"Query", "https://x/?a'b", "https://x/?a%27b"},
    {"Query", "foo://x/?a'b", "foo://x/?a'b"},
    {"Query", "https://x/?\u00e9<>", "https://x/?%C3%A9%3C%3E"},
    {"Query", "https://x/#a b`<>\"#?", "https://x/#a%20b%60%3C%3E%22#?"},
    {"Query", "https://x?#", "https://x/?#"},

    // Controls and whitespace: trimmed at the ends, tabs and newlines dropped.
    {"Whitespace", "  \x01https://x/ \x1f", "https://x/"},
    {"Whitespace", "ht\ttp\ns://x\r/", "https://x/"},
    {"Whitespace", "https://x/a b", "https://x/a%20b"},
    {"Whitespace", "https://x/a\0b"sv, "https://x/a%00b"},
};

// gtest finds this overload by argument-dependent lookup and uses it to print the parameter in
// failure output and test listings. Without it, gtest would dump the struct's raw bytes. Only the
// input is printed, quoted, because the area and index already appear in the test name.
void PrintTo(const HrefCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

// Empty fixture; it exists only to bind HrefCase as the parameter type for the TEST_P bodies
// below.
class HrefTest : public testing::TestWithParam<HrefCase> {};

TEST_P(HrefTest, GivesHref) {
  const HrefCase& c = GetParam();
  if (testing_support::needs_missing_idna(c.input)) GTEST_SKIP() << testing_support::kNoIdna;
  auto url = parse(c.input);
  // ASSERT stops the test before url is dereferenced on the next line, and reports the parser's
  // error text for the row.
  ASSERT_TRUE(url) << url.error();
  EXPECT_EQ(url->href(), c.href);
}

TEST_P(HrefTest, HrefReadsBackToItself) {
  if (testing_support::needs_missing_idna(GetParam().input)) {
    GTEST_SKIP() << testing_support::kNoIdna;
  }
  // The input is parsed afresh here because each TEST_P runs on its own and cannot reuse
  // GivesHref's result.
  auto url = parse(GetParam().input);
  ASSERT_TRUE(url);
  auto again = parse(url->href());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->href(), url->href());
}

// gtest accepts only letters, digits and underscores in parameter names. The area strings are
// letters only, and the appended vector index makes each name unique, for example "Scheme0" or
// "Ipv460".
std::string case_name(const testing::TestParamInfo<HrefCase>& info) {
  return std::string(info.param.area) + std::to_string(info.index);
}

// Produces names such as Areas/HrefTest.GivesHref/Scheme0, which can be filtered by area with
// --gtest_filter.
INSTANTIATE_TEST_SUITE_P(Areas, HrefTest, testing::ValuesIn(kHrefCases), case_name);

// One expected failure: parse(input) must return no URL, and its error() must equal `error`
// character for character.
struct FailureCase {
  std::string_view area;
  std::string_view input;
  std::string_view error;
};

// Unlike the href table, these rows are not gated on IDNA. Every row whose host would need IDNA
// expects "invalid host", which is also what a build without IDNA gives for such hosts, so the
// texts match either way. Indices count within this vector, so the first Host row is Host7.
const std::vector<FailureCase> kFailureCases = {
    {"NotAbsolute", "", "invalid URL"},
    {"NotAbsolute", " \t ", "invalid URL"},
    {"NotAbsolute", "/companion/", "relative URL without a base"},
    {"NotAbsolute", "//example.com", "relative URL without a base"},
    {"NotAbsolute", "example.com", "relative URL without a base"},
    {"NotAbsolute", "1http://x/", "relative URL without a base"},
    {"NotAbsolute", "ht tp://x/", "relative URL without a base"},

    {"Host", "https://", "invalid host"},
    {"Host", "https://user@/", "invalid host"},
    {"Host", "https://:443/", "invalid host"},
    {"Host", "https://a b/", "invalid host"},
    {"Host", "https://a%20b/", "invalid host"},
    {"Host", "https://a<b/", "invalid host"},
    {"Host", "https://a%25b/", "invalid host"},
    {"Host", "https://a%00b/", "invalid host"},
    {"Host", "https://xn--/", "invalid host"},
    {"Host", "https://xn--a.example/", "invalid host"},
    {"Host", "https://a\u200db.example/", "invalid host"},
    {"Host", "https://\u0301a.example/", "invalid host"},
    {"Host", "https://\u0661.example/", "invalid host"},
    {"Host", "https://\ufffd/", "invalid host"},
    {"Host", "https://%ff/", "invalid host"},
    {"Host", "foo://a b/", "invalid host"},
    {"Host", "foo://a^b/", "invalid host"},
    {"Host", "foo://user@", "invalid host"},
    {"Host", "file://a b/", "invalid host"},

    {"Port", "https://x:65536/", "invalid port"},
    {"Port", "https://x:99999999999999999999/", "invalid port"},
    {"Port", "https://x:8a/", "invalid port"},
    {"Port", "https://x:-1/", "invalid port"},
    {"Port", "foo://x:1:2/", "invalid port"},
    {"Port", "file://x:80/", "invalid host"},

    {"Ipv4", "http://1.2.3.256/", "invalid IPv4 address"},
    {"Ipv4", "http://4294967296/", "invalid IPv4 address"},
    {"Ipv4", "http://1.2.3.4.5/", "invalid IPv4 address"},
    {"Ipv4", "http://08/", "invalid IPv4 address"},
    {"Ipv4", "http://foo.0x/", "invalid IPv4 address"},
    {"Ipv4", "http://foo.09/", "invalid IPv4 address"},
    {"Ipv4", "http://1..2/", "invalid IPv4 address"},

    {"Ipv6", "http://[::1/", "invalid IPv6 address"},
    {"Ipv6", "http://[]/", "invalid IPv6 address"},
    {"Ipv6", "http://[1:2:3:4:5:6:7]/", "invalid IPv6 address"},
    {"Ipv6", "http://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address"},
    {"Ipv6", "http://[1::2::3]/", "invalid IPv6 address"},
    {"Ipv6", "http://[12345::]/", "invalid IPv6 address"},
    {"Ipv6", "http://[::1.2.3]/", "invalid IPv6 address"},
    {"Ipv6", "http://[::01.2.3.4]/", "invalid IPv6 address"},
    {"Ipv6", "http://[1:2:3:4:5:6:7:1.2.3.4]/", "invalid IPv6 address"},
    {"Ipv6", "http://[fe80::1%25eth0]/", "invalid IPv6 address"},
};

// Same printing as for HrefCase, so a failing row shows its quoted input rather than raw struct
// bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

// Empty fixture binding FailureCase as the parameter type.
class FailureTest : public testing::TestWithParam<FailureCase> {};

// Runs in every build with no IDNA skip, because any failure on a host needing IDNA is reported as
// "invalid host" whether or not the library is present.
TEST_P(FailureTest, FailsWithText) {
  const FailureCase& c = GetParam();
  auto url = parse(c.input);
  // gtest evaluates the streamed message only when the assertion fails, that is when url holds a
  // value, so url->href() is only reached with a value. It then shows what the input was wrongly
  // read as.
  ASSERT_FALSE(url) << "read as " << url->href();
  EXPECT_EQ(url.error(), c.error);
}

// Same naming as case_name, applied to FailureCase. For example, the first Port row is named
// Port31.
std::string failure_name(const testing::TestParamInfo<FailureCase>& info) {
  return std::string(info.param.area) + std::to_string(info.index);
}

// Shares the "Areas" prefix with the href instantiation. The names stay distinct because the suite
// names differ, for example Areas/FailureTest.FailsWithText/Host7.
INSTANTIATE_TEST_SUITE_P(Areas, FailureTest, testing::ValuesIn(kFailureCases), failure_name);

}  // namespace
}  // namespace quib::url
