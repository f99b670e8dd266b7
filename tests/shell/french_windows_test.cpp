// The French edition's windows (this test links the French text table): the
// menus and captions are French, and every caption, label and button text
// fits its control, however the translation's length came out.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QtTest>

#include "shell/qt/flight_windows.h"
#include "shell/qt/main_window.h"
#include "shell/qt/sensor_windows.h"
#include "shell_test_support.h"
#include "text/french_table.h"

using namespace kelva;

namespace {

QString French(Tx id) { return ToQString(kFrenchTable[static_cast<std::size_t>(id)].text); }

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
  }

  // Every window the program makes, shown once: no text runs past its control.
  void everyTextFitsItsControl() {
    CreateMainWindow();
    CreateSensorWindows(*host_, form_.get());
    CreateFlightWindows(*host_, form_.get());
    ShowMainWindow();
    QStringList overflowing;
    QList<QWidget*> windows{form_.get()};
    for (QWidget* child : form_->findChildren<QWidget*>())
      if (child->isWindow()) windows << child;
    for (QWidget* window : windows) {
      window->show();
      QCoreApplication::processEvents();
      for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->wordWrap() || label->text().isEmpty() || !label->isVisible()) continue;
        if (TextWidth(label, label->text()) > label->contentsRect().width())
          overflowing << window->objectName() + QLatin1Char('.') + label->objectName() + QStringLiteral(": ") + label->text();
      }
      for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisible()) continue;
        // Check boxes and radio buttons carry their indicator left of the text.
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
    QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QLatin1Char('\n'))));
  }
};

QTEST_MAIN(FrenchWindowsTest)
#include "french_windows_test.moc"
