// Names and text between the system's ANSI code page and the program's UTF-8, without loss.
#pragma once

#include <string>
#include <string_view>

namespace tolvane::platform::win32 {

// The conversions of the platform edge. Inside the program names are UTF-8, compared and sorted
// by their bytes, which is the order of the characters' code values. Bytes of the ANSI code page
// that are no character of it, or whose character would not give the same bytes back, are
// carried as the escape U+DC00 + byte (encoded like a character, in three bytes ED B0..B3 xx),
// which no converted character can be, so the way back gives the very same bytes.
class AnsiNames {
 public:
  // ansi (ANSI code page) as UTF-8 in out, which is replaced.
  void ToUtf8(std::string_view ansi, std::string& out);

  // utf8 in the ANSI code page in out, which is replaced: escapes become their byte, bytes that
  // are no UTF-8 stay as they are, and a character that the code page lacks becomes the ASCII
  // text "\uXXXX" (or "\UXXXXXXXX" beyond U+FFFF), so that nothing is lost or mistaken.
  void ToAnsi(std::string_view utf8, std::string& out);

 private:
  bool RoundTrip(std::string_view ansi);  // ansi's characters into wide_, back gives ansi
  void AppendAnsi(std::string& out);      // wide_ in the code page, with the fallback above

  std::wstring wide_;
  std::string back_;
};

// UTF-8 (with the escapes above) as UTF-16 for the screen: an escape or a byte that is no UTF-8
// shows as the text "\xHH".
std::wstring Utf8ToWideShown(std::string_view utf8);

}  // namespace tolvane::platform::win32
