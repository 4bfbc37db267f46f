/*
 * Paints the road picture into a QImage through a RoadCanvas, each layer over the earlier ones.
 * The green background, detector lines and distance scale come first. Then each section's lanes
 * are drawn with their fills, hatching, tapers and markings, and last the objects drawn in
 * RoadPainterObjects. Pixel ranges, lane tops, taper figures and dashes come from geometry
 * helpers; the code here turns them into pens, brushes and fills. The flags word decides whether
 * tapers are drawn and whether all-lane-change lanes turn gray.
 */
#include "roadview/ui/RoadPainter.h"

#include <QPolygon>
#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/RoadMarkings.h"
#include "roadview/ui/RoadCanvas.h"

namespace {

// A lane with either taper bit counts as tapered.
constexpr int kTaperBits = LANE_TAPERON | LANE_TAPEROFF;

// Hatching of one paved lane rectangle: single pixels on 45 degree lines 4 pixels apart.
void HatchLane(RoadCanvas& canvas, Hatching hatching, int x0, int left, int right, int top,
               int bottom) {
  QPolygon points;
  // Columns are clamped to the bitmap's width, so off-screen pixels are never tested; rows are not
  // clamped.
  const int from = std::max(left, 0);
  const int to = std::min(right, canvas.Width() - 1);
  for (int y = top; y < bottom; ++y)
    for (int x = from; x <= to; ++x)
      if (OnHatching(hatching, x0, top, x, y)) points << QPoint(x, y);
  canvas.Painter().setPen(ToQColor(RoadColor::White));
  canvas.Painter().drawPoints(points);
}

void DrawTaperFigure(RoadCanvas& canvas, const TaperFigure& figure, RgbColor brush) {
  const int l = figure.left, r = figure.right, y = figure.top;
  QPainter& painter = canvas.Painter();
  painter.setPen(ToQColor(brush));
  painter.setBrush(ToQColor(brush));
  // A quadrilateral from the top edge down to separate depths at the left and right; its sloped
  // lower edge is then drawn as a 3 pixel white line.
  painter.drawPolygon(QPolygon({QPoint(l, y), QPoint(r, y), QPoint(r, y + figure.rightDepth),
                                QPoint(l, y + figure.leftDepth)}));
  // The brush is cleared so that later outlines drawn with this painter are not filled.
  painter.setBrush(Qt::NoBrush);
  canvas.Line({l, y + figure.leftDepth}, {r, y + figure.rightDepth}, 3, RoadColor::White);
  // dividerDashes and dividerRows are parallel: dash i is drawn on row dividerRows[i].
  for (size_t i = 0; i < figure.dividerDashes.size(); ++i)
    canvas.HLine(figure.dividerDashes[i].x1, figure.dividerDashes[i].x2, figure.dividerRows[i],
                 RoadColor::White);
}

void FillLane(const KDConfig& config, RoadCanvas& canvas, const RoadViewport& view,
              std::uint32_t flags, int section, int lane, PixelRange columns) {
  const int type = config.IntPhysicalSectionProperty(section, lane, PP_LANETYPE);
  // Gray needs both the flag and the property equal to exactly 1.
  const bool gray = (flags & RDF_SHOW_ALL_LANE_CHANGE) &&
                    config.IntPhysicalSectionProperty(section, lane, PP_ALLLANECHANGE) == 1;
  const RgbColor brush = gray ? RoadColor::Gray : RoadColor::Black;
  const bool drawTapers = (flags & RDF_DRAW_TAPERS) != 0;
  // A plain rectangle for paved lanes that are not tapered, and for every paved lane when tapers
  // are off; any other lane gets a taper figure if one exists, and otherwise keeps the background.
  if ((type & LANE_PAVED) && (!(type & kTaperBits) || !drawTapers)) {
    const int top = LaneTop(static_cast<float>(lane));
    const int bottom = LaneTop(static_cast<float>(lane + 1));
    // columns.right is inclusive, so the fill's right edge is one past it; the bottom is the next
    // lane's top. An ICC lane is navy whatever the gray setting.
    canvas.Fill(columns.left, top, columns.right + 1, bottom,
                (type & LANE_ICC) ? RoadColor::Navy : brush);
    const Hatching hatching = HatchingOf(type);
    if (hatching.rising || hatching.falling)
      HatchLane(canvas, hatching, PositionToPixel(view, 0.0f), columns.left, columns.right, top,
                bottom);
    return;
  }
  TaperFigure figure;
  if (drawTapers && TaperFigureAt(config, view, section, lane, figure))
    DrawTaperFigure(canvas, figure, brush);
}

void DrawMarkings(const KDConfig& config, RoadCanvas& canvas, const RoadViewport& view,
                  std::uint32_t flags, int section, int lane, PixelRange columns) {
  const int x0 = PositionToPixel(view, 0.0f);
  for (const MarkingLine& line :
       LaneMarkings(config, section, lane, columns, (flags & RDF_DRAW_TAPERS) != 0)) {
    if (line.solid) {
      // A solid line is 3 pixels high, rows y - 1 to y + 1.
      canvas.Fill(line.x1, line.y - 1, line.x2, line.y + 2, RoadColor::White);
    } else {
      // Dashes are computed from x0, so they keep their place on the road as the view scrolls.
      for (const Dash& dash : DashesBetween(x0, line.x1, line.x2))
        canvas.HLine(dash.x1, dash.x2, line.y, RoadColor::White);
    }
  }
}

}  // namespace

