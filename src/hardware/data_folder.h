// Which folder is the program's data folder (where e2.rom, RTC.ram, sm.ini,
// logo.bin and the development marker file live): one rule for the window
// program and the headless runner.
//
//   1. the folder named by --data-dir;
//   2. else the program's own folder when it can be written and holds e2.rom
//      or a factory image in share/kelvamqt/ beside the program (a portable
//      copy, or the build folder);
//   3. else the user's data folder (~/.local/share/kelvamqt).
//
// A missing e2.rom of the program's folder or of the user's folder is seeded
// from the factory image; a present one is never touched.
#pragma once

#include <string>

namespace kelva {

enum class DataFolderKind {
  Named,     // by --data-dir
  Portable,  // the program's own folder
  User,      // the user's data folder
};

struct DataFolderChoice {
  std::string path;  // absolute, ends with '/'; empty when it cannot be created
  DataFolderKind kind = DataFolderKind::User;
};

struct DataFolderPlaces {
  bool named = false;       // --data-dir was given
  std::string namedFolder;  // its folder
  std::string programFolder;
  std::string userFolder;
  std::string installedFactoryImage;  // share/kelvamqt/e2.rom of the installation
};

DataFolderChoice ChooseDataFolder(const DataFolderPlaces& places);

// The places of the running program: its folder, ~/.local/share/kelvamqt
// (or $XDG_DATA_HOME/kelvamqt) and the installed factory image.
DataFolderPlaces ProgramDataFolderPlaces(const std::string& programFolder);

// `folder` made absolute and clean, ending with '/', created when missing;
// empty when it cannot be created.
std::string MakeDataFolder(const std::string& folder);

// The user's data folder of the program.
std::string UserDataFolderPath();
// The factory e2.rom installed with the program (share/kelvamqt beside bin).
std::string InstalledFactoryImagePath(const std::string& programFolder);
// The factory e2.rom the build writes beside the built programs.
std::string BuildFactoryImagePath(const std::string& programFolder);
// The folder of the running program, ending with '/'.
std::string RunningProgramFolder();

}  // namespace kelva
