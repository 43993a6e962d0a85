// FilePlaces: which copy keeps its files beside it and where an installed copy keeps them.
#include "platform/linux/file_places.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "fakes/fake_runtime.h"
#include "fakes/temp_folder.h"

namespace tolvane::linux_test {
namespace {

using platform::linux_os::FilePlaces;
using platform::linux_os::PlaceFacts;

// A normal user's copy in /usr/bin with no XDG variables set.
PlaceFacts InstalledFacts() {
  // Fields left unset keep the defaults of PlaceFacts. The Portable row counts on that: it passes
  // only while folder_writable starts as true.
  PlaceFacts facts;
  // Differs from install_bindir on purpose, so the UsrBin row shows that /usr/bin counts as a bin
  // folder by itself, not because it matches the install prefix.
  facts.program_folder = "/usr/bin";
  facts.install_bindir = "/usr/local/bin";
  facts.home = "/home/ann";
  return facts;
}

PlaceFacts PortableFacts() {
  PlaceFacts facts = InstalledFacts();
  // Inside the user's home but in no bin folder, so only an unwritable or unknown program folder
  // can still turn these facts into an installed copy.
  facts.program_folder = "/home/ann/tools/tolvane";
  return facts;
}

// One row of the table: the facts given to FilePlaces and the answers expected from it. Empty
// settings and log mean that no absolute folder could be found for them.
struct PlaceCase {
  std::string name;
  PlaceFacts facts;
  bool installed;
  std::string settings;  // the path of Tolvane.ini
  std::string log;       // the path of Tolvane.csv
  // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure,
  // where it would otherwise dump the bytes of the struct.
  friend void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }
};

// Takes the facts by value, so change edits a copy. This lets a table row state its one difference
// inside an expression.
template <typename Change>
PlaceFacts With(PlaceFacts facts, Change change) {
  change(facts);
  return facts;
}

// The fallback paths when neither XDG variable is usable: settings and log part ways below home,
// each in a tolvane folder of its own.
const std::string kConfig = "/home/ann/.config/tolvane/Tolvane.ini";
const std::string kState = "/home/ann/.local/state/tolvane/Tolvane.csv";

class FilePlacesTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(FilePlacesTest, AnswersThePathsOfBothFiles) {
  const PlaceCase& c = GetParam();
  fakes::FakeFolder beside;
  // A portable copy's paths come from this object, not from the facts, so both must name the same
  // folder for the expected paths to hold.
  beside.folder = c.facts.program_folder;
  FilePlaces places(c.facts, beside);
  EXPECT_EQ(places.Installed(), c.installed);
  EXPECT_EQ(places.PathOf("Tolvane.ini"), c.settings);
  EXPECT_EQ(places.PathOf("Tolvane.csv"), c.log);
}

// The lambda at the end turns each row's name into part of the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Copies, FilePlacesTest,
    testing::Values(
        PlaceCase{"Portable", PortableFacts(), false, "/home/ann/tools/tolvane/Tolvane.ini",
                  "/home/ann/tools/tolvane/Tolvane.csv"},
        PlaceCase{"PortableIgnoresTheXdgFolders",
                  With(PortableFacts(),
                       [](PlaceFacts& f) {
                         // All three values are absolute and would move an installed copy's files.
                         // Here they must change nothing.
                         f.xdg_config_home = "/x/config";
                         f.xdg_state_home = "/x/state";
                         f.state_directory = "/var/lib/tolvane";
                       }),
                  false, "/home/ann/tools/tolvane/Tolvane.ini",
                  "/home/ann/tools/tolvane/Tolvane.csv"},
        PlaceCase{"UsrBin", InstalledFacts(), true, kConfig, kState},
        PlaceCase{
            "UsrLocalBin",
            With(InstalledFacts(), [](PlaceFacts& f) { f.program_folder = "/usr/local/bin"; }),
            true, kConfig, kState},
        PlaceCase{"UserBinFolder",
                  With(InstalledFacts(),
                       [](PlaceFacts& f) { f.program_folder = "/home/ann/.local/bin"; }),
                  true, kConfig, kState},
        PlaceCase{"Sbin", With(InstalledFacts(), [](PlaceFacts& f) { f.program_folder = "/sbin"; }),
                  true, kConfig, kState},
        PlaceCase{"InstallPrefixBinFolder",
                  With(InstalledFacts(),
                       [](PlaceFacts& f) {
                         // The closing slash is there for the comparison: "/opt/tv/programs/" must
                         // match the program folder "/opt/tv/programs". As the folder isn't called
                         // bin, install_bindir is all that can make this copy an installed one.
                         f.install_bindir = "/opt/tv/programs/";
                         f.program_folder = "/opt/tv/programs";
                       }),
                  true, kConfig, kState},
        PlaceCase{"FolderTheUserCannotWrite",
                  With(PortableFacts(), [](PlaceFacts& f) { f.folder_writable = false; }), true,
                  kConfig, kState},
        PlaceCase{"FolderNotKnown",
                  With(PortableFacts(), [](PlaceFacts& f) { f.program_folder.clear(); }), true,
                  kConfig, kState},
        // root may write every folder, yet never writes into a bin folder.
        PlaceCase{"RootInUsrLocalBin",
                  With(InstalledFacts(),
                       [](PlaceFacts& f) {
                         // folder_writable stays at its default, so the bin folder alone decides.
                         f.program_folder = "/usr/local/bin";
                         f.home = "/root";
                       }),
                  true, "/root/.config/tolvane/Tolvane.ini",
                  "/root/.local/state/tolvane/Tolvane.csv"},
        PlaceCase{"XdgSet",
                  With(InstalledFacts(),
                       [](PlaceFacts& f) {
                         f.xdg_config_home = "/data/conf";
                         // Every closing slash goes before the path is joined: "/data/state//"
                         // gives "/data/state/tolvane/Tolvane.csv".
                         f.xdg_state_home = "/data/state//";
                       }),
                  true, "/data/conf/tolvane/Tolvane.ini", "/data/state/tolvane/Tolvane.csv"},
        PlaceCase{"XdgRelativeIsIgnored",
                  With(InstalledFacts(),
                       [](PlaceFacts& f) {
                         // A relative path would depend on the folder the program was started
                         // from, so both values fall back to the folders below home.
                         f.xdg_config_home = "conf";
                         f.xdg_state_home = "./state";
                       }),
                  true, kConfig, kState},
        PlaceCase{"XdgEmptyIsIgnored",
                  With(InstalledFacts(),
                       [](PlaceFacts& f) {
                         f.xdg_config_home = "";
                         f.xdg_state_home = "";
                       }),
                  true, kConfig, kState},
        PlaceCase{"NoHomeFolder", With(InstalledFacts(), [](PlaceFacts& f) { f.home.clear(); }),
                  true, "", ""},
        PlaceCase{"NoHomeFolderButXdgSet",
                  With(InstalledFacts(),
                       [](PlaceFacts& f) {
                         // A relative home gives no usable folder, but with both XDG folders
                         // absolute neither path needs it.
                         f.home = "relative/home";
                         f.xdg_config_home = "/c";
                         f.xdg_state_home = "/s";
                       }),
                  true, "/c/tolvane/Tolvane.ini", "/s/tolvane/Tolvane.csv"},
        PlaceCase{"HomeIsTheTopFolder", With(InstalledFacts(), [](PlaceFacts& f) { f.home = "/"; }),
                  true, "/.config/tolvane/Tolvane.ini", "/.local/state/tolvane/Tolvane.csv"},
        PlaceCase{"ServiceStateDirectory",
                  With(InstalledFacts(),
                       [](PlaceFacts& f) {
                         // The value may be a list parted by colons, as systemd passes it, and the
                         // first entry wins. It takes both files, goes before xdg_config_home, and
                         // gets no further tolvane folder added.
                         f.state_directory = "/var/lib/tolvane:/var/x";
                         f.xdg_config_home = "/data/conf";
                       }),
                  true, "/var/lib/tolvane/Tolvane.ini", "/var/lib/tolvane/Tolvane.csv"}),
    [](const auto& info) { return info.param.name; });

