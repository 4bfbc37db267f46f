/*
 * Maps between road positions in metres and pixel columns of the road picture, and lays out what
 * is drawn around the road: section pixel spans, header items, dashes, scale labels and the
 * selection rectangle. A viewport's zoom index picks a factor from ZoomFactors, and its scroll
 * value times 0.001 is the share of the zoomed road's extra width (w (z - 1)) scrolled off to the
 * left. PositionToPixel and PositionUnderPixel use the same formula in both directions, and
 * ZoomAtPixel solves it for the scroll that keeps a position under the mouse.
 */
#include "roadview/RoadGeometry.h"

#include <algorithm>
#include <cmath>

#include "config/KDConfig.h"

const double ZoomFactors[ZOOM_FACTOR_COUNT] = {
    1.0,   1.2,   1.5,   1.8,   2.2,   2.7,   3.3,   3.9,   4.7,   5.6,   6.8,   8.2,   10.0,
    12.0,  15.0,  18.0,  22.0,  27.0,  33.0,  39.0,  47.0,  56.0,  68.0,  82.0,  100.0, 120.0,
    150.0, 180.0, 220.0, 270.0, 330.0, 390.0, 470.0, 560.0, 680.0, 820.0, 1000.0};

namespace {

// Float to pixel conversions truncate towards zero, as every other conversion in the program.
// Positions far off the picture are held within the int range, where they stay off it.
int Trunc(double value) {
  constexpr double kLimit = 1e9;
  // NaN fails this test and lands on the lower limit.
  if (!(value > -kLimit)) return static_cast<int>(-kLimit);
  if (value > kLimit) return static_cast<int>(kLimit);
  return static_cast<int>(value);
}

double RoadLengthOf(const RoadViewport& view) {
  // A road has a positive length; guard the division anyway.
  return view.roadLength > 0 ? view.roadLength : 1.0;
}

}  // namespace

// Lane rows are 24 pixels apart below a 5 pixel margin: lane 2 starts at row 53; fractional lanes
// give rows in between.
int LaneTop(float lane) { return Trunc(lane * 24.0 + 5.0); }

double RoadViewport::Zoom() const {
  // Indexes outside the table are clamped to its ends.
  return ZoomFactors[std::clamp(zoomIndex, 0, ZOOM_FACTOR_COUNT - 1)];
}

// Example: width 1000, zoom 2, scroll 500 and a 2000 m road put position 1000 m at 1000 - 500 +
// ROAD_LEFT_MARGIN.
int PositionToPixel(const RoadViewport& view, float position) {
  const double w = view.MappedWidth();
  const double z = view.Zoom();
  return Trunc(w * z * position / RoadLengthOf(view) - w * (z - 1) * view.scroll * 0.001 +
               ROAD_LEFT_MARGIN);
}

// Inverse of PositionToPixel taken at the pixel's centre (x + 0.5); with no mapped width every
// pixel maps to 0.
double PositionUnderPixel(const RoadViewport& view, int x) {
  const double w = view.MappedWidth();
  const double z = view.Zoom();
  const double length = RoadLengthOf(view);
  if (w <= 0) return 0.0;
  return ((x + 0.5 - ROAD_LEFT_MARGIN) / z / w) * length +
         length * ((z - 1) / z) * view.scroll * 0.001;
}

RoadViewport ZoomAtPixel(const RoadViewport& view, int zoomIndex, int x) {
  // The position is read from the old view, so after the zoom it stays under pixel x as far as the
  // scroll range allows.
  const double position = PositionUnderPixel(view, x);
  RoadViewport zoomed = view;
  zoomed.zoomIndex = std::clamp(zoomIndex, 0, ZOOM_INDEX_MAX);
  const double w = zoomed.MappedWidth();
  const double z = zoomed.Zoom();
  // At zoom 1 the whole road fits, so there is nothing to scroll.
  if (z <= 1 || w <= 0) {
    zoomed.scroll = 0;
    return zoomed;
  }
  // x + 0.5 = w z p / L - w (z - 1) s / 1000 + margin, solved for the scroll position s.
  const double scroll = (w * z * position / RoadLengthOf(zoomed) + ROAD_LEFT_MARGIN - x - 0.5) /
                        (w * (z - 1) * 0.001);
  // Rounded and clamped, so near either road end the position can drift away from x.
  zoomed.scroll = std::clamp(static_cast<int>(std::lround(scroll)), 0, SCROLL_MAX);
  return zoomed;
}

// Walks from the most upstream section (highest index) to the first whose end lies beyond the
// floored position; positions before the road start or at or past the last end give -1.
int PixelToSection(const KDConfig& config, const RoadViewport& view, int x) {
  const double position = std::floor(PositionUnderPixel(view, x));
  if (position < 0) return -1;
  // Unlike SectionAt, the road end itself lies beyond the road here.
  for (int s = config.Boundaries(); s >= 0; --s)
    if (config.SectionPos(s, WHENCE_END) > position) return s;
  return -1;
}

// Section 0 reaches one past the picture's right edge and the most upstream section starts at 0,
// so the road ends fill the picture; only the left edge is clamped, to 0 or to one past the
// picture.
PixelRange SectionPixelRange(const KDConfig& config, const RoadViewport& view, int section) {
  PixelRange range;
  range.right =
      section == 0
          ? view.bitmapWidth + 1
          : PositionToPixel(view, static_cast<float>(config.SectionPos(section, WHENCE_END)));
  range.left =
      section == config.Boundaries()
          ? 0
          : PositionToPixel(view, static_cast<float>(config.SectionPos(section, WHENCE_BEGIN)));
  if (range.left > view.bitmapWidth) range.left = view.bitmapWidth + 1;
  if (range.left < 0) range.left = 0;
  return range;
}

