// A program's command line as a table of its options: each option's spelling, whether it takes
// a value, what it does, and its lines in the help.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::app {

struct CommandOption {
  // As typed: "--every-program"; Qt's own options have a single dash ("-session").
  std::string_view name{};
  // Another spelling of the same option ("-h"), or empty.
  std::string_view other_name{};
  // Whether the option takes a value: the next argument, for a "--" option also the text after
  // '=' ("--autostart=on").
  bool takes_value = false;
  // The value's name in the help ("on|off").
  std::string_view value_name{};
  // The option's lines in the help, '\n' between them; empty: the help does not show it.
  std::string_view help{};
  // Said when the value is missing or refused; empty: "option 'NAME' needs a value", and the
  // value is never refused.
  std::string_view refusal{};
  // Takes the option with its value (empty for an option without one); false refuses the value.
  std::function<bool(std::string_view value)> take{};
  // True: the arguments after this option are not looked at (--help, --version).
  bool last = false;
};

struct CommandLine {
  std::string_view program{};  // "tolvane", as the messages name it
  std::string_view usage{};    // the help's lines before the options
  std::vector<CommandOption> options;
  std::string_view after{};  // the help's lines after the options
};

// The option that both programs take alike: --every-program sets every_program.
CommandOption EveryProgramOption(bool& every_program);

// Hands each argument of argv (after argv[0]) to its option, up to an option that is the last.
// Returns false at the first mistake (an unknown argument, a value missing or refused), which is
// told on standard error with a pointer to the help.
bool ParseCommandLine(const CommandLine& line, int argc, char** argv);

// The help: the usage, the options that it shows with their lines, and what comes after.
std::string HelpText(const CommandLine& line);

// The exit status after an answer written to standard output with stdio: 0 when all of it went
// out, 1 when it could not be written (a full disk, a closed pipe), which is told on standard
// error under program's name.
int AnswerWritten(std::string_view program);

// Reads argv as ParseCommandLine does, with --help (or -h) and --version added to line's
// options: nullopt when the program is to run. Otherwise the program's exit status: 2 after a
// mistake, that of AnswerWritten once --help (the help, then help_end's lines) or --version (the
// program's name and version) has been answered on standard output.
std::optional<int> ReadArguments(CommandLine line, int argc, char** argv, std::string_view version,
                                 const std::function<std::string()>& help_end);

}  // namespace tolvane::app
