/*
 * Builds the port selection dialog as a fixed-size modal window: eight radio buttons in two
 * columns of four, with OK and Cancel beside them. Every click is passed on to the toolkit-free
 * handlers (Form6RadioButtonClick, Form6BitBtn1Click, Form6BitBtn2Click). Refresh then reads
 * PortChoice.Checked and ComPortDevice back, so the buttons always show the shared state rather
 * than just the last click. The dialog refreshes each time it is shown, and it routes Escape and
 * the close box through the Cancel handler.
 */
#include "shell/qt/port_dialog.h"

#include <QPushButton>
#include <QRadioButton>

#include "shell/forms/comm_port.h"
#include "shell/forms/port_dialog.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/qt_text.h"

namespace kelva {
namespace {

struct RadioPlace {
  int left;
  int top;
};
// Tags 1..4 sit in the left column at x=16 and tags 5..8 in the right column at x=96, 24 px apart;
// the array index is tag - 1.
constexpr RadioPlace kRadioPlaces[8] = {{16, 16}, {16, 40}, {16, 64}, {16, 88},
                                        {96, 16}, {96, 40}, {96, 64}, {96, 88}};
constexpr int kRadioWidth = 73;
constexpr int kRadioHeight = 17;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

}  // namespace

TForm6::TForm6(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      bitBtn1_(new QPushButton(QtText(Tx::ButtonOk), this)),
      bitBtn2_(new QPushButton(QtText(Tx::ButtonCancel), this)) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QtText(Tx::PortDialogCaption));
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);
  for (int tag = 1; tag <= 8; ++tag) {
    auto* radio = new QRadioButton(QtText(Tx::PortDialogComPrefix) + QString::number(tag), this);
    radio->setObjectName(QStringLiteral("RadioButton%1").arg(tag));
    radio->setGeometry(kRadioPlaces[tag - 1].left, kRadioPlaces[tag - 1].top, kRadioWidth, kRadioHeight);
    // The tag is captured by value, so each button reports its own number 1..8 to the handler.
    connect(radio, &QRadioButton::clicked, this, [this, tag] {
      Form6RadioButtonClick(tag);
      Refresh();
    });
    radioButtons_[tag - 1] = radio;
  }
  bitBtn2_->setObjectName(QStringLiteral("BitBtn2"));
  bitBtn2_->setGeometry(176, 48, kButtonWidth, kButtonHeight);
  bitBtn1_->setObjectName(QStringLiteral("BitBtn1"));
  bitBtn1_->setGeometry(176, 80, kButtonWidth, kButtonHeight);
  // As the default button, OK is pressed by Enter anywhere in the dialog.
  bitBtn1_->setDefault(true);
  connect(bitBtn1_, &QPushButton::clicked, this, [] { Form6BitBtn1Click(); });
  connect(bitBtn2_, &QPushButton::clicked, this, [] { Form6BitBtn2Click(); });
}

// A tag outside 1..8, such as 0 or 9, gives nullptr instead of reading past the array.
QRadioButton* TForm6::RadioButton(int tag) const { return tag >= 1 && tag <= 8 ? radioButtons_[tag - 1] : nullptr; }

void TForm6::Refresh() {
  for (int tag = 1; tag <= 8; ++tag) {
    QRadioButton* radio = radioButtons_[tag - 1];
    // The device path is asked for again on every refresh, so the tooltips follow ComPortDevice.
    radio->setToolTip(QString::fromStdString(ComPortDevice(tag)));
    // Exclusive buttons: checking one unchecks the others.
    if (PortChoice.Checked == tag) radio->setChecked(true);
  }
}

void TForm6::showEvent(QShowEvent* event) {
  // Refreshing before the base show lets the dialog appear with the current state already in
  // place.
  Refresh();
  QDialog::showEvent(event);
}

void TForm6::reject() {
  // Escape and the window's close box act as Cancel.
  Form6BitBtn2Click();
  // The Cancel handler runs first, then the base closes the dialog with the Rejected result.
  QDialog::reject();
}

// Once registered, the host can reach the dialog as HostWindow::PortDialog through ShowWindow,
// ShowModal and HideWindow.
TForm6* CreatePortDialog(QtHost& host, QWidget* owner) {
  auto* form6 = new TForm6(owner);
  host.RegisterWindow(HostWindow::PortDialog, form6);
  return form6;
}

}  // namespace kelva
