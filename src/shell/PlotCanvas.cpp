/*
 * Draws plots through two canvases that take the same drawing calls. SvgCanvas appends SVG
 * elements to a text and closes the document in Finish. PngCanvas paints into a white RGB buffer,
 * smoothing edges by blending coverage into each pixel. It draws text with FreeType, so Open must
 * succeed before Text draws anything. Its Finish packs the buffer with zlib into PNG chunks. Bytes
 * of text are read as Windows-1252, both for XML references and for looking up glyphs.
 */
#include "shell/PlotCanvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "config/ProgramError.h"

namespace {

// Example: {255, 0, 0} gives "#ff0000".
std::string Hex(PlotColour c) { return Format("#%02x%02x%02x", c.R, c.G, c.B); }

// The code point of a Windows-1252 byte; the bytes 0x80 .. 0x9f that have one in the text
// table of the code page are kept apart from the Latin-1 ones.
unsigned CodePoint(unsigned char c) {
  static const unsigned kHigh[32] = {
      0x20ac, 0xfffd, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xfffd, 0x017d, 0xfffd, 0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
      0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0xfffd, 0x017e, 0x0178};
  // The 32 bytes from 0x80 go through the table; control bytes below 0x20 become U+FFFD, and all
  // other bytes are their own code points.
  if (c >= 0x80 && c < 0xa0) return kHigh[c - 0x80];
  return c < 0x20 ? 0xfffd : c;
}

// Escapes what XML gives a meaning; bytes beyond ASCII become character references, so that
// the document stays valid UTF-8.
std::string Xml(const std::string& text) {
  // Example: "<" becomes "&lt;" and the byte 0xe9 becomes "&#233;".
  std::string out;
  for (unsigned char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else if (c >= 0x80 || c < 0x20)
      out += Format("&#%u;", CodePoint(c));
    else
      out += static_cast<char>(c);
  }
  return out;
}

const char* AnchorName(TextAnchor anchor) {
  // Any anchor other than Start and Middle is written as "end".
  return anchor == TextAnchor::Start ? "start" : anchor == TextAnchor::Middle ? "middle" : "end";
}

// The fonts looked for, in this order.
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                  "/usr/share/fonts/TTF/DejaVuSans.ttf",
                                  "/usr/share/fonts/dejavu/DejaVuSans.ttf"};

// Writes a PNG chunk: big-endian data length, the four-character type, the data, then a CRC over
// type and data. `type` must have at least four characters, since exactly four are copied.
void AppendChunk(std::string& png, const char* type, const std::string& data) {
  auto be32 = [&png](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  };
  be32(static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  png += typed;
  be32(static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}  // namespace

SvgCanvas::SvgCanvas(int width, int height) {
  // The white rectangle comes first, so every later element is painted over it. The 12 pixel font
  // size matches the PNG canvas's glyph size.
  text_ = Format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d "
      "%d\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"%d\" height=\"%d\" "
      "fill=\"white\"/>\n",
      width, height, width, height, width, height);
}

void SvgCanvas::Line(double x1, double y1, double x2, double y2, PlotColour colour, double width) {
  text_ += Format(
      "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-width=\"%g\"/>\n",
      x1, y1, x2, y2, Hex(colour).c_str(), width);
}

// Writes "x,y" pairs separated by single spaces, each number to one decimal.
void SvgCanvas::Points(const std::vector<std::pair<double, double>>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) text_ += ' ';
    text_ += Format("%.1f,%.1f", points[i].first, points[i].second);
  }
}

void SvgCanvas::Polyline(const std::vector<std::pair<double, double>>& points, PlotColour colour,
                         double width) {
  // An empty point list writes no element at all.
  if (points.empty()) return;
  text_ += Format("<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"%g\" points=\"",
                  Hex(colour).c_str(), width);
  Points(points);
  text_ += "\"/>\n";
}

void SvgCanvas::Polygon(const std::vector<std::pair<double, double>>& points, PlotColour colour,
                        double opacity) {
  if (points.empty()) return;
  text_ += Format("<polygon fill=\"%s\" fill-opacity=\"%g\" stroke=\"none\" points=\"",
                  Hex(colour).c_str(), opacity);
  Points(points);
  text_ += "\"/>\n";
}

