// AppendPrintable: the name read character by character (UTF-8, strictly), each control
// character or byte of no character in the control ranges written as "\xHH".
#include "monitor/printable_name.h"

namespace tolvane::monitor {

namespace {

// C0, DEL and C1: the codes, and the bytes, that a terminal may take as commands.
bool IsControl(char32_t value) { return value < 0x20 || (value >= 0x7F && value <= 0x9F); }

void AppendEscape(std::string& out, char32_t value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.append("\\x");
  out.push_back(kHex[(value >> 4) & 0xF]);
  out.push_back(kHex[value & 0xF]);
}

// The length of the valid UTF-8 character that text starts with (no overlong form, no
// surrogate, nothing past U+10FFFF), its code in *code; 0 when text starts with none.
size_t Utf8Character(std::string_view text, char32_t* code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  char32_t value = 0;
  unsigned char low = 0x80, high = 0xBF;  // where the second byte may lie
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(k) & 0x3F);
  }
  *code = value;
  return length;
}

// The byte that text starts carrying as U+DC00 + byte (ED B0..B3 80..BF), or -1.
int CarriedByte(std::string_view text) {
  if (text.size() < 3) return -1;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  if (byte(0) != 0xED || byte(1) < 0xB0 || byte(1) > 0xB3 || (byte(2) & 0xC0) != 0x80) return -1;
  return ((byte(1) & 0x03) << 6) | (byte(2) & 0x3F);
}

}  // namespace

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
      const int carried = form == NameForm::kCarriedBytes ? CarriedByte(rest) : -1;
      if (carried >= 0) {
        length = 3, code = static_cast<char32_t>(carried);
      } else if (const size_t n = Utf8Character(rest, &code); n != 0) {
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
