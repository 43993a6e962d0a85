// Test helper: a tiny program that runs until the file named by its argument exists (at most
// 120 seconds), so that a test can start it under a name of its own and end it again.
#include "platform/win32/win_api.h"

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  for (int waited = 0; waited < 120000; waited += 50) {
    if (GetFileAttributesA(argv[1]) != INVALID_FILE_ATTRIBUTES) return 0;
    Sleep(50);
  }
  return 0;
}
