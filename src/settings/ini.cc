// Ini_Read and Ini_Write: the settings file's values through a 256-byte profile buffer.
#include "settings/ini.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "base/skip_on_error.h"

namespace tolvane::settings {
namespace {

constexpr std::size_t kValueBufferSize = 256;
constexpr std::size_t kNameCharacters = 128;

// The first count characters of UTF-8 text; a character is a lead byte and its continuation bytes.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_character && seen++ == count) return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string Ini_Read(platform::Profile& profile, const std::string& section, const std::string& key,
                     const std::string& file) {
  std::array<char, kValueBufferSize> buffer{};
  // A reader that fails leaves the buffer as it holds it, at first all zero.
  RunStep([&] { profile.GetPrivateProfileString(section, key, "", buffer, file); });
  return std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
}

Status Ini_Write(platform::Profile& profile, const std::string& section, const std::string& key,
                 const std::string& value, const std::string& file) {
  const std::string short_section = FirstCharacters(section, kNameCharacters);
  const std::string short_key = FirstCharacters(key, kNameCharacters);
  return profile.WritePrivateProfileString(short_section, short_key, value, file);
}

}  // namespace tolvane::settings
