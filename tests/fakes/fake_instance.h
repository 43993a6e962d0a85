// A fake of the claim on the program's files: a set answer, every call recorded.
#pragma once

#include <string>
#include <vector>

#include "platform/instance.h"

namespace tolvane::fakes {

class FakeInstance : public platform::Instance {
 public:
  explicit FakeInstance(std::vector<std::string>& calls) : calls_(calls) {}
  platform::Instance_Claim answer{platform::Instance_Claim::Outcome::kOurs, 0, {}};

  platform::Instance_Claim Claim(const std::string& settings_path) override {
    calls_.push_back("claim " + settings_path);
    return answer;
  }
  bool Ask_To_Show() override {
    calls_.push_back("ask to show");
    return true;
  }

 private:
  std::vector<std::string>& calls_;
};

}  // namespace tolvane::fakes
