// Standard input, output and error that are always open, so that no file takes their numbers.
#pragma once

namespace tolvane::platform::console {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a program started with
// ">&-", or by a parent that closed them): the next file the program opens would otherwise get
// that number, and the list lines or the warnings meant for the terminal would be written into
// it. Where /dev/null cannot be opened (a bare chroot), the root folder holds the number instead,
// so that writes to it fail. Must come before the program opens anything. Answers which of them
// were closed, for the parts whose whole work is to read or write one of them.
struct ClosedStandardDescriptors {
  bool input = false;
  bool output = false;
  bool error = false;
};
ClosedStandardDescriptors OpenClosedStandardDescriptors();

}  // namespace tolvane::platform::console
