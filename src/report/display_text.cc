// DisplayWidth and AsValidUtf8: the strict UTF-8 decoder, a table of wide and zero-width ranges.
#include "report/display_text.h"

#include "base/utf8.h"
#include "monitor/printable_name.h"

#include <algorithm>
#include <iterator>

namespace tolvane::report {
namespace {

// Measures text in terminal columns and rewrites it as valid UTF-8. Both functions walk the bytes
// from the front, decode one character at a time with base::Utf8Character and step over a single
// byte when it reports length 0, so broken input cannot stall them. DisplayWidth looks each
// character up in the two range tables through In, while AsValidUtf8 copies good characters and
// escapes the rest.
struct Range {
  char32_t first, last;
};

// East Asian Wide and Fullwidth characters (Unicode's EastAsianWidth W and F), in blocks.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1AFF0, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks and characters of no width.
constexpr Range kZero[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD},   {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x302A, 0x302F},   {0x3099, 0x309A}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF},
};

// Binary search that needs the table in ascending order without overlaps; a range added out of
// place would break lookups of others.
template <size_t N>
bool In(const Range (&table)[N], char32_t code) {
  // Finds the first range that starts after code, so only the one before it can hold code. For
  // 0x231B in kWide that is 0x2329, and the range before, 0x231A to 0x231B, matches; 0x2320
  // reaches the same range but lies past its end.
  const Range* found = std::upper_bound(std::begin(table), std::end(table), code,
                                        [](char32_t c, const Range& r) { return c < r.first; });
  return found != std::begin(table) && code <= (found - 1)->last;
}

}  // namespace

size_t DisplayWidth(std::string_view text) {
  size_t width = 0;
  for (size_t at = 0; at < text.size();) {
    char32_t code;
    const size_t length = base::Utf8Character(text.substr(at), code);
    if (length == 0) {
      ++width, ++at;
      continue;
    }
    at += length;
    // Zero width is tested first because the tables overlap: U+302A also lies in the wide block
    // from 0x2E80 to 0x303E and must count 0. A letter, a CJK ideograph and a combining accent
    // make 1 + 2 + 0 = 3.
    width += In(kZero, code) ? 0 : In(kWide, code) ? 2 : 1;
  }
  return width;
}

std::string AsValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const std::string_view rest = text.substr(at);
    // Tested before decoding, since U+DC00 to U+DFFF are surrogates and no valid UTF-8. Decoded as
    // plain bytes, such a character would give escapes of its own encoding instead of the one byte
    // it carries.
    if (const int carried = base::CarriedByte(rest); carried >= 0) {
      monitor::AppendEscape(out, static_cast<char32_t>(carried));
      // A code in this range takes three bytes.
      at += 3;
      continue;
    }
    char32_t code;
    const size_t length = base::Utf8Character(rest, code);
    if (length == 0) {
      // The cast to unsigned char keeps a byte such as 0xE9 from being sign-extended where char is
      // signed.
      monitor::AppendEscape(out, static_cast<unsigned char>(rest[0]));
      ++at;
      continue;
    }
    out.append(rest.substr(0, length));
    at += length;
  }
  return out;
}

}  // namespace tolvane::report
