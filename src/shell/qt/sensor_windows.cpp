#include "shell/qt/sensor_windows.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "hardware/analog_inputs.h"
#include "flight/flight_player.h"
#include "flight/flightgear_live.h"
#include "shell/forms/sensor_forms.h"
#include "instrument/core/air_data.h"
#include "shell/qt/engine_unit_picture.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/qt_text.h"

namespace kelva {
namespace {

constexpr int kPollIntervalMs = 200;
constexpr int kScrollBarThickness = 17;

QString ControlName(const char* kind, int n) { return QString::fromLatin1(kind) + QString::number(n); }

// A scroll bar named "ScrollBar<n>": arrows (buttons or keys) move by one,
// clicks beside the handle by about a twentieth of the range. It takes the
// keyboard focus when clicked, so that the arrow keys can fine-tune a long
// range on a short bar.
QScrollBar* MakeScrollBar(QWidget* parent, Qt::Orientation orientation, int n, int min, int max) {
  auto* bar = new QScrollBar(orientation, parent);
  bar->setObjectName(ControlName("ScrollBar", n));
  bar->setFocusPolicy(Qt::StrongFocus);
  // Qt's scroll bars swap the left and right keys (and the wheel) by default;
  // as a slider the bar moves its handle the way the key points. Upright bars
  // already do: down is towards the bottom, the maximum.
  if (orientation == Qt::Horizontal) bar->setInvertedControls(false);
  bar->setRange(min, max);
  bar->setSingleStep(1);
  bar->setPageStep(qMax(1, (max - min) / 20));
  return bar;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(alignment);
  return label;
}

// The value shown beside a slider.
QLabel* MakeValueLabel(QWidget* parent, int n, Qt::Alignment alignment) {
  return MakeLabel(parent, ControlName("ScrollBar", n) + QStringLiteral("Value"), QString(), alignment);
}

// Sets a scroll bar from the model without running its change handler.
void SetQuietly(QScrollBar* bar, int position) {
  const QSignalBlocker block(bar);
  bar->setValue(position);
}

}  // namespace

// ---------------------------------------------------------------------------

StatusLamp::StatusLamp(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

void StatusLamp::SetLit(bool lit) {
  if (lit_ == lit) return;
  lit_ = lit;
  update();
}

void StatusLamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  p.setPen(QPen(QColor(0x3C, 0x42, 0x4A), 1.2));
  p.setBrush(QColor::fromRgb(lit_ ? kLitRgb : kDarkRgb));
  p.drawEllipse(r);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, lit_ ? 190 : 60));
  p.drawEllipse(QPointF(r.center().x() - r.width() / 5, r.center().y() - r.height() / 5), r.width() / 7,
                r.height() / 7);
}

// ---------------------------------------------------------------------------

SensorWindow::SensorWindow(QWidget* owner, const char* name, QSize size, SensorWindowId id, int firstSlider,
                           int lastSlider)
    : QWidget(owner, Qt::Tool),
      pollTimer_(new QTimer(this)),
      editor_(new QLineEdit(this)),
      id_(id),
      firstSlider_(firstSlider),
      lastSlider_(lastSlider) {
  setObjectName(QString::fromLatin1(name));
  setFixedSize(size);
  editor_->setObjectName(QStringLiteral("ValueEditor"));
  editor_->hide();
  editor_->installEventFilter(this);
  connect(editor_, &QLineEdit::returnPressed, this, [this] { FinishEdit(true); });
  pollTimer_->setInterval(kPollIntervalMs);
  connect(pollTimer_, &QTimer::timeout, this, [this] {
    // While a flight replay or FlightGear moves the sliders, they follow.
    if (Player.Playing || FlightGearLiveListening())
      Refresh();
    else
      Poll();
    ShowValues();
  });
}

void SensorWindow::ShowValue(int n) {
  QLabel* label = ValueLabel(n);
  QScrollBar* bar = ScrollBar(n);
  if (!label || !bar) return;
  const SliderValue value = SliderValueAt(id_, n, bar->value());
  const QString text = ToQString(value.text);
  if (label->text() != text) label->setText(text);
  QString tip = ToQString(value.detail);
  tip += QLatin1Char('\n') + QtText(Tx::SensorSliderPosition) + QString::number(bar->value());
  tip += QLatin1Char('\n') + QtText(Tx::SensorTypeValueHint);
  if (label->toolTip() != tip) label->setToolTip(tip);
}

