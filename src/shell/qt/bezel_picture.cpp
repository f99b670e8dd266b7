/*
 * Paints the instrument front in picture coordinates and lets the painter's scale carry it to the
 * window's zoom. DrawBezelPicture draws in layers: body and grain, the LCD recess, key caps, key
 * labels, lamp ring, name plate, light sensor and the four corner screws, each later layer
 * covering the earlier ones. Key caps and labels are placed from kKeyShapes, and the lamp ring
 * from the lamp constants. The live key areas and lamp widget use these same positions, so the
 * painted parts lie exactly under them. The cap inset and radius are also shared with KeyArea's
 * pressed shading.
 */
#include "shell/qt/bezel_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdint>

#include "shell/forms/main_form.h"
#include "shell/qt/bezel_controls.h"
#include "shell/qt/qt_text.h"

namespace kelva {
namespace {

// Outline of the instrument body and of the glass around the LCD.
constexpr int kBodyRadius = 26;
// With the 330 x 250 LCD rectangle this gives a glass area of 358 x 278.
constexpr int kGlassMargin = 14;  // glass beyond the LCD picture on each side
constexpr int kGlassRadius = 9;

const QColor kPanelColour(0x33, 0x35, 0x39);       // aircraft panel around the body
const QColor kFaceTop(0x34, 0x36, 0x3a);           // anodised face, lit from above
const QColor kFaceBottom(0x1b, 0x1c, 0x1f);
const QColor kLabelColour(0xe4, 0xe4, 0xe0);       // silk-screened white

// The weight is cast straight to QFont::Weight, so callers pass QFont weight values such as
// QFont::DemiBold.
QFont LabelFont(int pixelSize, int weight) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// Fine grain of the anodised surface: a fixed pseudo-random pattern, so the
// picture is the same at every start.
void DrawGrain(QPainter& painter, const QPainterPath& clip) {
  // Saving and restoring around the clip keeps the body outline from clipping the layers drawn
  // after the grain.
  painter.save();
  painter.setClipPath(clip);
  // A fixed seed and a linear congruential step, wrapping by unsigned overflow, give the same dot
  // sequence on every run.
  uint32_t seed = 0x2468ACE1u;
  for (int y = 0; y < kBezelHeight; ++y) {
    // One draw is made per pair of columns; the draw's low bit picks which pixel of the pair gets
    // the dot.
    for (int x = 0; x < kBezelWidth; x += 2) {
      seed = seed * 1664525u + 1013904223u;
      // The top 8 bits give v in 0..255. Below 24 (24 values of 256, about 9%) a faint light dot
      // is drawn; above 232 (23 values) a faint dark dot; otherwise nothing.
      const int v = static_cast<int>(seed >> 24);
      if (v < 24) {
        painter.setPen(QColor(255, 255, 255, 7));
        painter.drawPoint(x + (v & 1), y);
      } else if (v > 232) {
        painter.setPen(QColor(0, 0, 0, 16));
        painter.drawPoint(x + (v & 1), y);
      }
    }
  }
  painter.restore();
}

void DrawBody(QPainter& painter) {
  painter.fillRect(0, 0, kBezelWidth, kBezelHeight, kPanelColour);

  // The 1.5-pixel inset keeps the 2-pixel edge stroke inside the image (it reaches to 0.5). The
  // shadow, moved 1.5 down, ends exactly at the bottom edge.
  const QRectF body(1.5, 1.5, kBezelWidth - 3.0, kBezelHeight - 3.0);
  // Drop shadow of the body on the panel.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 90));
  // The shadow goes on before the face, so only a 1.5-pixel strip of it shows below the body.
  painter.drawRoundedRect(body.translated(0, 1.5), kBodyRadius, kBodyRadius);

  QLinearGradient face(0, body.top(), 0, body.bottom());
  face.setColorAt(0.0, kFaceTop);
  face.setColorAt(0.55, QColor(0x25, 0x27, 0x2a));
  face.setColorAt(1.0, kFaceBottom);
  QPainterPath outline;
  outline.addRoundedRect(body, kBodyRadius, kBodyRadius);
  painter.setBrush(face);
  painter.drawPath(outline);
  // The grain goes on after the face fill and before the edge strokes. It is clipped to the body
  // outline, so the panel around the body stays plain.
  DrawGrain(painter, outline);

  // Chamfered edge: bright along the top, dark along the bottom.
  QLinearGradient edge(0, body.top(), 0, body.bottom());
  edge.setColorAt(0.0, QColor(0x80, 0x83, 0x88));
  edge.setColorAt(0.5, QColor(0x3c, 0x3e, 0x42));
  edge.setColorAt(1.0, QColor(0x0a, 0x0a, 0x0b));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QBrush(edge), 2.0));
  painter.drawRoundedRect(body, kBodyRadius, kBodyRadius);
  painter.setPen(QPen(QColor(0, 0, 0, 120), 1.0));
  // This dark inner line sits 3 pixels in, with its radius cut by 3, so it runs concentric with
  // the outer edge.
  painter.drawRoundedRect(body.adjusted(3, 3, -3, -3), kBodyRadius - 3, kBodyRadius - 3);
}

