// Names made safe to show and to log: control characters become visible escapes.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::monitor {

// How a platform hands its names over.
enum class NameForm {
  // The bytes the system gives, UTF-8 or not (Linux).
  kSystemBytes,
  // UTF-8 in which a byte of the system's code page that is no character of it is carried as
  // the code U+DC00 + byte, in the three bytes ED B0..B3 xx (the Windows layer's ANSI names).
  kCarriedBytes,
};

// The form of the platform this program is built for.
NameForm PlatformNameForm();

// Appends name to out with every control character written as "\xHH" (two upper-case hex
// digits), so that a name can neither break a list line nor split or forge a log record, nor
// send a terminal a command: the C0 controls 0x00-0x1F, DEL 0x7F, the C1 controls U+0080-U+009F
// (written with their own number: U+009B is "\x9B"), and the bytes 0x80-0x9F that are part of
// no character (no valid UTF-8, or, in kCarriedBytes, a carried byte), which a terminal that
// does not read UTF-8 takes as C1 controls. Every other byte, commas and blanks included, is
// appended as it is, and so is a carried byte 0xA0-0xFF with its three bytes.
void AppendPrintable(std::string& out, std::string_view name, NameForm form);

// Appends the escape of one byte or control character, below 0x100: "\x" and two upper-case
// hexadecimal digits.
void AppendEscape(std::string& out, char32_t value);

// The same in the platform's own form.
inline void AppendPrintable(std::string& out, std::string_view name) {
  AppendPrintable(out, name, PlatformNameForm());
}

}  // namespace tolvane::monitor
