/*
 * Builds a read-only dialog with an 8-row table. Each row index is a bezel key tag: column 0 holds
 * the key's name from kBezelKeyRows and column 1 the keyboard keys from KeyboardKeysText. The
 * table's minimum size is the sum of its header, frames, rows and columns, so every row shows
 * without a scroll bar; a note and a Close button sit below it.
 */
#include "shell/qt/keys_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/qt/main_window.h"
#include "shell/qt/qt_text.h"

namespace kelva {
namespace {

// The bezel keys in the order of their tags.
constexpr Tx kBezelKeyRows[8] = {Tx::KeysRowMenu, Tx::KeysRowSelect, Tx::KeysRowNext,         Tx::KeysRowPrev,
                                 Tx::KeysRowPlus, Tx::KeysRowMinus,  Tx::KeysRowContrastDown, Tx::KeysRowContrastUp};

}  // namespace

QDialog* CreateKeysDialog(QWidget* parent) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("KeysDialog"));
  // Because the dialog is deleted on close, each call builds a new one, and a caller must not keep
  // the pointer after the dialog closes.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QtText(Tx::KeysTitle));
  auto* table = new QTableWidget(8, 2, dialog);
  table->setObjectName(QStringLiteral("KeysTable"));
  table->setHorizontalHeaderLabels({QtText(Tx::KeysColumnBezelKey), QtText(Tx::KeysColumnKeys)});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);
  // The row index is passed as the tag, so the order of kBezelKeyRows must match the tag
  // numbering.
  for (int tag = 0; tag < 8; ++tag) {
    table->setItem(tag, 0, new QTableWidgetItem(QtText(kBezelKeyRows[tag])));
    table->setItem(tag, 1, new QTableWidgetItem(KeyboardKeysText(tag)));
  }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  // Tall and wide enough to show every row without scrolling.
  int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
  for (int row = 0; row < 8; ++row) height += table->rowHeight(row);
  // The width is both frames, a fixed 24 of slack, and the two content-sized columns.
  int width = 2 * table->frameWidth() + 24;
  for (int column = 0; column < 2; ++column) width += table->columnWidth(column);
  table->setMinimumSize(width, height);
  // The minimum size already fits every row, so the vertical scroll bar is turned off.
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* note = new QLabel(QtText(Tx::KeysHeldNote), dialog);
  note->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // Close emits rejected; reject ends the dialog, and with WA_DeleteOnClose that also deletes it.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(table);
  layout->addWidget(note);
  layout->addWidget(buttons);
  return dialog;
}

}  // namespace kelva
