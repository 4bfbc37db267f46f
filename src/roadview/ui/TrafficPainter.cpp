/*
 * Builds the traffic picture of a run. DrawTraffic first checks the kernel's end of road object
 * and derives whole simulated seconds from the step count. BeginTrafficPicture then copies the top
 * of the road image and draws the traffic lights, the lane detectors and the closed lane onto that
 * copy. Next each lane is walked from the highest index down, and within a lane the road objects
 * are walked backward from the end of road, so each vehicle's gap is measured to the object just
 * ahead of it. A vehicle's colour comes from the scheme and is then swapped for its legend swatch,
 * and a marked vehicle gets an XOR circle right after its bar.
 */
#include "roadview/ui/TrafficPainter.h"

#include <QPainter>
#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "kernel/Kernel.h"
#include "kernel/RoadObject.h"
#include "kernel/VehicleInfo.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/TrafficGeometry.h"
#include "roadview/ui/RoadCanvas.h"
#include "roadview/ui/RoadPainter.h"

namespace {

void DrawClosedLane(const KDConfig& config, int seconds, RoadCanvas& canvas,
                    const RoadViewport& view) {
  // Without a temporarily closed area nothing is drawn; the state at `seconds` goes into the
  // input, so the markers follow simulated time.
  const KDConfig::TempClosedAreaInfo area = config.TempClosedArea();
  if (!area.Exists()) return;
  const ClosedLaneInput input{area.lane, area.end, area.length, area.ClosedAt(seconds)};
  for (const ClosedLaneMarker& marker : ClosedLaneMarkers(view, input)) {
    // Open arrows are green, closed arrows white, and every other marker kind red; every stroke is
    // 3 pixels wide.
    const RgbColor color = marker.kind == ClosedLaneMarker::Kind::OpenArrow     ? RoadColor::Green
                           : marker.kind == ClosedLaneMarker::Kind::ClosedArrow ? RoadColor::White
                                                                                : RoadColor::Red;
    for (const auto& stroke : marker.strokes) canvas.Line(stroke.first, stroke.second, 3, color);
  }
}

VehicleLook LookOf(const RoadObject& object, const VehicleInfo& info, double gap,
                   const TrafficDrawSettings& settings) {
  VehicleLook look;
  look.speed = info.speed;
  look.acceleration = info.acceleration;
  look.gap = gap;
  // The first vehicle type, RO_VEHICLE, becomes 1, the next 2, and so on.
  look.type = object.Type() - RO_VEHICLE + 1;  // vehicle types are shown from 1
  look.destination = info.destination;
  look.destinationCount = settings.destinationCount;
  look.status = info.StatusText();
  // Without model parameters the look keeps its default passive deceleration and z values.
  if (info.params) {
    look.passiveDeceleration = info.params->passiveDeceleration;
    look.z1 = info.params->z1;
    look.z2 = info.params->z2;
    look.z3 = info.params->z3;
  }
  return look;
}

// A circle around a vehicle shown in a data window, inverting what lies beneath.
void DrawMarker(RoadCanvas& canvas, int x, int y) {
  QPainter& painter = canvas.Painter();
  painter.save();
  // XOR makes the circle visible over any colour beneath it; save and restore keep this mode from
  // reaching later drawing on the same painter.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(Qt::white);
  painter.setBrush(Qt::NoBrush);
  // An 18 by 18 box centred on (x, y) gives a circle of radius 9.
  painter.drawEllipse(QRect(x - 9, y - 9, 18, 18));
  painter.restore();
}

int DrawLaneVehicles(const Kernel& kernel, const KDConfig& config, RoadCanvas& canvas,
                     const RoadViewport& view, const TrafficDrawSettings& settings, int lane) {
  // The end of road is the first leader: its position, with zero length.
  const RoadObject* end = kernel.EndOfRoad();
  float leaderPosition = end->Position();
  float leaderLength = 0;
  int count = 0;
  for (const RoadObject* object = end->PreviousWithLane(lane); object;
       object = object->PreviousWithLane(lane)) {
    const VehicleInfo* info = object->IsVehicle() ? object->Vehicle() : nullptr;
    // An object that is not a vehicle becomes the leader itself, with zero length, so the next
    // vehicle's gap ends at it.
    if (!info) {
      leaderLength = 0;
      leaderPosition = object->Position();
      continue;
    }
    const float length = info->params ? info->params->length : 0.0f;
    // For example, a leader at 100 with length 5 and this vehicle at 80 give a gap of 100 - 80 - 5
    // = 15.
    const double gap = leaderPosition - object->Position() - leaderLength;
    VehicleRowInput row;
    row.lane = object->Lane();
    row.position = object->Position();
    row.laneChangeState = info->laneChangeState;
    row.laneChangeProgress = info->laneChangeProgress;
    row.timeStep = config.TimeStep();
    row.laneChangeTime = kernel.LaneChangeTime();
    row.drawTapers = (settings.flags & RDF_DRAW_TAPERS) != 0;
    const int y = VehicleRowY(config, row);
    const RgbColor color = VehicleColor(settings.scheme, LookOf(*object, *info, gap, settings));
    DrawVehicle(canvas, view, y, SwatchColor(settings, color), object->Position(), length);
    ++count;
    // The circle goes at the vehicle's middle, position minus half its length.
    if (std::find(settings.markedVehicles.begin(), settings.markedVehicles.end(),
                  object->Number()) != settings.markedVehicles.end())
      DrawMarker(canvas, PositionToPixel(view, object->Position() - length / 2), y);
    // This vehicle is the leader of the next one found behind it.
    leaderLength = length;
    leaderPosition = object->Position();
  }
  return count;
}

}  // namespace

