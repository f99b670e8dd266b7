// The midpoint circle walk shared by the display's circles: for radius r
// about (cx, cy), every round hands the eight symmetric points to `plot`,
// one after another.
#pragma once

namespace kelva {

struct CirclePoint {
  int x;
  int y;
};

template <typename Plot>
void PlotEightPoints(int cx, int cy, CirclePoint p, Plot plot) {
  plot(cx + p.x, cy + p.y);
  plot(cx - p.x, cy + p.y);
  plot(cx + p.x, cy - p.y);
  plot(cx - p.x, cy - p.y);
  plot(cx + p.y, cy + p.x);
  plot(cx - p.y, cy + p.x);
  plot(cx + p.y, cy - p.x);
  plot(cx - p.y, cy - p.x);
}

// Walks while y >= x; returns where the walk stopped.
template <typename Plot>
CirclePoint MidpointCircle(int cx, int cy, int r, Plot plot) {
  CirclePoint p{0, r};
  int d = 3 - 2 * r;
  while (p.y >= p.x) {
    PlotEightPoints(cx, cy, p, plot);
    if (d < 0) {
      d += 4 * p.x + 6;
    } else {
      d += 4 * (p.x - p.y) + 10;
      --p.y;
    }
    ++p.x;
  }
  return p;
}

}  // namespace kelva
