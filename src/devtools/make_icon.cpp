// Writes the program's desktop icon: the instrument front, drawn as in the
// main window, scaled into a square with a clear border.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "shell/qt/bezel_picture.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kelva-make-icon SIZE OUTPUT.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int size = QByteArray(argv[1]).toInt();
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "kelva-make-icon: size 16..1024\n");
    return 2;
  }
  const QImage front = kelva::DrawBezelPicture(2);
  QImage icon(size, size, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  const QImage scaled = front.scaled(size - size / 16, size - size / 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
  painter.end();
  if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "kelva-make-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
