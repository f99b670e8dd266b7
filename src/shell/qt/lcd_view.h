// The emulated LCD in the main window: the text layer (Image1) with the
// graphics layer (Image2) over it, white graphics pixels letting the text
// layer through. Painted from one picture made at creation and refreshed
// only when the display's revision moved.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

#include "shell/forms/main_form.h"

namespace kelva {

class LcdView : public QWidget {
  Q_OBJECT

 public:
  explicit LcdView(QWidget* parent);

  // The display was reset wholesale; compose again at the next paint.
  void Invalidate();
  // The display revision shown by the last paint.
  uint32_t PaintedRevision() const { return composedRevision_; }
  // The composed picture (330 x 250), as last painted.
  const QImage& Picture() const { return picture_; }

 signals:
  // Mouse events on the graphics layer, in picture pixels (LCD pixel + 5).
  void Image2MouseDown(int x, int y, kelva::MouseButton button);
  void Image2MouseMove(int x, int y);
  void Image2MouseUp(int x, int y, kelva::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Compose();
  // A widget position in picture pixels, at the zoom shown.
  QPoint PicturePoint(const QPointF& position) const;

  QImage picture_;
  uint32_t composedRevision_ = 0;
  bool composed_ = false;
};

}  // namespace kelva
