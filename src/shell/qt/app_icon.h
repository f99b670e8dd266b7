// The program's icon: the instrument reduced to what reads at 16 pixels (a
// dark bezel, an attitude screen with its horizon, the alarm lamp), drawn
// for each size rather than shrunk from the bezel picture.
#pragma once

#include <QIcon>
#include <QImage>

namespace kelva {

// The icon drawn at size x size pixels (16..1024).
QImage DrawAppIcon(int size);
// The icon at the usual sizes, for the windows' title bars and task bar.
QIcon AppIcon();

}  // namespace kelva
