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

}  // namespace kelva
