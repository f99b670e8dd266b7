#include "shell/qt/app_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace kelva {

// The same shapes as data/kelvamqt.svg, on a 64-unit grid.
QImage DrawAppIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 64.0, size / 64.0);
  // At the smallest sizes the border and screen grow so that each stays
  // at least a pixel or two wide.
  const bool tiny = size < 32;
  const qreal inset = tiny ? 8 : 11;

  QPainterPath bezel;
  bezel.addRoundedRect(QRectF(2, 6, 60, 52), 8, 8);
  painter.fillPath(bezel, QColor(0x2b, 0x2d, 0x31));
  painter.setPen(QPen(QColor(0x6a, 0x6e, 0x75), tiny ? 4 : 2));
  painter.drawPath(bezel);

  // The screen: sky over ground, tilted as in a gentle turn.
  const QRectF screen(inset, 6 + inset - 2, 64 - 2 * inset - (tiny ? 0 : 6), 52 - 2 * inset + 4);
  painter.save();
  painter.setClipRect(screen);
  painter.fillRect(screen, QColor(0x2e, 0x7d, 0xd1));
  QPolygonF ground;
  ground << QPointF(screen.left() - 4, screen.center().y() + 5) << QPointF(screen.right() + 4, screen.center().y() - 5)
         << QPointF(screen.right() + 4, screen.bottom() + 4) << QPointF(screen.left() - 4, screen.bottom() + 4);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x9a, 0x5b, 0x2a));
  painter.drawPolygon(ground);
  painter.setPen(QPen(Qt::white, tiny ? 3 : 2));
  painter.drawLine(QPointF(screen.left() - 4, screen.center().y() + 5),
                   QPointF(screen.right() + 4, screen.center().y() - 5));
  // The aircraft symbol, from 32 pixels up.
  if (!tiny) {
    painter.setPen(QPen(QColor(0xff, 0xd2, 0x3f), 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = screen.center();
    painter.drawLine(QPointF(c.x() - 10, c.y()), QPointF(c.x() - 3, c.y()));
    painter.drawLine(QPointF(c.x() + 3, c.y()), QPointF(c.x() + 10, c.y()));
    painter.drawPoint(c);
  }
  painter.restore();

  // The alarm lamp at the right of the screen.
  if (!tiny) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe8, 0x3b, 0x2e));
    painter.drawEllipse(QPointF(55, 17), 3.5, 3.5);
  }
  painter.end();
  return icon;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(DrawAppIcon(size)));
  return icon;
}

}  // namespace kelva
