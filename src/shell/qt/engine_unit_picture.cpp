/*
 * Draws a picture of a metal unit box in fixed design coordinates of 249 by 417 and stretches it
 * to whatever size the widget has. Each paint is one pass in back-to-front order: cables first,
 * then the mounting ears, the box with its bevel and corner screws, the name plate, the power
 * lamp, the twelve numbered sockets and the two lower connectors, so each later part covers the
 * ends of earlier ones. The small Draw helpers each take the shared painter and set their own pen
 * and brush. The only state is the on flag, which picks the lamp colour, glow and highlight
 * strength; SetOn repaints only when that flag changes.
 */
#include "shell/qt/engine_unit_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "shell/qt/qt_text.h"

namespace kelva {
namespace {

const QColor kOutline(0x3C, 0x42, 0x4A);
const QColor kHole(0x2A, 0x2E, 0x33);

// Sizes are in pixels, so the text is set in design units and is stretched by the painter's scale
// together with the shapes.
QFont PixelFont(int pixels, bool bold) {
  QFont font;
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// A screw head: a small disc with a slot.
void DrawScrew(QPainter& p, QPointF centre, qreal radius) {
  // The gradient centre is moved up and left by a third of the radius and its reach is 1.6 radii,
  // so the light spot sits upper left; for radius 3 the centre moves by (1, 1) and the reach is
  // 4.8.
  QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.6);
  shade.setColorAt(0, QColor(0xF2, 0xF4, 0xF6));
  shade.setColorAt(1, QColor(0x8C, 0x93, 0x9B));
  p.setPen(QPen(kOutline, 0.8));
  p.setBrush(shade);
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(kOutline, 1.0));
  // The slot runs diagonally from lower left to upper right, 0.6 radius each way; for radius 4 it
  // spans 2.4 units on each side of the centre.
  p.drawLine(centre + QPointF(-radius * 0.6, radius * 0.6), centre + QPointF(radius * 0.6, -radius * 0.6));
}

// A mounting ear with its hole, drawn behind the box.
void DrawEar(QPainter& p, const QRectF& ear, QPointF hole) {
  QLinearGradient metal(ear.topLeft(), ear.bottomLeft());
  metal.setColorAt(0, QColor(0xC9, 0xCE, 0xD4));
  metal.setColorAt(1, QColor(0x99, 0xA1, 0xAA));
  p.setPen(QPen(kOutline, 1.2));
  p.setBrush(metal);
  p.drawRoundedRect(ear, 6, 6);
  // The hole keeps the outline pen set above and has radius 5.
  p.setBrush(kHole);
  p.drawEllipse(hole, 5, 5);
}

// A two-pin thermocouple socket with its number on the left.
void DrawThermocoupleSocket(QPainter& p, QPointF topLeft, int number) {
  // The number is right-aligned in a 16-unit box, and the body starts 19 units in, which leaves a
  // 3-unit gap before the plastic.
  const QRectF numberBox(topLeft.x(), topLeft.y(), 16, 18);
  p.setFont(PixelFont(11, true));
  p.setPen(QColor(0x26, 0x2B, 0x31));
  p.drawText(numberBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(number));

  const QRectF body(topLeft.x() + 19, topLeft.y(), 44, 18);
  QLinearGradient plastic(body.topLeft(), body.bottomLeft());
  plastic.setColorAt(0, QColor(0xF6, 0xDA, 0x4E));
  plastic.setColorAt(1, QColor(0xC9, 0xA2, 0x16));
  p.setPen(QPen(QColor(0x5A, 0x4A, 0x10), 1.0));
  p.setBrush(plastic);
  p.drawRoundedRect(body, 3, 3);
  // The two flat pin slots (the wider one is the negative leg).
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x28, 0x08));
  // Both slots are centred on the body's height: 7 + 4/2 = 9 and 6.5 + 5/2 = 9, which is half of
  // 18.
  p.drawRect(QRectF(body.left() + 9, body.top() + 7, 8, 4));
  p.drawRect(QRectF(body.left() + 26, body.top() + 6.5, 10, 5));
}