void SvgCanvas::Text(double x, double y, const std::string& text, TextAnchor anchor,
                     PlotColour colour, bool vertical) {
  // Vertical text is turned by -90 degrees about its anchor point, so it reads upwards.
  if (vertical)
    text_ += Format(
        "<text transform=\"translate(%.1f,%.1f) rotate(-90)\" text-anchor=\"%s\" "
        "fill=\"%s\">",
        x, y, AnchorName(anchor), Hex(colour).c_str());
  else
    text_ += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"%s\" fill=\"%s\">", x, y,
                    AnchorName(anchor), Hex(colour).c_str());
  text_ += Xml(text);
  text_ += "</text>\n";
}

std::string SvgCanvas::Finish() { return text_ + "</svg>\n"; }

// The face is released before the library, as FreeType requires.
struct PngCanvas::Font {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Font() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// The buffer holds width × height RGB triples, one byte each, all starting at 255, which is white.
PngCanvas::PngCanvas(int width, int height)
    : width_(width), height_(height), rgb_(static_cast<size_t>(width) * height * 3, 255) {}

PngCanvas::~PngCanvas() = default;

bool PngCanvas::Open(std::string& error) {
  // On any failure the local holder frees whatever was opened and font_ stays empty, so Text later
  // draws nothing.
  auto font = std::make_unique<Font>();
  if (FT_Init_FreeType(&font->library) != 0) {
    error = "the font library cannot be started";
    return false;
  }
  // Files are tried in list order; the first that loads wins and is set to 12 pixel glyphs.
  for (const char* file : kFontFiles) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) continue;
    if (FT_New_Face(font->library, file, 0, &font->face) != 0) continue;
    FT_Set_Pixel_Sizes(font->face, 0, 12);
    font_ = std::move(font);
    return true;
  }
  error = std::string("a PNG picture needs the font ") + kFontFiles[0] +
          " (Debian package fonts-dejavu-core); an SVG picture does not";
  return false;
}

void PngCanvas::Blend(int x, int y, PlotColour colour, double alpha) {
  // Points off the picture and non-positive alpha change nothing; alpha above 1 counts as 1.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
  alpha = std::min(alpha, 1.0);
  std::uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  const std::uint8_t c[3] = {colour.R, colour.G, colour.B};
  // Linear mix towards the colour. Example: a channel at 255, colour 0 and alpha 0.5 gives
  // lround(127.5) = 128.
  for (int k = 0; k < 3; ++k)
    p[k] = static_cast<std::uint8_t>(std::lround(p[k] + (c[k] - p[k]) * alpha));
}

// No bounds check: x and y must lie within the picture.
PlotColour PngCanvas::Pixel(int x, int y) const {
  const std::uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
  return {p[0], p[1], p[2]};
}

void PngCanvas::Line(double x1, double y1, double x2, double y2, PlotColour colour, double width) {
  // Each pixel is covered as far as its centre lies within half the width of the segment,
  // smoothed over one pixel.
  const double half = std::max(width, 1.0) / 2;
  // The box is widened by half the width plus one pixel so the smoothed edge fits inside it.
  const int left = static_cast<int>(std::floor(std::min(x1, x2) - half - 1));
  const int right = static_cast<int>(std::ceil(std::max(x1, x2) + half + 1));
  const int top = static_cast<int>(std::floor(std::min(y1, y2) - half - 1));
  const int bottom = static_cast<int>(std::ceil(std::max(y1, y2) + half + 1));
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length2 = dx * dx + dy * dy;
  for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y)
    for (int x = std::max(left, 0); x <= std::min(right, width_ - 1); ++x) {
      const double px = x + 0.5 - x1;
      const double py = y + 0.5 - y1;
      // t is the projection of the pixel centre onto the segment, clamped to its ends, which
      // rounds off the caps. A zero-length segment uses t = 0 and draws a dot.
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0;
      const double distance = std::hypot(px - t * dx, py - t * dy);
      // Example with width 2: half is 1, so a centre 0.5 away gets full cover, 1.0 away gets 0.5
      // and 1.5 away gets none.
      Blend(x, y, colour, std::clamp(half + 0.5 - distance, 0.0, 1.0));
    }
}

void PngCanvas::Polyline(const std::vector<std::pair<double, double>>& points, PlotColour colour,
                         double width) {
  // Fewer than two points draw nothing. Each segment is drawn on its own, so shared end pixels are
  // blended twice.
  for (size_t i = 1; i < points.size(); ++i)
    Line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, colour,
         width);
}