mode_t Mode(const std::filesystem::path& path) {
  // Zeroed, so that a failed stat yields mode 0 next to the reported failure, not leftover stack
  // bytes.
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  // Drops the file type bits and keeps the permissions with setuid, setgid and sticky, so a stray
  // special bit fails the comparison too.
  return info.st_mode & 07777;
}

TEST(FilePlacesFoldersTest, AnInstalledCopyCreatesItsMissingFoldersPrivate) {
  fakes::TempFolder dir;
  PlaceFacts facts = InstalledFacts();
  // Home moves into the temporary folder because FilePath creates real folders on disk.
  facts.home = dir.Path().string();
  fakes::FakeFolder beside;
  FilePlaces places(facts, beside);

  // Checked before PathOf as well as after it, so the second check can only fail through PathOf.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / ".config"));  // PathOf touches nothing
  EXPECT_EQ(places.PathOf("Tolvane.ini"), dir.File(".config/tolvane/Tolvane.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / ".config"));

  // The same path as PathOf gives, but this call also creates the folders leading to it.
  EXPECT_EQ(places.FilePath("Tolvane.ini"), dir.File(".config/tolvane/Tolvane.ini"));
  EXPECT_EQ(places.FilePath("Tolvane.csv"), dir.File(".local/state/tolvane/Tolvane.csv"));
  for (const char* folder : {".config", ".config/tolvane", ".local", ".local/state/tolvane"}) {
    // Parents created on the way must be private as well. Folders made with the common 0755 would
    // fail here.
    EXPECT_EQ(Mode(dir.Path() / folder), 0700u) << folder;
  }
}

TEST(FilePlacesFoldersTest, AnExistingFolderIsLeftAsItIs) {
  fakes::TempFolder dir;
  std::filesystem::create_directories(dir.Path() / "tolvane");
  // chmod is not subject to the umask, so the mode is exactly 0750. It differs from the 0700 of a
  // new folder, which would reveal any tightening.
  chmod((dir.Path() / "tolvane").c_str(), 0750);
  EXPECT_TRUE(platform::linux_os::MakePrivateFolders(dir.File("tolvane")));
  EXPECT_EQ(Mode(dir.Path() / "tolvane"), 0750u);
}

TEST(FilePlacesFoldersTest, AFileInTheWayIsAFailure) {
  fakes::TempFolder dir;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // calls below.
  std::ofstream(dir.File("tolvane")) << "x";
  // Finding something at the path is not enough for success: it has to be a folder. The next call
  // meets the same file as a parent, where nothing can be created below it.
  EXPECT_FALSE(platform::linux_os::MakePrivateFolders(dir.File("tolvane")));
  EXPECT_FALSE(platform::linux_os::MakePrivateFolders(dir.File("tolvane/below")));
}

TEST(FilePlacesFoldersTest, APortableCopyCreatesNothing) {
  fakes::TempFolder dir;
  PlaceFacts facts = PortableFacts();
  // Folders created by mistake below home would land in the temporary folder, where the last check
  // sees them.
  facts.home = dir.Path().string();
  fakes::FakeFolder beside;
  FilePlaces places(facts, beside);
  // beside keeps the folder it was built with, so this answer shows that the path comes from
  // beside and not from facts.program_folder.
  EXPECT_EQ(places.FilePath("Tolvane.csv"), "/opt/tolvane/Tolvane.csv");
  EXPECT_TRUE(dir.Entries().empty());
}

// The facts of the running test program, which lives in a build folder: a portable copy, with
// the environment's values as they stand.
TEST(OsPlaceFactsTest, ReadsTheProgramFolderAndTheEnvironment) {
  // Relative on purpose: OsPlaceFacts must hand the value over unchanged, as ignoring relative
  // paths is left to FilePlaces.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("XDG_STATE_HOME", "/state/here", 1);
  const PlaceFacts facts = platform::linux_os::OsPlaceFacts();
  // The facts are already taken, so the variables can go before the checks and don't reach later
  // tests in this process.
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(facts.program_folder,
            std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
  EXPECT_EQ(facts.xdg_config_home, "relative");
  EXPECT_EQ(facts.xdg_state_home, "/state/here");
  // The folder depends on who runs the tests, so only its presence can be checked.
  EXPECT_FALSE(facts.home.empty());
  // Holds only while the test program runs from a writable folder that is not a bin folder.
  EXPECT_FALSE(platform::linux_os::IsInstalled(facts));
}

}  // namespace
}  // namespace tolvane::linux_test
