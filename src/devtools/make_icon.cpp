// Writes the program's desktop icon at one size as a PNG file.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "shell/qt/app_icon.h"

// Draws the program icon at the size given by the first argument and saves it as a PNG to the
// second, with Qt on its offscreen platform so that no display is needed. Text that is not a
// number reads as 0 and fails the 16..1024 check; the exit code is 2 for bad arguments and 1 when
// the file cannot be written.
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
  if (!kelva::DrawAppIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "kelva-make-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
