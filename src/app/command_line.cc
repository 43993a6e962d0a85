// ParseCommandLine, HelpText and ReadArguments: the table read for the arguments and for the help.
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tolvane::app {

namespace {

// The help's column of an option's text: two spaces after its name, at least this far in.
constexpr std::size_t kHelpColumn = 12;

// Tells a mistake on the command line, with the pointer to the help.
bool Mistake(const CommandLine& line, const std::string& what) {
  // The copy gives %s the terminating zero that a string_view does not promise.
  const std::string program(line.program);
  std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), what.c_str(),
               program.c_str());
  return false;
}

// The option that arg names, and whether arg carries its value after '='.
const CommandOption* Find(const CommandLine& line, std::string_view arg, bool& joined) {
  for (const CommandOption& option : line.options) {
    // Cleared for each option, so an exact match, such as "--autostart" with its value in the next
    // argument, is not reported as joined.
    joined = false;
    if (arg == option.name || (!option.other_name.empty() && arg == option.other_name)) {
      return &option;
    }
    // "--autostart=on" leaves "=on" behind the name and matches; "--autostarted" leaves "ed" and
    // does not. A flag given a value, as in "--help=1", matches nothing and ends up as an unknown
    // option.
    joined = option.takes_value && option.name.starts_with("--") && arg.starts_with(option.name) &&
             arg.substr(option.name.size()).starts_with('=');
    if (joined) return &option;
  }
  return nullptr;
}

// The assignment yields true, so take accepts the option. The flag is captured by reference and
// must outlive every parse that uses the option.
CommandOption HelpOption(bool& asked) {
  return {.name = "--help",
          .other_name = "-h",
          .help = "show this help and exit",
          .take = [&asked](std::string_view) { return asked = true; },
          .last = true};
}

CommandOption VersionOption(bool& asked) {
  return {.name = "--version",
          .help = "show the version and exit",
          .take = [&asked](std::string_view) { return asked = true; },
          .last = true};
}

}  // namespace

CommandOption EveryProgramOption(bool& every_program) {
  return {.name = "--every-program",
          .help =
              "also the programs that start and end between two looks\n"
              "(Every= 1 in Tolvane.ini does the same)",
          .take = [&every_program](std::string_view) { return every_program = true; }};
}

// Options take effect as they are met, so those before a mistake have already run their take when
// this returns false.
bool ParseCommandLine(const CommandLine& line, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool joined = false;
    const CommandOption* option = Find(line, arg, joined);
    if (option == nullptr) return Mistake(line, "unknown option '" + std::string(arg) + "'");
    std::string_view value;
    if (joined) {
      // For "--autostart=on" the name has 11 characters, so the value starts at 12: "on".
      // "--autostart=" hands an empty value to take and does not count as missing.
      value = arg.substr(option->name.size() + 1);
    } else if (option->takes_value) {
      // The next argument is consumed as the value even when it looks like an option itself.
      if (++i == argc) {
        if (!option->refusal.empty()) return Mistake(line, std::string(option->refusal));
        return Mistake(line, "option '" + std::string(arg) + "' needs a value");
      }
      value = argv[i];
    }
    if (!option->take(value)) return Mistake(line, std::string(option->refusal));
    if (option->last) return true;
  }
  return true;
}

std::string HelpText(const CommandLine& line) {
  std::string text(line.usage);
  for (const CommandOption& option : line.options) {
    if (option.help.empty()) continue;
    std::string label(option.name);
    if (!option.value_name.empty()) {
      label += ' ';  // appended in place: GCC 12 at -O3 warns falsely about " " + std::string
      label += option.value_name;
    }
    // "--help" needs 8 and is padded to 12; "--every-program" needs 17, which moves only its own
    // text further in.
    const std::size_t column = std::max(label.size() + 2, kHelpColumn);
    text += "  " + label + std::string(column - label.size(), ' ');
    for (const char c : option.help) {
      text += c;
      // The extra 2 matches the indent before the label, so continued lines align with the first.
      if (c == '\n') text += std::string(2 + column, ' ');
    }
    text += '\n';
  }
  text += line.after;
  return text;
}

int AnswerWritten(std::string_view program) {
  // Flushing comes first because a full disk may show only when the buffer is written out; ferror
  // also catches a write that failed earlier.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  // Saved before fprintf, which may change errno.
  const int error = errno;
  std::fprintf(stderr, "%s: cannot write to standard output (%s)\n", std::string(program).c_str(),
               std::strerror(error));
  return 1;
}

std::optional<int> ReadArguments(CommandLine line, int argc, char** argv, std::string_view version,
                                 const std::function<std::string()>& help_end) {
  bool help = false, asked_version = false;
  // Added to this function's own copy of line, behind the program's options, so on an equal name
  // the program's option is found first.
  line.options.push_back(HelpOption(help));
  line.options.push_back(VersionOption(asked_version));
  if (!ParseCommandLine(line, argc, argv)) return 2;
  if (help) {
    std::fputs((HelpText(line) + help_end()).c_str(), stdout);
    return AnswerWritten(line.program);
  }
  if (asked_version) {
    std::printf("%s %s\n", std::string(line.program).c_str(), std::string(version).c_str());
    return AnswerWritten(line.program);
  }
  return std::nullopt;
}

}  // namespace tolvane::app
