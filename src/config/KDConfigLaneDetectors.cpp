// The editing of lane detectors: what a page may place, and the changes it makes.

#include "config/FurniturePlacement.h"
#include "config/KDConfig.h"
#include "config/ProgramError.h"

// Gives the page the first reason it may not place the detector, checked in the order name,
// length, road span, lane, then whatever UnpavedLaneProblem reports for the span. The detector
// covers position - length to position: position 120 with length 20 spans 100 to 120 m.
std::string KDConfig::LaneDetectorRefusal(const std::string& controller, int position, int length,
                                          int lane) const {
  if (controller.empty()) return "the controller needs a name";
  if (controller.size() > static_cast<std::size_t>(MAXCONTROLLERNAME))
    return Format("the controller's name is longer than %d characters", MAXCONTROLLERNAME);
  // "|" stands for no controller in the configuration file, and a blank would split the name into
  // two words there.
  if (controller == "|" || controller.find_first_of(" \t\r\n\v\f") != std::string::npos)
    return "the controller's name must be one word";
  if (length <= 0) return "the length must be above 0 m";
  // Subtracting in long long keeps a position near INT_MIN from wrapping around.
  if (position > Length() || static_cast<long long>(position) - length < 0)
    return Format("the detector must lie on the road (0 to %d m)", Length());
  // Lanes are shown counted from 1, so lane 0 reads as lane 1.
  if (lane < 0 || lane >= MaxLane()) return Format("there is no lane %d", lane + 1);
  return UnpavedLaneProblem(*this, lane, position - length, position);
}

void KDConfig::ModifyLaneDetector(int n, const std::string& controller, int position, int length,
                                  int lane, int number) {
  if (!CheckLaneDetectorNo("ModifyLaneDetector", n)) return;
  // Applies the same rules as AddLaneDetector; a refused change leaves the detector untouched.
  if (!LaneDetectorValid(controller, position, length, lane)) {
    ProgramError(
        Format("KDConfig::ModifyLaneDetector: Controller=\"%s\", Position=%d, Length=%d, Lane=%d",
               controller.c_str(), position, length, lane));
    return;
  }
  LaneDetector& detector = laneDetectors_[n];
  detector.controller = controller;
  detector.position = position;
  detector.length = length;
  detector.lane = lane;
  detector.number = number;
  Touch();
}

void KDConfig::DeleteLaneDetector(int n) {
  if (!CheckLaneDetectorNo("DeleteLaneDetector", n)) return;
  // Later detectors move down one number.
  laneDetectors_.erase(laneDetectors_.begin() + n);
  Touch();
}