void SensorWindow::ShowValues() {
  for (int n = firstSlider_; n <= lastSlider_; ++n) ShowValue(n);
}

void SensorWindow::WatchValue(int n) {
  QLabel* label = ValueLabel(n);
  label->setProperty("slider", n);
  label->installEventFilter(this);
}

void SensorWindow::EditValue(int n) {
  QLabel* label = ValueLabel(n);
  QScrollBar* bar = ScrollBar(n);
  if (!label || !bar) return;
  editing_ = n;
  // The field covers the value's first line, at least as wide as a number.
  QRect place = label->geometry();
  const int height = editor_->sizeHint().height();
  const int width = qMax(place.width(), 64);
  if (place.width() < width) place.setLeft(qMax(0, place.right() - width + 1));
  place.setWidth(qMin(width, this->width() - place.left()));
  place.setHeight(height);
  editor_->setGeometry(place);
  const SliderValue value = SliderValueAt(id_, n, bar->value());
  editor_->setText(value.hasNumber ? QString::number(value.number) : QString());
  editor_->selectAll();
  editor_->show();
  editor_->raise();
  editor_->setFocus(Qt::OtherFocusReason);
}

void SensorWindow::FinishEdit(bool apply) {
  const int n = editing_;
  if (n == 0) return;
  editing_ = 0;
  QScrollBar* bar = ScrollBar(n);
  double typed = 0;
  int32_t position = 0;
  if (apply && ParseTypedNumber(FromQString(editor_->text()), typed) &&
      SliderPositionFor(id_, n, typed, bar->value(), position))
    bar->setValue(position);  // as a move by the user: the slider's handler runs
  editor_->hide();
  bar->setFocus(Qt::OtherFocusReason);
}

