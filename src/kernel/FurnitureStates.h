#pragma once

#include <vector>

// Receives the states of traffic lights and lane detectors during a run, so that the road
// view can show them. Parallel batch runs leave it unset.
class KernelFurnitureObserver {
 public:
  virtual ~KernelFurnitureObserver() = default;
  virtual void TrafficLightState(int number, int state) = 0;
  virtual void LaneDetectorState(int number, int state) = 0;
};

// The lamps and lane detectors of one run, by their number in the configuration: what the
// kernel last reported. The run owns it and clears it when a new run is set up; the road view
// reads it for drawing. The configuration holds none of it.
class FurnitureStates : public KernelFurnitureObserver {
 public:
  static constexpr int TRAFFICLIGHT_IDLE = 200;
  static constexpr int TRAFFICLIGHT_RED = 201;
  static constexpr int TRAFFICLIGHT_GREEN = 202;
  static constexpr int TRAFFICLIGHT_YELLOW = 203;
  static constexpr int LANEDETECTOR_FREE = 300;
  static constexpr int LANEDETECTOR_OCCUPIED = 301;

  /// A state outside its kind's values, or a negative number, is ignored.
  void TrafficLightState(int number, int state) override;
  void LaneDetectorState(int number, int state) override;
  /// Idle (free) for a light (lane detector) that reported nothing since the last Clear.
  int Light(int number) const;
  int LaneDetector(int number) const;
  /// Every light idle and every lane detector free: a new run, or no run.
  void Clear();

 private:
  std::vector<int> lights_;
  std::vector<int> laneDetectors_;
};
