/*
 * Answers the detector and traffic control pages' questions about the configuration and carries
 * out their placement commands. Checks either return a bool or a reason text that is empty when
 * the value is accepted. The commands repeat the checks before they change anything: a position
 * must be inside the road, free, and accepted by the configuration. Positions are whole metres;
 * lanes and detectors are counted from 0 here and from 1 in messages.
 */
#include "roadview/FurnitureEditing.h"

#include <cstdio>
#include <vector>

#include "config/FurniturePlacement.h"
#include "config/KDConfig.h"
#include "config/RoadTypes.h"

// A lane counts as paved when UnpavedLaneProblem finds nothing wrong on the zero-length stretch
// from position to position.
bool LanePavedAt(const KDConfig& config, int lane, int position) {
  return UnpavedLaneProblem(config, lane, position, position).empty();
}

bool AnyLanePavedAt(const KDConfig& config, int position) {
  for (int lane = 0; lane < config.MaxLane(); ++lane)
    if (LanePavedAt(config, lane, position)) return true;
  return false;
}

int DetectorAt(const KDConfig& config, int position) {
  for (int d = 0; d < config.DetectorCount(); ++d)
    if (config.DetectorPosition(d) == position) return d;
  return -1;
}

int FirstFreeDetectorPosition(const KDConfig& config) {
  // Marks positions 0 .. Length that hold a detector; detectors outside that range are ignored.
  std::vector<bool> taken(static_cast<std::size_t>(config.Length()) + 1, false);
  for (int d = 0; d < config.DetectorCount(); ++d) {
    const int p = config.DetectorPosition(d);
    if (p >= 0 && p <= config.Length()) taken[static_cast<std::size_t>(p)] = true;
  }
  // The scan stops at Length: on a 100 m road with detectors at 1 .. 99 the result is 100.
  int p = 1;
  while (p < config.Length() && taken[static_cast<std::size_t>(p)]) ++p;
  return p;
}

bool ScanPosition(const std::string& text, int& value) {
  int v = 0;
  int consumed = 0;
  // %n stores how many characters the number used, so the rest can be checked: "12 " gives 12,
  // while "12m" is refused.
  if (std::sscanf(text.c_str(), "%d%n", &v, &consumed) != 1) return false;
  for (std::size_t i = static_cast<std::size_t>(consumed); i < text.size(); ++i)
    if (text[i] != ' ') return false;
  value = v;
  return true;
}

bool DetectorPositionUsable(const KDConfig& config, const std::string& text, int& position) {
  int p = 0;
  if (!ScanPosition(text, p)) return false;
  if (p <= 0 || p >= config.Length() || DetectorAt(config, p) >= 0) return false;
  if (!config.DetectorPositionValid(p)) return false;
  position = p;
  return true;
}

std::string DetectorPositionProblem(const KDConfig& config, int position, int moving) {
  if (position <= 0 || position >= config.Length())
    return "outside the road (1 to " + std::to_string(config.Length() - 1) + " m)";
  // The detector being moved may keep its own position.
  const int there = DetectorAt(config, position);
  if (there >= 0 && there != moving)
    return "detector " + std::to_string(there + 1) + " stands there";
  // Capacity is asked only for a position that no detector holds yet.
  if (there < 0 && !config.DetectorPositionValid(position)) return "no more detectors fit";
  if (!AnyLanePavedAt(config, position))
    return "no lane is paved at " + std::to_string(position) + " m";
  return "";
}

std::string EveryDistanceProblem(const KDConfig& config, int distance) {
  // On a 500 m road, distances 10 .. 499 are accepted.
  if (distance <= 9 || distance >= config.Length())
    return "the distance must be from 10 to " + std::to_string(config.Length() - 1) + " m";
  return "";
}

bool EveryDistanceUsable(const KDConfig& config, const std::string& text, int& distance) {
  int n = 0;
  if (!ScanPosition(text, n) || n <= 9 || n >= config.Length()) return false;
  distance = n;
  return true;
}

int AddDetectorsEvery(KDConfig& config, int distance) {
  if (distance <= 9) return 0;
  int added = 0;
  // Distance 100 on a 350 m road tries 100, 200 and 300. Positions that already hold a detector,
  // or that the configuration refuses, are skipped.
  for (int p = distance; p < config.Length(); p += distance)
    if (DetectorAt(config, p) < 0 && config.DetectorPositionValid(p)) {
      config.AddDetector(p);
      ++added;
    }
  return added;
}

