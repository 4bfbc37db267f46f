#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Where a report picture is drawn, in pixels from the top left: an SVG document or a raster
// written as PNG. Both draw the same calls alike, so kavro-batch --plot gives the same picture
// in either format.

struct PlotColour {
  std::uint8_t R = 0, G = 0, B = 0;
};

enum class TextAnchor { Start, Middle, End };

class PlotCanvas {
 public:
  virtual ~PlotCanvas() = default;
  virtual void Line(double x1, double y1, double x2, double y2, PlotColour colour,
                    double width) = 0;
  virtual void Polyline(const std::vector<std::pair<double, double>>& points, PlotColour colour,
                        double width) = 0;
  /// A filled polygon without outline; `opacity` 0 .. 1.
  virtual void Polygon(const std::vector<std::pair<double, double>>& points, PlotColour colour,
                       double opacity) = 0;
  /// Text of 12 pixels with its baseline at y; `vertical` turns it a quarter left around (x, y).
  virtual void Text(double x, double y, const std::string& text, TextAnchor anchor,
                    PlotColour colour, bool vertical = false) = 0;
};

/// An SVG document of `width` x `height` pixels on white; Finish gives its text.
class SvgCanvas : public PlotCanvas {
 public:
  SvgCanvas(int width, int height);
  void Line(double x1, double y1, double x2, double y2, PlotColour colour, double width) override;
  void Polyline(const std::vector<std::pair<double, double>>& points, PlotColour colour,
                double width) override;
  void Polygon(const std::vector<std::pair<double, double>>& points, PlotColour colour,
               double opacity) override;
  void Text(double x, double y, const std::string& text, TextAnchor anchor, PlotColour colour,
            bool vertical) override;
  std::string Finish();

 private:
  void Points(const std::vector<std::pair<double, double>>& points);
  std::string text_;
};

/// A raster of `width` x `height` pixels on white, written as PNG. Text is drawn with the
/// sans-serif font of the system (DejaVu Sans); Open says when it is missing.
class PngCanvas : public PlotCanvas {
 public:
  PngCanvas(int width, int height);
  ~PngCanvas() override;
  /// Loads the font; false with the reason in `error`.
  bool Open(std::string& error);
  void Line(double x1, double y1, double x2, double y2, PlotColour colour, double width) override;
  void Polyline(const std::vector<std::pair<double, double>>& points, PlotColour colour,
                double width) override;
  void Polygon(const std::vector<std::pair<double, double>>& points, PlotColour colour,
               double opacity) override;
  void Text(double x, double y, const std::string& text, TextAnchor anchor, PlotColour colour,
            bool vertical) override;
  /// The PNG file's bytes.
  std::string Finish() const;
  /// The colour of a pixel, for tests.
  PlotColour Pixel(int x, int y) const;

 private:
  void Blend(int x, int y, PlotColour colour, double alpha);
  int width_;
  int height_;
  std::vector<std::uint8_t> rgb_;
  struct Font;
  std::unique_ptr<Font> font_;
};