void PngCanvas::Polygon(const std::vector<std::pair<double, double>>& points, PlotColour colour,
                        double opacity) {
  // Fewer than three points enclose no area.
  if (points.size() < 3) return;
  std::vector<double> crossings;
  for (int y = 0; y < height_; ++y) {
    // The even-odd rule at the pixel centres of the row.
    const double cy = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& [ax, ay] = points[i];
      const auto& [bx, by] = points[(i + 1) % points.size()];
      // An edge counts only when exactly one of its ends lies at or below the row centre, so
      // horizontal edges, which would divide by zero, are skipped and a vertex is not counted
      // twice.
      if ((ay <= cy) == (by <= cy)) continue;
      crossings.push_back(ax + (cy - ay) * (bx - ax) / (by - ay));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // A pixel is filled when its centre lies between the two crossings. Example: crossings 2.3
      // and 5.8 give from = ceil(1.8) = 2 and to = floor(5.3) = 5.
      const int from = std::max(static_cast<int>(std::ceil(crossings[i] - 0.5)), 0);
      const int to = std::min(static_cast<int>(std::floor(crossings[i + 1] - 0.5)), width_ - 1);
      // Opacity serves as the blend alpha for every filled pixel.
      for (int x = from; x <= to; ++x) Blend(x, y, colour, opacity);
    }
  }
}

void PngCanvas::Text(double x, double y, const std::string& text, TextAnchor anchor,
                     PlotColour colour, bool vertical) {
  if (!font_) return;
  FT_Face face = font_->face;
  // The glyphs into a coverage map of the line, then onto the picture, turned if asked.
  int advance = 0;
  // Advances are in 1/64 pixel, so shifting by 6 gives whole pixels. Characters that fail to load
  // are skipped both here and in the drawing pass below.
  for (unsigned char c : text)
    if (FT_Load_Char(face, CodePoint(c), FT_LOAD_DEFAULT) == 0)
      advance += static_cast<int>(face->glyph->advance.x >> 6);
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  const int lineHeight = ascent - static_cast<int>(face->size->metrics.descender >> 6);
  // Two spare columns hold glyph edges that reach past the summed advance.
  std::vector<std::uint8_t> cover(static_cast<size_t>(advance + 2) * lineHeight, 0);
  int pen = 0;
  for (unsigned char c : text) {
    if (FT_Load_Char(face, CodePoint(c), FT_LOAD_RENDER) != 0) continue;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int cx = pen + face->glyph->bitmap_left + static_cast<int>(column);
        const int cy = ascent - face->glyph->bitmap_top + static_cast<int>(row);
        if (cx < 0 || cy < 0 || cx >= advance + 2 || cy >= lineHeight) continue;
        std::uint8_t& cell = cover[static_cast<size_t>(cy) * (advance + 2) + cx];
        // Overlapping glyphs keep the larger coverage instead of adding up.
        cell = std::max(cell, bitmap.buffer[row * bitmap.pitch + column]);
      }
    pen += static_cast<int>(face->glyph->advance.x >> 6);
  }
  // Example: an advance of 40 with Middle shifts by 20, so the line's centre lands on x.
  const int shift = anchor == TextAnchor::Start    ? 0
                    : anchor == TextAnchor::Middle ? advance / 2
                                                   : advance;
  const int ox = static_cast<int>(std::lround(x));
  const int oy = static_cast<int>(std::lround(y));
  for (int cy = 0; cy < lineHeight; ++cy)
    for (int cx = 0; cx < advance + 2; ++cx) {
      const std::uint8_t value = cover[static_cast<size_t>(cy) * (advance + 2) + cx];
      if (value == 0) continue;
      // Along the line u, down from its top v; the baseline lies at v = ascent.
      const int u = cx - shift;
      const int v = cy - ascent;
      // Turned text maps u to upward and v to rightward, matching the SVG rotate(-90).
      if (vertical)
        Blend(ox + v, oy - u, colour, value / 255.0);
      else
        Blend(ox + u, oy + v, colour, value / 255.0);
    }
}

std::string PngCanvas::Finish() const {
  std::string raw;
  raw.reserve(static_cast<size_t>(width_ * 3 + 1) * height_);
  for (int y = 0; y < height_; ++y) {
    // Every PNG row starts with its filter byte; 0 stores the row as it is.
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char*>(&rgb_[static_cast<size_t>(y) * width_ * 3]),
               static_cast<size_t>(width_) * 3);
  }
  // compressBound gives room for the worst case; the result is then cut to the size compress2
  // reports.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6);
  packed.resize(size);
  // The fixed PNG signature comes first, then IHDR with width and height big-endian, IDAT with the
  // packed rows, and the empty IEND.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  for (std::uint32_t v : {static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_)})
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((v >> shift) & 0xff);
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", "");
  return png;
}
