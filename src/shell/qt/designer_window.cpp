#include "shell/qt/designer_window.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

#include "instrument/core/firmware.h"
#include "shell/forms/designer_model.h"
#include "shell/forms/designer_form.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/qt_text.h"

namespace kelva {
namespace {

constexpr int kPollIntervalMs = 100;
constexpr int kListItemHeight = 14;
constexpr int kListFontPixels = 11;
constexpr int kEditLeft = 424;  // left edge of the position fields
constexpr int kEditWidth = 49;
constexpr int kEditHeight = 21;
constexpr int kButtonWidth = 137;
constexpr int kButtonHeight = 25;
constexpr int kLabelHeight = 13;

// List lines of one height, as the dialog's owner-drawn list has them: the
// designed height, or the font's full height with the style's margins when
// that is more, so that no descender is cut ("gauge" must not read "qauqe").
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(qMax(kListItemHeight, qMax(size.height(), option.fontMetrics.height())));
    return size;
  }
};

// Whether every character of the list lines takes the same width (some
// monospaced fonts do not report themselves as fixed pitch).
bool EvenlySpaced(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QLatin1Char('.'));
  for (QChar c : QStringLiteral("iW1+m"))
    if (metrics.horizontalAdvance(c) != width) return false;
  return true;
}

// A label at its place; with maxWidth its font is made a little smaller when
// the caption would otherwise run under the control beside it.
QLabel* MakeLabel(QWidget* parent, const char* name, Tx text, int left, int top, int maxWidth = 0) {
  auto* label = new QLabel(QtText(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(left, top);
  if (maxWidth > 0) {
    QFont small = label->font();
    while (label->sizeHint().width() > maxWidth && small.pixelSize() > 8) {
      small.setPixelSize(small.pixelSize() - 1);
      label->setFont(small);
    }
  }
  label->resize(label->sizeHint().width(), qMax(kLabelHeight, label->sizeHint().height()));
  return label;
}

QFrame* MakeBevel(QWidget* parent, const char* name, const QRect& rect) {
  auto* bevel = new QFrame(parent);
  bevel->setObjectName(QString::fromLatin1(name));
  bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  bevel->setGeometry(rect);
  return bevel;
}

QLineEdit* MakeEdit(QWidget* parent, int n, int left, int top) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QStringLiteral("Edit") + QString::number(n));
  edit->setReadOnly(true);
  edit->setGeometry(left, top, kEditWidth, kEditHeight);
  return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, Tx text, int top) {
  auto* button = new QPushButton(QtText(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(328, top, kButtonWidth, kButtonHeight);
  return button;
}

void SetText(QLineEdit* edit, const DesignerEditText& text) {
  const QString shown = ToQString(text.view());
  if (edit->text() != shown) edit->setText(shown);
}

}  // namespace

TForm8::TForm8(QWidget* owner)
    : QWidget(owner, Qt::Tool),
      listBox1_(new QListWidget(this)),
      radioGroup1_(new QGroupBox(QtText(Tx::DesignerUsageCaption), this)),
      radioChoices_(new QButtonGroup(this)),
      pollTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("Form8"));
  setWindowTitle(QtText(Tx::DesignerCaption));
  setFixedSize(kWidth, kHeight);
  // The control positions are laid out for a compact 8-point dialog font
  // (11 pixels); the desktop's larger default would cut the captions.
  QFont dialogFont = font();
  dialogFont.setPixelSize(11);
  setFont(dialogFont);

  listBox1_->setObjectName(QStringLiteral("ListBox1"));
  listBox1_->setGeometry(24, 24, 273, 417);
  // Every line is padded to the same width, so the font must be monospaced.
  QFont listFont(QStringLiteral("Courier New"));
  listFont.setStyleHint(QFont::Monospace);
  listFont.setFixedPitch(true);
  listFont.setPixelSize(kListFontPixels);
  if (!EvenlySpaced(listFont)) {
    const int pixels = listFont.pixelSize();
    listFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    listFont.setPixelSize(pixels);
  }
  listBox1_->setFont(listFont);
  listBox1_->setItemDelegate(new FixedHeightDelegate(listBox1_));
  listBox1_->setUniformItemSizes(true);
  listBox1_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A line is chosen by selecting it (mouse or keys) or by clicking it
  // again. The focus cursor alone, which the list puts on its first line when
  // it gets the keyboard, chooses nothing.
  connect(listBox1_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = listBox1_->selectedItems();
    if (!selected.isEmpty()) ListBox1Click(listBox1_->row(selected.first()));
  });
  connect(listBox1_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ListBox1Click(listBox1_->row(item)); });

  radioGroup1_->setObjectName(QStringLiteral("RadioGroup1"));
  radioGroup1_->setGeometry(312, 24, 169, 89);
  const Tx choices[4] = {Tx::DesignerUsageNone, Tx::DesignerUsagePage1, Tx::DesignerUsagePage2,
                         Tx::DesignerUsageBoth};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(QtText(choices[i]), radioGroup1_);
    button->setObjectName(QStringLiteral("RadioGroup1Item") + QString::number(i));
    button->setGeometry(8, 18 + 17 * i, 157, 17);
    radioChoices_->addButton(button, i);
    radioButtons_[i] = button;
  }
  // Only the user's clicks reach the handler; Refresh sets the choice quietly.
  connect(radioChoices_, &QButtonGroup::idClicked, this, &TForm8::RadioGroup1Click);

  // The bevels first, so that the labels and edits lie on them.
  MakeBevel(this, "Bevel1", QRect(312, 120, 169, 81));
  MakeBevel(this, "Bevel2", QRect(312, 208, 169, 89));
  MakeLabel(this, "Label5", Tx::DesignerPage1, 352, 128);
  MakeLabel(this, "Label6", Tx::DesignerPage2, 352, 216);
  MakeLabel(this, "Label1", Tx::DesignerHorizontal, 328, 148, kEditLeft - 328 - 2);
  MakeLabel(this, "Label2", Tx::DesignerVertical, 328, 170, kEditLeft - 328 - 2);
  MakeLabel(this, "Label4", Tx::DesignerHorizontal, 328, 244, kEditLeft - 328 - 2);
  MakeLabel(this, "Label3", Tx::DesignerVertical, 328, 267, kEditLeft - 328 - 2);
  edits_[0] = MakeEdit(this, 1, kEditLeft, 144);
  edits_[1] = MakeEdit(this, 2, kEditLeft, 168);
  edits_[2] = MakeEdit(this, 3, kEditLeft, 240);
  edits_[3] = MakeEdit(this, 4, kEditLeft, 264);

  button1_ = MakeButton(this, "Button1", Tx::DesignerChangeOption, 304);
  button2_ = MakeButton(this, "Button2", Tx::DesignerActivateMove, 336);
  connect(button1_, &QPushButton::clicked, this, [this] {
    Form8Button1Click();
    Refresh();
  });
  connect(button2_, &QPushButton::clicked, this, [this] {
    Form8Button2Click();
    Refresh();
  });

  pollTimer_->setInterval(kPollIntervalMs);
  connect(pollTimer_, &QTimer::timeout, this, &TForm8::Poll);

  Form8FormCreate();
}

