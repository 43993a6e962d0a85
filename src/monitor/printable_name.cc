// AppendPrintable: the name read character by character (UTF-8, strictly), each control
// character or byte of no character in the control ranges written as "\xHH".
#include "monitor/printable_name.h"

#include "base/utf8.h"

namespace tolvane::monitor {

namespace {

// C0, DEL and C1: the codes, and the bytes, that a terminal may take as commands.
bool IsControl(char32_t value) { return value < 0x20 || (value >= 0x7F && value <= 0x9F); }

}  // namespace

void AppendEscape(std::string& out, char32_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.append("\\x");
  out.push_back(kHex[(value >> 4) & 0xF]);
  out.push_back(kHex[value & 0xF]);
}

NameForm PlatformNameForm() {
#ifdef _WIN32
  return NameForm::kCarriedBytes;  // platform/win32/ansi_names.h
#else
  return NameForm::kSystemBytes;
#endif
}

void AppendPrintable(std::string& out, std::string_view name, NameForm form) {
  for (size_t at = 0; at < name.size();) {
    const std::string_view rest = name.substr(at);
    const auto lead = static_cast<unsigned char>(rest[0]);
    size_t length = 1;
    char32_t code = lead;  // an ASCII character, or a byte of no character
    if (lead >= 0x80) {
      const int carried = form == NameForm::kCarriedBytes ? base::CarriedByte(rest) : -1;
      if (carried >= 0) {
        length = 3, code = static_cast<char32_t>(carried);
      } else if (const size_t n = base::Utf8Character(rest, code); n != 0) {
        length = n;
      }
    }
    if (IsControl(code)) {
      AppendEscape(out, code);
    } else {
      out.append(rest.substr(0, length));
    }
    at += length;
  }
}

}  // namespace tolvane::monitor
