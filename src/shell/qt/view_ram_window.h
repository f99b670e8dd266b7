// The View RAM window (TForm9) of the Development menu: Button1 reads one
// byte of the connected instrument's RAM, Edit1 shows it. Its behaviour lives
// in devtools/view_ram; the host puts new Edit1 text in through
// EditTextChanged.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace kelva {

class QtHost;

class TForm9 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 319;
  static constexpr int kClientHeight = 237;

  explicit TForm9(QWidget* owner);

  QPushButton* Button1() const { return button1_; }
  QLineEdit* Edit1() const { return edit1_; }

 private:
  QPushButton* button1_;
  QLineEdit* edit1_;
};

// Creates the hidden window and registers it with the host.
TForm9* CreateViewRamWindow(QtHost& host, QWidget* owner);

}  // namespace kelva
