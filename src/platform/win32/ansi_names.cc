// AnsiNames: MultiByteToWideChar and WideCharToMultiByte with a check of the way back, and the
// escapes of the bytes that do not come back.
#include "platform/win32/ansi_names.h"

#include "platform/win32/win_api.h"

#include <climits>
#include <cstdio>

namespace tolvane::platform::win32 {

namespace {

constexpr char32_t kEscapeBase = 0xDC00;

// One piece of UTF-8: a character, or a single byte (an escape, or a byte that is no UTF-8).
struct Unit {
  bool is_byte;
  char32_t value;  // the character's code value, or the byte
  size_t length;   // bytes of the text it takes
};

Unit NextUnit(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {false, lead, 1};
  size_t length = 0;
  char32_t value = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {true, lead, 1};
  }
  if (text.size() - at < length) return {true, lead, 1};
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return {true, lead, 1};
    value = (value << 6) | (byte(at + k) & 0x3F);
  }
  if (value < least || value > 0x10FFFF) return {true, lead, 1};
  if (value >= 0xD800 && value <= 0xDFFF) {
    if (value >= kEscapeBase && value <= kEscapeBase + 0xFF) {
      return {true, value - kEscapeBase, 3};
    }
    return {true, lead, 1};
  }
  return {false, value, length};
}

void AppendEscape(std::string& out, unsigned char byte) {
  const char32_t value = kEscapeBase + byte;
  out.push_back(static_cast<char>(0xE0 | (value >> 12)));
  out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
  out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
}

void AppendUtf16(std::wstring& wide, char32_t value) {
  if (value < 0x10000) {
    wide.push_back(static_cast<wchar_t>(value));
  } else {
    wide.push_back(static_cast<wchar_t>(0xD800 + ((value - 0x10000) >> 10)));
    wide.push_back(static_cast<wchar_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
  }
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool AcpIsUtf8() { return GetACP() == CP_UTF8; }

// No best-fit look-alikes on the way into the code page: a character it lacks must show as lacking.
DWORD ToAnsiFlags() { return AcpIsUtf8() ? 0 : WC_NO_BEST_FIT_CHARS; }

// Appends wide in code_page to out; false (out unchanged) when it is refused or, where the code
// page can tell, when a character had to become the default character.
bool AppendFromWide(UINT code_page, DWORD flags, std::wstring_view wide, std::string& out) {
  if (wide.empty()) return true;
  if (wide.size() > INT_MAX) return false;
  const int size = static_cast<int>(wide.size());
  BOOL used_default = FALSE;
  BOOL* used = code_page == CP_UTF8 ? nullptr : &used_default;
  const int length =
      WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, used);
  if (length <= 0 || used_default) return false;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(length));
  WideCharToMultiByte(code_page, flags, wide.data(), size, out.data() + at, length, nullptr,
                      nullptr);
  return true;
}

}  // namespace

bool AnsiNames::RoundTrip(std::string_view ansi) {
  if (ansi.empty() || ansi.size() > INT_MAX) return false;
  const int size = static_cast<int>(ansi.size());
  const int length =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide_.resize(static_cast<size_t>(length));
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, wide_.data(), length);
  back_.clear();
  return AppendFromWide(CP_ACP, ToAnsiFlags(), wide_, back_) && back_ == ansi;
}

void AnsiNames::ToUtf8(std::string_view ansi, std::string& out) {
  out.clear();
  if (IsAscii(ansi)) {
    out.assign(ansi);
    return;
  }
  if (RoundTrip(ansi) && AppendFromWide(CP_UTF8, 0, wide_, out)) return;
  // Character by character: the longest piece that is one character (at most four bytes in any
  // ANSI code page) and comes back the same; otherwise the first byte is escaped.
  out.clear();
  size_t at = 0;
  while (at < ansi.size()) {
    size_t length = 0;
    for (size_t piece = 1; piece <= 4 && at + piece <= ansi.size(); ++piece) {
      if (RoundTrip(ansi.substr(at, piece)) && AppendFromWide(CP_UTF8, 0, wide_, out)) {
        length = piece;
        break;
      }
    }
    if (length == 0) {
      AppendEscape(out, static_cast<unsigned char>(ansi[at]));
      length = 1;
    }
    at += length;
  }
}

void AnsiNames::AppendAnsi(std::string& out) {
  if (AppendFromWide(CP_ACP, ToAnsiFlags(), wide_, out)) return;
  for (size_t at = 0; at < wide_.size();) {
    const bool pair = wide_[at] >= 0xD800 && wide_[at] <= 0xDBFF && at + 1 < wide_.size();
    const size_t units = pair ? 2 : 1;
    if (!AppendFromWide(CP_ACP, ToAnsiFlags(), std::wstring_view(wide_).substr(at, units), out)) {
      const char32_t value =
          pair ? 0x10000 + ((char32_t(wide_[at]) - 0xD800) << 10) + (wide_[at + 1] - 0xDC00)
               : char32_t(wide_[at]);
      char text[16];
      std::snprintf(text, sizeof text, value < 0x10000 ? "\\u%04X" : "\\U%08X",
                    static_cast<unsigned>(value));
      out += text;
    }
    at += units;
  }
}

void AnsiNames::ToAnsi(std::string_view utf8, std::string& out) {
  out.clear();
  if (IsAscii(utf8)) {
    out.assign(utf8);
    return;
  }
  wide_.clear();
  for (size_t at = 0; at < utf8.size();) {
    const Unit unit = NextUnit(utf8, at);
    if (unit.is_byte) {
      AppendAnsi(out);
      wide_.clear();
      out.push_back(static_cast<char>(unit.value));
    } else {
      AppendUtf16(wide_, unit.value);
    }
    at += unit.length;
  }
  AppendAnsi(out);
}

std::wstring Utf8ToWideShown(std::string_view utf8) {
  std::wstring wide;
  wide.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const Unit unit = NextUnit(utf8, at);
    if (unit.is_byte) {
      wchar_t text[8];
      std::swprintf(text, 8, L"\\x%02X", static_cast<unsigned>(unit.value));
      wide += text;
    } else {
      AppendUtf16(wide, unit.value);
    }
    at += unit.length;
  }
  return wide;
}

}  // namespace tolvane::platform::win32
