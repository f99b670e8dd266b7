/*
 * Builds two tool windows that show global player and listener state. Neither owns that state: the
 * replay window reads Player and sends the user's actions to PlayFlight, PauseFlight, SeekFlight
 * and SetFlightSpeed; the live window only reads. Each window polls its Refresh every 200 ms, and
 * only between show and hide. Refresh writes values back into the spin box and slider with their
 * signals blocked, so showing the state never feeds back as a user command.
 */
#include "shell/qt/flight_windows.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "flight/flight_player.h"
#include "flight/flightgear_live.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/qt_text.h"

namespace kelva {
namespace {

constexpr int kPollIntervalMs = 200;
// The position slider counts tenths of a second.
constexpr double kSliderUnitsPerSecond = 10;

// The time is truncated to whole seconds and the hours are not padded; 3725.9 seconds gives
// "1:02:05".
QString Clock(double seconds) {
  const int s = static_cast<int>(seconds);
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600)
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

FlightReplayWindow::FlightReplayWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool),
      file_(new QLabel(this)),
      time_(new QLabel(this)),
      skipped_(new QLabel(this)),
      play_(new QPushButton(this)),
      speed_(new QSpinBox(this)),
      position_(new QSlider(Qt::Horizontal, this)),
      poll_(new QTimer(this)) {
  setObjectName(QStringLiteral("FlightReplay"));
  setWindowTitle(QtText(Tx::ReplayCaption));
  file_->setObjectName(QStringLiteral("FileLabel"));
  time_->setObjectName(QStringLiteral("PositionLabel"));
  skipped_->setObjectName(QStringLiteral("SkippedLabel"));
  play_->setObjectName(QStringLiteral("PlayButton"));
  speed_->setObjectName(QStringLiteral("SpeedBox"));
  position_->setObjectName(QStringLiteral("PositionSlider"));
  speed_->setRange(kReplaySpeedMin, kReplaySpeedMax);
  speed_->setSuffix(QStringLiteral("x"));
  speed_->setPrefix(QtText(Tx::ReplaySpeed) + QLatin1Char(' '));

  auto* controls = new QHBoxLayout;
  controls->addWidget(play_);
  controls->addWidget(speed_);
  controls->addWidget(time_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(file_);
  layout->addWidget(position_);
  layout->addLayout(controls);
  layout->addWidget(skipped_);
  setMinimumWidth(420);

  connect(play_, &QPushButton::clicked, this, [this] { PlayClick(); });
  // A change in the spin box goes straight to the player; Refresh blocks this signal when it sets
  // the box itself.
  connect(speed_, &QSpinBox::valueChanged, this, [](int value) { SetFlightSpeed(value); });
  // The slider counts tenths of a second, so a value of 125 seeks to 12.5 s. The label is updated
  // at once instead of waiting for the next poll.
  connect(position_, &QSlider::valueChanged, this, [this](int value) {
    SeekFlight(value / kSliderUnitsPerSecond);
    time_->setText(Clock(Player.Position) + QStringLiteral(" / ") + Clock(Player.Track.Duration()));
  });
  poll_->setInterval(kPollIntervalMs);
  connect(poll_, &QTimer::timeout, this, [this] { Refresh(); });
}

void FlightReplayWindow::PlayClick() {
  // A running replay pauses, a paused one resumes, and anything else starts playing at the spin
  // box's speed.
  if (Player.Playing && !Player.Paused)
    PauseFlight(true);
  else if (Player.Playing)
    PauseFlight(false);
  else
    PlayFlight(speed_->value());
  // Refreshing at once flips the button text without waiting up to 200 ms for the timer.
  Refresh();
}

void FlightReplayWindow::Refresh() {
  file_->setText(QFileInfo(QString::fromStdString(Player.FileName)).fileName());
  const bool running = Player.Playing && !Player.Paused;
  play_->setText(QtText(running ? Tx::ReplayPause : Tx::ReplayPlay));
  play_->setEnabled(Player.Loaded);
  position_->setEnabled(Player.Loaded);
  {
    // Without the blocker, setting the value would call SetFlightSpeed again.
    const QSignalBlocker block(speed_);
    speed_->setValue(Player.Speed);
  }
  {
    // setRange can clamp the current value and setValue changes it; both would otherwise emit
    // valueChanged and seek the player.
    const QSignalBlocker block(position_);
    // A track of 90.35 s gives a maximum of 903; the fraction below a tenth is dropped.
    position_->setRange(0, static_cast<int>(Player.Track.Duration() * kSliderUnitsPerSecond));
    position_->setValue(static_cast<int>(Player.Position * kSliderUnitsPerSecond));
  }
  time_->setText(Clock(Player.Position) + QStringLiteral(" / ") + Clock(Player.Track.Duration()));
  // The skipped-lines label stays empty when no lines were skipped.
  skipped_->setText(Player.Track.skippedLines == 0
                        ? QString()
                        : QtText(Tx::ReplaySkippedLines) + QString::number(Player.Track.skippedLines));
}

void FlightReplayWindow::showEvent(QShowEvent* event) {
  // Refreshing before the timer starts means the first view does not wait for a tick.
  Refresh();
  poll_->start();
  QWidget::showEvent(event);
}

void FlightReplayWindow::hideEvent(QHideEvent* event) {
  // Polling stops while the window is hidden, so a hidden window does no work.
  poll_->stop();
  QWidget::hideEvent(event);
}

FlightGearWindow::FlightGearWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool), status_(new QLabel(this)), counts_(new QLabel(this)), poll_(new QTimer(this)) {
  setObjectName(QStringLiteral("FlightGearLive"));
  setWindowTitle(QtText(Tx::LiveCaption));
  status_->setObjectName(QStringLiteral("StatusLabel"));
  counts_->setObjectName(QStringLiteral("CountsLabel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(counts_);
  setMinimumWidth(320);
  poll_->setInterval(kPollIntervalMs);
  connect(poll_, &QTimer::timeout, this, [this] { Refresh(); });
}

void FlightGearWindow::Refresh() {
  // The status text is followed directly by the port number.
  status_->setText(QtText(FlightGearLiveListening() ? Tx::LiveListening : Tx::LiveNotListening) +
                   QString::number(Live.Port));
  counts_->setText(QtText(Tx::LiveDatagrams) + QString::number(Live.Datagrams) + QStringLiteral("   ") +
                   QtText(Tx::LiveSkipped) + QString::number(Live.Skipped));
}

void FlightGearWindow::showEvent(QShowEvent* event) {
  Refresh();
  poll_->start();
  QWidget::showEvent(event);
}

void FlightGearWindow::hideEvent(QHideEvent* event) {
  poll_->stop();
  QWidget::hideEvent(event);
}

FlightWindows CreateFlightWindows(QtHost& host, QWidget* owner) {
  // Both windows are children of the owner and are not shown here; registering them lets the host
  // show them later.
  FlightWindows windows{new FlightReplayWindow(owner), new FlightGearWindow(owner)};
  host.RegisterWindow(HostWindow::FlightReplay, windows.replay);
  host.RegisterWindow(HostWindow::FlightGearLive, windows.live);
  return windows;
}

}  // namespace kelva