bool SensorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      FinishEdit(false);
      return true;
    }
    if (event->type() == QEvent::FocusOut && editing_ != 0) FinishEdit(false);
    return false;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    const QVariant n = watched->property("slider");
    if (n.isValid()) {
      EditValue(n.toInt());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SensorWindow::showEvent(QShowEvent* event) {
  Refresh();
  pollTimer_->start();
  QWidget::showEvent(event);
}

void SensorWindow::hideEvent(QHideEvent* event) {
  pollTimer_->stop();
  QWidget::hideEvent(event);
}

// ---------------------------------------------------------------------------
// TForm3: thermocouples 1..12 down the left, the other nine down the right,
// the unit's picture between them and its switch below the picture.

namespace {

constexpr Tx kForm3Labels[TForm3::kSliderCount] = {
    Tx::KoruWindowTc1,          Tx::KoruWindowTc2,          Tx::KoruWindowTc3,
    Tx::KoruWindowTc4,          Tx::KoruWindowTc5,          Tx::KoruWindowTc6,
    Tx::KoruWindowTc7,          Tx::KoruWindowTc8,          Tx::KoruWindowTc9,
    Tx::KoruWindowTc10,         Tx::KoruWindowTc11,         Tx::KoruWindowTc12,
    Tx::KoruWindowChtH2oFp,     Tx::KoruWindowChtCarbIce,   Tx::KoruWindowOilTemperature,
    Tx::KoruWindowOilPressure,  Tx::KoruWindowFuelFlow,     Tx::KoruWindowFuelLevel1,
    Tx::KoruWindowFuelLevel2,   Tx::KoruWindowRevCounter,   Tx::KoruWindowManifoldPressure,
};

constexpr int kForm3LeftRows = 12;
constexpr QRect kForm3Image1(224, 8, 249, 417);

// A column of slider rows: the label above, the slider with its value beside.
struct SliderColumn {
  int left;
  int width;
  int top;
  int pitch;        // distance between rows
  int labelHeight;  // one or two lines
};
// Every slider is at least kMinSliderLength long, so that a hand can set a
// 0..4095 range (the arrow keys and a typed value do the fine steps).
constexpr int kMinSliderLength = 200;
constexpr SliderColumn kForm3Left = {8, 208, 8, 38, 16};
constexpr SliderColumn kForm3Right = {481, 210, 8, 50, 30};
// Both columns show the value at the right end of the caption's line and give
// the slider the whole width.
constexpr int kForm3MinValueWidth = 84;
constexpr int kValueWidth = 38;  // the attitude window's values
constexpr int kForm3RevCounter = 20;
static_assert(kForm3Left.width >= kMinSliderLength && kForm3Right.width >= kMinSliderLength,
              "sliders long enough for their range");

// The width of the longest value a slider shows (at the units chosen now),
// from positions across its whole range.
int LongestValueWidth(const QFontMetrics& metrics, SensorWindowId id, int n, int min, int max) {
  int widest = 0;
  const int step = qMax(1, (max - min) / 512);
  for (int position = min;; position += step) {
    if (position > max) position = max;
    widest = qMax(widest, metrics.horizontalAdvance(ToQString(SliderValueAt(id, n, position).text)));
    if (position == max) break;
  }
  return widest;
}

}  // namespace

TForm3::TForm3(QWidget* owner)
    : SensorWindow(owner, "Form3", QSize(kWidth, kHeight), SensorWindowId::EngineUnit, 1, kSliderCount),
      image1_(new EngineUnitPicture(this)),
      button1_(new QPushButton(QtText(Tx::KoruWindowSwitch), this)) {
  setWindowTitle(QtText(Tx::KoruWindowCaption));
  image1_->setGeometry(kForm3Image1);
  button1_->setObjectName(QStringLiteral("Button1"));
  const int buttonWidth = qMax(180, button1_->sizeHint().width());
  button1_->setGeometry(kForm3Image1.center().x() - buttonWidth / 2 + 1, kForm3Image1.bottom() + 7, buttonWidth, 28);
  connect(button1_, &QPushButton::clicked, this, &TForm3::Button1Click);

  for (int n = 1; n <= kSliderCount; ++n) {
    const bool left = n <= kForm3LeftRows;
    const SliderColumn& column = left ? kForm3Left : kForm3Right;
    const int row = left ? n - 1 : n - 1 - kForm3LeftRows;
    const int y = column.top + row * column.pitch;
    QLabel* label = MakeLabel(this, ControlName("ScrollBar", n) + QStringLiteral("Label"),
                              QtText(kForm3Labels[n - 1]), Qt::AlignLeft | Qt::AlignBottom);
    label->setWordWrap(!left);
    const int barTop = y + column.labelHeight + 1;
    QScrollBar* bar = MakeScrollBar(this, Qt::Horizontal, n, 0, Form3SliderMax(n - 1));
    QLabel* value = MakeValueLabel(this, n, Qt::AlignRight | Qt::AlignBottom);
    // The value is never clipped; the caption wraps or gives way.
    const int valueWidth =
        qBound(kForm3MinValueWidth,
               LongestValueWidth(value->fontMetrics(), SensorWindowId::EngineUnit, n, 0, Form3SliderMax(n - 1)) + 6,
               column.width - 60);
    label->setGeometry(column.left, y, column.width - valueWidth - 2, column.labelHeight);
    value->setGeometry(column.left + column.width - valueWidth, y, valueWidth, column.labelHeight);
    bar->setGeometry(column.left, barTop, column.width, kScrollBarThickness);
    // The rev counter's slider sets the period between pulses: further
    // right is a slower engine, which its caption says; the rpm shows beside.
    if (n == kForm3RevCounter) label->setText(QtText(Tx::KoruRevCounterCaption));
    label->setBuddy(bar);
    scrollBars_[n - 1] = bar;
    values_[n - 1] = value;
    WatchValue(n);
    connect(bar, &QScrollBar::valueChanged, this, [this, n](int position) { ScrollBarChange(n, position); });
  }
  Refresh();
}

QScrollBar* TForm3::ScrollBar(int n) const { return n >= 1 && n <= kSliderCount ? scrollBars_[n - 1] : nullptr; }

QLabel* TForm3::ValueLabel(int n) const { return n >= 1 && n <= kSliderCount ? values_[n - 1] : nullptr; }

void TForm3::Refresh() {
  for (int n = 1; n <= kSliderCount; ++n) SetQuietly(scrollBars_[n - 1], Sensors.Form3ScrollBar[n - 1]);
  ShowValues();
  Poll();
}

void TForm3::Poll() { image1_->SetOn(Sensors.EngineUnitOn != 0); }

void TForm3::ScrollBarChange(int n, int position) {
  Sensors.Form3ScrollBar[n - 1] = position;
  ShowValue(n);
}

void TForm3::Button1Click() {
  Form3Button1Click();
  Poll();
}

// ---------------------------------------------------------------------------
// TForm4: two tall vertical sliders side by side, label above, value below.

namespace {
constexpr Tx kForm4Labels[TForm4::kSliderCount] = {Tx::PressureWindowAbsolute, Tx::PressureWindowPitot};
constexpr int kForm4ColumnWidth = 139;
constexpr int kForm4ColumnPitch = 147;
constexpr int kForm4LabelHeight = 34;
constexpr int kForm4BarTop = 48;
constexpr int kForm4BarLength = 236;
constexpr int kForm4ValueHeight = 36;  // two lines: the static slider's altitude and pressure
}  // namespace

TForm4::TForm4(QWidget* owner)
    : SensorWindow(owner, "Form4", QSize(kWidth, kHeight), SensorWindowId::Pressure, 1, kSliderCount) {
  setWindowTitle(QtText(Tx::PressureWindowCaption));
  for (int n = 1; n <= kSliderCount; ++n) {
    const int left = 8 + (n - 1) * kForm4ColumnPitch;
    QLabel* label = MakeLabel(this, ControlName("ScrollBar", n) + QStringLiteral("Label"),
                              QtText(kForm4Labels[n - 1]), Qt::AlignHCenter | Qt::AlignBottom);
    label->setWordWrap(true);
    label->setGeometry(left, 8, kForm4ColumnWidth, kForm4LabelHeight);
    QScrollBar* bar = MakeScrollBar(this, Qt::Vertical, n, 0, kPressureSliderMax);
    bar->setGeometry(left + kForm4ColumnWidth / 2 - kScrollBarThickness / 2, kForm4BarTop, kScrollBarThickness,
                     kForm4BarLength);
    label->setBuddy(bar);
    QLabel* value = MakeValueLabel(this, n, Qt::AlignHCenter | Qt::AlignTop);
    value->setGeometry(left, kForm4BarTop + kForm4BarLength + 4, kForm4ColumnWidth, kForm4ValueHeight);
    scrollBars_[n - 1] = bar;
    values_[n - 1] = value;
    WatchValue(n);
    connect(bar, &QScrollBar::valueChanged, this, [this, n](int position) { ScrollBarChange(n, position); });
  }
  Refresh();
}

QScrollBar* TForm4::ScrollBar(int n) const { return n >= 1 && n <= kSliderCount ? scrollBars_[n - 1] : nullptr; }

QLabel* TForm4::ValueLabel(int n) const { return n >= 1 && n <= kSliderCount ? values_[n - 1] : nullptr; }

void TForm4::Refresh() {
  for (int n = 1; n <= kSliderCount; ++n) SetQuietly(scrollBars_[n - 1], Adc.PressureSlider[n - 1]);
  ShowValues();
}

void TForm4::ScrollBarChange(int n, int position) {
  // The instrument reads these positions whenever it measures.
  Adc.PressureSlider[n - 1] = position;
  ShowValue(n);
}

// ---------------------------------------------------------------------------
// TForm5: four horizontal sliders down the left, pitch upright on the right,
// the on/off button with the sensor's lamp at the bottom.

namespace {

struct Form5Row {
  int control;
  Tx label;
};
constexpr Form5Row kForm5Rows[] = {
    {5, Tx::Nv6rtWindowHeading},
    {1, Tx::Nv6rtWindowTurnRate},
    {2, Tx::Nv6rtWindowBank},
    {3, Tx::Nv6rtWindowSlip},
};
constexpr int kForm5PitchControl = 4;
constexpr int kForm5RowLeft = 8;
constexpr int kForm5RowWidth = kMinSliderLength;
constexpr int kForm5RowTop = 8;
constexpr int kForm5RowPitch = 62;
constexpr int kForm5LabelHeight = 17;
constexpr int kForm5PitchLeft = kForm5RowLeft + kForm5RowWidth + 6;
constexpr int kForm5PitchWidth = 48;
constexpr int kForm5PitchBarTop = 44;
constexpr int kForm5PitchBarLength = 202;

}  // namespace

TForm5::TForm5(QWidget* owner)
    : SensorWindow(owner, "Form5", QSize(kWidth, kHeight), SensorWindowId::Attitude, 1, 5),
      button1_(new QPushButton(QtText(Tx::Nv6rtWindowOnOff), this)),
      lamp_(new StatusLamp(this)) {
  setWindowTitle(QtText(Tx::Nv6rtWindowCaption));
  int y = kForm5RowTop;
  for (const Form5Row& row : kForm5Rows) {
    const int n = row.control;
    QLabel* label = MakeLabel(this, ControlName("ScrollBar", n) + QStringLiteral("Label"), QtText(row.label),
                              Qt::AlignLeft | Qt::AlignBottom);
    label->setGeometry(kForm5RowLeft, y, kForm5RowWidth - kValueWidth, kForm5LabelHeight);
    QLabel* value = MakeValueLabel(this, n, Qt::AlignRight | Qt::AlignBottom);
    value->setGeometry(kForm5RowLeft + kForm5RowWidth - kValueWidth, y, kValueWidth, kForm5LabelHeight);
    QScrollBar* bar = MakeScrollBar(this, Qt::Horizontal, n, Form5SliderMin(n), Form5SliderMax(n));
    bar->setGeometry(kForm5RowLeft, y + kForm5LabelHeight + 2, kForm5RowWidth, kScrollBarThickness);
    label->setBuddy(bar);
    scrollBars_[n] = bar;
    values_[n] = value;
    y += kForm5RowPitch;
  }

  QLabel* pitchLabel = MakeLabel(this, QStringLiteral("ScrollBar4Label"), QtText(Tx::Nv6rtWindowPitch),
                                 Qt::AlignHCenter | Qt::AlignBottom);
  pitchLabel->setWordWrap(true);
  pitchLabel->setGeometry(kForm5PitchLeft, kForm5RowTop, kForm5PitchWidth, kForm5PitchBarTop - kForm5RowTop - 2);
  QScrollBar* pitch = MakeScrollBar(this, Qt::Vertical, kForm5PitchControl, Form5SliderMin(kForm5PitchControl),
                                    Form5SliderMax(kForm5PitchControl));
  pitch->setGeometry(kForm5PitchLeft + kForm5PitchWidth / 2 - kScrollBarThickness / 2, kForm5PitchBarTop,
                     kScrollBarThickness, kForm5PitchBarLength);
  pitchLabel->setBuddy(pitch);
  QLabel* pitchValue = MakeValueLabel(this, kForm5PitchControl, Qt::AlignHCenter | Qt::AlignTop);
  pitchValue->setGeometry(kForm5PitchLeft, kForm5PitchBarTop + kForm5PitchBarLength + 4, kForm5PitchWidth, 18);
  scrollBars_[kForm5PitchControl] = pitch;
  values_[kForm5PitchControl] = pitchValue;

  for (int n = 1; n <= 5; ++n) {
    connect(scrollBars_[n], &QScrollBar::valueChanged, this, [this, n](int position) { ScrollBarChange(n, position); });
    WatchValue(n);
  }

  button1_->setObjectName(QStringLiteral("Button1"));
  button1_->setGeometry(kForm5RowLeft, kHeight - 8 - 30, 100, 30);
  connect(button1_, &QPushButton::clicked, this, &TForm5::Button1Click);
  lamp_->setObjectName(QStringLiteral("SensorLamp"));
  lamp_->move(button1_->geometry().right() + 10, button1_->geometry().center().y() - lamp_->height() / 2 + 1);
  Refresh();
}

QScrollBar* TForm5::ScrollBar(int n) const { return n >= 1 && n <= 5 ? scrollBars_[n] : nullptr; }

QLabel* TForm5::ValueLabel(int n) const { return n >= 1 && n <= 5 ? values_[n] : nullptr; }

void TForm5::Refresh() {
  for (int n = 1; n <= 5; ++n) SetQuietly(scrollBars_[n], Sensors.Form5ScrollBar[n]);
  ShowValues();
  Poll();
}

// The instrument drops a sensor that has sent nothing for a while, so the
// lamp follows the application's flag rather than the button.
void TForm5::Poll() { lamp_->SetLit(Air.AttitudeSensorOn != 0); }

void TForm5::ScrollBarChange(int n, int position) {
  Form5ScrollBarChange(n, position);
  ShowValue(n);
}

void TForm5::Button1Click() {
  Form5Button1Click();
  Poll();
}

// ---------------------------------------------------------------------------

SensorWindows CreateSensorWindows(QtHost& host, QWidget* owner) {
  SensorWindows windows{new TForm3(owner), new TForm4(owner), new TForm5(owner)};
  host.RegisterWindow(HostWindow::EngineDataUnit, windows.form3);
  host.RegisterWindow(HostWindow::PressureSensors, windows.form4);
  host.RegisterWindow(HostWindow::AttitudeSensor, windows.form5);
  return windows;
}

}  // namespace kelva
