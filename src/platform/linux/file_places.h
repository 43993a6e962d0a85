// Where this copy keeps Tolvane.ini and Tolvane.csv: beside the program or in the user's folders.
#pragma once

#include <string>
#include <string_view>

#include "platform/linux/program_folder.h"
#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

// What the places are decided from, as the running process finds them (OsPlaceFacts) or as a
// test sets them.
struct PlaceFacts {
  std::string program_folder;   // the folder that holds the executable; empty when unknown
  bool folder_writable = true;  // whether this user may create files in it
  std::string install_bindir;   // the bin folder of the install prefix the build was set up for
  std::string home;             // the user's home folder; empty when unknown
  // The environment's values as they stand, empty when unset.
  std::string xdg_config_home;
  std::string xdg_state_home;
  std::string state_directory;  // STATE_DIRECTORY, which systemd sets for a service
};

// The facts of the running process: /proc/self/exe, the environment, the password database.
PlaceFacts OsPlaceFacts();

// Whether the facts describe an installed copy: one in a folder named "bin" or "sbin" (the bin
// folder of any install prefix, such as /usr/bin, /usr/local/bin or ~/.local/bin), in the
// install prefix's bin folder, in a folder this user cannot write, or in a folder not known.
// Every other copy is portable and keeps its files beside it.
bool IsInstalled(const PlaceFacts& facts);

// The user's folder for configuration: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config; empty when neither is known.
std::string ConfigHome(const PlaceFacts& facts);

// Answers the paths of the program's files. A portable copy asks beside (the program folder,
// read anew each time, as the folder may be renamed while the program runs). An installed copy
// keeps Tolvane.ini in $XDG_CONFIG_HOME/tolvane (default ~/.config/tolvane) and every other file
// (Tolvane.csv) in $XDG_STATE_HOME/tolvane (default ~/.local/state/tolvane); an XDG value that
// is not an absolute path is ignored. An installed copy run as a service with a state directory
// ($STATE_DIRECTORY) keeps both files there. The kind of copy is decided once, at construction.
class FilePlaces final : public ProgramFolder {
 public:
  // beside defaults to the folder of /proc/self/exe.
  explicit FilePlaces(const PlaceFacts& facts);
  FilePlaces(const PlaceFacts& facts, ProgramFolder& beside);

  bool Installed() const { return installed_; }

  // The path of file_name, touching nothing on disk. Empty when an installed copy has no home
  // folder to put it in.
  std::string PathOf(std::string_view file_name);

  // PathOf, after creating an installed copy's folder (and any missing folder above it) with
  // mode 0700 when it is missing, so that the file can be written there. A folder that cannot be
  // created shows as a failure of the write that follows.
  std::string FilePath(std::string_view file_name) override;

 private:
  FilePlaces(const PlaceFacts& facts, ProgramFolder* beside);
  const std::string& FolderFor(std::string_view file_name) const;

  ExeProgramFolder exe_folder_;
  ProgramFolder* beside_;
  bool installed_;
  std::string config_folder_;
  std::string state_folder_;
};

// Creates folder and every missing folder above it, each with mode 0700. True when folder is a
// folder afterwards.
bool MakePrivateFolders(const std::string& folder);

}  // namespace tolvane::platform::linux_os
