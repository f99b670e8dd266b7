// Qt's own texts (file dialogs, message box buttons, key names) in the
// language of the program's edition.
#pragma once

#include <QString>

class QCoreApplication;

namespace kelva {

// Installs Qt's translation for the edition's language from the Qt
// translations installed with the system (Debian: qt6-translations-l10n).
// True when the edition needs none or it was installed.
bool LoadQtTranslation(QCoreApplication* app);

// The desktop entry of the edition ("kelvamqt", "kelvamqt-fr").
QString DesktopFileName();

}  // namespace kelva
