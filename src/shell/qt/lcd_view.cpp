/*
 * Shows the LCD's two layers as one image and passes mouse input on in picture coordinates.
 * Compose merges the graph layer over the text layer into a cached image and records Lcd.Revision.
 * paintEvent composes again only when Invalidate was called or the revision has moved, then draws
 * either 1:1 or magnified by Desktop.Zoom with hard pixel edges. The mouse handlers divide widget
 * positions by the same zoom before emitting.
 */
#include "shell/qt/lcd_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "hardware/display.h"
#include "shell/forms/desktop.h"
#include "shell/qt/bezel_controls.h"

namespace kelva {
namespace {

// Colour codes of the pictures as RGB; a code outside the three known ones
// shows as background.
constexpr QRgb kPalette[4] = {0xFF000000u | kRgbBackground, 0xFF000000u | kRgbBlack, 0xFF000000u | kRgbWhite,
                              0xFF000000u | kRgbBackground};

// Codes 0..2 index the table directly; any larger code uses entry 3, the background colour.
QRgb ColourOf(uint8_t code) { return kPalette[code < 3 ? code : 3]; }

}  // namespace

LcdView::LcdView(QWidget* parent)
    : QWidget(parent), picture_(kPictureWidth, kPictureHeight, QImage::Format_RGB32) {
  setObjectName(QStringLiteral("Image2"));
  setGeometry(kLcdLeft, kLcdTop, kPictureWidth, kPictureHeight);
  // Qt does not clear the background before paintEvent, because painting covers the area with the
  // image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // The picture shows background until the first Compose.
  picture_.fill(ColourOf(kBackground));
}

void LcdView::Invalidate() {
  composed_ = false;
  update();
}

void LcdView::Compose() {
  for (int row = 0; row < kPictureHeight; ++row) {
    auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(row));
    const uint8_t* text = Lcd.TextLayer[row];
    const uint8_t* graph = Lcd.GraphLayer[row];
    for (int column = 0; column < kPictureWidth; ++column)
      line[column] = ColourOf(graph[column] == kWhite ? text[column] : graph[column]);
  }
  composedRevision_ = Lcd.Revision;
  composed_ = true;
}

void LcdView::paintEvent(QPaintEvent* event) {
  // Composing happens lazily at paint time, so several LCD changes between paints cost one
  // compose.
  if (!composed_ || composedRevision_ != Lcd.Revision) Compose();
  QPainter painter(this);
  const int zoom = Desktop.Zoom;
  if (zoom == 1) {
    painter.drawImage(event->rect(), picture_, event->rect());
    return;
  }
  // Crisp pixels: each picture pixel a zoom x zoom square, no smoothing.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Integer division can cut off a partly covered picture pixel at the edges, so the source is
  // widened by 2 pixels; with zoom 3 and a rect starting at x 7, drawing starts at picture column
  // 2 (screen 6..8). The intersection keeps the source inside the image.
  const QRect source(event->rect().left() / zoom, event->rect().top() / zoom, event->rect().width() / zoom + 2,
                     event->rect().height() / zoom + 2);
  const QRect clipped = source.intersected(picture_.rect());
  painter.drawImage(QRect(clipped.topLeft() * zoom, clipped.size() * zoom), picture_, clipped);
}

QPoint LcdView::PicturePoint(const QPointF& position) const {
  const int zoom = Desktop.Zoom;
  // The division truncates; with zoom 2, x 9.7 becomes 9 and then picture column 4.
  return QPoint(static_cast<int>(position.x()) / zoom, static_cast<int>(position.y()) / zoom);
}

void LcdView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = PicturePoint(event->position());
  emit Image2MouseDown(p.x(), p.y(), ToMouseButton(event->button()));
}

void LcdView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = PicturePoint(event->position());
  emit Image2MouseMove(p.x(), p.y());
}

void LcdView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = PicturePoint(event->position());
  emit Image2MouseUp(p.x(), p.y(), ToMouseButton(event->button()));
}

}  // namespace kelva
