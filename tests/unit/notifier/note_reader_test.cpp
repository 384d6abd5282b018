/*
 * Tests read_notes, which turns a parsed JSON value into notes. The value must be a list of
 * objects, each with an integer fireAt and string title, body and key. Member order does not
 * matter, and extra members are ignored. Any bad entry fails the whole list with an error that
 * names its path, such as notes[1] or notes[0].fireAt.
 */
#include <gtest/gtest.h>

#include "notifier/note_reader.h"

namespace quib {
namespace {

using Json = nlohmann::ordered_json;

// Every test text is valid JSON, so each refusal below comes from read_notes and not from the
// parser.
Json parse(const char* text) { return Json::parse(text); }

TEST(ReadNotesTest, ReadsEveryMemberAndIgnoresOthers) {
  // The third entry holds the largest int64 value, which is still taken as fireAt.
  auto notes = read_notes(parse(R"([
    {"fireAt": 1750000000000, "title": "T", "body": "B", "key": "k", "extra": [1, 2]},
    {"key": "k2", "body": "", "title": "", "fireAt": -5},
    {"fireAt": 9223372036854775807, "title": "max", "body": "b", "key": "k3"}
  ])"));
  ASSERT_TRUE(notes) << notes.error();
  EXPECT_EQ(*notes, (std::vector<Note>{{1750000000000, "T", "B", "k"},
                                       {-5, "", "", "k2"},
                                       {9223372036854775807, "max", "b", "k3"}}));
}

TEST(ReadNotesTest, EmptyListIsNoNotes) {
  auto notes = read_notes(parse("[]"));
  ASSERT_TRUE(notes);
  EXPECT_TRUE(notes->empty());
}

struct BadCase {
  const char* name;
  const char* json;
  const char* error;
};

// fireAt must be written as an integer, so even whole values like 1.0 or 17E11 are refused. One
// past the int64 maximum still parses as an unsigned integer and gets "out of range". A number
// beyond uint64 is stored as a float by the library and gets "expected an integer".
const BadCase kBadCases[] = {
    {"NotAList", R"({"fireAt": 1})", "notes: expected a list"},
    {"NullList", "null", "notes: expected a list"},
    {"NoteNotAnObject", R"([{"fireAt": 1, "title": "", "body": "", "key": "a"}, 7])",
     "notes[1]: expected an object"},
    {"MissingFireAt", R"([{"title": "", "body": "", "key": "a"}])", "notes[0].fireAt: missing"},
    {"MissingTitle", R"([{"fireAt": 1, "body": "", "key": "a"}])", "notes[0].title: missing"},
    {"MissingBody", R"([{"fireAt": 1, "title": "", "key": "a"}])", "notes[0].body: missing"},
    {"MissingKey", R"([{"fireAt": 1, "title": "", "body": ""}])", "notes[0].key: missing"},
    {"FloatFireAt", R"([{"fireAt": 1.7e12, "title": "", "body": "", "key": "a"}])",
     "notes[0].fireAt: expected an integer"},
    {"WholeFloatFireAt", R"([{"fireAt": 1.0, "title": "", "body": "", "key": "a"}])",
     "notes[0].fireAt: expected an integer"},
    {"ExponentFireAt", R"([{"fireAt": 17E11, "title": "", "body": "", "key": "a"}])",
     "notes[0].fireAt: expected an integer"},
    {"FractionFireAt", R"([{"fireAt": 1750000000000.5, "title": "", "body": "", "key": "a"}])",
     "notes[0].fireAt: expected an integer"},
    {"FireAtAboveInt64",
     R"([{"fireAt": 9223372036854775808, "title": "", "body": "", "key": "a"}])",
     "notes[0].fireAt: out of range"},
    {"FireAtAboveUint64",
     R"([{"fireAt": 99999999999999999999, "title": "", "body": "", "key": "a"}])",
     "notes[0].fireAt: expected an integer"},
    {"FireAtAsText", R"([{"fireAt": "1750000000000", "title": "", "body": "", "key": "a"}])",
     "notes[0].fireAt: expected an integer"},
    {"TitleNumber", R"([{"fireAt": 1, "title": 5, "body": "", "key": "a"}])",
     "notes[0].title: expected a string"},
    {"BodyNull", R"([{"fireAt": 1, "title": "", "body": null, "key": "a"}])",
     "notes[0].body: expected a string"},
    {"KeyArray", R"([{"fireAt": 1, "title": "", "body": "", "key": ["a"]}])",
     "notes[0].key: expected a string"},
};

class ReadNotesRefusalTest : public ::testing::TestWithParam<BadCase> {};

// A failure yields only the error, never a partial list.
TEST_P(ReadNotesRefusalTest, FailsTheWholeList) {
  auto notes = read_notes(parse(GetParam().json));
  ASSERT_FALSE(notes);
  EXPECT_EQ(notes.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadNotesRefusalTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quib