void DrawVehicle(RoadCanvas& canvas, const RoadViewport& view, int y, RgbColor color,
                 float position, float length) {
  const VehicleBar bar = VehicleBarAt(view, position, length);
  // A bar that VehicleBarAt reports as not visible draws nothing.
  if (!bar.visible) return;
  canvas.Fill(bar.rear, y - 1, bar.front, y + 2, color);
}

RgbColor SwatchColor(const TrafficDrawSettings& settings, RgbColor color) {
  // The first pair whose own colour matches wins; with no match, or no pairs, the scheme's colour
  // stays.
  for (const auto& [own, swatch] : settings.swatchColors)
    if (own == color) return swatch;
  return color;
}

bool UsableEndOfRoad(const RoadObject* end) {
  // No end of road: no run has been set up, and there is nothing to draw.
  if (!end) return false;
  // An end object of the wrong type is a program error: it is reported, and nothing is drawn.
  if (end->Type() != RO_ENDOFROAD) {
    UserMessage(ReportKind::Warning, "Program Error", "RedrawVehicles: Cannot find EndOfRoad");
    return false;
  }
  return true;
}

RoadViewport BeginTrafficPicture(const KDConfig& config, const QImage& road, QImage& traffic,
                                 int zoomIndex, int scroll, const TrafficDrawSettings& settings,
                                 int seconds) {
  // The picture covers the lanes in use; the road image beneath shows the rest.
  const int height = std::max(1, LaneTop(static_cast<float>(config.LanesUsed())));
  traffic = road.copy(0, 0, road.width(), height);
  // The viewport maps the configured road length onto the picture's width, with the given zoom and
  // scroll.
  const RoadViewport view{traffic.width(), config.Length(), zoomIndex, scroll};
  RoadCanvas canvas(traffic);
  DrawTrafficLightsAndLaneDetectors(config, settings.furniture, canvas, view, settings.flags);
  DrawClosedLane(config, seconds, canvas, view);
  return view;
}

int DrawTraffic(const Kernel& kernel, const KDConfig& config, const QImage& road, QImage& traffic,
                int zoomIndex, int scroll, const TrafficDrawSettings& settings) {
  // Both early returns leave `traffic` untouched.
  if (!UsableEndOfRoad(kernel.EndOfRoad())) return -1;
  if (road.width() <= 0) return 0;
  // Integer division drops part seconds, so 250 steps at 10 per second give 25 s; zero steps per
  // second gives 0 instead of dividing by zero.
  const int seconds =
      kernel.StepsPerSecond() > 0 ? kernel.StepCount() / kernel.StepsPerSecond() : 0;
  const RoadViewport view =
      BeginTrafficPicture(config, road, traffic, zoomIndex, scroll, settings, seconds);
  RoadCanvas canvas(traffic);
  int count = 0;
  // Lanes run from MAX_KAVROLANE - 1 down to 0, and each lane's vehicles add to the count.
  for (int lane = MAX_KAVROLANE - 1; lane >= 0; --lane)
    count += DrawLaneVehicles(kernel, config, canvas, view, settings, lane);
  return count;
}
