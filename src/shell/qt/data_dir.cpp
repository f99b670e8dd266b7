#include "shell/qt/data_dir.h"

#include <QDir>
#include <QFileInfo>

namespace kelva {

QString ResolveDataDir(const QStringList& arguments, const QString& defaultFolder) {
  static const QString kOption = QStringLiteral("--data-dir");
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

}  // namespace kelva
