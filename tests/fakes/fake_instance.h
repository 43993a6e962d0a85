// A fake of the claim on the program's files: a set answer, every call recorded.
#pragma once

#include <string>
#include <vector>

#include "platform/instance.h"

namespace tolvane::fakes {

class FakeInstance : public platform::Instance {
 public:
  explicit FakeInstance(std::vector<std::string>& calls) : calls_(calls) {}
  platform::InstanceClaim answer{platform::InstanceClaim::Outcome::kOurs, 0, Status::Ok()};

  platform::InstanceClaim Claim(const std::string& settings_path) override {
    calls_.push_back("claim " + settings_path);
    return answer;
  }
  Status AskToShow() override {
    calls_.push_back("ask to show");
    return Status::Ok();
  }

 private:
  std::vector<std::string>& calls_;
};

}  // namespace tolvane::fakes
