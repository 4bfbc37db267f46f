/*
 * Keeps the last reported state of each traffic light and lane detector in vectors indexed by the
 * configuration number. The vectors grow when a higher number reports. Numbers never reported
 * since Clear read as idle or free.
 */
#include "kernel/FurnitureStates.h"

namespace {

// Numbers are indices into the configuration's lists, which hold far fewer.
constexpr int kMaxNumber = 1 << 20;

// The number is capped so a stray large value cannot grow the vector without bound. Gaps are
// filled with the idle value.
void Store(std::vector<int>& states, int number, int state, int idle) {
  if (number < 0 || number >= kMaxNumber) return;
  if (static_cast<int>(states.size()) <= number) states.resize(number + 1, idle);
  states[number] = state;
}

int Read(const std::vector<int>& states, int number, int idle) {
  return number >= 0 && number < static_cast<int>(states.size()) ? states[number] : idle;
}

}  // namespace

void FurnitureStates::TrafficLightState(int number, int state) {
  if (state < TRAFFICLIGHT_IDLE || state > TRAFFICLIGHT_YELLOW) return;
  Store(lights_, number, state, TRAFFICLIGHT_IDLE);
}

void FurnitureStates::LaneDetectorState(int number, int state) {
  if (state != LANEDETECTOR_FREE && state != LANEDETECTOR_OCCUPIED) return;
  Store(laneDetectors_, number, state, LANEDETECTOR_FREE);
}

int FurnitureStates::Light(int number) const { return Read(lights_, number, TRAFFICLIGHT_IDLE); }

int FurnitureStates::LaneDetector(int number) const {
  return Read(laneDetectors_, number, LANEDETECTOR_FREE);
}

// The vectors become empty, so every number reads as idle or free again.
void FurnitureStates::Clear() {
  lights_.clear();
  laneDetectors_.clear();
}
