/*
 * Checks that traffic lights and lane detectors stand on lanes paved where they are, and words the
 * refusals. A light is tested as a point; a lane detector over position - length .. position.
 * Warnings are prefixed with the file line each object came from, when known.
 */
#include "config/FurniturePlacement.h"

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/RoadTypes.h"

namespace {

bool Paved(const KDConfig& config, int section, int lane) {
  return (config.IntPhysicalSectionProperty(section, lane, PP_LANETYPE) & LANE_PAVED) != 0;
}

// A line is used only when the vector has one for object n and it is positive: with lines {0, 42},
// n = 1 gives "f(42): ...", while n = 0 or n = 2 gives the bare text.
std::string Located(const std::string& fileName, const std::vector<int>& lines, int n,
                    const std::string& text) {
  if (n < static_cast<int>(lines.size()) && lines[n] > 0)
    return Format("%s(%d): %s", fileName.c_str(), lines[n], text.c_str());
  return text;
}

}  // namespace

std::string UnpavedLaneProblem(const KDConfig& config, int lane, int from, int to) {
  if (lane < 0 || lane >= config.MaxLane()) return Format("There is no lane %d", lane + 1);
  if (from == to) {
    // A point off the road gives section -1 and is reported as not paved.
    const int section = config.SectionAt(static_cast<float>(from));
    if (section >= 0 && Paved(config, section, lane)) return "";
    return Format("Lane %d is not paved at %d m", lane + 1, from);
  }
  // Every section the object overlaps must have its lane paved.
  for (int s = config.Boundaries(); s >= 0; --s) {
    const int begin = config.SectionPos(s, WHENCE_BEGIN);
    const int end = config.SectionPos(s, WHENCE_END);
    // Touching is not overlapping: a detector over 950 .. 1000 ignores the section beginning at
    // 1000.
    if (end <= from || begin >= to || Paved(config, s, lane)) continue;
    return Format("Lane %d is not paved between %d and %d m", lane + 1, begin, end);
  }
  return "";
}

std::vector<std::string> UnpavedFurnitureWarnings(const KDConfig& config,
                                                  const std::string& fileName,
                                                  const std::vector<int>& lightLines,
                                                  const std::vector<int>& detectorLines) {
  std::vector<std::string> warnings;
  for (int n = 0; n < config.TrafficLightCount(); ++n) {
    const int position = config.TrafficLightPosition(n);
    std::string problem =
        UnpavedLaneProblem(config, config.TrafficLightLane(n), position, position);
    if (!problem.empty())
      warnings.push_back(
          Located(fileName, lightLines, n, Format("Traffic light %d: %s", n + 1, problem.c_str())));
  }
  for (int n = 0; n < config.LaneDetectorCount(); ++n) {
    const int end = config.LaneDetectorPosition(n);
    std::string problem = UnpavedLaneProblem(config, config.LaneDetectorLane(n),
                                             end - config.LaneDetectorLength(n), end);
    if (!problem.empty())
      warnings.push_back(Located(fileName, detectorLines, n,
                                 Format("Lane detector %d: %s", n + 1, problem.c_str())));
  }
  return warnings;
}
