// AppendPrintable: which bytes of a name become "\xHH", in both forms that platforms hand
// their names over in.
#include "monitor/printable_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::monitor {
namespace {

struct PrintableCase {
  std::string name;
  NameForm form;
  std::string process;
  std::string shown;
  friend void PrintTo(const PrintableCase& c, std::ostream* out) { *out << c.name; }
};

class PrintableTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, NameIsShownAsThis) {
  std::string out = "<";
  AppendPrintable(out, GetParam().process, GetParam().form);
  EXPECT_EQ(out, "<" + GetParam().shown);
}

constexpr NameForm kBytes = NameForm::kSystemBytes;
constexpr NameForm kCarried = NameForm::kCarriedBytes;

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableTest,
    ::testing::ValuesIn(std::vector<PrintableCase>{
        // C1 controls as characters: CSI, NEL and OSC, each with its own number.
        {"C1Characters", kBytes,
         "a\xC2\x9B"
         "2J\xC2\x85\xC2\x9D"
         "0;x",
         "a\\x9B2J\\x85\\x9D0;x"},
        {"FirstAndLastC1", kBytes, "\xC2\x80\xC2\x9F", "\\x80\\x9F"},
        {"NoBreakSpaceIsNoControl", kBytes,
         "a\xC2\xA0"
         "b",
         "a\xC2\xA0"
         "b"},
        // Characters whose later bytes lie in 0x80-0x9F are characters all the same.
        {"CharactersKeepTheirBytes", kBytes, "\xE3\x83\x88\xF0\x9F\x98\x80",
         "\xE3\x83\x88\xF0\x9F\x98\x80"},
        // Bytes of no character: those of the control range escaped, the others kept.
        {"C1ByteAlone", kBytes,
         "\x9B"
         "2J",
         "\\x9B2J"},
        {"ShiftJisBytes", kBytes, "\x83\x67\x83\x8B", "\\x83g\\x83\\x8B"},
        {"Latin1BytesStay", kBytes, "\xE9t\xE9", "\xE9t\xE9"},
        {"CutOffCharacter", kBytes, "a\xE3\x83", "a\xE3\\x83"},
        {"OverlongC1", kBytes, "\xC1\x9B\xE0\x82\x9B", "\xC1\\x9B\xE0\\x82\\x9B"},
        {"SurrogateIsNoCharacter", kBytes, "\xED\xB3\x9B", "\xED\xB3\\x9B"},
        {"C0AndDelete", kBytes, std::string("\0\x1B\x7F", 3), "\\x00\\x1B\\x7F"},
        // Carried bytes: one of the control range is escaped, any other kept whole.
        {"CarriedControlRangeByte", kCarried, "a\xED\xB2\x83", "a\\x83"},
        {"CarriedByteWithAControlRangeTail", kCarried, "\xED\xB3\x9B", "\xED\xB3\x9B"},
        {"CarriedHighByte", kCarried, "\xED\xB3\xBAJ", "\xED\xB3\xBAJ"},
        {"C1CharacterOfTheCodePage", kCarried, "\xC2\x81", "\\x81"},
        {"SurrogateOfNoCarriedByte", kCarried, "\xED\xA0\x80", "\xED\xA0\\x80"},
    }),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane::monitor
