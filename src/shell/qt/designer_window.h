// The panel designer dialog (TForm8) as a Qt view over the toolkit-free
// behaviour in shell/forms/designer_form: the item list, the usage choice,
// the two pages' position fields and the two buttons. Every event goes to the
// toolkit-free handler, then the view shows the designer state again. While
// the dialog is shown, a light poll follows what changes without it (the
// design-mode keys and the mouse on the LCD move the marked item, the Menu key
// ends the move mode): it repaints only when the state's revision or the
// design mode has moved.
//
// The dialog exists from start-up, hidden; closing it only hides it.
#pragma once

#include <QWidget>
#include <cstdint>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kelva {

class QtHost;

class TForm8 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 513;
  static constexpr int kHeight = 500;

  // Runs FormCreate.
  explicit TForm8(QWidget* owner);

  // Shows the designer state now.
  void Refresh();
  // Refreshes when the state or the design mode changed since the last
  // refresh.
  void Poll();

  QListWidget* ListBox1() const { return listBox1_; }
  QGroupBox* RadioGroup1() const { return radioGroup1_; }
  QRadioButton* RadioButton(int choice) const { return radioButtons_[choice]; }
  // n = 1..4.
  QLineEdit* Edit(int n) const { return edits_[n - 1]; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* Button2() const { return button2_; }
  QTimer* PollTimer() const { return pollTimer_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ListBox1Click(int line);
  void RadioGroup1Click(int choice);

  QListWidget* listBox1_;
  QGroupBox* radioGroup1_;
  QButtonGroup* radioChoices_;
  QRadioButton* radioButtons_[4] = {};
  QLineEdit* edits_[4] = {};
  QPushButton* button1_;
  QPushButton* button2_;
  QTimer* pollTimer_;
  uint32_t shownRevision_ = 0;
  int shownDesignMode_ = -1;
};

// Creates the dialog hidden, owned by the main window, and registers it with
// the host so that "Show panel design aid" can show it.
TForm8* CreateDesignerWindow(QtHost& host, QWidget* owner);

}  // namespace kelva
