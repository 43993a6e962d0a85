// ReportPageOfLog and RunReportPage: the log read whole in blocks, the page written in one
// piece, ShellExecuteW's "open" of it.
#include "platform/win32/report_page.h"

#include <memory>
#include <vector>

#include "platform/program_files.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/code_page.h"
#include "platform/win32/plain_file.h"
#include "platform/win32/win_api.h"
#include "report/html_writer.h"
#include "report/record_reader.h"

namespace tolvane::platform::win32 {
namespace {

// Turns the log beside the program into an HTML page and asks the shell to show it. RunReportPage
// reads the whole log into memory, and ReportPageOfLog feeds those bytes through a record reader
// into a pairing and renders the finished result. A step that fails is told in a message box and
// gives exit status 1. ReportAsked looks for the switch on the command line.
constexpr DWORD kBlockBytes = 1 << 20;
// The page, beside the log.
constexpr std::string_view kPageFileName = "Tolvane.html";

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// CreateFileW fails with INVALID_HANDLE_VALUE, which is not null: a unique_ptr would count it as a
// held handle and close it. As null it fails the plain tests on log and out.
UniqueHandle Opened(HANDLE handle) {
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

void TellUser(const std::string& message) {
  MessageBoxW(nullptr, Utf8ToWide(message).c_str(), L"Tolvane", MB_OK | MB_ICONWARNING);
}

}  // namespace

std::string ReportPageOfLog(std::string_view log_bytes, std::string_view source,
                            Diagnostics& diagnostics) {
  report::Pairing pairing({}, true);
  AnsiNames names;
  // The callbacks hold names and diagnostics by reference, so both must outlive the reader.
  report::RecordReader reader(
      pairing, [&](const std::string& message) { diagnostics.Warn(message); },
      [&](std::string_view ansi, std::string& out) { names.ToUtf8(ansi, out); });
  report::PageOptions page;
  page.source = source;
  reader.Begin(source);
  reader.Feed(log_bytes);
  reader.End();
  return report::HtmlPage(pairing.Finish(), page);
}

int RunReportPage(ProgramFolder& folder, Diagnostics& diagnostics) {
  const std::string log_path = folder.FilePath(kLogFileName);
  const std::string page_path = folder.FilePath(kPageFileName);
  const UniqueHandle log = Opened(CreateFileW(
      Utf8ToWide(log_path).c_str(), GENERIC_READ,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!log) {
    TellUser("There is no log to report: " + log_path + " cannot be read.");
    return 1;
  }
  std::string bytes;
  std::vector<char> block(kBlockBytes);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(log.get(), block.data(), kBlockBytes, &got, nullptr)) {
      TellUser("The log " + log_path + " cannot be read to its end.");
      return 1;
    }
    // A successful read of zero bytes is the end of the file. A log of 2.5 MiB comes as two full
    // blocks, a half one, then zero.
    if (got == 0) break;
    bytes.append(block.data(), got);
  }
  // The page goes to a file of its own: never through a link put in its place.
  const std::wstring wide_page = Utf8ToWide(page_path);
  const std::string page = ReportPageOfLog(bytes, log_path, diagnostics);
  const UniqueHandle out = LookAt(wide_page) == PathKind::kRefused
                               ? nullptr
                               : Opened(CreateFileW(wide_page.c_str(), GENERIC_WRITE, 0, nullptr,
                                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  // A page of 4 GiB or more loses its high bits in the cast, so written cannot equal its size and
  // the write counts as failed.
  if (!out ||
      !WriteFile(out.get(), page.data(), static_cast<DWORD>(page.size()), &written, nullptr) ||
      written != page.size()) {
    TellUser("The report cannot be written to " + page_path + ".");
    return 1;
  }
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", wide_page.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // The returned HINSTANCE is only a number here: above 32 means success.
  if (result <= 32) {
    TellUser("The report is written to " + page_path + ", but no browser opened it.");
    return 1;
  }
  return 0;
}

bool ReportAsked() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!arguments) return false;
  bool asked = false;
  // Argument 0 is the program's own name; the match is exact, case included.
  for (int k = 1; k < count; ++k) asked |= std::wstring_view(arguments[k]) == L"--report";
  LocalFree(arguments);
  return asked;
}

}  // namespace tolvane::platform::win32
