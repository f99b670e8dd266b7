// The controls set into the main window's bezel picture: the picture itself
// (Image3), the eight invisible key areas (Shape2..Shape9) and the alarm
// lamp (Shape11).
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "shell/forms/main_form.h"

namespace kelva {

constexpr QRgb kLampLitRgb = 0xFF0000;
constexpr QRgb kLampDarkRgb = 0x800000;

// The key cap drawn inside each key area, relative to the area.
constexpr int kKeyCapInset = 4;
constexpr int kKeyCapRadius = 8;

// Image3: the drawn instrument front, painted from a picture made once.
class BezelPicture : public QWidget {
  Q_OBJECT

 public:
  explicit BezelPicture(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
  int pictureZoom_ = 0;
};

// One bezel key: an invisible area with a hand cursor; mouse presses and
// releases go to the window with the area's tag. While held down it shades
// the key cap beneath it so the user sees the press.
class KeyArea : public QWidget {
  Q_OBJECT

 public:
  KeyArea(const KeyShape& shape, QWidget* parent);

  int Tag() const { return tag_; }
  bool IsDown() const { return down_; }
  void SetDown(bool down);

 signals:
  void MouseDown(int tag, kelva::MouseButton button);
  void MouseUp(int tag, kelva::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int tag_;
  bool down_ = false;
};

// Shape11: the alarm lamp, a circle filled red when lit and dark red when not.
class LampShape : public QWidget {
  Q_OBJECT

 public:
  explicit LampShape(QWidget* parent);

  void SetLit(bool lit);
  bool IsLit() const { return lit_; }
  QColor BrushColour() const { return QColor::fromRgb(lit_ ? kLampLitRgb : kLampDarkRgb); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lit_ = false;
};

// Translates a Qt mouse button into the window's button kinds.
kelva::MouseButton ToMouseButton(Qt::MouseButton button);

}  // namespace kelva
