// RecordReader: lines cut out of the bytes as they come, the form of each told by its first
// character.
#include "report/record_reader.h"

#include <cstring>

#include "monitor/printable_name.h"
#include "report/log_line.h"

namespace tolvane::report {

void RecordReader::Begin(std::string_view input_name) {
  input_name_ = input_name;
  partial_.clear();
  overlong_ = false;
  line_number_ = 0;
  malformed_ = 0;
}

void RecordReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    const size_t length = found ? static_cast<const char*>(found) - bytes.data() + 1 : bytes.size();
    const std::string_view piece = bytes.substr(0, length);
    bytes.remove_prefix(length);
    if (!overlong_ && partial_.size() + piece.size() > kLongestLine) {
      overlong_ = true;
      partial_.clear();
    }
    if (overlong_) {
      if (found) {
        overlong_ = false;
        ++line_number_;
        Malformed("a line longer than 1 MiB, no record");
      }
      continue;
    }
    if (!found) {
      partial_.append(piece);
      return;
    }
    if (partial_.empty()) {
      Line(piece);
    } else {
      partial_.append(piece);
      Line(partial_);
      partial_.clear();
    }
  }
}

void RecordReader::End() {
  if (overlong_) {
    overlong_ = false;
    ++line_number_;
    Malformed("a line longer than 1 MiB, no record");
  } else if (!partial_.empty()) {
    Line(partial_);
    partial_.clear();
  }
  if (malformed_ > kToldLines) {
    tell_(input_name_ + ": " + std::to_string(malformed_ - kToldLines) +
          " more lines that are no record were skipped");
  }
}

namespace {

// Whether name may hold a control character: one below 0x20, DEL, or any byte of a character
// beyond ASCII (the C1 controls and the bytes 0x80-0x9F).
bool MayHoldControl(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return true;
  }
  return false;
}

}  // namespace

void RecordReader::Line(std::string_view line) {
  ++line_number_;
  Record record;
  const size_t first = line.find_first_not_of(" \t");
  const bool json = first != std::string_view::npos && line[first] == '{';
  const LineResult result =
      json ? journal_.Parse(line, record) : ParseLogLine(line, record, stamps_);
  if (result == LineResult::kRecord) {
    if (decode_ && !json) {
      decode_(record.name, decoded_);
      record.name = decoded_;
    }
    // The log writes its names with their control characters escaped; a file that did not (one
    // written by hand, or damaged) must not send the terminal a command through the table.
    if (!json && MayHoldControl(record.name)) {
      shown_.clear();
      monitor::AppendPrintable(shown_, record.name, monitor::NameForm::kSystemBytes);
      record.name = shown_;
    }
    ++records_;
    pairing_.Add(record);
    return;
  }
  if (result == LineResult::kNoRecord) return;
  Malformed(json ? "not an entry of the journal with a name and a time"
                 : "not a record of the log (Start or Stop, the time, the name)");
}

void RecordReader::Malformed(std::string_view why) {
  ++malformed_total_;
  if (++malformed_ <= kToldLines) {
    tell_(input_name_ + ":" + std::to_string(line_number_) + ": " + std::string(why) + "; skipped");
  }
}

}  // namespace tolvane::report
