/*
 * Builds the transfers' status window as a fixed-size tool window holding one read-only memo,
 * which Clear empties and AppendLine extends by one line at the end.
 */
#include "shell/qt/status_window.h"

#include <QPlainTextEdit>

#include "shell/qt/qt_text.h"

namespace kelva {

TForm2::TForm2(QWidget* owner) : QWidget(owner, Qt::Tool), memo1_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QtText(Tx::StatusCaption));
  setFixedSize(kClientWidth, kClientHeight);
  memo1_->setObjectName(QStringLiteral("Memo1"));
  memo1_->setReadOnly(true);
  // Read-only, but the lines can be selected and copied.
  memo1_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The memo keeps an 8-pixel margin at the top left of the fixed client area.
  memo1_->setGeometry(8, 8, 321, 257);
}

void TForm2::Clear() { memo1_->clear(); }

void TForm2::AppendLine(const QString& line) { memo1_->appendPlainText(line); }

}  // namespace kelva
