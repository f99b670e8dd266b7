// The three sensor simulator windows as Qt views over the toolkit-free
// behaviour in hardware/sensor_windows: the engine data unit (TForm3), the
// pressure sensors (TForm4) and the attitude/heading sensor (TForm5).
//
// The sliders write their positions into `Sensors` (and run the attitude
// sensor's change handlers); each window reads `Sensors` again whenever it is
// shown, so that positions loaded from sm.ini at start-up appear. The windows
// exist from start-up, hidden; closing one only hides it.
#pragma once

#include <QWidget>

#include "shell/forms/sensor_values.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace kelva {

class EngineUnitPicture;
class QtHost;

// A small round status lamp (green when lit).
class StatusLamp : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kLitRgb = 0x34E048;
  static constexpr QRgb kDarkRgb = 0x1E3A22;

  explicit StatusLamp(QWidget* parent);
  void SetLit(bool lit);
  bool IsLit() const { return lit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lit_ = false;
};

// What the sensor windows share: a fixed size, reading `Sensors` when shown,
// a slow poll of the state that can change without the window (a lamp, the
// instrument's units), and beside every slider the value the instrument works
// out from it. Double-clicking a value opens a small field over it: a number
// typed there and confirmed with Enter moves the slider to the position whose
// value is nearest; Escape or leaving the field drops it.
class SensorWindow : public QWidget {
  Q_OBJECT

 public:
  // Sets the slider positions and lamps from the current state, without
  // running any change handler.
  virtual void Refresh() = 0;
  // n as the window numbers its sliders; null for a number it does not have.
  virtual QScrollBar* ScrollBar(int n) const = 0;
  virtual QLabel* ValueLabel(int n) const = 0;
  // The field for typed values (hidden unless a value is being typed).
  QLineEdit* ValueEditor() const { return editor_; }
  // Opens the field over slider n's value, as a double-click does.
  void EditValue(int n);

 protected:
  SensorWindow(QWidget* owner, const char* name, QSize size, SensorWindowId id, int firstSlider, int lastSlider);
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Called while shown, a few times a second.
  virtual void Poll() {}
  // Slider n's value label from its current position.
  void ShowValue(int n);
  // Every value label again (the units may have changed).
  void ShowValues();
  // Makes slider n's value label open the field on a double-click.
  void WatchValue(int n);

 private:
  void FinishEdit(bool apply);

  QTimer* pollTimer_;
  QLineEdit* editor_;
  SensorWindowId id_;
  int firstSlider_;
  int lastSlider_;
  int editing_ = 0;  // the slider whose value is being typed, 0 none
};

// Engine data unit window: the unit's picture, its on/off button and 21
// sliders.
class TForm3 : public SensorWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 699;
  static constexpr int kHeight = 464;
  static constexpr int kSliderCount = 21;

  explicit TForm3(QWidget* owner);

  void Refresh() override;
  // n = 1..21.
  QScrollBar* ScrollBar(int n) const override;
  QLabel* ValueLabel(int n) const override;
  QPushButton* Button1() const { return button1_; }
  EngineUnitPicture* Image1() const { return image1_; }

 protected:
  void Poll() override;

 private:
  void ScrollBarChange(int n, int position);
  void Button1Click();

  EngineUnitPicture* image1_;
  QPushButton* button1_;
  QScrollBar* scrollBars_[kSliderCount] = {};
  QLabel* values_[kSliderCount] = {};
};

// Pressure sensor window: two vertical sliders, 0 at the top.
class TForm4 : public SensorWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 302;
  static constexpr int kHeight = 334;
  static constexpr int kSliderCount = 2;

  explicit TForm4(QWidget* owner);

  void Refresh() override;
  // n = 1..2.
  QScrollBar* ScrollBar(int n) const override;
  QLabel* ValueLabel(int n) const override;

 private:
  void ScrollBarChange(int n, int position);

  QScrollBar* scrollBars_[kSliderCount] = {};
  QLabel* values_[kSliderCount] = {};
};

// Attitude/heading sensor window: heading, rate of turn, pitch, bank and
// slip sliders and the sensor's on/off button with a lamp that shows whether
// the instrument counts the sensor as present.
class TForm5 : public SensorWindow {
  Q_OBJECT

 public:
  static constexpr int kWidth = 266;
  static constexpr int kHeight = 314;

  explicit TForm5(QWidget* owner);

  void Refresh() override;
  // Control number 1..5 (ScrollBar1 rate of turn, 2 bank, 3 slip, 4 pitch,
  // 5 heading).
  QScrollBar* ScrollBar(int n) const override;
  QLabel* ValueLabel(int n) const override;
  QPushButton* Button1() const { return button1_; }
  StatusLamp* SensorLamp() const { return lamp_; }

 protected:
  void Poll() override;

 private:
  void ScrollBarChange(int n, int position);
  void Button1Click();

  QScrollBar* scrollBars_[6] = {};  // index = control number, 0 unused
  QLabel* values_[6] = {};
  QPushButton* button1_;
  StatusLamp* lamp_;
};

struct SensorWindows {
  TForm3* form3;
  TForm4* form4;
  TForm5* form5;
};

// Creates the three windows hidden, in the order TForm3, TForm4, TForm5, owned
// by the main window, and registers them with the host so that the menu can
// show them. Runs after the main window's FormCreate has loaded the slider
// positions.
SensorWindows CreateSensorWindows(QtHost& host, QWidget* owner);

}  // namespace kelva
