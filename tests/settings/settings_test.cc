// Load_Setting, Save_Setting, Ini_Read and Ini_Write over a fake profile and fake check boxes.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_profile.h"
#include "fakes/fake_runtime.h"
#include "fakes/fake_ui.h"
#include "settings/ini.h"

namespace tolvane::settings {
namespace {

using fakes::FakeCheckBoxes;
using fakes::FakeProfile;
using platform::Check_State;

// Checks the settings code without a file: the fake profile serves values from a map and records
// the calls it gets, and the fake boxes hold four states in the order Start, Stop, Beep, Log.
// Loading is followed from stored text to box state, and saving from box state to recorded writes.
// The tests at the end call Ini_Read, Ini_Write and SettingsPath directly. A profile shared by a
// save and a load, as in the round trip, carries the written values over.
const std::string kPath = "/opt/tolvane/Tolvane.ini";

// The boxes as the window has them before the settings are loaded: all clear.
FakeCheckBoxes ClearBoxes() {
  FakeCheckBoxes boxes;
  boxes.states = {0, 0, 0, 0};
  return boxes;
}

struct StartValueCase {
  std::string name;
  std::optional<std::string> value;  // nothing: the key is missing
  Check_State expected;
};

class StartValueTest : public ::testing::TestWithParam<StartValueCase> {};

TEST_P(StartValueTest, SetsTheStartBox) {
  FakeProfile profile;
  // A case without a value leaves the map empty, which keeps a missing key apart from a key stored
  // with empty text.
  if (GetParam().value) profile.values["Start"] = *GetParam().value;
  FakeCheckBoxes boxes = ClearBoxes();
  Load_Setting(profile, boxes, kPath);
  EXPECT_EQ(boxes.states[0], GetParam().expected);
}

// The box starts clear, so a refused value shows as 0, while a missing or empty one shows as the
// default 1. Fractions are dropped before the range check: 1.9 gives 1 and 2.99 gives 2, but 3 is
// out of range. 65537 is 65536 + 1 and would turn into 1 if it were squeezed into 16 bits. In the
// last two cases the text is 255 and 256 bytes long: the first keeps its x and is refused, the
// second loses it and reads as 1.
INSTANTIATE_TEST_SUITE_P(
    Values, StartValueTest,
    ::testing::ValuesIn(std::vector<StartValueCase>{
        {"OnePointNineIsChecked", "1.9", 1},
        {"ZeroPointTwoIsUnchecked", "0.2", 0},
        {"TwoIsGrayed", "2", 2},
        {"TwoPointNineNineIsGrayed", "2.99", 2},
        {"ThreeIsRefused", "3", 0},
        {"MinusOneIsRefused", "-1", 0},
        {"MinusHalfFloorsToMinusOneAndIsRefused", "-0.5", 0},
        {"TextIsRefused", "abc", 0},
        {"BlanksAroundOneAreChecked", " 1 ", 1},
        {"WrittenFormIsChecked", " 1", 1},
        {"PlusSignIsAccepted", "+1", 1},
        {"PastSixteenBitsDoesNotWrapToOne", "65537", 0},
        {"EmptyValueGivesTheDefault", "", 1},
        {"MissingKeyGivesTheDefault", std::nullopt, 1},
        {"ValueOf255BytesIsReadWhole", "1" + std::string(253, ' ') + "x", 0},
        {"ValueOver255BytesIsCutBeforeReading", "1" + std::string(254, ' ') + "x", 1},
    }),
    [](const ::testing::TestParamInfo<StartValueCase>& info) { return info.param.name; });

TEST(LoadSettingTest, NoFileGivesTheDefaultsReadInOrder) {
  FakeProfile profile;
  FakeCheckBoxes boxes = ClearBoxes();
  Load_Setting(profile, boxes, kPath);
  EXPECT_EQ(boxes.states, (std::array<Check_State, 4>{1, 1, 0, 1}));
  std::vector<std::string> keys;
  for (const FakeProfile::Call& call : profile.calls) {
    EXPECT_EQ(call.op, "read");
    EXPECT_EQ(call.section, "Section");
    EXPECT_EQ(call.path, kPath);
    // 256 bytes hold 255 bytes of text and the closing zero, which is where the limit in the value
    // cases above comes from.
    EXPECT_EQ(call.buffer_size, 256u);
    keys.push_back(call.key);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Start", "Stop", "Beep", "Log"}));
}

TEST(LoadSettingTest, RefusedValueLeavesTheBoxAsItWas) {
  FakeProfile profile;
  profile.values = {{"Start", "abc"}, {"Stop", "7"}, {"Beep", "-2"}, {"Log", "x"}};
  FakeCheckBoxes boxes;
  // Start and Beep begin at 2, which is neither their default nor clear, so a refused value that
  // fell back to the default or to 0 would show there.
  boxes.states = {2, 1, 2, 1};
  Load_Setting(profile, boxes, kPath);
  EXPECT_EQ(boxes.states, (std::array<Check_State, 4>{2, 1, 2, 1}));
}

TEST(LoadSettingTest, FailedReadGivesTheDefaultAndTheOtherKeysStillLoad) {
  FakeProfile profile;
  profile.values = {{"Start", "0"}, {"Stop", "0"}, {"Beep", "2"}, {"Log", "0"}};
  // Stop is stored as 0 but its read fails, so the 1 expected below can come from the default
  // alone.
  profile.failing_keys = {"Stop"};
  FakeCheckBoxes boxes = ClearBoxes();
  Load_Setting(profile, boxes, kPath);
  EXPECT_EQ(boxes.states, (std::array<Check_State, 4>{0, 1, 2, 0}));
}

TEST(SaveSettingTest, WritesEachStateWithABlankInTheSignPositionInOrder) {
  FakeProfile profile;
  FakeCheckBoxes boxes;
  boxes.states = {2, 0, 1, 0};
  Save_Setting(profile, boxes, kPath);
  // Stops the test on a wrong count, since the loop below indexes four calls without checking.
  ASSERT_EQ(profile.calls.size(), 4u);
  const std::array<std::pair<std::string, std::string>, 4> expected = {
      {{"Start", " 2"}, {"Stop", " 0"}, {"Beep", " 1"}, {"Log", " 0"}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(profile.calls[i].op, "write");
    EXPECT_EQ(profile.calls[i].section, "Section");
    EXPECT_EQ(profile.calls[i].key, expected[i].first);
    EXPECT_EQ(profile.calls[i].value, expected[i].second);
    EXPECT_EQ(profile.calls[i].path, kPath);
  }
}

// A key whose write fails (a call that throws, or a write refused) does not stop the following
// keys, and the failed save is told in one line.
struct FailedSaveCase {
  std::string name;
  std::set<std::string> failing_keys;
  std::set<std::string> refused_keys;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
  // of the raw bytes of the struct.
  friend void PrintTo(const FailedSaveCase& c, std::ostream* out) { *out << c.name; }
};

class FailedSaveTest : public testing::TestWithParam<FailedSaveCase> {};

TEST_P(FailedSaveTest, FollowingKeysAreStillWrittenAndTheFailureIsTold) {
  FakeProfile profile;
  profile.failing_keys = GetParam().failing_keys;
  profile.refused_keys = GetParam().refused_keys;
  FakeCheckBoxes boxes;
  boxes.states = {1, 1, 1, 0};
  fakes::FakeDiagnostics diagnostics;
  EXPECT_FALSE(Save_Setting(profile, boxes, kPath, &diagnostics));
  // Comparing the whole map also shows that the failed Stop left no entry behind, while Beep and
  // Log, which come after it, were stored.
  EXPECT_EQ(profile.values,
            (std::map<std::string, std::string>{{"Start", " 1"}, {"Beep", " 1"}, {"Log", " 0"}}));
  EXPECT_EQ(diagnostics.warnings,
            std::vector<std::string>{"the options could not be saved to " + kPath});
}

INSTANTIATE_TEST_SUITE_P(Failures, FailedSaveTest,
                         testing::Values(FailedSaveCase{"CallFails", {"Stop"}, {}},
                                         FailedSaveCase{"WriteRefused", {}, {"Stop"}}),
                         [](const auto& info) { return info.param.name; });

TEST(SaveSettingTest, ASaveThatSucceedsTellsNothing) {
  FakeProfile profile;
  FakeCheckBoxes boxes;
  fakes::FakeDiagnostics diagnostics;
  EXPECT_TRUE(Save_Setting(profile, boxes, kPath, &diagnostics));
  EXPECT_TRUE(diagnostics.warnings.empty());
}

TEST(SaveSettingTest, SavedStatesLoadBackUnchanged) {
  FakeProfile profile;
  FakeCheckBoxes saved;
  // All four states differ from their defaults (1, 1, 0, 1), so a key lost between saving and
  // loading would come back as its default and be noticed.
  saved.states = {2, 0, 1, 2};
  Save_Setting(profile, saved, kPath);
  FakeCheckBoxes loaded = ClearBoxes();
  Load_Setting(profile, loaded, kPath);
  EXPECT_EQ(loaded.states, saved.states);
}

TEST(IniWriteTest, CutsSectionAndKeyTo128CharactersAndPassesValueAndFileWhole) {
  FakeProfile profile;
  std::string key;
  // The limit counts characters, not bytes: 130 of these make 260 bytes, and the 128 that are kept
  // make 256. A cut at 128 bytes would leave just 64 characters.
  for (int i = 0; i < 130; ++i) key += "\xC3\xA9";  // "é", two bytes in UTF-8
  const std::string value(300, 'v');
  const std::string file = "/" + std::string(300, 'f');
  Ini_Write(profile, std::string(200, 'S'), key, value, file);
  ASSERT_EQ(profile.calls.size(), 1u);
  EXPECT_EQ(profile.calls[0].section, std::string(128, 'S'));
  EXPECT_EQ(profile.calls[0].key, key.substr(0, 256));
  EXPECT_EQ(profile.calls[0].value, value);
  EXPECT_EQ(profile.calls[0].path, file);
}

TEST(IniReadTest, FailedReaderGivesTheEmptyText) {
  FakeProfile profile;
  profile.values = {{"Start", "1"}};
  // The key has a value, so the empty text comes from the failure and not from a missing key.
  // Loading treats an empty text as a reason to take the default.
  profile.failing_keys = {"Start"};
  EXPECT_EQ(Ini_Read(profile, "Section", "Start", kPath), "");
}

TEST(SettingsPathTest, IsTolvaneIniInTheProgramFolder) {
  fakes::FakeFolder folder;
  folder.folder = "/opt/tolvane";
  EXPECT_EQ(SettingsPath(folder), "/opt/tolvane/Tolvane.ini");
}

}  // namespace
}  // namespace tolvane::settings
