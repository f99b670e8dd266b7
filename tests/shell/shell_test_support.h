// What the window tests share: the Qt host with message boxes recorded, and a
// run of the program in a data folder of its own, started as main() starts it.
#pragma once

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/host_port.h"
#include "shell/forms/program_reset.h"
#include "shell/qt/main_window.h"
#include "shell/qt/qt_host.h"

namespace kelva::testing {

// The Qt host with message boxes recorded instead of shown, so that no case
// waits for a user.
class RecordingHost : public QtHost {
 public:
  using QtHost::QtHost;
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  // File dialogs answer `dialogAnswer` at once; empty: cancelled.
  bool AskSaveFileName(const FileDialogRequest&, std::string& chosen) override {
    chosen = dialogAnswer;
    return !chosen.empty();
  }
  bool AskOpenFileName(const FileDialogRequest& request, std::string& chosen) override {
    return AskSaveFileName(request, chosen);
  }
  std::vector<std::string> messages;
  std::string dialogAnswer;
};

// One program run per test case. A test class derives from QObject first and
// from this second, and calls InitRun() from its init() slot and CleanupRun()
// from its cleanup() slot.
class ShellRun {
 protected:
  // A fresh program state and an empty data folder.
  void InitRun() {
    ResetProgramState();
    dataDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dataDir_->isValid());
  }

  // Ends the run and removes its data folder.
  void CleanupRun() {
    EndRun();
    dataDir_.reset();
  }

  // Puts a file into the data folder before the program starts.
  void WriteDataFile(const QString& name, const QByteArray& contents) {
    QFile file(dataDir_->filePath(name));
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
    file.write(contents);
  }

  // The host and the main window on the data folder, with FormCreate run as
  // main() does; the window is not shown yet.
  void CreateMainWindow() {
    host_ = std::make_unique<RecordingHost>(dataDir_->path() + QLatin1Char('/'));
    SetHost(host_.get());
    form_ = std::make_unique<TForm1>(*host_);
    form_->FormCreate();
  }

  void ShowMainWindow() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  // Ends the program (window first, then the host); the data folder stays for
  // a next run.
  void EndRun() {
    form_.reset();
    SetHost(nullptr);
    host_.reset();
  }

  // Chooses an entry of the main window's menus by its handler's name.
  void TriggerMenu(const QString& handler) {
    auto* action = form_->findChild<QAction*>(handler);
    QVERIFY2(action, qPrintable(handler));
    action->trigger();
  }

  std::unique_ptr<QTemporaryDir> dataDir_;
  std::unique_ptr<RecordingHost> host_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace kelva::testing
