// KelvaMQT: the instrument simulator and panel designer with its Qt windows.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

#include "hardware/host_port.h"
#include "instrument/core/firmware.h"
#include "shell/qt/app_icon.h"
#include "shell/qt/qt_translation.h"
#include "shell/qt/data_dir.h"
#include "shell/qt/flight_windows.h"
#include "shell/qt/logbook_window.h"
#include "shell/qt/main_window.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/sensor_windows.h"
#include "shell/qt/stop_signals.h"
#include "shell/forms/desktop.h"
#include "shell/forms/main_form.h"
#include "shell/forms/main_menu.h"

namespace {

// The panel file named on the command line (the file manager's "open with"),
// or "": the first argument that is not an option or an option's value.
QString PanelFileArgument(const QStringList& arguments) {
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--data-dir")) {
      ++i;
      continue;
    }
    if (argument.startsWith(QLatin1Char('-'))) continue;
    return QDir::current().absoluteFilePath(argument);
  }
  return QString();
}

// Switches the instrument on and loads the panel file once its start-up is
// over (the start-up reads the stored settings).
void OpenPanelFile(QObject* owner, const QString& path) {
  QTimer::singleShot(0, owner, [] { kelva::Button1Click(); });
  auto* waitForStart = new QTimer(owner);
  waitForStart->setInterval(100);
  QObject::connect(waitForStart, &QTimer::timeout, owner, [waitForStart, path] {
    if (kelva::MainForm.Closed) {
      waitForStart->stop();
      return;
    }
    if (!kelva::Core.MainLoopRunning) return;
    waitForStart->stop();
    kelva::LoadPanelFromFile(path.toStdString());
  });
  waitForStart->start();
}

}  // namespace

int main(int argc, char* argv[]) {
  // From here on, kill, Ctrl+C and logout end the program through the close
  // sequence (acted on once the event loop runs).
  kelva::InstallStopSignals();
  // Whole device pixels per LCD pixel on HiDPI screens: the LCD stays crisp.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  QApplication app(argc, argv);
  // The application title names the program (message boxes, task bar) without
  // being appended to every window caption.
  QApplication::setApplicationName(kelva::QtText(kelva::Tx::ApplicationTitle));
  QApplication::setWindowIcon(kelva::AppIcon());
  // The desktop entry's name, so that the window matches its menu entry.
  QGuiApplication::setDesktopFileName(kelva::DesktopFileName());
  if (!kelva::LoadQtTranslation(&app))
    std::fprintf(stderr, "kelvamqt: Qt's own French texts are not installed (package qt6-translations-l10n)\n");

  const QString programFolder = QApplication::applicationDirPath();
  const kelva::QtDataFolderChoice choice =
      kelva::ChooseDataDir(QApplication::arguments(), programFolder, kelva::UserDataFolder(),
                           kelva::InstalledFactoryImage(programFolder));
  const QString dataDir = choice.path;
  if (dataDir.isEmpty()) {
    std::fprintf(stderr, "kelvamqt: cannot create the data folder\n");
    return 1;
  }

  kelva::QtHost host(dataDir);
  kelva::SetHost(&host);
  host.UseSerialDevices(true);
  kelva::TForm1 form1(host);
  kelva::StopSignalNotifier stopSignals([&form1](int) { kelva::CloseForStopSignal(&form1); });
  form1.FormCreate();
  // The sensor windows, hidden until the Simulate menu shows them; created
  // after FormCreate so that they start with the slider positions of sm.ini.
  kelva::CreateSensorWindows(host, &form1);
  kelva::Desktop.DataFolderNote = std::string(kelva::Text(choice.kind == kelva::DataFolderKind::Portable
                                                              ? kelva::Tx::AboutPortable
                                                              : choice.kind == kelva::DataFolderKind::Named
                                                                    ? kelva::Tx::AboutNamed
                                                                    : kelva::Tx::AboutUser));
  kelva::CreateFlightWindows(host, &form1);
  kelva::CreateFlightLogWindow(host, &form1);
  form1.RestorePlaces();
  int result = 0;
  // A stop during the start-up messages has closed the program already.
  if (!kelva::MainForm.Closed) {
    form1.show();
    const QString panelFile = PanelFileArgument(QApplication::arguments());
    if (!panelFile.isEmpty()) OpenPanelFile(&form1, panelFile);
    result = QApplication::exec();
  }
  kelva::SetHost(nullptr);
  return result;
}
