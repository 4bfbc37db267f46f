#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "views/LaneColors.h"

namespace {

// A colour as seen with normal vision (0), protanopia (1) and deuteranopia (2): the deficient
// views mix the red and green channels in linear light (Viénot, Brettel and Mollon, 1999).
std::array<double, 3> Seen(RgbColor c, int vision) {
  auto linear = [](int v) {
    const double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  auto encoded = [](double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 255 * (x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055);
  };
  const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
  if (vision == 0) return {encoded(r), encoded(g), encoded(b)};
  const double red = vision == 1 ? 0.11238 : 0.29275;
  const double blue = vision == 1 ? 0.00401 : -0.02234;
  const double mixed = red * r + (1 - red) * g;
  return {encoded(mixed), encoded(mixed), encoded(blue * (r - g) + b)};
}

double Distance(RgbColor a, RgbColor b, int vision) {
  const std::array<double, 3> x = Seen(a, vision), y = Seen(b, vision);
  return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

TEST(LaneSeriesColor, NeighbouringLanesStayApartForColourBlindReaders) {
  const RgbColor black{0, 0, 0}, silver{192, 192, 192};
  for (int vision = 0; vision < 3; ++vision) {
    for (int lane = 0; lane < 12; ++lane) {
      SCOPED_TRACE(testing::Message() << "vision " << vision << ", lane " << lane + 1);
      if (lane + 1 < 12) {
        EXPECT_GT(Distance(LaneSeriesColor(lane), LaneSeriesColor(lane + 1), vision), 100);
      }
      // Apart from the aggregate (black) and the trajectory diagram's background (silver).
      EXPECT_GT(Distance(LaneSeriesColor(lane), black, vision), 100);
      EXPECT_GT(Distance(LaneSeriesColor(lane), silver, vision), 40);
    }
  }
  EXPECT_EQ(LaneSeriesColor(12), black);
}

}  // namespace
