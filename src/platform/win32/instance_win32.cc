// Win32Instance: a named mutex per settings file, the holder's process id in a named mapping,
// and a registered message posted to the holder's window.
#include "platform/win32/instance_win32.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/win32/code_page.h"

namespace tolvane::platform::win32 {
namespace {

constexpr int kHolderTries = 40;  // 2 s for a holder that has just made its mutex
constexpr DWORD kHolderPause = 50;

// The full path in upper case, as one file has one such text whatever way it was named.
std::wstring FullPathUpper(const std::string& path) {
  const std::wstring wide = Utf8ToWide(path);
  std::vector<wchar_t> full(32768);
  const DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  std::wstring text = length > 0 && length < full.size() ? std::wstring(full.data(), length) : wide;
  if (!text.empty()) CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// FNV-1a over the text's UTF-16 code units.
std::uint64_t Hash(const std::wstring& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const wchar_t unit : text) {
    hash ^= static_cast<std::uint16_t>(unit);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The holder's process id from the mapping named name; 0 while it is not there yet.
DWORD ReadHolder(const std::wstring& name) {
  HANDLE map = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
  if (map == nullptr) return 0;
  DWORD holder = 0;
  if (const void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, sizeof holder)) {
    holder = *static_cast<const volatile DWORD*>(view);
    UnmapViewOfFile(view);
  }
  CloseHandle(map);
  return holder;
}

struct Search {
  const wchar_t* window_class;
  DWORD process;
  HWND found;
};

BOOL CALLBACK LookAt(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != search->process) return TRUE;
  wchar_t name[64] = {};
  if (GetClassNameW(window, name, 64) == 0 || lstrcmpW(name, search->window_class) != 0) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

UINT ShowRequestMessage() {
  static const UINT message = RegisterWindowMessageW(L"Tolvane.ShowWindow");
  return message;
}

std::wstring Win32Instance::MutexName(const std::string& settings_path) {
  wchar_t tag[17];
  std::swprintf(tag, 17, L"%016llx",
                static_cast<unsigned long long>(Hash(FullPathUpper(settings_path))));
  return std::wstring(L"Local\\Tolvane-") + tag;
}

Win32Instance::~Win32Instance() {
  if (holder_map_ != nullptr) CloseHandle(holder_map_);
  if (mutex_ != nullptr) {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
}

InstanceClaim Win32Instance::Claim(const std::string& settings_path) {
  const std::wstring name = MutexName(settings_path);
  const std::wstring map_name = name + L"-holder";
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
  if (mutex == nullptr) {
    const DWORD error = GetLastError();
    return {InstanceClaim::Outcome::kUnchecked, 0,
            Status::Error("the mutex cannot be made (error " + std::to_string(error) + ")",
                          static_cast<int>(error))};
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    for (int attempt = 0; attempt < kHolderTries && holder_ == 0; ++attempt) {
      holder_ = ReadHolder(map_name);
      if (holder_ == 0) Sleep(kHolderPause);
    }
    return {InstanceClaim::Outcome::kTaken, static_cast<long>(holder_), Status::Ok()};
  }
  mutex_ = mutex;
  holder_map_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                   map_name.c_str());
  if (holder_map_ != nullptr) {
    if (void* view = MapViewOfFile(holder_map_, FILE_MAP_WRITE, 0, 0, sizeof(DWORD))) {
      *static_cast<volatile DWORD*>(view) = GetCurrentProcessId();
      UnmapViewOfFile(view);
    }
  }
  return {InstanceClaim::Outcome::kOurs, 0, Status::Ok()};
}

Status Win32Instance::AskToShow() {
  if (holder_ == 0) return Status::Error("the holder's process id is not known");
  Search search{window_class_, holder_, nullptr};
  EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return Status::Error("the holder shows no window of this user's");
  // The holder may then bring its window to the front, as the user asked for it just now.
  AllowSetForegroundWindow(holder_);
  if (PostMessageW(search.found, ShowRequestMessage(), 0, 0) == FALSE) {
    const DWORD error = GetLastError();
    return Status::Error("the request cannot be posted (error " + std::to_string(error) + ")",
                         static_cast<int>(error));
  }
  return Status::Ok();
}

}  // namespace tolvane::platform::win32
