/*
 * Takes the edition's language from its text table. English needs nothing; any other language
 * loads Qt's qtbase translation from the system's Qt translations folder.
 */
#include "shell/qt/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "shell/qt/qt_text.h"

namespace kelva {
namespace {

QString EditionLanguage() { return QtText(Tx::QtTranslationLocale); }

bool IsEnglish(const QString& language) { return language == QLatin1String("en"); }

}  // namespace

bool LoadQtTranslation(QCoreApplication* app) {
  const QString language = EditionLanguage();
  if (IsEnglish(language)) return true;
  auto* translator = new QTranslator(app);
  // On failure the translator is deleted and false is returned, leaving Qt's texts in English.
  if (!translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

QString DesktopFileName() {
  const QString language = EditionLanguage();
  // For example, "fr" gives "kelvamqt-fr".
  return IsEnglish(language) ? QStringLiteral("kelvamqt") : QStringLiteral("kelvamqt-") + language;
}

}  // namespace kelva
