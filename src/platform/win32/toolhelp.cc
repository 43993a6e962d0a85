// Process32First/Next, Thread32First/Next over one snapshot each, and the USER32 hung test.
#include "platform/win32/toolhelp.h"

#include <algorithm>
#include <cstring>

namespace tolvane::platform::win32 {

// The ANSI process entry: 296 bytes in 32-bit programs; in 64-bit ones th32DefaultHeapID is
// pointer-sized and the record has 304.
static_assert(sizeof(PROCESSENTRY32) == (sizeof(void*) == 8 ? 304 : 296));
static_assert(sizeof(THREADENTRY32) == 28, "the thread entry has 28 bytes");

ToolhelpProcesses::~ToolhelpProcesses() { Close(); }

// Closes any snapshot still held first, so a repeated Open leaks no handle. The scan counter goes
// up only after success, so a refused snapshot does not make the thread list stale.
Status ToolhelpProcesses::Open() {
  Close();
  snapshot_ = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot_ == INVALID_HANDLE_VALUE) {
    return Status::Error("no process snapshot", static_cast<int>(GetLastError()));
  }
  // Process32First fails unless dwSize already holds the record's size.
  record_.dwSize = sizeof(record_);
  first_ = true;
  ++scans_;
  return Status::Ok();
}

NextEntry ToolhelpProcesses::Next(ProcessEntry* entry) {
  if (snapshot_ == INVALID_HANDLE_VALUE) return NextEntry::kFailed;
  const BOOL got =
      first_ ? Process32First(snapshot_, &record_) : Process32Next(snapshot_, &record_);
  first_ = false;
  // The last error alone tells the ordinary end of the list from a listing that broke off.
  if (!got) return GetLastError() == ERROR_NO_MORE_FILES ? NextEntry::kEnd : NextEntry::kFailed;
  entry->pid = record_.th32ProcessID;
  // The name ends at the first NUL; one that fills all 260 bytes without it is taken whole.
  const char* name = record_.szExeFile;
  entry->exe_name = std::string_view(name, strnlen(name, sizeof(record_.szExeFile)));
  return NextEntry::kEntry;
}

void ToolhelpProcesses::Close() {
  if (snapshot_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(snapshot_);
  snapshot_ = INVALID_HANDLE_VALUE;
}

// Reads the system's whole thread list into threads_. On refusal it returns before touching the
// old list or its scan number, so the next Open finds no current list and tries again.
Status ToolhelpThreads::Take() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return Status::Error("no thread snapshot", static_cast<int>(GetLastError()));
  }
  ++taken_;
  threads_.clear();
  THREADENTRY32 record{};
  record.dwSize = sizeof(record);
  BOOL got = Thread32First(snapshot, &record);
  while (got) {
    threads_.push_back({record.th32ThreadID, record.th32OwnerProcessID});
    got = Thread32Next(snapshot, &record);
  }
  // The loop stops at the list's end and on an error alike; the reason is read here, before
  // CloseHandle can change the last error.
  list_broke_off_ = GetLastError() != ERROR_NO_MORE_FILES;
  CloseHandle(snapshot);
  // Sorting by owner puts each process's threads side by side, which the binary search in Open
  // needs.
  std::stable_sort(
      threads_.begin(), threads_.end(),
      [](const ThreadEntry& a, const ThreadEntry& b) { return a.owner_pid < b.owner_pid; });
  scan_of_list_ = scans_;
  have_list_ = true;
  return Status::Ok();
}

Status ToolhelpThreads::Open(uint32_t pid) {
  if (!have_list_ || scan_of_list_ != scans_) {
    if (Status taken = Take(); !taken.IsOk()) return taken;
  }
  const auto by_owner = [](const ThreadEntry& t, uint32_t owner) { return t.owner_pid < owner; };
  // With owners 4, 8, 8, 12 and pid 8, first lands on index 1 and last stops at 3, so Next serves
  // entries 1 and 2. A pid without threads gives an empty range.
  const auto first = std::lower_bound(threads_.begin(), threads_.end(), pid, by_owner);
  auto last = first;
  while (last != threads_.end() && last->owner_pid == pid) ++last;
  next_ = static_cast<std::size_t>(first - threads_.begin());
  end_ = static_cast<std::size_t>(last - threads_.begin());
  return Status::Ok();
}

NextEntry ToolhelpThreads::Next(ThreadEntry* entry) {
  if (next_ >= end_) return list_broke_off_ ? NextEntry::kFailed : NextEntry::kEnd;
  *entry = threads_[next_++];
  return NextEntry::kEntry;
}

User32HungTest::User32HungTest() {
  HMODULE user32 = GetModuleHandleA("user32.dll");
  if (user32 == nullptr) user32 = LoadLibraryA("user32.dll");
  if (user32 == nullptr) return;
  is_hung_thread_ = reinterpret_cast<IsHungThreadFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "IsHungThread")));
}

namespace {

BOOL CALLBACK FindHungWindow(HWND window, LPARAM found) {
  if (!IsHungAppWindow(window)) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  // FALSE stops the enumeration, as one hung window settles the answer.
  return FALSE;
}

}  // namespace

bool User32HungTest::IsHungThread(uint32_t tid) {
  if (is_hung_thread_ != nullptr) return is_hung_thread_(tid) != FALSE;
  // Stays false for a thread that has no windows, which then counts as not hung.
  bool found = false;
  EnumThreadWindows(tid, FindHungWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace tolvane::platform::win32
