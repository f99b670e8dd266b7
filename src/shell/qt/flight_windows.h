// The flight replay window (play, pause, speed 1x..16x, a position slider)
// and the FlightGear live data window, as Qt views over the toolkit-free
// player in shell/forms. Both exist from start-up, hidden; closing one only
// hides it (a replay keeps its place, FlightGear keeps being listened to).
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace kelva {

class QtHost;

class FlightReplayWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FlightReplayWindow(QWidget* owner);
  // Shows the player's state: file, position, speed, the play button.
  void Refresh();

  QPushButton* PlayButton() const { return play_; }
  QSpinBox* SpeedBox() const { return speed_; }
  QSlider* PositionSlider() const { return position_; }
  QLabel* PositionLabel() const { return time_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void PlayClick();

  QLabel* file_;
  QLabel* time_;
  QLabel* skipped_;
  QPushButton* play_;
  QSpinBox* speed_;
  QSlider* position_;
  QTimer* poll_;
};

class FlightGearWindow : public QWidget {
  Q_OBJECT

 public:
  explicit FlightGearWindow(QWidget* owner);
  void Refresh();
  QLabel* StatusLabel() const { return status_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QLabel* status_;
  QLabel* counts_;
  QTimer* poll_;
};

struct FlightWindows {
  FlightReplayWindow* replay;
  FlightGearWindow* live;
};
// Creates both windows (hidden) and registers them with the host.
FlightWindows CreateFlightWindows(QtHost& host, QWidget* owner);

}  // namespace kelva
