// The communications port selection dialog (TForm6): eight radio buttons
// "COM1".."COM8", each with its device path as tooltip, and OK and Cancel.
// Its behaviour lives in shell/forms/port_dialog; the dialog shows the
// checked button of that state whenever it opens.
#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace kelva {

class QtHost;

class TForm6 : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 266;
  static constexpr int kClientHeight = 122;

  explicit TForm6(QWidget* owner);

  QRadioButton* RadioButton(int tag) const;  // tag 1..8
  QPushButton* BitBtn1() const { return bitBtn1_; }
  QPushButton* BitBtn2() const { return bitBtn2_; }
  // The checked button and the tooltips from the current state.
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  QRadioButton* radioButtons_[8] = {};
  QPushButton* bitBtn1_;
  QPushButton* bitBtn2_;
};

// Creates the hidden dialog and registers it with the host.
TForm6* CreatePortDialog(QtHost& host, QWidget* owner);

}  // namespace kelva
