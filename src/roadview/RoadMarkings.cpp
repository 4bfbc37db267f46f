/*
 * Works out the lane markings, hatching and taper figures of the road picture from each cell's
 * lane-type bits. TypeOf reads a cell's type and gives 0 outside the road, so any neighbour past
 * the first or last section or lane counts as unpaved and unmarked. LaneMarkings sets solid or
 * dashed lines from a lane's own left and right bits, shifted where a paved neighbour marks the
 * same boundary differently. TaperFigureAt turns a run of tapered sections into one figure whose
 * pixel columns and divider dashes come from PositionToPixel and DashesBetween.
 */
#include "roadview/RoadMarkings.h"

#include <algorithm>

#include "config/KDConfig.h"

namespace {

constexpr int kTaperBits = LANE_TAPERON | LANE_TAPEROFF;
constexpr int kLeftBits = LANE_NOCHANGELEFT | LANE_CHANGELEFT;
constexpr int kRightBits = LANE_NOCHANGERIGHT | LANE_CHANGERIGHT;

// Sections run 0..Boundaries() inclusive and lanes 0..MaxLane()-1; anything outside reads as 0,
// which keeps the callers' neighbour lookups at section-1, lane-1 and lane+1 in range.
int TypeOf(const KDConfig& config, int section, int lane) {
  if (section < 0 || section > config.Boundaries() || lane < 0 || lane >= config.MaxLane())
    return 0;
  return config.IntPhysicalSectionProperty(section, lane, PP_LANETYPE);
}

bool Paved(int type) { return (type & LANE_PAVED) != 0; }

// One edge: the no-change bit alone gives a solid line, the change bit alone a dashed one.
void AddEdge(std::vector<MarkingLine>& lines, int bits, int noChangeBit, int changeBit, int y,
             PixelRange columns) {
  // With both bits set, or neither, `bits` matches neither case and the edge gets no line; a solid
  // line spans left+1..right-1 while a dashed one spans left..right+1.
  if (bits == noChangeBit) lines.push_back({true, y, columns.left + 1, columns.right - 1});
  if (bits == changeBit) lines.push_back({false, y, columns.left, columns.right + 1});
}

}  // namespace

// The lower lane's left bits describe the same boundary as the upper lane's right bits; they
// disagree when either pair differs, e.g. upper NOCHANGERIGHT alone against lower CHANGELEFT
// alone.
bool LanesDisagree(int upperType, int lowerType) {
  const bool noChange = (lowerType & LANE_NOCHANGELEFT) != 0;
  const bool change = (lowerType & LANE_CHANGELEFT) != 0;
  return noChange != ((upperType & LANE_NOCHANGERIGHT) != 0) ||
         change != ((upperType & LANE_CHANGERIGHT) != 0);
}

std::vector<MarkingLine> LaneMarkings(const KDConfig& config, int section, int lane,
                                      PixelRange columns, bool drawTapers) {
  std::vector<MarkingLine> lines;
  const int lanes = config.MaxLane();
  const int type = TypeOf(config, section, lane);
  const int above = lane >= 1 ? TypeOf(config, section, lane - 1) : 0;
  const int below = lane < lanes - 1 ? TypeOf(config, section, lane + 1) : 0;
  // Where a paved neighbour disagrees, this lane's own line moves 2 pixels inward (down at the
  // top, up at the bottom) so both lines show side by side instead of overlapping.
  const int upperOffset = lane >= 1 && Paved(above) && LanesDisagree(above, type) ? 2 : 0;
  const int lowerOffset = lane < lanes - 1 && Paved(below) && LanesDisagree(type, below) ? -2 : 0;
  const bool taper = (type & kTaperBits) != 0;
  const int top = LaneTop(static_cast<float>(lane)) + upperOffset;
  // The outer edge of a taper pair is always marked dashed along its top.
  if (taper && lane >= 1 && (above & kTaperBits) == 0)
    lines.push_back({false, top, columns.left, columns.right + 1});
  // With tapers drawn as figures, a taper lane keeps only the outer dashed line; its other edges
  // come from the taper figure.
  if (taper && drawTapers) return lines;
  AddEdge(lines, type & kLeftBits, LANE_NOCHANGELEFT, LANE_CHANGELEFT, top, columns);
  AddEdge(lines, type & kRightBits, LANE_NOCHANGERIGHT, LANE_CHANGERIGHT,
          LaneTop(static_cast<float>(lane + 1)) + lowerOffset, columns);
  return lines;
}

Hatching HatchingOf(int laneType) {
  return {(laneType & LANE_MERGELEFT) != 0, (laneType & LANE_MERGERIGHT) != 0};
}

bool OnHatching(Hatching hatching, int x0, int top, int x, int y) {
  auto mod4 = [](int v) { return ((v % 4) + 4) % 4; };
  const int dy = y - top;
  return (hatching.rising && mod4(x - x0 + dy) == 0) ||
         (hatching.falling && mod4(x - x0 - dy) == 0);
}

bool TaperFigureAt(const KDConfig& config, const RoadViewport& view, int section, int lane,
                   TaperFigure& figure) {
  const int type = TypeOf(config, section, lane);
  if ((type & kTaperBits) == 0) return false;
  // Drawn from the figure's most downstream section and upper lane only.
  if (section > 0 && (TypeOf(config, section - 1, lane) & kTaperBits) != 0) return false;
  if (lane >= 1 && (TypeOf(config, section, lane - 1) & kTaperBits) != 0) return false;
  // Walks to higher-numbered (upstream) sections while the lane keeps a taper bit, so the figure
  // runs from that run's begin to this section's end.
  int upstream = section;
  while (upstream < config.Boundaries() && (TypeOf(config, upstream + 1, lane) & kTaperBits) != 0)
    ++upstream;
  figure.onRamp = (type & LANE_TAPERON) != 0;
  figure.left =
      PositionToPixel(view, static_cast<float>(config.SectionPos(upstream, WHENCE_BEGIN)));
  figure.right = PositionToPixel(view, static_cast<float>(config.SectionPos(section, WHENCE_END)));
  figure.top = LaneTop(static_cast<float>(lane));
  // An on-ramp is 48 pixels deep at its left (upstream) end and 24 at its right; an off-ramp the
  // other way round.
  figure.rightDepth = figure.onRamp ? 24 : 48;
  figure.leftDepth = figure.onRamp ? 48 : 24;
  figure.dividerDashes.clear();
  figure.dividerRows.clear();
  const int l = figure.left;
  const int r = figure.right;
  // A run that maps to zero columns returns with no dashes, which also keeps the divisions by r -
  // l below from dividing by zero.
  if (l == r) return true;
  const int x0 = PositionToPixel(view, 0.0f);
  for (const Dash& dash : DashesBetween(x0, l, r)) {
    // The dash's own start column decides its row, also when clipped at the left.
    const int x = dash.start;
    figure.dividerDashes.push_back(dash);
    // The divider drifts one lane height across the figure: on-ramp rows go from top+24 at the
    // left to top at the right, e.g. l = 100, r = 200, dash start 150 gives top+12; off-ramps run
    // the other way.
    figure.dividerRows.push_back(figure.top +
                                 (figure.onRamp ? 24 * (r - x) / (r - l) : 24 * (x - l) / (r - l)));
  }
  return true;
}
