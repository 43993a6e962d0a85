// The command line read through a table of options, and the help made from the same table.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane::app {
namespace {

// A table of every kind of option; what each takes is written to taken as "name=value;".
CommandLine Table(std::string& taken) {
  const auto take = [&taken](std::string name) {
    return [&taken, name](std::string_view value) {
      taken += name + "=" + std::string(value) + ";";
      return true;
    };
  };
  CommandLine line;
  line.program = "prog";
  line.usage = "Usage: prog [OPTION...]\n";
  line.options = {
      {.name = "--level",
       .takes_value = true,
       .value_name = "N",
       .help = "the level",
       .take = take("level")},
      {.name = "--mode",
       .takes_value = true,
       .value_name = "a|b",
       .help = "the mode\nof two",
       .refusal = "--mode takes 'a' or 'b'",
       .take =
           [&taken](std::string_view value) {
             taken += "mode=" + std::string(value) + ";";
             return value == "a" || value == "b";
           }},
      {.name = "--flag", .help = "a flag", .take = take("flag")},
      {.name = "-x", .takes_value = true, .take = take("x")},  // not in the help
      {.name = "--a-very-long-option", .help = "long", .take = take("long")},
      {.name = "--stop",
       .other_name = "-s",
       .help = "stop here",
       .take = take("stop"),
       .last = true},
  };
  line.after = "The end.\n";
  return line;
}

struct ArgumentsCase {
  std::string name;
  std::vector<std::string> args;
  bool read;
  std::string taken;
  friend void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.name; }
};

class CommandLineTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineTest, ReadsThis) {
  std::string taken;
  const CommandLine line = Table(taken);
  std::vector<char*> argv = {const_cast<char*>("prog")};
  std::vector<std::string> args = GetParam().args;
  for (std::string& arg : args) argv.push_back(arg.data());
  EXPECT_EQ(ParseCommandLine(line, static_cast<int>(argv.size()), argv.data()), GetParam().read);
  if (GetParam().read) {
    EXPECT_EQ(taken, GetParam().taken);
  }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest,
                         ::testing::ValuesIn(std::vector<ArgumentsCase>{
                             {"ValuesAfterEqualsOrAsTheNextArgument",
                              {"--level=3", "--mode", "a", "--flag", "-x", "1"},
                              true,
                              "level=3;mode=a;flag=;x=1;"},
                             {"AnEmptyValueAfterEquals", {"--level="}, true, "level=;"},
                             {"NoEqualsForASingleDash", {"-x=1"}, false, ""},
                             {"NoValueForAnOptionWithout", {"--flag=0"}, false, ""},
                             {"ANameThatOnlyBeginsLikeAnOption", {"--levelx"}, false, ""},
                             {"AnEmptyArgument", {"", "3"}, false, ""},
                             {"AValueRefused", {"--mode", "c"}, false, ""},
                             {"AValueMissing", {"--level"}, false, ""},
                             {"NothingAfterTheLastIsRead", {"-s", "--bogus"}, true, "stop=;"},
                         }),
                         [](const auto& info) { return info.param.name; });

TEST(CommandLineHelpTest, EachShownOptionWithItsLinesInOneColumn) {
  std::string taken;
  EXPECT_EQ(HelpText(Table(taken)),
            "Usage: prog [OPTION...]\n"
            "  --level N   the level\n"
            "  --mode a|b  the mode\n"
            "              of two\n"
            "  --flag      a flag\n"
            "  --a-very-long-option  long\n"
            "  --stop      stop here\n"
            "The end.\n");
}

}  // namespace
}  // namespace tolvane::app
