#include "shell/qt/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace kelva {
namespace {

constexpr const char* kPlacedProperty = "kelvaPlaced";
// The frame corner a window is to have at its next showing.
constexpr const char* kFrameAtProperty = "kelvaFrameAt";
// Room left between neighbouring frames.
constexpr int kGap = 4;

bool Overlaps(const QRect& rect, const QList<QRect>& taken) {
  for (const QRect& other : taken)
    if (rect.intersects(other)) return true;
  return false;
}

// The first position along one side where rect fits whole in available and
// overlaps nothing taken; step moves it along the side.
bool SlideAlong(QRect rect, const QPoint& step, const QRect& available, const QList<QRect>& taken, QRect& found) {
  for (int i = 0; i < 200; ++i) {
    if (!available.contains(rect)) {
      // Slid past the end of the area: this side is full.
      if (i > 0) return false;
      // Clipped at the start: move inside along the side when that helps.
      QRect inside = KeptInside(rect, available);
      if (step.x() == 0) inside.moveLeft(rect.left());
      if (step.y() == 0) inside.moveTop(rect.top());
      if (!available.contains(inside)) return false;
      rect = inside;
    }
    if (!Overlaps(rect, taken)) {
      found = rect;
      return true;
    }
    rect.translate(step);
  }
  return false;
}

// The client area's corner on the screen. Under X11 the X server is asked:
// while the window manager frames and places a new window, Qt's own idea of
// it can still be the place it asked for.
QPoint ClientOnScreen(const QWidget* window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection()) {
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto cookie = xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window->winId()), root, 0, 0);
    if (xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(connection, cookie, nullptr)) {
      const qreal ratio = window->devicePixelRatioF();
      const QPoint at(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
      std::free(reply);
      return at;
    }
  }
  return window->geometry().topLeft();
}

QWidget* MainWindowOf(QWidget* window) {
  QWidget* parent = window->parentWidget();
  return parent ? parent->window() : nullptr;
}

// The window's frame size once shown: before its first showing the frame
// is taken to be as thick as the main window's.
QSize ExpectedFrameSize(QWidget* window, QWidget* main) {
  if (window->isVisible()) return FrameOnScreen(window).size();
  QSize size = window->size().expandedTo(window->minimumSizeHint().boundedTo(window->maximumSize()));
  if (main) size += FrameOnScreen(main).size() - main->size();
  return size;
}

}  // namespace

QRect FrameOnScreen(const QWidget* window) {
  if (!window->isVisible() || !window->windowHandle()) return window->frameGeometry();
  const QMargins frame = window->windowHandle()->frameMargins();
  return QRect(ClientOnScreen(window) - QPoint(frame.left(), frame.top()), window->size().grownBy(frame));
}

void MoveFrameOnceShown(QWidget* window, const QPoint& frameAt) {
  // Before its first showing a window's frame is not known: X11 window
  // managers then put the client area at the place asked for. Once the
  // window is framed (margins known), it is moved so that the frame is there,
  // and watched a little longer, as the window manager may still move it.
  struct Watch {
    int ticks = 0;
    int settled = 0;
  };
  auto watch = std::make_shared<Watch>();
  auto* timer = new QTimer(window);
  timer->setInterval(40);
  QObject::connect(timer, &QTimer::timeout, window, [window, frameAt, timer, watch] {
    const bool framed = window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
                        !window->windowHandle()->frameMargins().isNull();
    if (framed) {
      if (FrameOnScreen(window).topLeft() != frameAt) {
        // Qt may believe the window is there already, and a move to where
        // it believes it is does nothing: a step aside first.
        window->move(frameAt + QPoint(1, 0));
        window->move(frameAt);
        watch->settled = 0;
      } else {
        ++watch->settled;
      }
    }
    if (watch->settled >= 5 || ++watch->ticks >= 75) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

QRect KeptInside(const QRect& rect, const QRect& available) {
  QRect kept = rect;
  if (kept.right() > available.right()) kept.moveRight(available.right());
  if (kept.bottom() > available.bottom()) kept.moveBottom(available.bottom());
  if (kept.left() < available.left()) kept.moveLeft(available.left());
  if (kept.top() < available.top()) kept.moveTop(available.top());
  return kept;
}

QRect PlaceBeside(const QRect& mainFrame, const QSize& frameSize, const QRect& available, const QList<QRect>& taken) {
  const int down = frameSize.height() / 4 + 1;
  const int across = frameSize.width() / 4 + 1;
  struct Side {
    QPoint at;
    QPoint step;
  };
  const Side sides[] = {
      {QPoint(mainFrame.right() + 1 + kGap, mainFrame.top()), QPoint(0, down)},
      {QPoint(mainFrame.left() - kGap - frameSize.width(), mainFrame.top()), QPoint(0, down)},
      {QPoint(mainFrame.left(), mainFrame.bottom() + 1 + kGap), QPoint(across, 0)},
      {QPoint(mainFrame.left(), mainFrame.top() - kGap - frameSize.height()), QPoint(across, 0)},
  };
  QRect found;
  for (const Side& side : sides)
    if (SlideAlong(QRect(side.at, frameSize), side.step, available, taken, found)) return found;
  // Overlapping others is better than leaving the screen.
  for (const Side& side : sides)
    if (SlideAlong(QRect(side.at, frameSize), side.step, available, {}, found)) return found;
  return KeptInside(QRect(sides[0].at, frameSize), available);
}

void MarkPlaced(QWidget* window, const QPoint& frameAt) {
  window->setProperty(kPlacedProperty, true);
  window->setProperty(kFrameAtProperty, frameAt);
}

void ShowBesideMainWindow(QWidget* window) {
  if (!window->isVisible() && !window->property(kPlacedProperty).toBool()) {
    QWidget* main = MainWindowOf(window);
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (main && main->isVisible() && screen) {
      QList<QRect> taken;
      for (QWidget* other : main->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != window && other->isWindow() && other->isVisible()) taken << FrameOnScreen(other);
      const QRect frame =
          PlaceBeside(FrameOnScreen(main), ExpectedFrameSize(window, main), screen->availableGeometry(), taken);
      window->move(frame.topLeft());
      window->setProperty(kFrameAtProperty, frame.topLeft());
    }
    window->setProperty(kPlacedProperty, true);
  }
  const QVariant frameAt = window->property(kFrameAtProperty);
  // A minimised window comes back too.
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
  if (frameAt.isValid()) {
    window->setProperty(kFrameAtProperty, QVariant());
    MoveFrameOnceShown(window, frameAt.toPoint());
  }
}

}  // namespace kelva
