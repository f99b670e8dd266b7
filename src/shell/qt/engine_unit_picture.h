// Image1 of the engine data unit window: a drawn picture of the KORU X
// engine data unit — a small metal box with its name plate, a power lamp, the
// twelve thermocouple connectors and the sensor and link connectors with
// their cables. The lamp shows whether the simulated unit is switched on.
#pragma once

#include <QPointF>
#include <QWidget>

namespace kelva {

class EngineUnitPicture : public QWidget {
  Q_OBJECT

 public:
  // The picture is drawn for this size and stretched to the widget.
  static constexpr int kDesignWidth = 249;
  static constexpr int kDesignHeight = 417;
  static constexpr QRgb kLampOnRgb = 0x34E048;
  static constexpr QRgb kLampOffRgb = 0x1E3A22;

  explicit EngineUnitPicture(QWidget* parent);

  void SetOn(bool on);
  bool IsOn() const { return on_; }
  // Centre of the power lamp in picture design coordinates.
  static QPointF LampCentre() { return QPointF(124.5, 164.0); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool on_ = false;
};

}  // namespace kelva
