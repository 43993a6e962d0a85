// A fake of the profile functions: the values of one settings file in memory, every call recorded.
#pragma once

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

namespace tolvane::fakes {

class FakeProfile : public platform::Profile {
 public:
  struct Call {
    std::string op;  // "read" or "write"
    std::string section;
    std::string key;
    std::string value;  // the value written; empty for a read
    std::string path;
    std::size_t buffer_size = 0;  // for a read
  };

  // The values by key name; section and path are recorded but not told apart.
  std::map<std::string, std::string> values;
  // Reads and writes of these keys fail as a call that cannot be made does: they throw.
  std::set<std::string> failing_keys;
  // Writes of these keys are refused: they return false and leave the value as it was.
  std::set<std::string> refused_keys;
  std::vector<Call> calls;

  std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view default_text, std::span<char> buffer,
                                      std::string_view path) override {
    calls.push_back(
        {"read", std::string(section), std::string(key), "", std::string(path), buffer.size()});
    if (failing_keys.count(std::string(key))) throw std::bad_alloc();
    const auto found = values.find(std::string(key));
    const std::string_view text = found == values.end() ? default_text : found->second;
    if (buffer.empty()) return 0;
    const std::size_t count = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.begin(), count, buffer.begin());
    buffer[count] = '\0';
    return count;
  }

  Status WritePrivateProfileString(std::string_view section, std::string_view key,
                                   std::string_view value, std::string_view path) override {
    calls.push_back(
        {"write", std::string(section), std::string(key), std::string(value), std::string(path)});
    if (failing_keys.count(std::string(key))) throw std::bad_alloc();
    if (refused_keys.count(std::string(key))) return Status::Error("refused");
    values[std::string(key)] = std::string(value);
    return Status::Ok();
  }
};

}  // namespace tolvane::fakes