void DrawSubD(QPainter& p, QPointF centre) {
  // The metal shell, then the trapezoid insulator with two rows of pins.
  QPainterPath shell;
  // The shell is 72 by 26, centred on the given point.
  shell.addRoundedRect(QRectF(centre.x() - 36, centre.y() - 13, 72, 26), 4, 4);
  p.setPen(QPen(kOutline, 1.2));
  p.setBrush(QColor(0xB8, 0xBE, 0xC5));
  p.drawPath(shell);
  QPolygonF insulator;
  // The insulator is 52 wide at the top and 42 at the bottom.
  insulator << centre + QPointF(-26, -8) << centre + QPointF(26, -8) << centre + QPointF(21, 8)
            << centre + QPointF(-21, 8);
  p.setBrush(QColor(0x2E, 0x33, 0x3A));
  p.drawPolygon(insulator);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD9, 0xB8, 0x5C));
  // The pin pitch is 5.5. The top row of 8 runs from -19.25 to +19.25, and the bottom row of 7
  // runs from -16.5 to +16.5, offset by half a pitch.
  for (int i = 0; i < 8; ++i) p.drawEllipse(centre + QPointF(-19.25 + 5.5 * i, -3.5), 1.6, 1.6);
  for (int i = 0; i < 7; ++i) p.drawEllipse(centre + QPointF(-16.5 + 5.5 * i, 3.5), 1.6, 1.6);
  // Fixing screws either side.
  DrawScrew(p, centre + QPointF(-31, 0), 3);
  DrawScrew(p, centre + QPointF(31, 0), 3);
}

void DrawRoundConnector(QPainter& p, QPointF centre) {
  QRadialGradient ring(centre - QPointF(4, 4), 18);
  ring.setColorAt(0, QColor(0xE4, 0xE7, 0xEA));
  ring.setColorAt(1, QColor(0x7E, 0x86, 0x8F));
  p.setPen(QPen(kOutline, 1.2));
  p.setBrush(ring);
  p.drawEllipse(centre, 13, 13);
  p.setBrush(QColor(0x2E, 0x33, 0x3A));
  p.drawEllipse(centre, 8.5, 8.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD9, 0xB8, 0x5C));
  // Five pins lie about 4.5 units from the centre, spread evenly around it.
  const QPointF pins[] = {{0, -4.5}, {4.3, -1.4}, {2.7, 3.7}, {-2.7, 3.7}, {-4.3, -1.4}};
  for (QPointF pin : pins) p.drawEllipse(centre + pin, 1.4, 1.4);
}

void DrawCable(QPainter& p, QPointF from, QPointF to, qreal width, QColor colour) {
  QPainterPath path(from);
  // The curve leaves straight down from the start, using a control point 22 below it, and arrives
  // vertically at the end, using a control point 18 above it.
  path.cubicTo(from + QPointF(0, 22), to - QPointF(0, 18), to);
  p.setBrush(Qt::NoBrush);
  // A pen 2 units wider is stroked first in the outline colour, and the coloured stroke on top
  // leaves a 1-unit dark edge on each side. Flat caps stop the ends from running past the
  // endpoints.
  p.setPen(QPen(kOutline, width + 2, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(path);
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
  p.drawPath(path);
  // A highlight along the cable.
  p.setPen(QPen(colour.lighter(150), width / 4, Qt::SolidLine, Qt::FlatCap));
  // The highlight is a quarter as wide as the cable and shifted left by a fifth of its width; for
  // width 15 that is 3.75 wide, 3 units left.
  p.drawPath(path.translated(-width / 5, 0));
}

}  // namespace

EngineUnitPicture::EngineUnitPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
}

void EngineUnitPicture::SetOn(bool on) {
  // Returning early when nothing changed avoids a repaint.
  if (on_ == on) return;
  on_ = on;
  update();
}

void EngineUnitPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The fill comes before the scale so that it covers the whole widget rectangle in device pixels.
  p.fillRect(rect(), palette().window());
  // Stretched from the design size to the control's size.
  p.scale(width() / qreal(kDesignWidth), height() / qreal(kDesignHeight));

  // Cables leave the connectors on the lower face, drawn first so that the
  // connectors cover their ends.
  DrawCable(p, QPointF(98, 370), QPointF(70, 417), 15, QColor(0x4A, 0x4F, 0x57));
  // Both cables end at y 417, the bottom edge of the design area, so they appear to leave the
  // picture.
  DrawCable(p, QPointF(172, 370), QPointF(194, 417), 9, QColor(0x23, 0x25, 0x28));

  // Mounting ears behind the box.
  DrawEar(p, QRectF(14, 34, 32, 40), QPointF(24, 54));
  // The ears stick out past the box (box x 34..215), and the holes at x 24 and 225 (radius 5) stay
  // clear of it; the box then covers the inner part of each ear.
  DrawEar(p, QRectF(14, 304, 32, 40), QPointF(24, 324));
  DrawEar(p, QRectF(203, 34, 32, 40), QPointF(225, 54));
  DrawEar(p, QRectF(203, 304, 32, 40), QPointF(225, 324));

  // The box: brushed aluminium lit from the upper left.
  const QRectF box(34, 14, 181, 352);
  // The gradient runs diagonally from the top left corner to the bottom right one, so the light
  // falls from the upper left.
  QLinearGradient metal(box.topLeft(), box.bottomRight());
  metal.setColorAt(0, QColor(0xE3, 0xE7, 0xEB));
  metal.setColorAt(0.55, QColor(0xC2, 0xC8, 0xCF));
  metal.setColorAt(1, QColor(0x95, 0x9D, 0xA6));
  p.setPen(QPen(kOutline, 2));
  p.setBrush(metal);
  p.drawRoundedRect(box, 12, 12);
  // A bevel just inside the edge.
  p.setPen(QPen(QColor(255, 255, 255, 120), 1.2));
  p.setBrush(Qt::NoBrush);
  // The bevel is inset by 4 units, with a corner radius of 9 against the box's 12.
  p.drawRoundedRect(box.adjusted(4, 4, -4, -4), 9, 9);
  // Each corner screw sits 12 units in from both edges of its corner.
  DrawScrew(p, box.topLeft() + QPointF(12, 12), 4);
  DrawScrew(p, box.topRight() + QPointF(-12, 12), 4);
  DrawScrew(p, box.bottomLeft() + QPointF(12, -12), 4);
  DrawScrew(p, box.bottomRight() + QPointF(-12, -12), 4);

  // Name plate.
  const QRectF plate(54, 36, 141, 104);
  // The plate spans x 54..195 and is centred on 124.5, the same as the box (34..215) and the lamp.
  QLinearGradient plateShade(plate.topLeft(), plate.bottomLeft());
  plateShade.setColorAt(0, QColor(0x2B, 0x4E, 0x7E));
  plateShade.setColorAt(1, QColor(0x16, 0x2D, 0x4D));
  p.setPen(QPen(QColor(0x0E, 0x1C, 0x30), 1.5));
  p.setBrush(plateShade);
  p.drawRoundedRect(plate, 6, 6);
  p.setPen(QPen(QColor(0xC8, 0xD6, 0xE8), 1));
  // The divider at 62 units down falls between the model line (42..60) and the title block
  // (68..94).
  p.drawLine(QPointF(plate.left() + 14, plate.top() + 62), QPointF(plate.right() - 14, plate.top() + 62));
  p.setPen(Qt::white);
  p.setFont(PixelFont(26, true));
  p.drawText(QRectF(plate.left(), plate.top() + 10, plate.width(), 34), Qt::AlignCenter,
             QtText(Tx::KoruWindowPictureName));
  p.setFont(PixelFont(14, false));
  p.drawText(QRectF(plate.left(), plate.top() + 42, plate.width(), 18), Qt::AlignCenter,
             QtText(Tx::KoruWindowPictureModel));
  p.setPen(QColor(0xC8, 0xD6, 0xE8));
  p.setFont(PixelFont(11, false));
  p.drawText(QRectF(plate.left(), plate.top() + 68, plate.width(), 26), Qt::AlignCenter,
             QtText(Tx::KoruWindowPictureTitle));

  // Power lamp in its bezel; lit with a glow while the unit is on.
  const QPointF lamp = LampCentre();
  p.setPen(QPen(kOutline, 1.2));
  p.setBrush(QColor(0x5C, 0x63, 0x6B));
  p.drawEllipse(lamp, 14, 14);
  if (on_) {
    // The glow fades from half-opaque green to transparent over radius 22; it is drawn over the
    // bezel and under the lamp disc.
    QRadialGradient glow(lamp, 22);
    glow.setColorAt(0, QColor(0x34, 0xE0, 0x48, 150));
    glow.setColorAt(1, QColor(0x34, 0xE0, 0x48, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(lamp, 22, 22);
  }
  p.setPen(QPen(QColor(0x10, 0x18, 0x12), 1));
  p.setBrush(QColor::fromRgb(on_ ? kLampOnRgb : kLampOffRgb));
  p.drawEllipse(lamp, 9, 9);
  p.setPen(Qt::NoPen);
  // The specular dot is much stronger when the lamp is on (alpha 200 against 70).
  p.setBrush(QColor(255, 255, 255, on_ ? 200 : 70));
  p.drawEllipse(lamp + QPointF(-3, -3), 2.5, 2.5);

  // The twelve thermocouple sockets: 1..6 on the left, 7..12 on the right.
  for (int row = 0; row < 6; ++row) {
    // The rows are 23 apart, from y 192 to y 307. Each socket is 63 wide (19 + 44), so the left
    // column spans 50..113 and the right one 134..197.
    const qreal y = 192 + row * 23;
    DrawThermocoupleSocket(p, QPointF(50, y), row + 1);
    DrawThermocoupleSocket(p, QPointF(134, y), row + 7);
  }

  // Sensor connector and power/link connector on the lower face.
  DrawSubD(p, QPointF(98, 358));
  DrawRoundConnector(p, QPointF(172, 358));
}

}  // namespace kelva
