#include <algorithm>
#include <cmath>

#include "config/ProgramError.h"
#include "kernel/Kernel.h"
#include "kernel/KernelMath.h"
#include "kernel/LaneChangeState.h"

void Kernel::PassObject(RoadObject* vehicle, RoadObject* passed) {
  if (passed->Type() == RO_SINK && passed->Lane() == vehicle->Lane()) {
    // Arrived; the end of the step removes it.
    if (vehicle->Number() > 0) {
      TraceArrival(vehicle, passed);
      vehicle->SetNumber(-vehicle->Number());
      NoteArrival(vehicle);
    }
  } else if (passed->Type() == RO_DETECTOR) {
    passed->Detector()->AddSample(vehicle);
  }
}

bool Kernel::FindPassingTimeAndSpeed(const RoadObject* vehicle, float position, float* time,
                                     float* speed) const {
  const VehicleInfo& info = *vehicle->Vehicle();
  const float c = info.acceleration, v = info.speed, h = Now();
  const float e = vehicle->Position() - position;
  float passingTime, passingSpeed;
  if (std::fabs(c) >= 0.01) {
    // Constant acceleration back in time from the present position and speed.
    float m = -c / 2;
    float disc = v * v - 2 * c * e;
    if (disc < 0) {
      if (!(disc > -0.1)) return false;
      disc = 0;
    }
    float root = std::sqrt(disc);
    float t1 = h - (root - v) * 0.5 / m;
    float t2 = h - (-v - root) * 0.5 / m;
    passingTime = t1 <= h && (t2 > h || t1 > t2) ? t1 : t2;
    passingSpeed = v + c * (passingTime - h);
  } else if (v >= 0.0001) {
    passingTime = h - e / v;
    passingSpeed = v;
  } else {
    passingTime = h - TimeStepLength();
    passingSpeed = info.previousSpeed;
  }
  if (time != nullptr) *time = passingTime;
  if (speed != nullptr) *speed = passingSpeed;
  return true;
}

// Lane detectors count the vehicles whose front touched their zone during the step. They
// are visited from the most downstream one a vehicle of this step can still reach: vehicles
// are moved from downstream to upstream, at most 100 m/s.
void Kernel::CountLaneDetectors(RoadObject* vehicle, float from, float to) {
  RoadObject* detector = laneDetectorCursor_;
  if (!inStep_) {
    detector = LastLaneDetector();
  } else {
    float reach = from + 100 * TimeStepLength();
    while (detector != nullptr && detector->Position() > reach) detector = detector->LaneFollower();
    laneDetectorCursor_ = detector;
  }
  for (; detector != nullptr; detector = detector->LaneFollower()) {
    if (inStep_ && detector->Position() < from - longestLaneDetector_) break;
    LaneDetectorInfo& zone = *detector->LaneDetector();
    if (zone.lane == vehicle->Lane() && to >= detector->Position() && from <= zone.downstreamEnd)
      ++zone.count;
  }
}

RoadObject* Kernel::DetectorBehind(const RoadObject* vehicle) {
  VehicleInfo* info = vehicle->Vehicle();
  if (info == nullptr) return vehicle->PreviousWithLane(LANE_DETECTORS);
  VehicleInfo::DetectorBehind& known = info->detectorBehind;
  if (!known.known || known.layout != layoutVersion_)
    known = {true, vehicle->PreviousWithLane(LANE_DETECTORS), layoutVersion_};
  return known.detector;
}
