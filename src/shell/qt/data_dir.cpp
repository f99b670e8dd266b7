/*
 * Bridges the Qt window program to the data-folder rules: it picks the --data-dir option out of
 * the command line, and converts between QString and the local 8-bit std::string the rules take.
 * ResolveDataDir uses the given default when no option names a folder and lets MakeDataFolder
 * create it. ChooseDataDir hands the named folder, the program and user folders and the installed
 * factory image to ChooseDataFolder, and returns its path and kind.
 */
#include "shell/qt/data_dir.h"

namespace kelva {
namespace {

const QString kOption = QStringLiteral("--data-dir");

// The folder named by --data-dir, if any (the last one given wins).
bool NamedDataDir(const QStringList& arguments, QString& folder) {
  bool named = false;
  // Scanning starts at 1 to skip the program name. A bare --data-dir given as the last argument
  // has no value and is skipped.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == kOption && i + 1 < arguments.size()) {
      folder = arguments[++i];
      named = true;
    } else if (argument.startsWith(kOption + QLatin1Char('='))) {
      // Everything after '=' is taken, so "--data-dir=" yields an empty folder.
      folder = argument.mid(kOption.size() + 1);
      named = true;
    }
  }
  return named;
}

std::string Local(const QString& text) { return text.toLocal8Bit().toStdString(); }
QString FromLocal(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

}  // namespace

QString ResolveDataDir(const QStringList& arguments, const QString& defaultFolder) {
  QString folder = defaultFolder;
  // The return value is not needed here, because folder keeps defaultFolder unless an option
  // overwrote it.
  NamedDataDir(arguments, folder);
  return FromLocal(MakeDataFolder(Local(folder)));
}

QtDataFolderChoice ChooseDataDir(const QStringList& arguments, const QString& programFolder, const QString& userFolder,
                                 const QString& factoryImage) {
  DataFolderPlaces places;
  QString named;
  // The named flag tells the rule whether namedFolder counts; with no option, namedFolder is the
  // empty string.
  places.named = NamedDataDir(arguments, named);
  places.namedFolder = Local(named);
  places.programFolder = Local(programFolder);
  places.userFolder = Local(userFolder);
  places.installedFactoryImage = Local(factoryImage);
  const DataFolderChoice choice = ChooseDataFolder(places);
  return {FromLocal(choice.path), choice.kind};
}

QString UserDataFolder() { return FromLocal(UserDataFolderPath()); }

QString InstalledFactoryImage(const QString& programFolder) {
  return FromLocal(InstalledFactoryImagePath(Local(programFolder)));
}

}  // namespace kelva
