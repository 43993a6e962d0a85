// The claim on a set of files as a named mutex, and the show request as a message to the running
// copy's window.
#pragma once

#include <string>

#include "platform/instance.h"
#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {

// The message that asks the main window to show itself, the same number in every process.
UINT ShowRequestMessage();

// The mutex is "Local\Tolvane-" and 16 hex digits of a hash of the settings file's full path,
// letters in upper case (Windows names files regardless of case), so it is one per set of files
// and per session; Windows releases it when its holder ends in any way. Beside it a small named
// file mapping holds the holder's process id. The show request is posted to the holder's window
// of class window_class.
class Win32Instance final : public platform::Instance {
 public:
  explicit Win32Instance(const wchar_t* window_class) : window_class_(window_class) {}
  ~Win32Instance() override;
  Win32Instance(const Win32Instance&) = delete;
  Win32Instance& operator=(const Win32Instance&) = delete;

  InstanceClaim Claim(const std::string& settings_path) override;
  Status AskToShow() override;

  // The mutex's name for a settings file's path (UTF-8).
  static std::wstring MutexName(const std::string& settings_path);

 private:
  const wchar_t* window_class_;
  HANDLE mutex_ = nullptr;
  HANDLE holder_map_ = nullptr;
  DWORD holder_ = 0;
};

}  // namespace tolvane::platform::win32
