// Detector placement and traffic light fields without a window.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "config/KDConfig.h"
#include "config/RoadTypes.h"
#include "roadview/FurnitureEditing.h"
#include "support/ReportCapture.h"

namespace {

// A road of `length` metres in two sections split at its middle.
std::unique_ptr<KDConfig> Road(int length) {
  // With the boundary at length/2, a 2000 m road has an upstream section from 0 to 1000 and a
  // downstream section from 1000 to 2000.
  auto c = std::make_unique<KDConfig>();
  c->SetSectionLength(0, length);
  c->InsertBoundary(length / 2);
  return c;
}

// Sorted, so comparisons do not depend on the order in which detectors are indexed.
std::vector<int> Positions(const KDConfig& c) {
  std::vector<int> p;
  for (int d = 0; d < c.DetectorCount(); ++d) p.push_back(c.DetectorPosition(d));
  std::sort(p.begin(), p.end());
  return p;
}

TEST(DetectorPlacement, NewTakesTheFirstFreeWholePosition) {
  auto road = Road(2000);
  for (int p : {1, 2, 700}) road->AddDetector(p);
  // Positions start at 1 m; 1 and 2 are taken, so 3 is the first free one.
  EXPECT_EQ(FirstFreeDetectorPosition(*road), 3);
}

TEST(DetectorPlacement, PositionFieldAcceptsOnlyFreePositionsInsideTheRoad) {
  ReportCapture capture;
  auto road = Road(2000);
  road->AddDetector(1000);
  int p = 0;
  EXPECT_TRUE(DetectorPositionUsable(*road, "1500", p));
  EXPECT_EQ(p, 1500);
  // Trailing blanks are accepted in the field text.
  EXPECT_TRUE(DetectorPositionUsable(*road, "1200  ", p));  // trailing blanks
  EXPECT_FALSE(DetectorPositionUsable(*road, "1000", p));   // taken
  // 0 and the road length are both outside; the usable range is 1 to 1999 m.
  EXPECT_FALSE(DetectorPositionUsable(*road, "0", p));
  EXPECT_FALSE(DetectorPositionUsable(*road, "2000", p));
  EXPECT_FALSE(DetectorPositionUsable(*road, "12a", p));
  EXPECT_FALSE(DetectorPositionUsable(*road, "", p));
  // Refused input produces no report through ReportCapture.
  EXPECT_TRUE(capture.Empty());
}

TEST(DetectorPlacement, InsertEveryFiveHundredSkipsTakenPositionsAndTheRoadEnd) {
  auto road = Road(2000);
  road->AddDetector(1000);
  int n = 0;
  // 9 is below the smallest distance that is accepted, and 2000 is not below the road length.
  EXPECT_FALSE(EveryDistanceUsable(*road, "9", n));
  EXPECT_FALSE(EveryDistanceUsable(*road, "2000", n));
  EXPECT_TRUE(EveryDistanceUsable(*road, "10", n));
  ASSERT_TRUE(EveryDistanceUsable(*road, "500", n));
  // Multiples of 500 below 2000 are 500, 1000 and 1500; 1000 is taken and 2000 is the road end, so
  // two detectors are added.
  EXPECT_EQ(AddDetectorsEvery(*road, n), 2);
  EXPECT_EQ(Positions(*road), (std::vector<int>{500, 1000, 1500}));
}

TEST(DetectorPlacement, CentredInSectionsAddsOnePerSection) {
  auto road = Road(2000);
  road->AddDetector(500);  // the middle of the downstream section is 1500
  // The section centres are 500 and 1500; 500 already holds a detector, so only one is added.
  EXPECT_EQ(AddDetectorsCentred(*road), 1);
  EXPECT_EQ(Positions(*road), (std::vector<int>{500, 1500}));
}

TEST(DetectorPlacement, MoveRefusesATakenPositionAndChangesNothing) {
  ReportCapture capture;
  auto road = Road(2000);
  road->AddDetector(500);
  road->AddDetector(1500);
  const int stamp = road->ChangeStamp();
  // A taken target, a target beyond the road and a missing detector index each return -1 and leave
  // the change stamp as it was.
  EXPECT_EQ(MoveDetector(*road, 0, 500), -1);
  EXPECT_EQ(MoveDetector(*road, 0, 2500), -1);
  EXPECT_EQ(MoveDetector(*road, 5, 700), -1);
  EXPECT_EQ(road->ChangeStamp(), stamp);
  // The returned index is where the moved detector now stands, which need not be its old index.
  const int moved = MoveDetector(*road, 0, 700);  // detector 0 is the downstream one
  ASSERT_GE(moved, 0);
  EXPECT_EQ(road->DetectorPosition(moved), 700);
  EXPECT_EQ(Positions(*road), (std::vector<int>{500, 700}));
  EXPECT_TRUE(capture.Empty());
}

TEST(TrafficLightFields, GreenAndYellowMustStayBelowTheCycle) {
  auto road = Road(2000);
  // Position 1000, lane 0, cycle 90, green 30, yellow 3; the remaining fields are 0.
  road->AddTrafficLight("", 1000, 0, 0, 90, 30, 3, 0);
  LightFields f = LightFieldsOf(*road, 0);
  EXPECT_EQ(f.position, 1000);
  EXPECT_FALSE(LightFieldsDiffer(*road, 0, f));
  // Green 30 plus yellow 3 is 33, which does not stay below a cycle of 33; a cycle of 34 passes.
  f.cycle = 33;
  EXPECT_FALSE(LightFieldsProblem(*road, 0, f).empty());
  f.cycle = 34;
  EXPECT_TRUE(LightFieldsProblem(*road, 0, f).empty());
  EXPECT_TRUE(LightFieldsDiffer(*road, 0, f));
  // Refused in turn: position 0, position 2000 (the road end), green 0, yellow 0, and -1 in the
  // last field.
  for (auto bad : {LightFields{0, 0, 90, 30, 3, 0}, LightFields{2000, 0, 90, 30, 3, 0},
                   LightFields{500, 0, 90, 0, 3, 0}, LightFields{500, 0, 90, 30, 0, 0},
                   LightFields{500, 0, 90, 30, 3, -1}})
    EXPECT_FALSE(LightFieldsProblem(*road, 0, bad).empty()) << bad.position;
}

TEST(TrafficLightFields, TwoLightsShareAPositionOnlyInDifferentLanes) {
  auto road = Road(2000);
  road->AddTrafficLight("", 1000, 0, 0, 90, 30, 3, 0);
  // The second light stands at 1200 in lane 1.
  road->AddTrafficLight("", 1200, 1, 1, 90, 30, 3, 0);
  LightFields f = LightFieldsOf(*road, 1);
  f.position = 1000;
  EXPECT_TRUE(LightFieldsProblem(*road, 1, f).empty());  // lane 1
  f.lane = 0;
  EXPECT_FALSE(LightFieldsProblem(*road, 1, f).empty());
  // The first free position comes back as 1, since no light stands there yet.
  EXPECT_EQ(FirstFreeLightPosition(*road), 1);
  // Both the list number and the lane are shown one-based: index 1 in lane 1 reads "2: ... lane
  // 2".
  EXPECT_EQ(LightListEntry(*road, 1), "2: position 1200m lane 2");
}

TEST(TrafficLightFields, ControllerLightsAreNotEditedHere) {
  auto road = Road(2000);
  // A light with a controller name gets zero timing here, and the test expects any typed timing to
  // be refused.
  road->AddTrafficLight("ramp", 1000, 0, 0, 0, 0, 0, 0);
  LightFields f = LightFieldsOf(*road, 0);
  f.cycle = 60;
  f.green = 20;
  f.yellow = 3;
  EXPECT_FALSE(LightFieldsProblem(*road, 0, f).empty());
}

TEST(FurniturePlacement, LightsAndDetectorsStandOnPavedLanesInsideTheRoad) {
  auto road = Road(2000);  // lanes 1 .. 3 paved (indices 0 .. 2)
  // Lane 4 paved only in the downstream section (from 1000 m on).
  road->SetPhysicalSectionProperty(0, 3, PP_LANETYPE, LANE_PAVED | LANE_CHANGELEFT);
  EXPECT_TRUE(LanePavedAt(*road, 3, 1000));  // a boundary belongs to the downstream section
  EXPECT_FALSE(LanePavedAt(*road, 3, 999));
  // Lane 3 is first paved at 1000, so that is its first free light position.
  EXPECT_EQ(FirstFreeLightPosition(*road, 3), 1000);
  // For a lane paved nowhere the answer is the road length, 2000.
  EXPECT_EQ(FirstFreeLightPosition(*road, 5), 2000);  // paved nowhere
  LightFields f;
  f.lane = 3;
  f.position = 500;
  // Index -1 checks the fields of a new light, with no existing light to skip.
  EXPECT_EQ(LightFieldsProblem(*road, -1, f), "Lane 4 is not paved at 500 m");
  f.position = 1500;
  EXPECT_EQ(LightFieldsProblem(*road, -1, f), "");
  road->AddDetector(700);
  struct Case {
    int position;
    const char* problem;
  } cases[] = {{0, "outside the road (1 to 1999 m)"},
               {2000, "outside the road (1 to 1999 m)"},
               {700, "detector 1 stands there"},
               {701, ""}};
  // Index -1 means a new detector, so every detector standing at the position counts as a clash.
  for (const Case& c : cases)
    EXPECT_EQ(DetectorPositionProblem(*road, c.position, -1), c.problem) << c.position;
  // Passing the detector's own index keeps it from clashing with itself.
  EXPECT_EQ(DetectorPositionProblem(*road, 700, 0), "");  // the detector itself
  // The expectations match a detector of length 20 reaching upstream of its position: at 1010 it
  // reaches 990, in the unpaved part of lane 4. At 1020 it starts at 1000, and at 10 it would
  // start at -10, off the road.
  EXPECT_EQ(road->LaneDetectorRefusal("ramp", 1010, 20, 3),
            "Lane 4 is not paved between 0 and 1000 m");
  EXPECT_EQ(road->LaneDetectorRefusal("ramp", 1020, 20, 3), "");
  EXPECT_EQ(road->LaneDetectorRefusal("two words", 1020, 20, 3),
            "the controller's name must be one word");
  EXPECT_EQ(road->LaneDetectorRefusal("ramp", 10, 20, 3),
            "the detector must lie on the road (0 to 2000 m)");
}

}  // namespace
