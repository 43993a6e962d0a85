// JournalLineParser: a small reader of one flat JSON object that keeps four of its fields.
#include "report/journal_line.h"

#include "base/utf8.h"

#include "monitor/printable_name.h"

namespace tolvane::report {
namespace {

// Reads a line of JSON in one forward pass, without building a tree, and fills a Record from it.
// Parse drives a JsonCursor: for each key it picks the member that receives the value, or none,
// and Value then reads or skips it. The cursor's methods share the position at_, which is not put
// back after a failure, so the first false ends the parse. Flags note which fields came as text,
// and the record is filled after the whole line has proved well formed.
class JsonCursor {
 public:
  // A field's own value is at depth 0, so values at depths 0 to 32 are read and one at depth 33
  // fails the line.
  static constexpr int kDeepest = 32;

  explicit JsonCursor(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      ++at_;
    }
  }
  bool Take(char c) {
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  bool AtEnd() {
    SkipBlanks();
    return at_ == text_.size();
  }
  char Peek() {
    SkipBlanks();
    // At the end of the text this gives '\0', which starts no JSON value, so Value then falls
    // through to its false.
    return at_ < text_.size() ? text_[at_] : '\0';
  }

  // A string; its UTF-8 into out when out is given.
  bool String(std::string* out) {
    if (!Take('"')) return false;
    if (out) out->clear();
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        // JSON wants control characters escaped; the cast keeps bytes from 0x80 up, the parts of
        // UTF-8 sequences, from counting as negative where char is signed.
        if (static_cast<unsigned char>(c) < 0x20) return false;
        if (out) out->push_back(c);
        continue;
      }
      if (at_ == text_.size()) return false;
      const char escape = text_[at_++];
      char plain = 0;
      switch (escape) {
        case '"':
          plain = '"';
          break;
        case '\\':
          plain = '\\';
          break;
        case '/':
          plain = '/';
          break;
        case 'b':
          plain = '\b';
          break;
        case 'f':
          plain = '\f';
          break;
        case 'n':
          plain = '\n';
          break;
        case 'r':
          plain = '\r';
          break;
        case 't':
          plain = '\t';
          break;
        case 'u': {
          char32_t code;
          if (!Hex4(code)) return false;
          if (code >= 0xD800 && code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
            at_ += 2;
            char32_t low;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          if (out) base::AppendUtf8(*out, code);
          continue;
        }
        default:
          return false;
      }
      if (out) out->push_back(plain);
    }
    return false;
  }

  // A number; its value into out when it is a whole number from 0 to 255.
  bool Number(int* byte) {
    SkipBlanks();
    const size_t begin = at_;
    int value = 0;
    bool whole = true;
    // A minus rules out a byte even for "-0", so the caller gets -1 while the number itself is
    // still read.
    if (at_ < text_.size() && text_[at_] == '-') ++at_, whole = false;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c >= '0' && c <= '9') {
        // Digits stop counting once value has reached 1000, so a long number cannot overflow:
        // 12345 stays at 1234, which is above 255 and gives -1 all the same.
        if (value < 1000) value = value * 10 + (c - '0');
      } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
        whole = false;
      } else {
        break;
      }
      ++at_;
    }
    if (at_ == begin) return false;
    if (byte) *byte = whole && value <= 255 ? value : -1;
    return true;
  }

  // Any value; a string, or an array of byte numbers, into out when out is given (else out is
  // left empty and false is answered through is_text).
  bool Value(std::string* out, bool* is_text, int depth = 0) {
    if (is_text) *is_text = false;
    // The journal's entries are flat; a deep nest is no entry, and must not use up the stack.
    if (depth > kDeepest) return false;
    const char c = Peek();
    if (c == '"') {
      if (is_text) *is_text = true;
      return String(out);
    }
    if (c == '[') {
      Take('[');
      if (out) out->clear();
      bool bytes = true;
      if (Take(']')) {
        if (is_text) *is_text = true;
        return true;
      }
      do {
        // Numbers are read here and not through Value, because their values are needed: [72, 105]
        // becomes "Hi".
        if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
          int byte;
          if (!Number(&byte)) return false;
          // One element that is no byte makes the whole array no text; the rest is still read, so
          // that the cursor ends up behind the bracket.
          if (byte < 0) bytes = false;
          if (out && bytes) out->push_back(static_cast<char>(byte));
        } else {
          bytes = false;
          if (!Value(nullptr, nullptr, depth + 1)) return false;
        }
      } while (Take(','));
      if (is_text) *is_text = bytes;
      return Take(']');
    }
    if (c == '{') {
      Take('{');
      if (Take('}')) return true;
      do {
        // Keys and values inside a nested object are checked and dropped; none of them can reach a
        // field of the record.
        if (!String(nullptr) || !Take(':') || !Value(nullptr, nullptr, depth + 1)) return false;
      } while (Take(','));
      return Take('}');
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Number(nullptr);
    for (const std::string_view word : {"true", "false", "null"}) {
      if (text_.substr(at_, word.size()) == word) return at_ += word.size(), true;
    }
    return false;
  }

 private:
  bool Hex4(char32_t& code) {
    // Checked before any digit is read, so the loop below needs no bounds test.
    if (at_ + 4 > text_.size()) return false;
    code = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9') {
        code |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        code |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        code |= c - 'A' + 10;
      } else {
        return false;
      }
    }
    return true;
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

