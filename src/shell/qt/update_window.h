// The firmware update window (TForm7): the memo PM with the instructions and
// the update's progress lines, the progress bar Gauge1, "Update now"
// (Button1) and "Full program" (Button2). What it shows is kept by the
// updater (Updater); the host forwards each change here, and showing the
// window takes the whole state over.
#pragma once

#include <QWidget>
#include <string_view>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kelva {

class QtHost;

class TForm7 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 335;
  static constexpr int kClientHeight = 348;

  explicit TForm7(QWidget* owner);

  void MemoClear();
  void MemoLine(std::string_view text);
  void Progress(uint32_t value, uint32_t max);
  void SetControlEnabled(std::string_view control, bool enabled);
  void SetControlVisible(std::string_view control, bool visible);

  QPlainTextEdit* PM() const { return pm_; }
  QProgressBar* Gauge1() const { return gauge1_; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* Button2() const { return button2_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape closes the window, as its close button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* Button(std::string_view control) const;
  void TakeState();

  QPlainTextEdit* pm_;
  QProgressBar* gauge1_;
  QPushButton* button1_;
  QPushButton* button2_;
};

// Creates the window hidden and registers it with the host.
TForm7* CreateUpdateWindow(QtHost& host, QWidget* owner);

}  // namespace kelva
