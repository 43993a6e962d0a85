// RunReport: the inputs read in large blocks into the pairing, the table or the page written.
#include "app/report/report_main.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "app/console/console_main.h"
#include "base/counted.h"
#include "platform/linux/file_places.h"
#include "platform/linux/profile_file.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/write_all.h"
#include "platform/program_files.h"
#include "report/html_writer.h"
#include "report/record_reader.h"
#include "report/report_options.h"
#include "report/table_writer.h"

namespace tolvane::app {
namespace {

constexpr size_t kBlockBytes = 1 << 20;

// Reads the whole input at fd into reader; answers 0 or the errno of the read that failed.
int ReadInto(int fd, report::RecordReader& reader, std::vector<char>& block) {
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    reader.Feed(std::string_view(block.data(), static_cast<size_t>(n)));
  }
}

}  // namespace

CommandOption ReportOption(bool& asked, std::string_view help) {
  return {.name = "--report",
          .help = help,
          .take =
              [&asked](std::string_view) {
                asked = true;
                return true;
              },
          .last = true};
}

std::string ReportRuleAndHelpEnd() { return report::PairingRuleHelp() + HelpAfterOptions(); }

namespace {

using Tell = std::function<void(const std::string&)>;

// Reads every input into reader, telling each that cannot be read; answers 0, or 1 when one
// could not be read whole. whole counts those that were.
int ReadInputs(const std::vector<std::string>& inputs, bool input_closed,
               report::RecordReader& reader, const Tell& tell, int& whole) {
  std::vector<char> block(kBlockBytes);
  int status = 0;
  whole = 0;
  for (const std::string& input : inputs) {
    const bool standard_input = input == "-";
    if (standard_input && input_closed) {
      tell("cannot read standard input (it was closed)");
      status = 1;
      continue;
    }
    platform::linux_os::UniqueFd file;
    if (!standard_input) file.Reset(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = standard_input ? 0 : file.get();
    if (fd < 0) {
      tell("cannot read " + input + " (" + std::strerror(errno) + ")");
      status = 1;
      continue;
    }
    reader.Begin(standard_input ? "standard input" : input);
    if (const int error = ReadInto(fd, reader, block); error != 0) {
      tell("cannot read all of " + input + " (" + std::strerror(error) + ")");
      status = 1;
    } else {
      ++whole;
    }
    reader.End();
  }
  return status;
}

// Whether the page goes to standard output ("--html -") rather than to a file.
bool PageToOutput(const report::ReportOptions& options) { return options.html_path == "-"; }

// Whether the page would be written over one of the inputs (named, through a link, or as the
// standard input), told: the log would be lost for a page that can be made again.
bool PageReplacesAnInput(const report::ReportOptions& options, const Tell& tell) {
  struct stat page;
  const bool to_output = PageToOutput(options);
  const int got = to_output ? ::fstat(1, &page) : ::stat(options.html_path.c_str(), &page);
  if (got != 0 || !S_ISREG(page.st_mode)) return false;
  for (const std::string& input : options.inputs) {
    struct stat read;
    const int got = input == "-" ? ::fstat(0, &read) : ::stat(input.c_str(), &read);
    if (got == 0 && read.st_dev == page.st_dev && read.st_ino == page.st_ino) {
      tell("the page " + (to_output ? std::string("(standard output)") : options.html_path) +
           (to_output ? " would be written into the input " : " would replace the input ") +
           (input == "-" ? std::string("(standard input)") : input) + "; name another file for it");
      return true;
    }
  }
  return false;
}

// Writes out, the report or its page (what), to standard output; false (told) when that fails.
// A reader that stopped reading (EPIPE) took what it wanted.
bool WriteToOutput(std::string_view out, std::string_view what, const Tell& tell) {
  const Status written = platform::linux_os::WriteAll(1, out);
  if (written || written.Code() == EPIPE) return true;
  tell("cannot write the " + std::string(what) + " to standard output (" + written.Message() + ")");
  return false;
}

// Writes out to path as it stands: a FIFO, a device (/dev/stdout), or a file whose folder takes
// no temporary file.
Status WriteInPlace(const std::string& path, std::string_view out) {
  platform::linux_os::UniqueFd file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  Status written =
      file.IsValid() ? platform::linux_os::WriteAll(file.get(), out) : Status::FromErrno(errno);
  if (Status closed = file.Close(); written && !closed) written = closed;
  return written;
}

// Writes the page to options.html_path ("-": standard output); false (told) when it cannot be
// written whole. A regular file there (or none yet) is replaced whole by a new one renamed over
// it, so that a full disk or a file size limit leaves the page made before as it was; a link
// there is followed to its file, which is the one replaced.
bool WritePage(const report::ReportOptions& options,
               const std::vector<report::ProgramTally>& tallies, const Tell& tell) {
  report::PageOptions page;
  if (options.top) page.timeline_rows = options.top;
  for (const std::string& input : options.inputs) {
    page.source +=
        (page.source.empty() ? "" : ", ") + (input == "-" ? std::string("standard input") : input);
  }
  const std::string out = report::HtmlPage(tallies, page);
  if (PageToOutput(options)) return WriteToOutput(out, "page", tell);
  std::string path = options.html_path;
  struct stat link;
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* const resolved = ::realpath(path.c_str(), nullptr)) {
      path = resolved;
      std::free(resolved);
    }
  }
  namespace files = platform::profile_file;
  files::ReadOutcome what;
  const std::optional<files::Target> target = files::ResolveTarget(path, what);
  // What a report killed half-way through its page left beside it goes first.
  if (target) files::RemoveStaleTemporaries(target->path);
  Status written = target ? files::Replace(*target, out) : WriteInPlace(path, out);
  if (!written && target && target->exists &&
      (written.Code() == EACCES || written.Code() == EPERM)) {
    written = WriteInPlace(path, out);  // a file that may be written in a folder that may not
  }
  if (!written) tell("cannot write " + options.html_path + " (" + written.Message() + ")");
  return static_cast<bool>(written);
}