LineResult JournalLineParser::Parse(std::string_view line, Record& record) {
  JsonCursor json(line);
  if (json.AtEnd()) return LineResult::kNoRecord;
  if (!json.Take('{')) return LineResult::kMalformed;
  bool has_event = false, has_name = false, has_time = false;
  // The host has no flag of its own, so it is emptied here; otherwise an entry without _HOSTNAME
  // would get the host of the line before. The other members may keep old text, as their flags
  // guard them.
  host_.clear();
  if (!json.Take('}')) {
    do {
      // value_ holds the key just long enough to choose the field.
      if (!json.String(&value_) || !json.Take(':')) return LineResult::kMalformed;
      std::string* field = nullptr;
      bool* seen = nullptr;
      if (value_ == "TOLVANE_EVENT") {
        field = &event_, seen = &has_event;
      } else if (value_ == "TOLVANE_NAME") {
        field = &name_, seen = &has_name;
      } else if (value_ == "TOLVANE_TIME") {
        field = &time_, seen = &has_time;
      } else if (value_ == "_HOSTNAME") {
        field = &host_;
      }
      bool is_text = false;
      // With no field chosen, out is null and the value is read past but not stored.
      if (!json.Value(field, &is_text)) return LineResult::kMalformed;
      // A value that is no text, such as null or a number, counts as a missing field. When a key
      // is repeated, the last value decides.
      if (seen) *seen = is_text;
    } while (json.Take(','));
    if (!json.Take('}')) return LineResult::kMalformed;
  }
  if (!json.AtEnd()) return LineResult::kMalformed;
  // Tested after the closing brace and the end of the line, so a broken line is malformed even
  // when it names no event.
  if (!has_event) return LineResult::kNoRecord;
  if (event_ == "Start") {
    record.kind = EventKind::Start;
  } else if (event_ == "Stop") {
    record.kind = EventKind::Stop;
  } else {
    return LineResult::kMalformed;
  }
  // The flag is asked first because time_ may still hold the stamp of an earlier line.
  const std::optional<LocalSeconds> time = has_time ? ParseStamp(time_) : std::nullopt;
  if (!has_name || name_.empty() || !time) return LineResult::kMalformed;
  shown_name_.clear();
  // The journal holds the name byte-exact; shown as the log shows it, so both read alike.
  monitor::AppendPrintable(shown_name_, name_, monitor::NameForm::kSystemBytes);
  record.time = *time;
  record.name = shown_name_;
  // The host's name, which the sending machine chose, is shown the same way.
  shown_host_.clear();
  monitor::AppendPrintable(shown_host_, host_, monitor::NameForm::kSystemBytes);
  record.host = shown_host_;
  return LineResult::kRecord;
}

}  // namespace tolvane::report