void DrawLcdWindow(QPainter& painter) {
  // The LCD is fixed at 330 x 250 from kLcdLeft/kLcdTop. The name plate and the light sensor in
  // DrawBezelPicture are placed with the same numbers.
  const QRectF lcd(kLcdLeft, kLcdTop, 330, 250);
  const QRectF glass = lcd.adjusted(-kGlassMargin, -kGlassMargin, kGlassMargin, kGlassMargin);

  // The recess: shadowed along the top and left, catching light at the
  // bottom and right.
  QLinearGradient rim(glass.topLeft(), glass.bottomRight());
  rim.setColorAt(0.0, QColor(0x05, 0x05, 0x06));
  rim.setColorAt(1.0, QColor(0x6a, 0x6d, 0x72));
  painter.setPen(Qt::NoPen);
  painter.setBrush(rim);
  // The rim is the glass grown by 3 pixels with a radius grown by 3. Once the glass is drawn over
  // it, only a 3-pixel band of shadow and light remains.
  painter.drawRoundedRect(glass.adjusted(-3, -3, 3, 3), kGlassRadius + 3, kGlassRadius + 3);

  // Black glass around the display.
  QLinearGradient glassFill(0, glass.top(), 0, glass.bottom());
  glassFill.setColorAt(0.0, QColor(0x16, 0x17, 0x19));
  glassFill.setColorAt(1.0, QColor(0x07, 0x07, 0x08));
  painter.setBrush(glassFill);
  painter.drawRoundedRect(glass, kGlassRadius, kGlassRadius);

  // A faint reflection across the upper glass.
  QPainterPath glassPath;
  glassPath.addRoundedRect(glass, kGlassRadius, kGlassRadius);
  QPainterPath sheen;
  sheen.moveTo(glass.left(), glass.top());
  sheen.lineTo(glass.left() + glass.width() * 0.55, glass.top());
  sheen.lineTo(glass.left(), glass.top() + glass.height() * 0.45);
  sheen.closeSubpath();
  QLinearGradient sheenFill(glass.topLeft(), QPointF(glass.left() + 120, glass.top() + 120));
  sheenFill.setColorAt(0.0, QColor(255, 255, 255, 26));
  sheenFill.setColorAt(1.0, QColor(255, 255, 255, 0));
  painter.setBrush(sheenFill);
  // The sheen is a triangle from the glass's top-left corner, 55% of the width across and 45% of
  // the height down. It is intersected with the rounded glass so it does not spill past the
  // rounded corner.
  painter.drawPath(sheen.intersected(glassPath));

  // The thin dark frame where the LCD sits in the glass.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0x00, 0x00, 0x00), 2.0));
  // The frame lies one pixel outside the LCD rectangle, where the display image meets the glass.
  painter.drawRect(lcd.adjusted(-1, -1, 1, 1));
}

void DrawKeyCap(QPainter& painter, const KeyShape& shape) {
  const QRectF area(shape.left, shape.top, kKeyShapeWidth, kKeyShapeHeight);
  // The hole in the bezel around the cap.
  painter.setPen(Qt::NoPen);
  QLinearGradient hole(area.topLeft(), area.bottomLeft());
  hole.setColorAt(0.0, QColor(0x04, 0x04, 0x05));
  hole.setColorAt(1.0, QColor(0x3a, 0x3c, 0x40));
  painter.setBrush(hole);
  // The hole's radius is 3 more than the cap's, so the dark recess curves around the cap's
  // corners.
  painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), kKeyCapRadius + 3, kKeyCapRadius + 3);

  // The rubber cap, domed: light on top, darker towards the bottom.
  const QRectF cap = area.adjusted(kKeyCapInset, kKeyCapInset, -kKeyCapInset, -kKeyCapInset);
  QLinearGradient capFill(cap.topLeft(), cap.bottomLeft());
  capFill.setColorAt(0.0, QColor(0x6c, 0x70, 0x76));
  capFill.setColorAt(0.45, QColor(0x4a, 0x4d, 0x52));
  capFill.setColorAt(1.0, QColor(0x2c, 0x2e, 0x31));
  painter.setBrush(capFill);
  painter.setPen(QPen(QColor(0x12, 0x13, 0x14), 1.0));
  painter.drawRoundedRect(cap, kKeyCapRadius, kKeyCapRadius);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 255, 255, 55), 1.0));
  // A faint inner highlight 1.5 pixels in, with its radius cut to match, gives the dome its rim.
  painter.drawRoundedRect(cap.adjusted(1.5, 1.5, -1.5, -1.5), kKeyCapRadius - 1.5, kKeyCapRadius - 1.5);
}

