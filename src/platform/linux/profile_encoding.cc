// UTF-16 with a byte-order mark to UTF-8 and back, refusing what would not come back the same.
#include "platform/linux/profile_encoding.h"

#include "base/utf8.h"

#include <cstdint>

namespace tolvane::platform::ini {
namespace {

// Converts a file's bytes to UTF-8 text and back, so that a file can be rewritten in the form it
// had. Decode picks the encoding from the mark, drops the mark and joins surrogate pairs; Encode
// takes that encoding, puts the mark back and splits the pairs again. Malformed UTF-16 or UTF-8
// ends the conversion with nothing instead of a replacement character, while kBytes content is
// copied unchecked in both directions.
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Expects a unit below 0x10000; 0x20AC becomes AC 20 in little-endian order and 20 AC in
// big-endian order.
void AppendUnit(std::string& out, std::uint32_t unit, Encoding encoding) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  out.push_back(encoding == Encoding::kUtf16Le ? low : high);
  out.push_back(encoding == Encoding::kUtf16Le ? high : low);
}

// The next code point of UTF-8 text at at, moving at past it; nothing for a byte sequence that is
// not the shortest form of a code point (a surrogate's form too).
std::optional<std::uint32_t> NextPoint(std::string_view text, std::size_t& at) {
  // Indexes without a bounds check, so at must be inside text on entry and the length test below
  // must come before the continuation bytes are read.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // The sequence's length, the lead byte's share of the code point, the least point it may hold.
  struct Form {
    std::uint8_t mask, lead;
    std::size_t length;
    std::uint32_t least;
  };
  static constexpr Form kForms[] = {
      {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  const Form* form = nullptr;
  for (const Form& candidate : kForms) {
    // The patterns exclude each other, so at most one form matches: 0xE2 & 0xF0 is 0xE0, three
    // bytes. A stray continuation byte or a lead from 0xF8 up matches none.
    if ((lead & candidate.mask) == candidate.lead) form = &candidate;
  }
  if (form == nullptr) return std::nullopt;
  const std::size_t length = form->length;
  const std::uint32_t least = form->least;
  // For E2 82 AC the lead gives 2, the next byte makes it 0x82 and the last 0x20AC.
  std::uint32_t point = lead & static_cast<std::uint8_t>(~form->mask);
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  // C0 80 would give 0, below the least 0x80 for two bytes, and F4 90 80 80 would give 0x110000,
  // past the last code point. On refusal at has not moved.
  if (point < least || point > 0x10FFFF || IsHighSurrogate(point) || IsLowSurrogate(point)) {
    return std::nullopt;
  }
  at += length;
  return point;
}

}  // namespace

std::optional<std::string> Decode(std::string_view bytes, Encoding& encoding) {
  if (bytes.starts_with(kLittleEndianMark)) {
    encoding = Encoding::kUtf16Le;
  } else if (bytes.starts_with(kBigEndianMark)) {
    encoding = Encoding::kUtf16Be;
  } else {
    encoding = Encoding::kBytes;
    return std::string(bytes);
  }
  const std::string_view body = bytes.substr(2);
  if (body.size() % 2 != 0) return std::nullopt;
  const auto unit = [&](std::size_t i) {
    const auto first = static_cast<std::uint8_t>(body[i]);
    const auto second = static_cast<std::uint8_t>(body[i + 1]);
    return encoding == Encoding::kUtf16Le ? std::uint32_t{second} << 8 | first
                                          : std::uint32_t{first} << 8 | second;
  };
  std::string text;
  text.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); i += 2) {
    std::uint32_t point = unit(i);
    // The step over a pair below skips its low half, so a low surrogate met here has no high one
    // before it.
    if (IsLowSurrogate(point)) return std::nullopt;
    if (IsHighSurrogate(point)) {
      if (i + 2 >= body.size() || !IsLowSurrogate(unit(i + 2))) return std::nullopt;
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      point = 0x10000 + ((point - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    }
    base::AppendUtf8(text, static_cast<char32_t>(point));
  }
  return text;
}

std::optional<std::string> Encode(std::string_view text, Encoding encoding) {
  if (encoding == Encoding::kBytes) return std::string(text);
  std::string bytes(encoding == Encoding::kUtf16Le ? kLittleEndianMark : kBigEndianMark);
  // An upper bound: a UTF-8 sequence of one to three bytes becomes one two-byte unit, and one of
  // four bytes becomes two.
  bytes.reserve(2 + text.size() * 2);
  // NextPoint advances at, and a failure returns at once, so the loop cannot stall.
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<std::uint32_t> point = NextPoint(text, at);
    if (!point) return std::nullopt;
    if (*point < 0x10000) {
      AppendUnit(bytes, *point, encoding);
    } else {
      // 0x1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten,
      // 0x200, give DE00.
      AppendUnit(bytes, 0xD800 + ((*point - 0x10000) >> 10), encoding);
      AppendUnit(bytes, 0xDC00 + ((*point - 0x10000) & 0x3FF), encoding);
    }
  }
  return bytes;
}

}  // namespace tolvane::platform::ini
