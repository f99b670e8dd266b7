#include "shell/qt/data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kelva {
namespace {

const QString kOption = QStringLiteral("--data-dir");
const QString kImageName = QStringLiteral("e2.rom");

bool NamesDataDir(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i)
    if ((arguments[i] == kOption && i + 1 < arguments.size()) || arguments[i].startsWith(kOption + QLatin1Char('=')))
      return true;
  return false;
}

// Copies `from` to `to` whole or not at all.
bool CopyWhole(const QString& from, const QString& to) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = source.readAll();
  if (source.error() != QFileDevice::NoError) return false;
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) return false;
  if (target.write(data) != data.size()) {
    target.cancelWriting();
    return false;
  }
  return target.commit();
}

}  // namespace

QString ResolveDataDir(const QStringList& arguments, const QString& defaultFolder) {
  QString folder = defaultFolder;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == kOption && i + 1 < arguments.size()) {
      folder = arguments[++i];
    } else if (argument.startsWith(kOption + QLatin1Char('='))) {
      folder = argument.mid(kOption.size() + 1);
    }
  }
  if (folder.isEmpty()) folder = QStringLiteral(".");
  QDir dir(folder);
  if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) return QString();
  QString path = QDir::cleanPath(dir.absolutePath());
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

DataFolderChoice ChooseDataDir(const QStringList& arguments, const QString& programFolder, const QString& userFolder,
                               const QString& factoryImage) {
  DataFolderChoice choice;
  if (NamesDataDir(arguments)) {
    choice.kind = DataFolderKind::Named;
    choice.path = ResolveDataDir(arguments, QString());
    return choice;
  }
  const QDir program(programFolder);
  const QString programImage = program.filePath(kImageName);
  const QFileInfo programInfo(programFolder);
  if (QFileInfo::exists(programImage) && programInfo.isDir() && programInfo.isWritable()) {
    choice.kind = DataFolderKind::Portable;
    choice.path = ResolveDataDir({}, programFolder);
    return choice;
  }
  choice.kind = DataFolderKind::User;
  choice.path = ResolveDataDir({}, userFolder);
  if (choice.path.isEmpty()) return choice;
  const QString image = choice.path + kImageName;
  if (!QFileInfo::exists(image)) {
    // Without a factory image the instrument starts as it does with a
    // missing e2.rom.
    if (!CopyWhole(factoryImage, image)) CopyWhole(programImage, image);
  }
  return choice;
}

QString UserDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kelvamqt");
}

QString InstalledFactoryImage(const QString& programFolder) {
  return QDir::cleanPath(programFolder + QStringLiteral("/../share/kelvamqt/") + kImageName);
}

}  // namespace kelva