BelowRoadRows RowsBelowRoad(int lanes) {
  const int roadBottom = LANE_HEIGHT * lanes;
  return {roadBottom + 29, roadBottom + 11, roadBottom + 24,
          roadBottom + 27, roadBottom + 31, roadBottom + 29};
}

// Dashes are 3 pixels long with a 12 pixel period anchored at x0, clipped to [from, to), each
// keeping its unclipped start. Example: x0 = 0 and from = 10 give offset 7 and a start at 0,
// clipped away, then the dash 12 .. 15.
std::vector<Dash> DashesBetween(int x0, int from, int to) {
  std::vector<Dash> dashes;
  if (to <= from) return dashes;
  // The first dash start at or before `from` - 3, in phase with x0.
  const int offset = ((from - 3 - x0) % 12 + 12) % 12;
  for (int x = from - 3 - offset; x < to; x += 12) {
    const int x1 = std::max(x, from);
    const int x2 = std::min(x + 3, to);
    if (x1 < x2) dashes.push_back({x1, x2, x});
  }
  return dashes;
}

// The smallest step whose label spacing fits the text width plus 5 pixels; 10000 m when none does.
int ScaleStep(const RoadViewport& view, int textWidth) {
  const double pixelsPerMetre = view.MappedWidth() * view.Zoom() / RoadLengthOf(view);
  for (const int step : {10, 100, 200, 500, 1000, 2000, 5000})
    if (pixelsPerMetre * step >= textWidth + 5) return step;
  return 10000;
}

std::vector<int> ScaleLabelPositions(const RoadViewport& view, int step) {
  std::vector<int> positions;
  if (step <= 0) return positions;
  const double pLeft = PositionUnderPixel(view, 0);
  const double pRight = PositionUnderPixel(view, view.bitmapWidth);
  // The first label is the left edge position truncated towards zero to a multiple of `step`;
  // labels stop before a step past the right edge or past the road length, whichever comes first.
  const long long first = static_cast<long long>(pLeft / step) * step;
  const long long end = std::min(static_cast<long long>(pRight) + step,
                                 static_cast<long long>(view.roadLength) + step);
  for (long long p = first; p < end; p += step) positions.push_back(static_cast<int>(p));
  return positions;
}

void LayoutSectionHeader(const KDConfig& config, const RoadViewport& view,
                         std::vector<HeaderItem>& items) {
  const int boundaries = config.Boundaries();
  // Items only grow; spare ones beyond the road's sections get width 0.
  if (static_cast<int>(items.size()) < boundaries + 1) items.resize(boundaries + 1);
  for (size_t k = boundaries + 1; k < items.size(); ++k) items[k].width = 0;
  // The running edge walks from beyond the right edge leftwards, section 0 first.
  int edge = view.bitmapWidth + 10;
  for (int s = 0; s <= boundaries; ++s) {
    // Item k shows section boundaries - k, so item 0 is the most upstream section at the left.
    HeaderItem& item = items[boundaries - s];
    const PixelRange range = SectionPixelRange(config, view, s);
    // A section starting left of pixel 1 takes all the width left of the running edge; the edge
    // then drops to 0 for every section further upstream.
    if (range.left < 1) {
      item.width = edge;
      edge = 0;
    }
    if (range.right >= 1 && range.left <= view.bitmapWidth) {
      if (range.left >= 1) {
        item.width = edge - range.left;
        edge = range.left;
      }
      // Section 1 is the most downstream one, except for the external model, which counts
      // its links from the road start.
      const int number = config.Mode() == DOVEL ? boundaries - s + 1 : s + 1;
      item.caption = std::to_string(number);
    } else {
      item.width = 0;
    }
  }
  // Any width left of the last visible section goes to item 0.
  if (edge >= 1) items[0].width = edge;
}

int ScrollLargeChange(int zoomIndex) {
  const double z = RoadViewport{0, 1, zoomIndex, 0}.Zoom();
  if (z <= 1.0) return 0;
  // Nine tenths of a screen: the scroll range spans (z - 1) screen widths, so one screen is
  // SCROLL_MAX / (z - 1).
  return Trunc(SCROLL_MAX / (z - 1) * 9 * 0.1);
}

PixelRect SelectionRectangle(const KDConfig& config, const RoadViewport& view, int bitmapHeight,
                             const RoadSelection& selection) {
  // A missing or most upstream upstream section starts the rectangle at position 0 and a missing
  // downstream section ends it at the road length. It takes the full picture height unless lanes
  // are selected; then it sits 1 pixel inside their rows, e.g. lanes 1 .. 2 give rows 30 .. 76.
  const int boundaries = config.Boundaries();
  const bool upstreamIsFirst =
      selection.upstreamSection < 0 || selection.upstreamSection >= boundaries;
  const int begin =
      upstreamIsFirst ? 0 : config.SectionPos(selection.upstreamSection, WHENCE_BEGIN);
  const int end = selection.downstreamSection < 0
                      ? config.Length()
                      : config.SectionPos(selection.downstreamSection, WHENCE_END);
  PixelRect rect{PositionToPixel(view, static_cast<float>(begin)), 0,
                 PositionToPixel(view, static_cast<float>(end)), bitmapHeight - 1};
  if (selection.firstLane >= 0) {
    const int last = std::max(selection.firstLane, selection.lastLane);
    rect.top = LaneTop(static_cast<float>(std::min(selection.firstLane, last))) + 1;
    rect.bottom = LaneTop(static_cast<float>(last + 1)) - 1;
  }
  return rect;
}
