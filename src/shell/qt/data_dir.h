// The program's data folder (ExeFolder) for the window program: the rule of
// hardware/data_folder.h, the same as the headless runner's, taking its
// places from the command line.
#pragma once

#include <QString>
#include <QStringList>

#include "hardware/data_folder.h"

namespace kelva {

// The folder named by "--data-dir DIR" or "--data-dir=DIR" in the arguments
// (the first argument is the program), else defaultFolder. The folder is
// created when missing; the result is absolute and ends with '/'. Returns an
// empty string when the folder cannot be created.
QString ResolveDataDir(const QStringList& arguments, const QString& defaultFolder);

struct QtDataFolderChoice {
  QString path;  // absolute, ends with '/'; empty when it cannot be created
  DataFolderKind kind = DataFolderKind::User;
};

// The data folder to use (see hardware/data_folder.h).
QtDataFolderChoice ChooseDataDir(const QStringList& arguments, const QString& programFolder, const QString& userFolder,
                                 const QString& factoryImage);

// The user's data folder of the program (~/.local/share/kelvamqt).
QString UserDataFolder();
// The factory e2.rom installed with the program (share/kelvamqt beside bin).
QString InstalledFactoryImage(const QString& programFolder);

}  // namespace kelva
