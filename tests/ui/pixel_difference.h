// Comparing pictures: how much of an area of one differs from the same area of another, so a
// test can tell that something was drawn there.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdlib>

namespace tavu::test {

// The pixels of `area` whose colour differs in some channel by more than `tolerance` between two
// pictures; the area is clipped to both.
inline int pixels_differing(const QImage& a, const QImage& b, QRect area, int tolerance = 8) {
  area &= a.rect() & b.rect();
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
          std::abs(qBlue(p) - qBlue(q)) > tolerance) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace tavu::test
