// UTF-8 in one place: a character's bytes appended, a character read strictly from the start of
// a text, and the byte that a name carries as U+DC00 + byte (how a name that is no valid text
// reaches the program on Windows).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvane::base {

// Appends the UTF-8 bytes of code, which is a character (at most U+10FFFF, no surrogate).
inline void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The length of the valid UTF-8 character that text starts with (shortest form, no surrogate,
// nothing past U+10FFFF), its code in code; 0 when text is empty or starts with none.
inline size_t Utf8Character(std::string_view text, char32_t& code) {
  if (text.empty()) return 0;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return code = lead, 1;
  size_t length;
  char32_t value;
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
  code = value;
  return length;
}

// The byte that text starts carrying as U+DC00 + byte (ED B0..B3 80..BF), or -1.
inline int CarriedByte(std::string_view text) {
  if (text.size() < 3) return -1;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  if (byte(0) != 0xED || byte(1) < 0xB0 || byte(1) > 0xB3 || (byte(2) & 0xC0) != 0x80) return -1;
  return ((byte(1) & 0x03) << 6) | (byte(2) & 0x3F);
}

}  // namespace tolvane::base