void TForm8::Refresh() {
  shownRevision_ = Designer.Revision;
  shownDesignMode_ = Core.DesignMode;

  {
    const QSignalBlocker block(listBox1_);
    const int count = Designer.ListCount;
    while (listBox1_->count() > count) delete listBox1_->takeItem(listBox1_->count() - 1);
    while (listBox1_->count() < count) listBox1_->addItem(QString());
    for (int i = 0; i < count; ++i) {
      QListWidgetItem* item = listBox1_->item(i);
      const QString line = ToQString(Designer.ListLines[i].view());
      if (item->text() != line) item->setText(line);
    }
    const int index = Designer.ListIndex < count ? Designer.ListIndex : -1;
    if (index >= 0) {
      QListWidgetItem* item = listBox1_->item(index);
      if (!item->isSelected() || listBox1_->currentItem() != item) listBox1_->setCurrentItem(item);
    } else if (!listBox1_->selectedItems().isEmpty()) {
      listBox1_->clearSelection();
    }
  }

  {
    const QSignalBlocker block(radioChoices_);
    const int choice = Designer.RadioIndex;
    if (choice >= 0 && choice < 4) {
      radioButtons_[choice]->setChecked(true);
    } else if (radioChoices_->checkedButton()) {
      // An exclusive group keeps one button checked; none is a choice too.
      radioChoices_->setExclusive(false);
      radioChoices_->checkedButton()->setChecked(false);
      radioChoices_->setExclusive(true);
    }
  }

  SetText(edits_[0], Designer.Edit1);
  SetText(edits_[1], Designer.Edit2);
  SetText(edits_[2], Designer.Edit3);
  SetText(edits_[3], Designer.Edit4);

  const QString caption = ToQString(Form8Button2Caption());
  if (button2_->text() != caption) button2_->setText(caption);
  // The usage choice and the display option change the tables only in the
  // move mode; outside it they show as unavailable.
  const bool moving = Core.DesignMode != 0;
  if (radioGroup1_->isEnabled() != moving) radioGroup1_->setEnabled(moving);
  if (button1_->isEnabled() != moving) button1_->setEnabled(moving);
}

void TForm8::Poll() {
  if (Designer.Revision != shownRevision_ || Core.DesignMode != shownDesignMode_) Refresh();
}

void TForm8::ListBox1Click(int line) {
  if (line < 0) return;
  SelectListBox1Line(line);
  Refresh();
}

void TForm8::RadioGroup1Click(int choice) {
  SelectRadioGroup1Choice(choice);
  Refresh();
}

void TForm8::showEvent(QShowEvent* event) {
  // Minimising and restoring is no new appearance of the dialog.
  if (!Designer.Visible) Form8FormShow();
  Refresh();
  pollTimer_->start();
  QWidget::showEvent(event);
}

void TForm8::hideEvent(QHideEvent* event) {
  pollTimer_->stop();
  if (!event->spontaneous()) Form8FormHide();
  QWidget::hideEvent(event);
}

TForm8* CreateDesignerWindow(QtHost& host, QWidget* owner) {
  auto* form8 = new TForm8(owner);
  host.RegisterWindow(HostWindow::PanelDesigner, form8);
  return form8;
}

}  // namespace kelva