int AddDetectorsCentred(KDConfig& config) {
  int added = 0;
  for (int s = config.Boundaries(); s >= 0; --s) {
    // Integer middle of the section: a section from 200 to 351 m gives 275.
    const int p = (config.SectionPos(s, WHENCE_BEGIN) + config.SectionPos(s, WHENCE_END)) / 2;
    if (DetectorAt(config, p) < 0 && config.DetectorPositionValid(p)) {
      config.AddDetector(p);
      ++added;
    }
  }
  return added;
}

int MoveDetector(KDConfig& config, int n, int position) {
  if (n < 0 || n >= config.DetectorCount()) return -1;
  if (position <= 0 || position >= config.Length() || DetectorAt(config, position) >= 0 ||
      !config.DetectorPositionValid(position))
    return -1;
  // Deleting first frees the old place. The detector's number may change, so the result is looked
  // up by position.
  config.DeleteDetector(n);
  config.AddDetector(position);
  return DetectorAt(config, position);
}

LightFields LightFieldsOf(const KDConfig& config, int n) {
  LightFields f;
  f.position = config.TrafficLightPosition(n);
  f.lane = config.TrafficLightLane(n);
  f.cycle = config.TrafficLightCycleTime(n);
  f.green = config.TrafficLightGreenTime(n);
  f.yellow = config.TrafficLightYellowTime(n);
  f.offset = config.TrafficLightStartOffset(n);
  return f;
}

std::string LightFieldsProblem(const KDConfig& config, int n, const LightFields& f) {
  // A light driven by a controller has no times of its own to edit.
  if (n >= 0 && n < config.TrafficLightCount() && !config.TrafficLightController(n).empty())
    return "The light is driven by its controller";
  if (f.position <= 0 || f.position >= config.Length()) return "Position outside the road";
  if (std::string problem = UnpavedLaneProblem(config, f.lane, f.position, f.position);
      !problem.empty())
    return problem;
  for (int i = 0; i < config.TrafficLightCount(); ++i)
    if (i != n && config.TrafficLightPosition(i) == f.position &&
        config.TrafficLightLane(i) == f.lane)
      return "Another traffic light stands there";
  if (f.green <= 0) return "Green time must be above 0";
  if (f.yellow <= 0) return "Yellow time must be above 0";
  // Cycle 90 with green 30 and yellow 3 passes. Green 60 with yellow 30 is refused, because 90 is
  // not below 90.
  if (f.green + f.yellow >= f.cycle) return "Green and yellow time must be below the cycle time";
  if (f.offset < 0) return "Offset must not be negative";
  // The configuration's own check comes last, after the field checks.
  if (!config.TrafficLightValid("", f.position, f.lane, f.cycle, f.green, f.yellow, f.offset))
    return "Not a valid traffic light";
  return {};
}

bool LightFieldsDiffer(const KDConfig& config, int n, const LightFields& f) {
  const LightFields stored = LightFieldsOf(config, n);
  return f.position != stored.position || f.lane != stored.lane || f.cycle != stored.cycle ||
         f.green != stored.green || f.yellow != stored.yellow || f.offset != stored.offset;
}

int FirstFreeLightPosition(const KDConfig& config, int lane) {
  // Only positions 1 .. Length-1 are tried, and only those where the lane is paved.
  for (int i = 1; i < config.Length(); ++i) {
    if (!LanePavedAt(config, lane, i)) continue;
    bool taken = false;
    for (int n = 0; n < config.TrafficLightCount() && !taken; ++n)
      taken = config.TrafficLightLane(n) == lane && config.TrafficLightPosition(n) == i;
    if (!taken) return i;
  }
  return config.Length();
}

std::string LightListEntry(const KDConfig& config, int n) {
  // Light 0 at 120 m in lane 0 gives "1: position 120m lane 1".
  return std::to_string(n + 1) + ": position " + std::to_string(config.TrafficLightPosition(n)) +
         "m lane " + std::to_string(config.TrafficLightLane(n) + 1);
}
