// Where the program's windows go: auxiliary windows beside the main window at
// their first showing, and every window kept within a screen's available
// area (the screen less panels and docks). Auxiliary windows are created as
// tool windows of the main window (QWidget(main, Qt::Tool)): they stay above
// it, so clicking the main window does not bury them.
#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace kelva {

// The frame rectangle of frameSize beside mainFrame: to its right, else its
// left, else below, else above, the first side where it fits whole inside
// available; along that side it slides past the frames in taken. When no
// side has room it goes to the right, moved back into available.
QRect PlaceBeside(const QRect& mainFrame, const QSize& frameSize, const QRect& available,
                  const QList<QRect>& taken = {});

// Where a shown window's frame (title bar and borders) is on the screen.
QRect FrameOnScreen(const QWidget* window);

// Puts the window's frame corner at frameAt once the window has been shown
// and framed by the window manager. Call after show().
void MoveFrameOnceShown(QWidget* window, const QPoint& frameAt);

// rect moved (not resized) so that as much of it as fits lies in available,
// its top-left corner always inside.
QRect KeptInside(const QRect& rect, const QRect& available);

// Shows an auxiliary window. At its first showing it goes beside the main
// window, clear of the other auxiliary windows shown, unless it already has
// a place (restored from sm.ini, see MarkPlaced). Brings it back when
// minimised and raises it.
void ShowBesideMainWindow(QWidget* window);
// Tells ShowBesideMainWindow that window has a place of its own, its frame
// corner at frameAt.
void MarkPlaced(QWidget* window, const QPoint& frameAt);

}  // namespace kelva
