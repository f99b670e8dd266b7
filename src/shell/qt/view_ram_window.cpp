#include "shell/qt/view_ram_window.h"

#include <QLineEdit>
#include <QPushButton>

#include "devtools/view_ram.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/qt_text.h"

namespace kelva {

TForm9::TForm9(QWidget* owner)
    : QWidget(owner, Qt::Tool),
      button1_(new QPushButton(QtText(Tx::ViewRamButton1), this)),
      edit1_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("Form9"));
  setWindowTitle(QtText(Tx::ViewRamCaption));
  setFixedSize(kClientWidth, kClientHeight);
  button1_->setObjectName(QStringLiteral("Button1"));
  button1_->setGeometry(24, 24, 75, 25);
  edit1_->setObjectName(QStringLiteral("Edit1"));
  edit1_->setGeometry(120, 26, 121, 21);
  edit1_->setText(ToQString(ViewRam.Edit1));
  // Queued: the request waits for its reply while the program pumps, which
  // is better done from the event loop than from inside the click.
  connect(button1_, &QPushButton::clicked, this, [] { Form9Button1Click(); }, Qt::QueuedConnection);
  connect(edit1_, &QLineEdit::textEdited, this, [](const QString& text) { Form9Edit1Edited(FromQString(text)); });
}

TForm9* CreateViewRamWindow(QtHost& host, QWidget* owner) {
  auto* form9 = new TForm9(owner);
  host.RegisterWindow(HostWindow::RamViewer, form9);
  return form9;
}

}  // namespace kelva
