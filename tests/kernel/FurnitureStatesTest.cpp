/*
 * Checks that FurnitureStates starts every traffic light idle and every lane detector free, keeps
 * reported states, ignores a negative or huge index or a state of the other kind, and returns to
 * the defaults on Clear.
 */
#include <gtest/gtest.h>

#include "kernel/FurnitureStates.h"

namespace {

TEST(FurnitureStates, KeepsReportedStatesAndIgnoresWhatNoLampOrDetectorCanShow) {
  FurnitureStates states;
  EXPECT_EQ(states.Light(3), FurnitureStates::TRAFFICLIGHT_IDLE);
  EXPECT_EQ(states.LaneDetector(0), FurnitureStates::LANEDETECTOR_FREE);
  states.TrafficLightState(3, FurnitureStates::TRAFFICLIGHT_RED);
  states.LaneDetectorState(1, FurnitureStates::LANEDETECTOR_OCCUPIED);
  // Out of range: a state of the other kind, a negative or absurd number.
  states.TrafficLightState(3, FurnitureStates::LANEDETECTOR_FREE);
  states.TrafficLightState(-1, FurnitureStates::TRAFFICLIGHT_GREEN);
  states.LaneDetectorState(1, FurnitureStates::TRAFFICLIGHT_GREEN);
  states.LaneDetectorState(1 << 30, FurnitureStates::LANEDETECTOR_OCCUPIED);
  EXPECT_EQ(states.Light(3), FurnitureStates::TRAFFICLIGHT_RED);
  EXPECT_EQ(states.Light(2), FurnitureStates::TRAFFICLIGHT_IDLE);
  EXPECT_EQ(states.Light(-1), FurnitureStates::TRAFFICLIGHT_IDLE);
  EXPECT_EQ(states.LaneDetector(1), FurnitureStates::LANEDETECTOR_OCCUPIED);
  states.Clear();
  EXPECT_EQ(states.Light(3), FurnitureStates::TRAFFICLIGHT_IDLE);
  EXPECT_EQ(states.LaneDetector(1), FurnitureStates::LANEDETECTOR_FREE);
}

}  // namespace
