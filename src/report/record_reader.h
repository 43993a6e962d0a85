// The lines of one input after another, each read as a log record or a journal entry and handed
// to the pairing; lines that are neither are told and skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "report/journal_line.h"
#include "report/pairing.h"

namespace tolvane::report {

class RecordReader {
 public:
  // How many malformed lines of one input are told one by one; the rest are counted.
  static constexpr int64_t kToldLines = 10;
  // The longest line read, its line end included: a record of the log takes at most about a
  // kilobyte, an entry of the journal a few. A longer line (a file that is no log, a stream with
  // no line ends) is told and skipped as its bytes come, so that the memory stays bounded
  // whatever the input.
  static constexpr size_t kLongestLine = 1 << 20;

  // Turns the bytes of a name in the log into the UTF-8 of the page (the Windows log is in the
  // ANSI code page); out is replaced.
  using NameDecoder = std::function<void(std::string_view log_name, std::string& out)>;
  // Hears of malformed lines, one whole message each.
  using Teller = std::function<void(const std::string& message)>;

  RecordReader(Pairing& pairing, Teller tell, NameDecoder decode_log_names = {})
      : pairing_(pairing), tell_(std::move(tell)), decode_(std::move(decode_log_names)) {}

  // A new input begins; its lines are counted from 1 and told under this name.
  void Begin(std::string_view input_name);
  // The next bytes of the input, cut anywhere.
  void Feed(std::string_view bytes);
  // The input is over: a last line without a line end is read too.
  void End();

  int64_t Records() const { return records_; }
  int64_t Malformed() const { return malformed_total_; }

 private:
  void Line(std::string_view line);
  // Counts a line that is no record, telling it while few have been.
  void Malformed(std::string_view why);

  Pairing& pairing_;
  Teller tell_;
  NameDecoder decode_;
  JournalLineParser journal_;
  StampParser stamps_;
  std::string input_name_;
  std::string partial_;
  std::string decoded_;
  std::string shown_;
  bool overlong_ = false;  // the line being read is longer than kLongestLine
  int64_t line_number_ = 0;
  int64_t malformed_ = 0;  // of this input
  int64_t malformed_total_ = 0;
  int64_t records_ = 0;
};

}  // namespace tolvane::report
