// The journal's lines: what each kind of JSON value gives, and what makes a line malformed.
#include "report/journal_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::report {
namespace {

// Feeds single JSON lines to JournalLineParser and compares the name it reads, or its refusal,
// with a table. Each case supplies only the end of a line, which the test joins to a fixed Start
// event and time, so the name field alone decides most outcomes. A separate test parses two lines
// into one Record to show that no host is carried over.
struct JournalCase {
  std::string name;
  std::string fields;  // what stands between the entry's Start and time and its closing brace
  std::string read;    // "name" of the record, or "malformed"
  // GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
  // the raw fields.
  friend void PrintTo(const JournalCase& c, std::ostream* out) { *out << c.name; }
};

// Folds result and name into one string, so a row needs a single expected value. "no record" stays
// distinct from "malformed", so a line that is merely skipped cannot pass for a refused one.
std::string Read(JournalLineParser& parser, const std::string& line) {
  Record record;
  switch (parser.Parse(line, record)) {
    case LineResult::kRecord:
      return std::string(record.name);
    case LineResult::kNoRecord:
      return "no record";
    case LineResult::kMalformed:
      break;
  }
  return "malformed";
}

class JournalLineTest : public ::testing::TestWithParam<JournalCase> {};

TEST_P(JournalLineTest, ReadsThis) {
  JournalLineParser parser;
  // The fixed part leaves the object open, so the fields must begin with a comma and bring the
  // closing brace.
  const std::string line =
      R"({"TOLVANE_EVENT":"Start","TOLVANE_TIME":"2026/12/20 10:00:00")" + GetParam().fields;
  EXPECT_EQ(Read(parser, line), GetParam().read);
}

// The pair d83d, de00 joins to U+1F600, four bytes in UTF-8. Arrays give raw bytes, so 255 becomes
// the single byte FF. 4294967414 is 2^32 + 118 and would wrap to a valid "v" in 32 bits, so the
// range must be checked before narrowing.
INSTANTIATE_TEST_SUITE_P(
    Lines, JournalLineTest,
    ::testing::ValuesIn(std::vector<JournalCase>{
        {"ACharacterPastTheFirstPlaneAsTwoEscapes", R"(,"TOLVANE_NAME":"a\ud83d\ude00"})",
         "a\xF0\x9F\x98\x80"},
        {"AHighSurrogateWithoutItsLowOne", R"(,"TOLVANE_NAME":"a\ud83d\u0041"})", "malformed"},
        {"HexDigitsOfEitherCase", R"(,"TOLVANE_NAME":"\u00CF\u00ef"})", "\xC3\x8F\xC3\xAF"},
        {"ShortEscapes", R"(,"TOLVANE_NAME":"a\b\t\/\\\""})", "a\\x08\\x09/\\\""},
        {"AControlCharacterUnescaped", ",\"TOLVANE_NAME\":\"a\x01\"}", "malformed"},
        {"AnEmptyName", R"(,"TOLVANE_NAME":""})", "malformed"},
        {"NumbersOfEveryFormInOtherFields",
         R"(,"A":-1,"B":1.5e+3,"C":2E-2,"D":[true,false,null,{}],"TOLVANE_NAME":"vi"})", "vi"},
        {"AWordThatIsNoJsonOne", R"(,"A":nope,"TOLVANE_NAME":"vi"})", "malformed"},
        {"AnArrayOfBytes", R"(,"TOLVANE_NAME":[118,255]})", "v\xFF"},
        {"ANumberPastAByteIsNoByte", R"(,"TOLVANE_NAME":[118,4294967414]})", "malformed"},
        {"ANegativeNumberIsNoByte", R"(,"TOLVANE_NAME":[118,-1]})", "malformed"},
        {"AnArrayWithOtherValuesIsNoName", R"(,"TOLVANE_NAME":[118,"i"]})", "malformed"},
        {"SomethingAfterTheObject", R"(,"TOLVANE_NAME":"vi"} x)", "malformed"},
    }),
    [](const auto& info) { return info.param.name; });

// Each line's host is its own: a line without one has none.
TEST(JournalLineHostTest, ALineWithoutAHostHasNone) {
  // Parser and record are both reused on purpose, since a host left in either would show up in the
  // second line.
  JournalLineParser parser;
  Record record;
  ASSERT_EQ(
      parser.Parse(
          R"({"_HOSTNAME":"alpha","TOLVANE_EVENT":"Start","TOLVANE_NAME":"vi","TOLVANE_TIME":"2026/12/20 10:00:00"})",
          record),
      LineResult::kRecord);
  // Without this check the empty host below would prove nothing, as a parser that reads no hosts
  // would pass too.
  EXPECT_EQ(record.host, "alpha");
  ASSERT_EQ(
      parser.Parse(
          R"({"TOLVANE_EVENT":"Stop","TOLVANE_NAME":"vi","TOLVANE_TIME":"2026/12/20 10:00:01"})",
          record),
      LineResult::kRecord);
  EXPECT_EQ(record.host, "");
}

}  // namespace
}  // namespace tolvane::report