// The contrast symbol: a half-filled circle with a small arrow beside it.
void DrawContrastSymbol(QPainter& painter, QPointF centre, bool up) {
  const qreal r = 7.0;
  const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
  painter.setPen(QPen(kLabelColour, 1.4));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(circle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kLabelColour);
  // Qt angles are in sixteenths of a degree: the pie starts at 90° (the top) and spans 180°
  // counter-clockwise, which fills the left half.
  painter.drawPie(circle, 90 * 16, 180 * 16);

  // The arrow's centre is 8 pixels past the circle's right edge, 15 pixels right of the circle's
  // centre.
  const qreal ax = centre.x() + r + 8;
  QPolygonF arrow;
  if (up)
    arrow << QPointF(ax - 4.5, centre.y() + 3) << QPointF(ax + 4.5, centre.y() + 3) << QPointF(ax, centre.y() - 4);
  else
    arrow << QPointF(ax - 4.5, centre.y() - 3) << QPointF(ax + 4.5, centre.y() - 3) << QPointF(ax, centre.y() + 4);
  painter.drawPolygon(arrow);
}

// The QNH keys' signs, drawn as symbols so they look the same in every
// edition.
void DrawPlusMinus(QPainter& painter, QPointF centre, bool plus) {
  const qreal half = 7.0;
  const qreal thick = 3.0;
  painter.setPen(Qt::NoPen);
  painter.setBrush(kLabelColour);
  painter.drawRect(QRectF(centre.x() - half, centre.y() - thick / 2, 2 * half, thick));
  if (plus) painter.drawRect(QRectF(centre.x() - thick / 2, centre.y() - half, thick, 2 * half));
}

void DrawKeyLabels(QPainter& painter) {
  painter.setPen(kLabelColour);
  // Right column: the labels to the right of the keys, top to bottom.
  const Tx rightLabels[4] = {Tx::BezelKeyMenu, Tx::BezelKeySelect, Tx::BezelKeyNext, Tx::BezelKeyPrev};
  painter.setFont(LabelFont(11, QFont::DemiBold));
  for (const KeyShape& shape : kKeyShapes) {
    const QRectF area(shape.left, shape.top, kKeyShapeWidth, kKeyShapeHeight);
    // Tags 0..3 index rightLabels directly. Tags 4 and 5 get the plus (tag 4) and minus signs, and
    // every other tag gets the contrast symbol, pointing up only for tag 7.
    if (shape.tag < 4) {
      // The label runs from 3 pixels right of the key to 8 pixels short of the picture's right
      // edge.
      const QRectF label(area.right() + 3, area.top(), kBezelWidth - area.right() - 8, area.height());
      painter.setPen(kLabelColour);
      painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, QtText(rightLabels[shape.tag]));
      continue;
    }
    // Left column: QNH +, QNH -, contrast down, contrast up, to the left.
    const QRectF label(8, area.top(), area.left() - 14, area.height());
    if (shape.tag == 4 || shape.tag == 5) {
      // The sign's centre sits 8 pixels in from the label's right edge, close to its key.
      DrawPlusMinus(painter, QPointF(label.right() - 8, label.center().y()), shape.tag == 4);
    } else {
      // The circle's centre sits 22 pixels in; the arrow reaches 19.5 pixels right of it (15 +
      // 4.5), ending 2.5 pixels before the label's edge.
      DrawContrastSymbol(painter, QPointF(label.right() - 22, label.center().y()), shape.tag == 7);
    }
  }
}

void DrawLampRing(QPainter& painter) {
  const QRectF lamp(kLampLeft, kLampTop, kLampWidth, kLampHeight);
  // The chrome ring extends 4 pixels around the lamp. The dark disc drawn next extends 1 pixel
  // beyond the lamp, so the lamp widget covers all of it but a thin dark edge.
  const QRectF ring = lamp.adjusted(-4, -4, 4, 4);
  QLinearGradient chrome(ring.topLeft(), ring.bottomRight());
  chrome.setColorAt(0.0, QColor(0xd8, 0xda, 0xdd));
  chrome.setColorAt(0.5, QColor(0x70, 0x73, 0x78));
  chrome.setColorAt(1.0, QColor(0x2a, 0x2b, 0x2e));
  painter.setPen(QPen(QColor(0x08, 0x08, 0x09), 1.0));
  painter.setBrush(chrome);
  painter.drawEllipse(ring);
  painter.setBrush(QColor(0x10, 0x10, 0x11));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(lamp.adjusted(-1, -1, 1, 1));

  painter.setFont(LabelFont(9, QFont::DemiBold));
  painter.setPen(kLabelColour);
  // The caption box is 30 pixels wider than the ring on each side, so a word wider than the ring
  // still centres under it.
  painter.drawText(QRectF(ring.left() - 30, ring.bottom() + 1, ring.width() + 60, 12), Qt::AlignCenter,
                   QtText(Tx::BezelAlarm));
}