// The options after the first "--report" into options, or the status to end with at once
// (the help shown, a mistake told, no log to read).
std::optional<int> ReadOptions(const std::string& program, int argc, char** argv,
                               report::ReportOptions& options) {
  // The option table stops at the first "--report", and none of the program's options takes a
  // value that starts with "--".
  int first = 1;
  while (first < argc && std::string_view(argv[first]) != "--report") ++first;
  const std::vector<std::string> arguments(argv + std::min(first + 1, argc), argv + argc);
  if (const std::string mistake = report::ParseReportOptions(arguments, options);
      !mistake.empty()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --report --help'.\n", program.c_str(), mistake.c_str(),
                 program.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(report::ReportHelp(program).c_str(), stdout);
    return AnswerWritten(program);
  }
  if (options.inputs.empty()) {
    // The log this copy writes, found as the monitoring finds it, touching nothing.
    platform::linux_os::FilePlaces places(platform::linux_os::OsPlaceFacts());
    const std::string log = places.PathOf(platform::kLogFileName);
    if (log.empty()) {
      std::fprintf(stderr, "%s: no home folder, so no log to report; name a file\n",
                   program.c_str());
      return 1;
    }
    options.inputs.push_back(log);
  }
  return std::nullopt;
}

}  // namespace

int RunReport(std::string_view program_name, int argc, char** argv,
              platform::console::ClosedStandardDescriptors closed) {
  const std::string program(program_name);
  report::ReportOptions options;
  if (const std::optional<int> ended = ReadOptions(program, argc, argv, options)) return *ended;
  const Tell tell = [&](const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
  };
  // A file size limit (ulimit -f) fails the write with EFBIG, told, rather than ending the
  // report half-way through its output.
  ::signal(SIGXFSZ, SIG_IGN);
  const bool html = options.form == report::OutputForm::kHtml;
  // Told before anything is read: the report would go nowhere, or take the place of its input.
  if ((!html || PageToOutput(options)) && closed.output) {
    tell("cannot write the report to standard output (it was closed)");
    return 1;
  }
  if (html && PageReplacesAnInput(options, tell)) return 1;
  try {
    report::Pairing pairing(options.period, html);
    report::RecordReader reader(pairing, tell);
    int whole = 0;
    const int status = ReadInputs(options.inputs, closed.input, reader, tell, whole);
    std::vector<report::ProgramTally> tallies = pairing.Finish();
    report::KeepTopPerHost(tallies, options.top);

    if (html && whole == 0) {
      // An input's name mistyped must not replace a page made before with an empty one.
      tell(PageToOutput(options)
               ? std::string("no input could be read, so no page is written")
               : "no input could be read, so " + options.html_path + " is left as it was");
      return 1;
    }
    if (html) return WritePage(options, tallies, tell) ? status : 1;
    const std::string out = options.form == report::OutputForm::kTsv ? report::TsvTable(tallies)
                                                                     : report::TextTable(tallies);
    if (!WriteToOutput(out, "report", tell)) return 1;
    if (tallies.empty() && options.form == report::OutputForm::kText) {
      tell("no run in the period (" + base::Counted(reader.Records(), "record", "records") +
           " read)");
    }
    return status;
  } catch (const std::bad_alloc&) {
    // The runs that --html keeps, or a great many names, took more memory than there is.
    static constexpr char kLine[] = ": out of memory; no report\n";
    (void)!::write(STDERR_FILENO, program.data(), program.size());
    (void)!::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    return 1;
  }
}

}  // namespace tolvane::app
