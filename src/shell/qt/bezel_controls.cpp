/*
 * Implements the widgets set into the bezel. BezelPicture paints a cached pixmap of the instrument
 * front, which DrawBezelPicture rebuilds whenever Desktop.Zoom differs from the zoom it was made
 * at. Each KeyArea turns mouse presses and releases into MouseDown and MouseUp signals that carry
 * its tag, and shades its key cap only while SetDown(true) holds. LampShape draws the alarm lamp
 * in its lit or dark colour. SetDown and SetLit repaint only when the state actually changes, so
 * callers can set them on every poll without causing extra paints.
 */
#include "shell/qt/bezel_controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "shell/forms/desktop.h"
#include "shell/qt/bezel_picture.h"

namespace kelva {

// Every button other than left or right, Qt::NoButton included, maps to Middle.
MouseButton ToMouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    default:
      return MouseButton::Middle;
  }
}

BezelPicture::BezelPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image3"));
  setGeometry(0, 0, kBezelWidth, kBezelHeight);
  // The widget paints every pixel from the pixmap, so Qt need not clear the background before each
  // paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void BezelPicture::paintEvent(QPaintEvent* event) {
  // Drawn again, sharp, at each zoom.
  if (picture_.isNull() || pictureZoom_ != Desktop.Zoom) {
    // The zoom is remembered with the pixmap, so later paints skip the rebuild for as long as the
    // zoom stays the same.
    pictureZoom_ = Desktop.Zoom;
    picture_ = QPixmap::fromImage(DrawBezelPicture(pictureZoom_));
  }
  QPainter painter(this);
  // Source and target rectangles are the same, so only the exposed part is copied out of the
  // cached pixmap.
  painter.drawPixmap(event->rect(), picture_, event->rect());
}

KeyArea::KeyArea(const KeyShape& shape, QWidget* parent) : QWidget(parent), tag_(shape.tag) {
  setObjectName(QString::fromLatin1(shape.name));
  setProperty("tag", shape.tag);
  setGeometry(shape.left, shape.top, kKeyShapeWidth, kKeyShapeHeight);
  setCursor(Qt::PointingHandCursor);
}

// A call with the state already held returns at once without scheduling a repaint.
void KeyArea::SetDown(bool down) {
  if (down == down_) return;
  down_ = down;
  update();
}

void KeyArea::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(tag_, ToMouseButton(event->button()));
  // Accepting the event keeps the press from propagating to the parent widget.
  event->accept();
}

void KeyArea::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(tag_, ToMouseButton(event->button()));
  event->accept();
}

void KeyArea::paintEvent(QPaintEvent*) {
  if (!down_) return;  // the area itself is invisible
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 110));
  // Inset and radius are in picture pixels, so they are multiplied by the zoom to fall on the cap
  // drawn in the scaled bezel picture; alpha 110 darkens the cap below without hiding it.
  const int zoom = Desktop.Zoom;
  painter.drawRoundedRect(
      QRectF(rect()).adjusted(kKeyCapInset * zoom, kKeyCapInset * zoom, -kKeyCapInset * zoom, -kKeyCapInset * zoom),
      kKeyCapRadius * zoom, kKeyCapRadius * zoom);
}

LampShape::LampShape(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Shape11"));
  setGeometry(kLampLeft, kLampTop, kLampWidth, kLampHeight);
}

void LampShape::SetLit(bool lit) {
  if (lit == lit_) return;
  lit_ = lit;
  update();
}

void LampShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset keeps the antialiased outline inside the widget; the pen width grows with
  // the zoom.
  const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(Qt::black, Desktop.Zoom));
  painter.setBrush(BrushColour());
  painter.drawEllipse(circle);
  // A small reflection on the lens, off the centre.
  painter.setPen(Qt::NoPen);
  // The reflection is brighter on a lit lamp (alpha 150) than on a dark one (alpha 60).
  painter.setBrush(QColor(255, 255, 255, lit_ ? 150 : 60));
  painter.drawEllipse(QRectF(circle.left() + circle.width() * 0.22, circle.top() + circle.height() * 0.18,
                             circle.width() * 0.22, circle.height() * 0.2));
}

}  // namespace kelva
