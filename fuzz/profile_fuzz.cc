// Fuzz target: any INI text, any section, key and value; a stored value must read back as stored.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/profile_encoding.h"
#include "platform/linux/profile_ini_text.h"
#include "platform/linux/profile_linux.h"

namespace {

using tolvane::platform::LinuxProfile;
namespace ini = tolvane::platform::ini;

constexpr std::size_t kMaxName = 40;
constexpr std::size_t kMaxValue = 300;
constexpr std::size_t kValueBuffer = 256;

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "profile_fuzz: %s\n", what);
  std::abort();
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// What a reader gives back for a stored value: no blanks around it, no enclosing quotes.
std::string_view AsRead(std::string_view value) {
  value = Trim(value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::string_view UpToZero(std::string_view s) { return s.substr(0, s.find('\0')); }

// The folder for the settings file: $TOLVANE_FUZZ_DIR (made and removed by scripts/fuzz.sh, as
// libFuzzer may end the process without running exit handlers), or a new one on a RAM disk.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    if (const char* given = std::getenv("TOLVANE_FUZZ_DIR"); given != nullptr && *given != '\0') {
      return std::filesystem::path(given);
    }
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tolvane-fuzz-XXXXXX").string();
    Check(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    return std::filesystem::path(pattern);
  }();
  return folder;
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text layer: the written key reads back, a second equal write changes nothing, and every
// other key keeps its value.
void CheckText(const std::string& text, const std::string& section, const std::string& key,
               const std::string& value, const std::string& other_section,
               const std::string& other_key) {
  const std::optional<std::string_view> other_before =
      ini::FindValue(text, other_section, other_key);
  const std::optional<std::string> written = ini::WithValue(text, section, key, value);
  Check(written.has_value() == ini::IsStorable(section, key, value), "refused a storable value");
  if (!written) return;
  Check(ini::FindValue(*written, section, key) == AsRead(value), "stored value reads back");
  Check(ini::WithValue(*written, section, key, value) == *written, "second write changed text");
  if (SameName(section, other_section) && SameName(key, other_key)) return;
  Check(ini::FindValue(*written, other_section, other_key) == other_before, "other key changed");
}

// The file layer: the same through a real file, cut at the first zero byte and to 255 bytes.
void CheckFile(const std::string& text, const std::string& section, const std::string& key,
               const std::string& value) {
  const std::string path = (Folder() / "Tolvane.ini").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  LinuxProfile profile;
  const bool stored = profile.WritePrivateProfileString(section, key, value, path).IsOk();
  ini::Encoding encoding = ini::Encoding::kBytes;
  const bool decodes = ini::Decode(text, encoding).has_value();
  const bool storable = ini::IsStorable(UpToZero(section), UpToZero(key), UpToZero(value));
  if (encoding == ini::Encoding::kBytes) {
    Check(stored == storable, "file write refused a storable value");
  } else {
    // A UTF-16 file takes only what UTF-16 can hold, and none of it when it does not decode.
    Check(!stored || (decodes && storable), "UTF-16 file took what it cannot hold");
  }
  Check(EntriesIn(Folder()) == 1, "a temporary file remained");
  if (!stored) {
    Check(FileBytes(path) == text, "refused write changed the file");
    return;
  }
  std::array<char, kValueBuffer> buffer{};
  const std::size_t count = profile.GetPrivateProfileString(section, key, "(none)", buffer, path);
  const std::string_view expected = AsRead(UpToZero(value)).substr(0, kValueBuffer - 1);
  Check(count == expected.size() && std::string_view(buffer.data(), count) == expected,
        "stored value reads back from the file");
  Check(buffer[count] == '\0', "value not zero-terminated");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string text = input.ConsumeRandomLengthString(4096);
  const std::string section = input.ConsumeRandomLengthString(kMaxName);
  const std::string key = input.ConsumeRandomLengthString(kMaxName);
  const std::string value = input.ConsumeRandomLengthString(kMaxValue);
  const std::string other_section = input.ConsumeRandomLengthString(kMaxName);
  const std::string other_key = input.ConsumeRandomLengthString(kMaxName);
  CheckText(text, section, key, value, other_section, other_key);
  CheckFile(text, section, key, value);
  return 0;
}
