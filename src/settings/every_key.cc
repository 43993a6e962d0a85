// LoadEvery and SaveEvery: the Every key, written back only where it already stands.
#include "settings/every_key.h"

#include <array>

#include "base/skip_on_error.h"
#include "settings/ini.h"
#include "settings/settings.h"
#include "settings/state_text.h"

namespace tolvane::settings {
namespace {

constexpr const char* kKey = "Every";

// Whether the file holds the key: a missing key gives back each of two different defaults, and
// no value in the file can equal both.
bool HoldsKey(platform::Profile& profile, const std::string& path) {
  std::array<char, 2> first{}, second{};
  profile.GetPrivateProfileString(kSection, kKey, "0", first, path);
  profile.GetPrivateProfileString(kSection, kKey, "1", second, path);
  return !(first[0] == '0' && second[0] == '1');
}

}  // namespace

EverySetting LoadEvery(platform::Profile& profile, const std::string& path) {
  EverySetting every;
  RunStep([&] {
    every.in_file = HoldsKey(profile, path);
    const std::string text = Ini_Read(profile, kSection, kKey, path);
    const auto number = text.empty() ? std::nullopt : FloorOfNumber(text);
    if (number && platform::IsCheckState(*number)) every.state = *number;
  });
  return every;
}

bool SaveEvery(platform::Profile& profile, const EverySetting& every, const std::string& path) {
  return RunStep([&] {
    if (!every.in_file || !HoldsKey(profile, path)) return Status::Ok();
    return Ini_Write(profile, kSection, kKey, StateText(every.state), path);
  });
}

}  // namespace tolvane::settings
