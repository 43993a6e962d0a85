// RecordReader: lines cut out of the bytes as they come, the form of each told by its first
// character.
#include "report/record_reader.h"

#include <cstring>

#include "report/log_line.h"

namespace tolvane::report {

void RecordReader::Begin(std::string_view input_name) {
  input_name_ = input_name;
  partial_.clear();
  line_number_ = 0;
  malformed_ = 0;
}

void RecordReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    if (!found) {
      partial_.append(bytes);
      return;
    }
    const size_t length = static_cast<const char*>(found) - bytes.data() + 1;
    if (partial_.empty()) {
      Line(bytes.substr(0, length));
    } else {
      partial_.append(bytes.substr(0, length));
      Line(partial_);
      partial_.clear();
    }
    bytes.remove_prefix(length);
  }
}

void RecordReader::End() {
  if (!partial_.empty()) {
    Line(partial_);
    partial_.clear();
  }
  if (malformed_ > kToldLines) {
    tell_(input_name_ + ": " + std::to_string(malformed_ - kToldLines) +
          " more lines that are no record were skipped");
  }
}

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
    ++records_;
    pairing_.Add(record);
    return;
  }
  if (result == LineResult::kNoRecord) return;
  ++malformed_total_;
  if (++malformed_ <= kToldLines) {
    tell_(input_name_ + ":" + std::to_string(line_number_) + ": " +
          (json ? "not an entry of the journal with a name and a time"
                : "not a record of the log (Start or Stop, the time, the name)") +
          "; skipped");
  }
}

}  // namespace tolvane::report