void DrawNamePlate(QPainter& painter) {
  QFont font = LabelFont(17, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  painter.setFont(font);
  // The plate spans the LCD's width at y = 30, so the name is centred over the display.
  const QRectF plate(kLcdLeft, 30, 330, 30);
  // Engraved look: a dark offset under the light lettering.
  painter.setPen(QColor(0, 0, 0, 160));
  // The dark copy is drawn first, one pixel lower, so the light text drawn over it leaves only a
  // shadow line below.
  painter.drawText(plate.translated(0, 1), Qt::AlignCenter, QtText(Tx::BezelName));
  painter.setPen(kLabelColour);
  painter.drawText(plate, Qt::AlignCenter, QtText(Tx::BezelName));
}

// The ambient light sensor under the display, which dims the backlight.
void DrawLightSensor(QPainter& painter, QPointF centre) {
  const qreal r = 5.0;
  painter.setPen(QPen(QColor(0x5a, 0x5d, 0x62), 1.0));
  painter.setBrush(QColor(0x08, 0x08, 0x09));
  painter.drawEllipse(centre, r + 1.5, r + 1.5);
  // The lens gradient's centre is moved up and left, so the lens looks lit from the top-left.
  QRadialGradient lens(centre - QPointF(1.5, 1.5), r * 1.4);
  lens.setColorAt(0.0, QColor(0x55, 0x3a, 0x3a));
  lens.setColorAt(1.0, QColor(0x12, 0x0c, 0x0c));
  painter.setPen(Qt::NoPen);
  painter.setBrush(lens);
  painter.drawEllipse(centre, r, r);
  painter.setBrush(QColor(255, 255, 255, 90));
  painter.drawEllipse(centre - QPointF(1.8, 1.8), 1.3, 1.3);
}

void DrawScrew(QPainter& painter, QPointF centre) {
  const qreal r = 8.0;
  // Countersink.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x0c, 0x0c, 0x0d));
  painter.drawEllipse(centre, r + 1.5, r + 1.5);
  QRadialGradient head(centre - QPointF(2.5, 3), r * 1.6);
  head.setColorAt(0.0, QColor(0xe2, 0xe4, 0xe6));
  head.setColorAt(0.6, QColor(0x8a, 0x8d, 0x92));
  head.setColorAt(1.0, QColor(0x3a, 0x3c, 0x40));
  painter.setBrush(head);
  painter.drawEllipse(centre, r, r);
  // Cross recess, turned a little as screws are.
  painter.save();
  painter.translate(centre);
  // Screws on the left half are turned 20° and those on the right -35°, so the recesses do not all
  // line up.
  painter.rotate(centre.x() < kBezelWidth / 2 ? 20 : -35);
  painter.setPen(QPen(QColor(0x22, 0x23, 0x25), 2.2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(-r * 0.6, 0), QPointF(r * 0.6, 0));
  painter.drawLine(QPointF(0, -r * 0.6), QPointF(0, r * 0.6));
  painter.restore();
}

}  // namespace

QImage DrawBezelPicture(int scale) {
  // A scale below 1 is treated as 1.
  if (scale < 1) scale = 1;
  // The image has no alpha and starts uninitialised; DrawBody's panel fill covers the whole area
  // before anything else is drawn.
  QImage image(kBezelWidth * scale, kBezelHeight * scale, QImage::Format_RGB32);
  QPainter painter(&image);
  // Everything below uses picture coordinates. Scaling the painter draws each zoom sharp instead
  // of stretching a 1:1 bitmap.
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  DrawBody(painter);
  DrawLcdWindow(painter);
  for (const KeyShape& shape : kKeyShapes) DrawKeyCap(painter, shape);
  DrawKeyLabels(painter);
  DrawLampRing(painter);
  DrawNamePlate(painter);
  // The sensor sits centred under the LCD (165 is half of its 330 width), 34 pixels below the
  // LCD's bottom edge.
  DrawLightSensor(painter, QPointF(kLcdLeft + 165, kLcdTop + 250 + 34));
  const qreal inset = 20.0;
  DrawScrew(painter, QPointF(inset, inset));
  // The right-hand screws sit 2 pixels further in than the left-hand ones.
  DrawScrew(painter, QPointF(kBezelWidth - inset - 2, inset));
  DrawScrew(painter, QPointF(inset, kBezelHeight - inset));
  DrawScrew(painter, QPointF(kBezelWidth - inset - 2, kBezelHeight - inset));
  return image;
}

}  // namespace kelva
