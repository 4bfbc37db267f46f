// The two canvases of the report picture: the raster's lines, bands and text, and its PNG file.

#include <gtest/gtest.h>
#include <zlib.h>

#include "shell/PlotCanvas.h"

namespace {

bool Same(PlotColour a, PlotColour b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

TEST(PngCanvas, DrawsLinesBandsAndText) {
  PngCanvas canvas(100, 60);
  std::string error;
  ASSERT_TRUE(canvas.Open(error)) << error;
  canvas.Line(10, 10.5, 90, 10.5, {192, 0, 0}, 1);  // along the centres of row 10
  canvas.Polygon({{10, 20}, {50, 20}, {50, 40}, {10, 40}}, {0, 0, 255}, 0.5);
  canvas.Text(60, 50, "Xy", TextAnchor::Start, {0, 0, 0}, false);
  EXPECT_TRUE(Same(canvas.Pixel(50, 10), {192, 0, 0}));
  EXPECT_TRUE(Same(canvas.Pixel(50, 12), {255, 255, 255}));
  EXPECT_TRUE(Same(canvas.Pixel(30, 30), {128, 128, 255})) << "half way from white to blue";
  EXPECT_TRUE(Same(canvas.Pixel(55, 30), {255, 255, 255}));
  int ink = 0;
  int stray = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool dark = canvas.Pixel(x, y).R < 128;
      // The text starts at x = 60 with its baseline at y = 50; "y" reaches below it.
      if (x >= 60 && y >= 38 && y <= 54)
        ink += dark;
      else if (y > 12 && (x < 10 || x > 50))
        stray += dark;
    }
  EXPECT_GT(ink, 15);
  EXPECT_EQ(stray, 0);
}

TEST(PngCanvas, WritesAPngFile) {
  PngCanvas canvas(7, 3);
  const std::string png = canvas.Finish();
  ASSERT_GT(png.size(), 8u + 25 + 12);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x07\0\0\0\x03", 8));
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
  // The rows: a filter byte and three bytes a pixel, all white.
  const size_t at = 8 + 25;
  const size_t length =
      (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  ASSERT_EQ(png.substr(at + 4, 4), "IDAT");
  std::string rows(3 * (1 + 7 * 3), 'x');
  uLongf size = rows.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                       reinterpret_cast<const Bytef*>(png.data() + at + 8), length),
            Z_OK);
  EXPECT_EQ(size, rows.size());
  EXPECT_EQ(rows.substr(0, 4), std::string("\0\xff\xff\xff", 4));
}

}  // namespace
