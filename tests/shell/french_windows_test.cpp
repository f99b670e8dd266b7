// The French edition's windows (this test links the French text table): the
// menus and captions are French, and every caption, label and button text
// fits its control, however the translation's length came out.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QtTest>

#include "shell/qt/flight_windows.h"
#include "shell/qt/main_window.h"
#include "shell/qt/qt_translation.h"
#include "shell/qt/sensor_windows.h"
#include "shell_test_support.h"
// moc cannot follow the text table's generated enum; the compiler reads it.
#ifndef Q_MOC_RUN
#include "shell/qt/qt_text.h"
#endif

using namespace kelva;

namespace {

// This program is linked with the French table: Text gives the French texts.
QString French(Tx id) { return QtText(id); }

// The width a control's text needs: the accelerator's '&' takes no room.
int TextWidth(const QWidget* widget, QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return widget->fontMetrics().horizontalAdvance(text.trimmed());
}

}  // namespace

class FrenchWindowsTest : public QObject, public testing::ShellRun {
  Q_OBJECT

 private slots:
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  void mainWindowSpeaksFrench() {
    CreateMainWindow();
    ShowMainWindow();
    QVERIFY(form_->windowTitle().startsWith(French(Tx::MainCaption)));
    QCOMPARE(French(Tx::MainCaption).size(), 44);
    QStringList titles;
    for (QAction* action : form_->menuBar()->actions()) titles << action->text();
    QVERIFY2(titles.contains(French(Tx::MenuFile)), qPrintable(titles.join(QLatin1Char(','))));
    QVERIFY2(titles.contains(French(Tx::MenuSimulate)), qPrintable(titles.join(QLatin1Char(','))));
    QVERIFY(!titles.contains(QStringLiteral("&File")));
    QCOMPARE(French(Tx::MenuFile), QStringLiteral("&Fich"));
  }

  // Qt's own texts (file dialogs, message box buttons) are French too.
  void qtsOwnDialogTextsAreFrench() {
    QVERIFY2(LoadQtTranslation(QCoreApplication::instance()), "qtbase_fr.qm (qt6-translations-l10n) is missing");
    QCOMPARE(DesktopFileName(), QStringLiteral("kelvamqt-fr"));
    struct Case {
      QDialogButtonBox::StandardButton button;
      const char* french;
    };
    const Case cases[] = {{QDialogButtonBox::Cancel, "Annuler"},
                          {QDialogButtonBox::Yes, "Oui"},
                          {QDialogButtonBox::No, "Non"},
                          {QDialogButtonBox::Close, "Fermer"}};
    QDialogButtonBox box;
    for (const Case& c : cases) {
      box.setStandardButtons(c.button);
      // The access key's '&' is shown where the platform uses them.
      QCOMPARE(box.button(c.button)->text().remove(QLatin1Char('&')), QString::fromUtf8(c.french));
    }
    // The file dialog the program opens (Qt's own, as on a desktop without
    // a platform dialog).
    QFileDialog dialog(nullptr, French(Tx::PanelFileLoadTitle), QDir::homePath(), QStringLiteral("*.pcf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* fileNameLabel = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(fileNameLabel && lookIn);
    QVERIFY2(!fileNameLabel->text().contains(QStringLiteral("name"), Qt::CaseInsensitive),
             qPrintable(fileNameLabel->text()));
    QVERIFY2(lookIn->text().contains(QStringLiteral("Voir dans")) || lookIn->text().contains(QStringLiteral("dans")),
             qPrintable(lookIn->text()));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
  }

  // The engine data unit's values fit beside their sliders at every position,
  // in the units of the French edition ("tr/min").
  void engineUnitValuesFitAtEveryPosition() {
    CreateMainWindow();
    SensorWindows windows = CreateSensorWindows(*host_, form_.get());
    windows.form3->show();
    QVERIFY(QTest::qWaitForWindowExposed(windows.form3));
    QStringList clipped;
    for (int n = 1; n <= TForm3::kSliderCount; ++n) {
      QScrollBar* bar = windows.form3->ScrollBar(n);
      QLabel* value = windows.form3->ValueLabel(n);
      for (int position = bar->minimum(); position <= bar->maximum(); position += qMax(1, bar->maximum() / 300)) {
        bar->setValue(position);
        if (TextWidth(value, value->text()) > value->contentsRect().width())
          clipped << QStringLiteral("ScrollBar%1 at %2: %3").arg(n).arg(position).arg(value->text());
      }
    }
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.mid(0, 10).join(QLatin1Char('\n'))));
  }

  // Every window the program makes, shown once: no text runs past its control.
  void everyTextFitsItsControl() {
    CreateMainWindow();
    CreateSensorWindows(*host_, form_.get());
    CreateFlightWindows(*host_, form_.get());
    ShowMainWindow();
    QStringList overflowing;
    QStringList windowNames;
    int checked = 0;
    QList<QWidget*> windows{form_.get()};
    for (QWidget* child : form_->findChildren<QWidget*>())
      if (child->isWindow()) windows << child;
    for (QWidget* window : windows) {
      window->show();
      // Texts set while the window was hidden (the status fields) are laid
      // out before they are measured.
      QCoreApplication::processEvents();
      for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->layout()) widget->layout()->activate();
      if (window->layout()) window->layout()->activate();
      QCoreApplication::processEvents();
      windowNames << window->objectName();
      for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->wordWrap() || label->text().isEmpty() || !label->isVisible()) continue;
        // The status bar's message line takes what room is left, in every
        // edition: it is cut at the window's edge by design.
        if (label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) continue;
        ++checked;
        if (TextWidth(label, label->text()) > label->contentsRect().width())
          overflowing << window->objectName() + QLatin1Char('.') + label->objectName() + QStringLiteral(": ") + label->text();
      }
      for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisible()) continue;
        // Check boxes and radio buttons carry their indicator left of the text.
        ++checked;
        const int room = button->inherits("QPushButton") ? button->width() : button->width() - 16;
        if (TextWidth(button, button->text()) > room)
          overflowing << window->objectName() + QLatin1Char('.') + button->objectName() + QStringLiteral(": ") + button->text();
      }
      for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (TextWidth(group, group->title()) > group->width())
          overflowing << window->objectName() + QLatin1Char('.') + group->objectName() + QStringLiteral(": ") + group->title();
      }
      if (window != form_.get()) window->hide();
    }
    // The sensor windows, the designer, the port dialog and the update window
    // were all looked at.
    for (const char* name : {"Form3", "Form4", "Form5", "Form6", "Form7", "Form8"})
      QVERIFY2(windowNames.contains(QLatin1String(name)), qPrintable(windowNames.join(QLatin1Char(','))));
    QVERIFY2(checked > 40, qPrintable(QString::number(checked)));
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(FrenchWindowsTest)
#include "french_windows_test.moc"
