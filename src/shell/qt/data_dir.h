// The program's data folder (ExeFolder): where e2.rom, RTC.ram, sm.ini,
// logo.bin and the development marker file live.
#pragma once

#include <QString>
#include <QStringList>

namespace kelva {

// The folder named by "--data-dir DIR" or "--data-dir=DIR" in the arguments
// (the first argument is the program), else defaultFolder. The folder is
// created when missing; the result is absolute and ends with '/'. Returns an
// empty string when the folder cannot be created.
QString ResolveDataDir(const QStringList& arguments, const QString& defaultFolder);

// How the data folder was chosen.
enum class DataFolderKind {
  Named,     // by --data-dir
  Portable,  // the program's own folder: it holds e2.rom and is writable
  User,      // the user's data folder
};

struct DataFolderChoice {
  QString path;  // absolute, ends with '/'; empty when it cannot be created
  DataFolderKind kind = DataFolderKind::User;
};

// The data folder to use: the one named by --data-dir; else the program
// folder when it holds e2.rom and can be written (a portable copy, a build
// tree); else userFolder, created when missing and, when it holds no e2.rom
// yet, given a copy of factoryImage (or of the program folder's e2.rom).
DataFolderChoice ChooseDataDir(const QStringList& arguments, const QString& programFolder, const QString& userFolder,
                               const QString& factoryImage);

// The user's data folder of the program (~/.local/share/kelvamqt).
QString UserDataFolder();
// The factory e2.rom installed with the program (share/kelvamqt beside bin).
QString InstalledFactoryImage(const QString& programFolder);

}  // namespace kelva