void DrawDetectorLines(const KDConfig& config, RoadCanvas& canvas, const RoadViewport& view) {
  const int bottom = RowsBelowRoad(config.MaxLane()).detectorLineBottom;
  for (int i = 0; i < config.DetectorCount(); ++i) {
    const int x = PositionToPixel(view, static_cast<float>(config.DetectorPosition(i)));
    canvas.VLine(x, 0, bottom, RoadColor::Silver);
  }
}

void DrawDistanceScale(const KDConfig& config, RoadCanvas& canvas, const RoadViewport& view) {
  // The step is chosen with room for the widest label, the road length's digits.
  const int step = ScaleStep(view, canvas.TextWidth(std::to_string(view.roadLength)));
  const int h = canvas.TextHeight("Xy");
  const int ys = RowsBelowRoad(config.MaxLane()).scaleTop;
  for (const int p : ScaleLabelPositions(view, step)) {
    const std::string text = std::to_string(p);
    const int tw = canvas.TextWidth(text);
    const int x = PositionToPixel(view, static_cast<float>(p));
    // The label's box has 2 pixels of padding; the tick above it runs up from 2 to 5 pixels above
    // the box.
    canvas.RoundBox(x - tw / 2 - 2, ys - 2, x + tw / 2 + 2, ys + h + 2, RoadColor::White,
                    RoadColor::Green);
    canvas.Text(x - tw / 2, ys, text, RoadColor::Black);
    canvas.VLine(x, ys - 2, ys - 5, RoadColor::White);
  }
}

void DrawLanes(const KDConfig& config, RoadCanvas& canvas, const RoadViewport& view,
               std::uint32_t flags) {
  const int lanes = config.MaxLane();
  // Sections run 0 .. Boundaries() inclusive. All of a section's fills come before its markings,
  // so a lower lane's fill never covers the marking between lanes.
  for (int s = 0; s <= config.Boundaries(); ++s) {
    const PixelRange columns = SectionPixelRange(config, view, s);
    for (int l = 0; l < lanes; ++l) FillLane(config, canvas, view, flags, s, l, columns);
    for (int l = 0; l < lanes; ++l) DrawMarkings(config, canvas, view, flags, s, l, columns);
  }
}

void DrawRoadLayout(const KDConfig& config, QImage& bitmap, std::vector<HeaderItem>* header,
                    std::uint32_t flags, int zoomIndex, int scroll, RoadDisplayAreas* areas,
                    const std::vector<SurfaceDetailView>* details,
                    const FurnitureStates* furniture) {
  // An empty bitmap returns before the header and the areas are touched.
  if (bitmap.width() <= 0 || bitmap.height() <= 0) return;
  const RoadViewport view{bitmap.width(), config.Length(), zoomIndex, scroll};
  RoadCanvas canvas(bitmap);
  canvas.Fill(0, 0, bitmap.width(), bitmap.height(), RoadColor::Green);
  DrawDetectorLines(config, canvas, view);
  DrawDistanceScale(config, canvas, view);
  // The section header is laid out only when the caller asks for it.
  if (header) LayoutSectionHeader(config, view, *header);
  DrawLanes(config, canvas, view, flags);
  DrawTeleports(config, canvas, view, flags);
  DrawOriginsAndDestinations(config, canvas, view, flags, areas);
  // Lane change areas are drawn only with RDF_SHOW_AREAS.
  if (flags & RDF_SHOW_AREAS) DrawLaneChangeAreas(config, canvas, view, flags);
  DrawPropertyLabels(config, canvas, view, flags, details);
  DrawDetectorLabels(config, canvas, view, flags, areas);
  DrawTrafficLightsAndLaneDetectors(config, furniture, canvas, view, flags);
}
