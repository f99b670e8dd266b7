// The picture of the instrument's front (617 x 425): the bezel with the LCD
// window, the eight key caps where the key areas lie, their labels, the
// lamp's mounting ring, the name plate and the mounting screws. Drawn in
// code, once per window.
#pragma once

#include <QImage>

namespace kelva {

// Drawn at `scale` device pixels per picture pixel (the window's zoom).
QImage DrawBezelPicture(int scale = 1);

}  // namespace kelva
