/*
 * Checks what Kernel::KAV_setup builds from a KDConfig: the object list with its boundaries,
 * sources, sinks, dummies, teleports and furniture, the per-lane change areas, the lane rules on
 * each boundary, and the values derived from the time step. Most checks read the kernel's text
 * dump through the helpers below, match whole lines, or count objects of one type while walking
 * the list with Next. Failing set-ups are checked through the reports a ReportCapture or
 * RecordingSink collects, together with Ready and ErrorText. Other tests show that set-up replaces
 * earlier state, and that kernels set up one after another or in parallel threads stay
 * independent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "config/KDConfig.h"
#include "config/RoadTypes.h"
#include "kernel/Kernel.h"
#include "kernel/KernelTestSupport.h"
#include "support/ReportCapture.h"
#include "support/TestRoads.h"

namespace {

// The lines of the kernel's object dump: "description\tlane\tposition\tnumber".
std::vector<std::string> DumpLines(const Kernel& kernel) {
  // Splits the dump at newlines, so each entry is one object in list order.
  std::vector<std::string> lines;
  std::istringstream dump(kernel.DumpObjects());
  for (std::string line; std::getline(dump, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const Kernel& kernel, const std::string& line) {
  auto lines = DumpLines(kernel);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int CountOfType(const Kernel& kernel, int type) {
  // Walks the whole object list from FirstObject, whatever lane each object is in.
  int count = 0;
  for (RoadObject* object = kernel.FirstObject(); object; object = object->Next())
    count += object->Type() == type;
  return count;
}

// A tapered on-ramp pair in lanes 3 and 4 over `sections`.
void AddOnRamp(KDConfig& config, std::initializer_list<int> sections) {
  // Both ramp lanes get the same type in each listed section, so a run over several sections is
  // one taper.
  for (int s : sections) {
    SetLaneType(config, s, 3, LANETYPE_TAPERON);
    SetLaneType(config, s, 4, LANETYPE_TAPERON);
  }
}

}  // namespace

TEST(KernelSetup, DefaultRoadHasItsBoundaryEndAndParameterSets) {
  ReportCapture capture;
  KDConfig config;
  // Setting up with an empty run label and seed 7 must produce no report, and the seed is kept as
  // the random state.
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 7, ""));
  EXPECT_TRUE(capture.Empty());
  EXPECT_TRUE(kernel.Ready());
  EXPECT_EQ(kernel.StepCount(), 0);
  EXPECT_EQ(kernel.RandomState(), 7);
  // The default road is one origin and one destination over its three lanes.
  EXPECT_EQ(DumpLines(kernel), (std::vector<std::string>{
                                   "phys boundary 1\t-2\t0.000\t0",
                                   "source 1\t0\t0.000\t0",
                                   "source 1\t1\t0.000\t0",
                                   "source 1\t2\t0.000\t0",
                                   "sink 1\t0\t5000.000\t0",
                                   "sink 1\t1\t5000.000\t0",
                                   "sink 1\t2\t5000.000\t0",
                                   "end of road\t-2\t5000.000\t0",
                               }));
  // One super source groups the three lane sources. Its sub-source for lane 1 is the third object
  // in the list, after the boundary and the lane 0 source.
  ASSERT_EQ(kernel.SuperSources().size(), 1u);
  EXPECT_EQ(kernel.SuperSources()[0]->LaneCount(), 3);
  EXPECT_EQ(kernel.SuperSources()[0]->SubSource(1), kernel.FirstObject()->Next()->Next());
  EXPECT_EQ(kernel.StepsPerSecond(), 2);
  EXPECT_EQ(kernel.LaneChangeSteps(), 6);
  EXPECT_FLOAT_EQ(kernel.ReactionDelayAcceleration(), 0.3f);
  EXPECT_FLOAT_EQ(kernel.ReactionDelayDeceleration(), 0.2f);
  ASSERT_EQ(kernel.ParamSetCount(), 5);
  const VehicleParams* car = kernel.ParamSet(0);
  EXPECT_EQ(car->name, "veh type 1");
  EXPECT_EQ(kernel.ParamSet(4)->name, "veh type 5");
  EXPECT_EQ(kernel.ParamSet(5), nullptr);
  EXPECT_EQ(car->length, 4.5f);
  // The exact equality depends on the order of the float operations. 125 is multiplied by the
  // float of 1/3.6 here, while the next line casts the product 95 * (1/3.6).
  EXPECT_EQ(car->preferredSpeed, 125.0f * static_cast<float>(1 / 3.6));
  EXPECT_EQ(car->preferredSpeed70, static_cast<float>(95.0f * (1 / 3.6)));
  EXPECT_EQ(car->maxDeceleration, -7.0f);
  EXPECT_EQ(car->z2, 0.56f);
  EXPECT_EQ(kernel.CheckObjectLists(), "");
}

TEST(KernelSetup, RunValuesFollowTheTimeStep) {
  // Steps per second come from the time step, for example 0.5 s gives 2, and lane change steps
  // come from lane change time × steps per second, for example 3 s × 2 = 6.
  struct Case {
    float timeStep, laneChangeTime;
    int stepsPerSecond, laneChangeSteps;
  } cases[] = {{0.5f, 3, 2, 6}, {0.1f, 3, 10, 30}, {1, 1, 1, 1}, {0.3f, 2.5f, 3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeStep);
    KDConfig config;
    config.SetTimeStep(c.timeStep);
    config.SetKavroGeneralParam(0, c.laneChangeTime);
    Kernel kernel;
    ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
    EXPECT_EQ(kernel.StepsPerSecond(), c.stepsPerSecond);
    EXPECT_EQ(kernel.LaneChangeSteps(), c.laneChangeSteps);
  }
}

TEST(KernelSetup, BoundariesCarryTheLaneRulesOfTheirSection) {
  KDConfig config;
  // Config section indices count from the downstream end here: section 0 is 3000–5000, section 1
  // is 1000–3000 and section 2 is 0–1000. Each boundary is shown with the number of the section it
  // opens, counting from 1.
  CutThreeSections(config);
  config.SetPhysicalSectionProperty(1, 1, PP_SPEEDLIMIT, 80);
  config.SetPhysicalSectionProperty(1, 1, PP_SLOPE, 0.04f);
  // A speed suppression resets the lane's speed limit: give it its own lane.
  config.SetPhysicalSectionProperty(1, 0, PP_SPEEDSUPPRESSION, 0.75f);
  config.SetPhysicalSectionProperty(1, 2, PP_NOOVERTAKINGTRUCKS, 1);
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  RoadObject* boundary = kernel.FirstObject();
  std::vector<std::string> boundaries;
  // The boundary pseudo-lane also holds the end of road, so the walk ends there.
  for (; boundary; boundary = boundary->NextWithLane(LANE_BOUNDARIES))
    boundaries.push_back(boundary->Describe() + Format(" at %.0f", boundary->Position()));
  EXPECT_EQ(boundaries,
            (std::vector<std::string>{"phys boundary 3 at 0", "phys boundary 2 at 1000",
                                      "phys boundary 1 at 3000", "end of road at 5000"}));
  // The second boundary, at 1000 m, opens config section 1, which carries the properties set
  // above.
  RoadObject* middle = kernel.FirstObject()->NextWithLane(LANE_BOUNDARIES);
  const PhysicalLaneInfo* info = middle->PhysicalLanes();
  struct Case {
    int lane;
    bool left, right, notUsable;
  } cases[] = {{0, false, true, false},
               {1, true, true, false},
               {2, true, false, false},
               {3, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lane);
    EXPECT_EQ(info->Lane(c.lane).canMoveLeft, c.left);
    EXPECT_EQ(info->Lane(c.lane).canMoveRight, c.right);
    EXPECT_EQ(info->Lane(c.lane).notUsable, c.notUsable);
  }
  // Speed limits are stored in m/s: 80 km/h times the double 1/3.6, then cast to float.
  EXPECT_EQ(info->Lane(1).speedLimit, static_cast<float>(80.0f * 0.2777777777777778));
  EXPECT_EQ(info->Lane(1).slope, 0.04f);
  EXPECT_EQ(info->Lane(0).speedSuppression, 0.75f);
  EXPECT_EQ(info->Lane(1).speedSuppression, 1.0f);
  EXPECT_EQ(info->Lane(2).noOvertakingTrucks, 1);
  EXPECT_EQ(info->Lane(1).noOvertakingTrucks, 0);
  // The first boundary opens section 2, which was left alone and keeps the default 120 km/h.
  EXPECT_EQ(kernel.FirstObject()->PhysicalLanes()->Lane(1).speedLimit,
            static_cast<float>(120.0f * 0.2777777777777778));
}

TEST(KernelSetupTaper, OnRampPairMergesLeftAndTeleportsItsRightLane) {
  KDConfig config;
  CutThreeSections(config);
  AddOnRamp(config, {1});
  Kernel kernel;
  // Section 1 spans 1000–3000, so the ramp's objects sit at 2999, one metre before the section's
  // end. Descriptions count lanes from 1, so "lane 4" is lane 3.
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  // The left ramp lane ends with a dummy just before the section end; the right one
  // continues in it.
  EXPECT_TRUE(HasLine(kernel, "dummy 1\t3\t2999.000\t0"));
  EXPECT_TRUE(HasLine(kernel, "teleport -> 2999m lane 4\t4\t2999.000\t0"));
  EXPECT_TRUE(HasLine(kernel, "reverse teleport -> 2999m lane 5\t3\t2999.000\t0"));
  // The teleport and its reverse end are one teleport object, counted once.
  EXPECT_EQ(CountOfType(kernel, RO_TELEPORT), 1);
  RoadObject* teleport = kernel.FirstObject();
  while (teleport->Type() != RO_TELEPORT) teleport = teleport->Next();
  EXPECT_EQ(teleport->UserData(), 0);
  EXPECT_EQ(teleport->Teleport()->OtherEnd()->UserData(), 0);

  const auto& areas = kernel.Areas(3);
  ASSERT_EQ(areas.size(), 2u);
  // The ramp lane's urgency is split into two areas. The last 150 m before 2999 is at full
  // strength; the first covers the rest from the taper start: 2849 − (2000 − 151) = 1000.
  EXPECT_EQ(areas[0]->end, 2849);
  EXPECT_EQ(areas[0]->requiredLength, 2000 - 151);
  EXPECT_FALSE(areas[0]->fullStrength);
  EXPECT_EQ(areas[1]->end, 2999);
  EXPECT_EQ(areas[1]->requiredLength, 150);
  EXPECT_TRUE(areas[1]->fullStrength);
  for (const auto& area : areas) {
    EXPECT_TRUE(area->laneDrop);
    EXPECT_TRUE(area->mergeLeft);
    EXPECT_EQ(area->destination, -1);
  }
  // The right ramp lane gets no area; it is carried across by the teleport instead.
  EXPECT_TRUE(kernel.Areas(4).empty());

  // No change between the two ramp lanes in either direction (a vehicle that kept right into
  // the narrowing lane could not merge any more), nor from the main road's right lane onto the
  // ramp.
  const PhysicalLaneInfo* info =
      kernel.FirstObject()->NextWithLane(LANE_BOUNDARIES)->PhysicalLanes();
  EXPECT_TRUE(info->Lane(3).canMoveLeft);
  EXPECT_FALSE(info->Lane(3).canMoveRight);
  EXPECT_FALSE(info->Lane(4).canMoveLeft);
  EXPECT_FALSE(info->Lane(2).canMoveRight);
  EXPECT_EQ(kernel.CheckObjectLists(), "");
}

TEST(KernelSetupTaper, RunOverSeveralSectionsIsMeasuredAsAWhole) {
  KDConfig config;
  CutThreeSections(config);
  AddOnRamp(config, {1, 2});
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  // Sections 1 and 2 together span 0–3000, giving one teleport and a required length of 3000 − 151
  // for the whole run.
  EXPECT_EQ(CountOfType(kernel, RO_TELEPORT), 1);
  ASSERT_EQ(kernel.Areas(3).size(), 2u);
  EXPECT_EQ(kernel.Areas(3)[0]->requiredLength, 3000 - 151);
}

TEST(KernelSetupTaper, OffRampTeleportsItsLeftLaneAtTheStart) {
  KDConfig config;
  CutThreeSections(config);
  SetLaneType(config, 1, 3, LANETYPE_TAPEROFF);
  SetLaneType(config, 1, 4, LANETYPE_TAPEROFF);
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  // For an off-ramp the teleport sits at the taper's start, 1000 m, in lane 3, and its reverse end
  // is in lane 4.
  EXPECT_TRUE(HasLine(kernel, "teleport -> 1000m lane 5\t3\t1000.000\t0"));
  EXPECT_TRUE(HasLine(kernel, "reverse teleport -> 1000m lane 4\t4\t1000.000\t0"));
  EXPECT_EQ(CountOfType(kernel, RO_TELEPORT), 1);
  // Exiting traffic needs no forced merge, so lane 3 gets no area.
  EXPECT_TRUE(kernel.Areas(3).empty());
  // The ramp's outer lane is where exiting traffic goes: it is entered from the pair's inner
  // lane all along the taper, but not left back into it.
  const PhysicalLaneInfo* info =
      kernel.FirstObject()->NextWithLane(LANE_BOUNDARIES)->PhysicalLanes();
  EXPECT_TRUE(info->Lane(3).canMoveRight);
  EXPECT_FALSE(info->Lane(4).canMoveLeft);
  EXPECT_TRUE(info->Lane(2).canMoveRight);
}

TEST(KernelSetupTaper, ShortTaperIsAConfigurationError) {
  struct Case {
    int sectionLength;
    bool accepted;
  } cases[] = {{100, true}, {99, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sectionLength);
    KDConfig config;
    config.InsertBoundary(1000 + c.sectionLength);
    config.InsertBoundary(1000);
    AddOnRamp(config, {1});
    ReportCapture capture;
    Kernel kernel;
    EXPECT_EQ(kernel.KAV_setup(config, 1, ""), c.accepted);
    EXPECT_EQ(kernel.Ready(), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(capture.Empty());
      continue;
    }
    // One report, with the caption and with text that names KAV_setup and the message. Its stop
    // flag is false, so the run is refused without stopping.
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].caption, "Kavro Configuration Error");
    EXPECT_EQ(capture.Reports()[0].text,
              "Kavro Configuration Error in KAV_setup: Taper too short, minimum length is 100m");
    EXPECT_FALSE(capture.Reports()[0].stop);
    EXPECT_EQ(kernel.ErrorText().value_or(""), "Taper too short, minimum length is 100m");

    // The next set-up starts afresh.
    KDConfig plain;
    ASSERT_TRUE(kernel.KAV_setup(plain, 1, ""));
    EXPECT_TRUE(kernel.Ready());
    EXPECT_FALSE(kernel.ErrorText().has_value());
    // Eight objects is the default road's full list, and no ramp dummy survives from the failed
    // set-up.
    EXPECT_EQ(kernel.ObjectCount(), 8u);
    EXPECT_EQ(CountOfType(kernel, RO_DUMMY), 0);
  }
}

TEST(KernelSetupTaper, BatchRunShowsTheShortTaperInABoxToo) {
  KDConfig config;
  config.InsertBoundary(1050);
  config.InsertBoundary(1000);
  AddOnRamp(config, {1});
  RecordingSink sink;
  Kernel kernel;
  kernel.SetMessageSink(&sink);
  // The 50 m taper fails. A non-empty run label still sends the report by the message box route.
  EXPECT_FALSE(kernel.KAV_setup(config, 1, "Capacity 3"));
  ASSERT_EQ(sink.reports.size(), 1u);
  EXPECT_EQ(sink.reports[0].route, KernelRoute::MessageBox);
}

TEST(KernelSetupForcedLanes, MergeLanesGetAFullStrengthAreaAndARoadEndDummy) {
  KDConfig config;
  CutThreeSections(config);
  SetLaneType(config, 0, 2, LANETYPE_MERGELEFT);
  SetLaneType(config, 1, 0, LANETYPE_MERGERIGHT);
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  ASSERT_EQ(kernel.Areas(2).size(), 1u);
  // The merge-left lane in section 0 (3000–5000) gets one full-strength area over the whole
  // section, ending at the road end, and it is not a lane drop.
  const KernelBHVSection& left = *kernel.Areas(2)[0];
  EXPECT_EQ(left.end, 5000);
  EXPECT_EQ(left.requiredLength, 2000);
  EXPECT_TRUE(left.mergeLeft);
  EXPECT_TRUE(left.fullStrength);
  EXPECT_FALSE(left.laneDrop);
  EXPECT_EQ(left.probability[7], 1.0f);
  ASSERT_EQ(kernel.Areas(0).size(), 1u);
  // The merge-right lane in section 1 gets its area at that section's end, 3000.
  EXPECT_EQ(kernel.Areas(0)[0]->end, 3000);
  EXPECT_FALSE(kernel.Areas(0)[0]->mergeLeft);
  EXPECT_TRUE(HasLine(kernel, "dummy 1\t2\t5000.000\t0"));
  EXPECT_EQ(CountOfType(kernel, RO_DUMMY), 1);
  // The forced lane ends at the road end with a dummy and gets no destination.
  EXPECT_EQ(DumpLines(kernel), (std::vector<std::string>{
                                   "phys boundary 3\t-2\t0.000\t2",
                                   "source 1\t0\t0.000\t0",
                                   "source 1\t1\t0.000\t0",
                                   "source 1\t2\t0.000\t0",
                                   "phys boundary 2\t-2\t1000.000\t1",
                                   "phys boundary 1\t-2\t3000.000\t0",
                                   "dummy 1\t2\t5000.000\t0",
                                   "sink 1\t0\t5000.000\t0",
                                   "sink 1\t1\t5000.000\t0",
                                   "end of road\t-2\t5000.000\t0",
                               }));
}

TEST(KernelSetup, WithoutConfigurationLeavesAnEmptyKernel) {
  KDConfig config;
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  // A null configuration fails, and the road from the earlier set-up is cleared too. The run label
  // is still recorded.
  EXPECT_FALSE(kernel.KAV_setup(nullptr, 1, "Run 2"));
  EXPECT_EQ(kernel.ObjectCount(), 0u);
  EXPECT_EQ(kernel.EndOfRoad(), nullptr);
  EXPECT_EQ(kernel.ParamSetCount(), 0);
  EXPECT_EQ(kernel.RunLabel(), "Run 2");
}

TEST(KernelSetup, RepeatedSetUpRebuildsFromScratch) {
  KDConfig config;
  CutThreeSections(config);
  AddOnRamp(config, {1});
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  std::string first = kernel.DumpObjects();
  std::size_t count = kernel.ObjectCount();
  // Only the seed changes, and the road comes out identical. The areas are not added twice.
  ASSERT_TRUE(kernel.KAV_setup(config, 3, ""));
  EXPECT_EQ(kernel.DumpObjects(), first);
  EXPECT_EQ(kernel.ObjectCount(), count);
  EXPECT_EQ(kernel.Areas(3).size(), 2u);
  EXPECT_EQ(kernel.RandomState(), 3);
}

TEST(KernelSetup, TwoKernelsSetUpIndependently) {
  KDConfig shortRoad;
  shortRoad.SetLength(2000);
  KDConfig ramp;
  CutThreeSections(ramp);
  AddOnRamp(ramp, {1});
  Kernel first, second;
  ASSERT_TRUE(first.KAV_setup(shortRoad, 5, ""));
  ASSERT_TRUE(second.KAV_setup(ramp, 9, "Run 1"));
  EXPECT_EQ(first.EndOfRoad()->Position(), 2000);
  EXPECT_EQ(second.EndOfRoad()->Position(), 5000);
  EXPECT_TRUE(first.Areas(3).empty());
  EXPECT_EQ(first.RandomState(), 5);
  EXPECT_EQ(second.RandomState(), 9);
  // A configuration error raised on one kernel makes only that kernel not ready.
  first.KernelMessage(KernelCause::ConfigurationError, "SimulateStep", "End of road undefined");
  EXPECT_FALSE(first.Ready());
  EXPECT_TRUE(second.Ready());
}

TEST(KernelSetupFurniture, DetectorsLaneDetectorsAndLightsAreInTheirPseudoLanes) {
  KDConfig config;
  config.AddDetector(4000);
  config.AddDetector(1500);
  config.AddLaneDetector("ctl", 2500, 30, 1, 17);
  config.AddLaneDetector("ctl", 2600, 20, 2, 18);
  config.AddTrafficLight("", 2700, 1, 4, 60, 30, 3, 10);
  config.AddTrafficLight("ctl", 2800, 2, 5, 0, 0, 0, 0);
  // With two steps per second, the detector times become steps: 120 → 240 for the first period end
  // and 60 → 120 for the period length.
  config.SetDetectorTimes(120, 60);
  config.SetTimeStep(0.5f);
  FurnitureStates states;
  states.TrafficLightState(0, 202);
  Kernel kernel;
  kernel.SetFurnitureObserver(&states);
  ReportCapture capture;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  EXPECT_TRUE(capture.Empty());
  EXPECT_EQ(kernel.DetectorFirstPeriodEnd(), 240);
  EXPECT_EQ(kernel.DetectorPeriodLength(), 120);
  // Detectors are numbered from the downstream end.
  int d0 = config.DetectorPosition(0), d1 = config.DetectorPosition(1);
  EXPECT_TRUE(HasLine(kernel, Format("detector 1\t-1\t%d.000\t0", d0)));
  EXPECT_TRUE(HasLine(kernel, Format("detector 2\t-1\t%d.000\t1", d1)));
  EXPECT_EQ(kernel.FindDetector(0)->Owner()->Position(), d0);
  // A lane detector's object sits at its downstream end minus its length: 2500 − 30 = 2470 and
  // 2600 − 20 = 2580.
  EXPECT_TRUE(HasLine(kernel, "lane detector 1\t-4\t2470.000\t0"));
  EXPECT_TRUE(HasLine(kernel, "lane detector 2\t-4\t2580.000\t1"));
  RoadObject* laneDetector = kernel.FirstObject()->NextWithLane(LANE_LANEDETECTORS);
  EXPECT_EQ(laneDetector->LaneDetector()->lane, 1);
  EXPECT_EQ(laneDetector->LaneDetector()->downstreamEnd, 2500);
  EXPECT_EQ(laneDetector->NextWithLane(LANE_LANEDETECTORS)->LaneDetector()->lane, 2);

  RoadObject* light = kernel.FirstObject()->NextWithLane(LANE_TRAFFICLIGHTS);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->Describe(), "traffic light 1");
  const TrafficLightInfo* info = light->TrafficLight();
  EXPECT_EQ(info->lane, 1);
  EXPECT_EQ(info->cycleTime, 60);
  EXPECT_EQ(info->greenTime, 30);
  EXPECT_EQ(info->yellowTime, 3);
  EXPECT_EQ(info->startOffset, 10);
  // A fixed-time light starts green, and its seen state matches.
  EXPECT_EQ(info->state, TL_GREEN);
  EXPECT_EQ(info->seenState, TL_GREEN);
  EXPECT_TRUE(info->FixedTime());
  // A controller-driven light has no cycle: it is set up without one, not refused.
  RoadObject* controlled = light->NextWithLane(LANE_TRAFFICLIGHTS);
  ASSERT_NE(controlled, nullptr);
  EXPECT_FALSE(controlled->TrafficLight()->FixedTime());
  // The observer's earlier value 202 for light 0 is replaced by the value the set-up reports, 200,
  // for both lights.
  EXPECT_EQ(states.Light(0), 200);
  EXPECT_EQ(states.Light(1), 200);
  EXPECT_EQ(kernel.CheckObjectLists(), "");
}

TEST(KernelSetupFurniture, ClosedLaneBecomesATimedAreaMergingRight) {
  KDConfig config;
  config.SetTempClosedArea(1, 4000, 500, 300, 0, 100, 200);
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  ASSERT_EQ(kernel.Areas(1).size(), 1u);
  const KernelBHVSection& area = *kernel.Areas(1)[0];
  // The closed lane 1 becomes one area ending at 4000 with its required and voluntary lengths. It
  // merges right, and no destination is attached.
  EXPECT_EQ(area.end, 4000);
  EXPECT_EQ(area.requiredLength, 500);
  EXPECT_EQ(area.voluntaryLength, 300);
  EXPECT_FALSE(area.mergeLeft);
  EXPECT_TRUE(area.fullStrength);
  EXPECT_EQ(area.destination, -1);
  // The three time-window values are copied from the configuration in order.
  EXPECT_EQ(area.timeWindow[0], 0);
  EXPECT_EQ(area.timeWindow[1], 100);
  EXPECT_EQ(area.timeWindow[2], 200);
}

TEST(KernelSetupFurniture, LinkedTeleportLanesJumpToTheExitEnd) {
  KDConfig config;
  CutThreeSections(config);
  SetLaneType(config, 0, 3, TELEPORTIN);
  SetLaneType(config, 2, 3, TELEPORTOUT);
  ASSERT_EQ(config.TeleportCount(true), 1);
  ASSERT_EQ(config.TeleportCount(false), 1);
  // Each end is linked to its counterpart by index 0. Without these two calls, set-up refuses the
  // entrance, as the next test shows.
  config.SetTeleportCounterPart(true, 0, 4);
  config.SetTeleportCounterPart(false, 0, 4);
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  // The entrance is at the start of section 0 (3000) and jumps to 1000, the end of section 2.
  // Descriptions show lane 3 as "lane 4".
  EXPECT_TRUE(HasLine(kernel, "teleport -> 1000m lane 4\t3\t3000.000\t0"));
  EXPECT_TRUE(HasLine(kernel, "reverse teleport -> 3000m lane 4\t3\t1000.000\t0"));
}

// An entrance not linked yet is a state of editing, not of the program: the set-up refuses it
// as a configuration error instead of stopping.
TEST(KernelSetupFurniture, UnlinkedTeleportEntranceIsAConfigurationError) {
  KDConfig config;
  CutThreeSections(config);
  SetLaneType(config, 0, 3, TELEPORTIN);
  SetLaneType(config, 2, 3, TELEPORTOUT);
  ReportCapture capture;
  Kernel kernel;
  EXPECT_FALSE(kernel.KAV_setup(config, 1, ""));
  EXPECT_FALSE(kernel.Ready());
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_FALSE(capture.Reports()[0].stop);
  EXPECT_EQ(capture.Reports()[0].caption, "Kavro Configuration Error");
  // Section 0 and lane 3 appear counted from 1 in the message.
  EXPECT_EQ(capture.Reports()[0].text,
            "Kavro Configuration Error in KAV_setup: Teleport entrance 1 (section 1, lane 4-4) is "
            "not linked to a teleport exit");
}

TEST(KernelSetupAreas, RouteAreasOfDestinationsKeepTheirSettings) {
  KDConfig config;
  ASSERT_EQ(config.SinkCount(), 1);
  config.AddLaneChangeArea(0, 0, 4000, 500, 300, false);
  config.SetLaneChangeAreaProbability(0, 0, 2, 0.25f, 3);
  // The second area has zero lengths, so set-up creates no area for lane 1.
  config.AddLaneChangeArea(0, 1, 3000, 0, 0, true);  // no length: no area
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  EXPECT_TRUE(kernel.Areas(1).empty());
  ASSERT_EQ(kernel.Areas(0).size(), 1u);
  const KernelBHVSection& area = *kernel.Areas(0)[0];
  EXPECT_EQ(area.destination, 0);
  EXPECT_EQ(area.end, 4000);
  EXPECT_EQ(area.requiredLength, 500);
  EXPECT_EQ(area.voluntaryLength, 300);
  EXPECT_FALSE(area.mergeLeft);
  EXPECT_FALSE(area.fullStrength);
  EXPECT_FALSE(area.laneDrop);
  EXPECT_EQ(area.routeChoiceGroup, 3);
  // A route area gets −1 here, where the closed-lane area got the configured 0.
  EXPECT_EQ(area.timeWindow[0], -1);
  for (int type = 0; type < MAXVEHICLETYPE; ++type)
    EXPECT_EQ(area.probability[type], type == 2 ? 0.25f : 1.0f) << type;
}

TEST(KernelSetupAreas, ListsPerLaneAreOrderedByEnd) {
  Kernel kernel;
  KernelBHVSection area;
  area.lane = 2;
  std::vector<std::pair<float, int>> added = {{500, 0}, {300, 1}, {500, 2}, {100, 3}};
  // The same area is re-added with a new end and destination each time, so each call must store
  // its own copy.
  for (auto [end, destination] : added) {
    area.end = end;
    area.destination = destination;
    kernel.AddArea(area);
  }
  const auto& areas = kernel.Areas(2);
  std::vector<int> order;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    order.push_back(areas[i]->destination);
    EXPECT_EQ(areas[i]->indexInLane, static_cast<int>(i));
  }
  // Equal ends keep the order they were added in.
  EXPECT_EQ(order, (std::vector<int>{3, 1, 0, 2}));
}

TEST(KernelSetup, SuperSourceGoesWithItsLastLaneSource) {
  KDConfig config;
  Kernel kernel;
  ASSERT_TRUE(kernel.KAV_setup(config, 1, ""));
  ASSERT_EQ(kernel.SuperSources().size(), 1u);
  for (int lane = 0; lane < 3; ++lane) {
    SCOPED_TRACE(lane);
    // The super source stays registered while any of its lane sources remains.
    EXPECT_EQ(kernel.SuperSources().size(), 1u);
    RoadObject* source = kernel.SuperSources()[0]->SubSource(lane);
    ASSERT_NE(source, nullptr);
    kernel.DestroyObject(source);
  }
  // Destroying the last lane source removes the super source as well.
  EXPECT_TRUE(kernel.SuperSources().empty());
  EXPECT_EQ(kernel.CheckObjectLists(), "");
}

TEST(KernelSetup, KernelsInParallelThreadsBuildTheSameRoads) {
  // Each call builds its own config, so threads share neither a config nor a kernel.
  auto build = [](Kernel& kernel, KDConfig& config, int seed) {
    CutThreeSections(config);
    AddOnRamp(config, {1});
    config.AddDetector(2500);
    kernel.KAV_setup(config, seed, Format("Run %d", seed));
  };
  KDConfig referenceConfig;
  Kernel reference;
  build(reference, referenceConfig, 1);
  std::string expected = reference.DumpObjects();

  KDConfig configs[2];
  Kernel kernels[2];
  std::thread first([&] { build(kernels[0], configs[0], 3); });
  std::thread second([&] { build(kernels[1], configs[1], 5); });
  first.join();
  second.join();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(kernels[i].Ready());
    // The seed changes only the random state and the label, never the road, so every dump matches
    // the seed-1 reference.
    EXPECT_EQ(kernels[i].DumpObjects(), expected);
    EXPECT_EQ(kernels[i].RandomState(), 3 + 2 * i);
    EXPECT_EQ(kernels[i].RunLabel(), Format("Run %d", 3 + 2 * i));
  }
}
