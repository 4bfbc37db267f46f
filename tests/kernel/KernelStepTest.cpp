/*
 * Tests the kernel's single simulation step and how whole roads behave over many steps. Each test
 * builds a kernel, attaches a RecordingSink for its messages, and lays out a road either through
 * TestRoad or by hand. It then adds parameter sets, places vehicles, optionally sets the clock and
 * calls SimulateStep. Afterwards it checks vehicle fields, observer callbacks, sink reports and
 * the kernel's counters. RecordingObserver stamps traffic light changes with a step number that
 * the test must store in its time field before each step. RunChecked repeats steps while checking
 * the run's invariants, and BuildMotorway lays out the 3 km roads that the long runs share.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kernel/Kernel.h"
#include "kernel/KernelTestSupport.h"
#include "kernel/TestRoad.h"
#include "support/ReportCapture.h"

namespace {

// Collects furniture callbacks from the kernel. Traffic light changes are appended as (time,
// number, state), so the list keeps every change in order. Lane detector states keep only the
// latest value per detector number, so a later step overwrites an earlier one.
class RecordingObserver : public KernelFurnitureObserver {
 public:
  void TrafficLightState(int number, int state) override {
    lights.push_back({time, number, state});
  }
  void LaneDetectorState(int number, int state) override { laneDetectors[number] = state; }
  struct Change {
    int step, number, state;
    // The defaulted equality lets a whole list of changes be compared with EXPECT_EQ against an
    // expected vector.
    bool operator==(const Change&) const = default;
  };
  int time = 0;  // the step being simulated
  std::vector<Change> lights;
  std::map<int, int> laneDetectors;
};

// Walks the kernel's object list from FirstObject through Next and returns the first source in the
// given lane, or nullptr when that lane has none.
RoadObject* SourceOfLane(Kernel& kernel, int lane) {
  for (RoadObject* object = kernel.FirstObject(); object; object = object->Next())
    if (object->Type() == RO_SOURCE && object->Lane() == lane) return object;
  return nullptr;
}

}  // namespace

// Covers two refusals. A fresh kernel is not ready at all, and after StartEmptyRun a road without
// an end-of-road object is rejected; in neither case is a step counted.
TEST(SimulateStep, RefusesWithoutAReadyKernelOrARoad) {
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  EXPECT_FALSE(kernel.SimulateStep());
  EXPECT_EQ(kernel.ErrorText(), "KAVRO simulator kernel is not in ready state, please reset");
  kernel.StartEmptyRun(1, 2);
  EXPECT_FALSE(kernel.SimulateStep());
  EXPECT_EQ(kernel.ErrorText(), "End of road undefined");
  EXPECT_EQ(kernel.StepCount(), 0);
}

// A trace that asks for another step while the kernel writes its line.
class SteppingTrace : public TraceSink {
 public:
  explicit SteppingTrace(Kernel& kernel) : kernel_(kernel) {}
  // Every line the kernel writes triggers a nested SimulateStep on the same kernel, and its result
  // is stored so the test can see what a re-entrant call returns.
  void WriteLine(const std::string&) override { nested.push_back(kernel_.SimulateStep()); }
  std::vector<bool> nested;

 private:
  Kernel& kernel_;
};

// The nested call returns false and raises one assertion report whose text starts with "!inStep_",
// which rfind at position 0 checks. The outer step then fails as well: no step is counted, the
// vehicle stays at 500 m and the kernel is left not ready.
TEST(SimulateStep, AStepAskedForInsideAStepIsRefusedAndStopsTheKernel) {
  ReportCapture capture;
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  TestRoad road(kernel, 1000, 1);
  kernel.AddParamSet(CarParams());
  RoadObject* vehicle = PlaceVehicle(kernel, 0, 500, 10);
  SteppingTrace trace(kernel);
  kernel.SetTraceSink(KernelTrace::Detection, &trace);
  EXPECT_FALSE(kernel.SimulateStep());
  EXPECT_EQ(trace.nested, std::vector<bool>{false});
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].kind, ReportKind::Assertion);
  EXPECT_EQ(capture.Reports()[0].text.rfind("!inStep_", 0), 0u);
  EXPECT_EQ(kernel.StepCount(), 0);
  EXPECT_EQ(vehicle->Position(), 500.0f) << "the outer step stops before the vehicles";
  EXPECT_FALSE(kernel.Ready());
}

// The only physical boundary begins at 100 m, so a vehicle at 50 m lies in no section. The step
// fails with an error text that names the null section.
TEST(SimulateStep, VehicleUpstreamOfTheFirstSectionIsAConfigurationError) {
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  kernel.StartEmptyRun(1, 2);
  kernel.CreateObject(LANE_BOUNDARIES, RO_ENDOFROAD, 1000, 0);
  kernel.CreateObject(LANE_BOUNDARIES, RO_PHYSBOUNDARY, 100, 0);
  kernel.AddParamSet(CarParams());
  PlaceVehicle(kernel, 0, 50, 10);
  EXPECT_FALSE(kernel.SimulateStep());
  EXPECT_EQ(kernel.ErrorText(), "CurrentPhysSection = (nil)");
  EXPECT_EQ(kernel.StepCount(), 0);
}

// At two steps a second, the recorded changes at steps 20, 80, 86 and 140 fall at 10, 40, 43 and
// 70 s. The drivers' seen state follows green and yellow one second late, at 41 s and 71 s, but
// follows red at once, at 43 s.
TEST(TrafficLight, CycleWithOffsetAndTheDriversOneSecondLag) {
  Kernel kernel;
  RecordingObserver observer;
  kernel.SetFurnitureObserver(&observer);
  TestRoad road(kernel, 1000, 1, 2);
  RoadObject* light = road.AddTrafficLight(3, 0, 500, 60, 30, 3, 10);
  std::map<int, int> seen;  // time [s] -> seen state at the end of its first step
  // 160 steps at two steps a second simulate 80 s; even steps are the first step of each second.
  for (int step = 0; step < 2 * 80; ++step) {
    observer.time = step;
    ASSERT_TRUE(kernel.SimulateStep());
    if (step % 2 == 0) seen[step / 2] = light->TrafficLight()->seenState;
  }
  using Change = RecordingObserver::Change;
  EXPECT_EQ(observer.lights,
            (std::vector<Change>{
                {20, 3, TL_GREEN}, {80, 3, TL_YELLOW}, {86, 3, TL_RED}, {140, 3, TL_GREEN}}));
  EXPECT_EQ(seen[9], TL_GREEN);  // before the offset it is green
  EXPECT_EQ(seen[40], TL_GREEN);
  EXPECT_EQ(seen[41], TL_YELLOW);
  EXPECT_EQ(seen[42], TL_YELLOW);
  EXPECT_EQ(seen[43], TL_RED);  // red is seen at once
  EXPECT_EQ(seen[70], TL_RED);
  EXPECT_EQ(seen[71], TL_GREEN);
}

TEST(TrafficLight, RedLightBrakingOrDrivingOn) {
  struct Case {
    const char* name;
    float distance;
    bool alreadyStopping;
    float acceleration;
  } cases[] = {
      // 20 m/s, -3 m/s2 for a red light: braking distance 66.7 m.
      {"comfortable stop 120 m ahead: -400 / 240", 120, false, -1.6667f},
      {"too close to stop comfortably: drives on", 60, false, 0.5f},
      {"too close but already stopping: keeps stopping", 60, true, -3.3333f},
      {"more than 10 s away: no reaction", 250, false, 0.5f},
  };
  // The stopping deceleration is minus the speed squared over twice the distance. At 120 m this
  // gives -400 / 240 = -1.667 m/s2, and at 60 m for a vehicle already stopping it gives -400 / 120
  // = -3.333 m/s2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kernel kernel;
    TestRoad road(kernel, 2000, 1, 2);
    VehicleParams car = CarParams();
    car.trafficLightDeceleration = -3;
    car.maxAccelerationJump = 1;
    kernel.AddParamSet(car);
    RoadObject* light = road.AddTrafficLight(0, 0, 1000, 60, 30, 3, 1000);
    // Setting both state and seenState to red skips the drivers' lag, so the vehicle reacts to red
    // in this very step.
    light->TrafficLight()->state = light->TrafficLight()->seenState = TL_RED;
    RoadObject* vehicle = PlaceVehicle(kernel, 0, 1000 - c.distance, 20);
    vehicle->Vehicle()->specificPower = 200;
    vehicle->Vehicle()->stoppingForLight = c.alreadyStopping;
    // Starts at step 10 of a two-steps-per-second clock, which is 5 s of simulated time.
    kernel.SetClock(10, 2);
    ASSERT_TRUE(kernel.SimulateStep());
    EXPECT_NEAR(vehicle->Vehicle()->acceleration, c.acceleration, 1e-3);
    // stoppingForLight must be set exactly in the cases where the vehicle brakes.
    EXPECT_EQ(vehicle->Vehicle()->stoppingForLight != 0, c.acceleration < 0);
  }
}

// Two detector zones span 480 m to 500 m, one in each lane. After the first step the zone in the
// vehicle's lane must report 301 and the other 300; once the vehicle is past 500 m its zone
// reports 300 again.
TEST(LaneDetector, ReportsWhetherAVehicleTouchedItsZoneInTheStep) {
  Kernel kernel;
  RecordingObserver observer;
  kernel.SetFurnitureObserver(&observer);
  TestRoad road(kernel, 2000, 2, 2);
  kernel.AddParamSet(CarParams());
  RoadObject* zone = kernel.CreateObject(0, RO_LANEDETECTOR, 480, 0);
  zone->LaneDetector()->downstreamEnd = 500;
  RoadObject* otherLane = kernel.CreateObject(1, RO_LANEDETECTOR, 480, 1);
  otherLane->LaneDetector()->downstreamEnd = 500;
  PlaceVehicle(kernel, 0, 470, 20)->Vehicle()->specificPower = 50;
  kernel.SetClock(10, 2);
  ASSERT_TRUE(kernel.SimulateStep());  // 470 -> 480.x: the front enters the zone
  EXPECT_EQ(observer.laneDetectors[0], 301);
  EXPECT_EQ(observer.laneDetectors[1], 300);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(kernel.SimulateStep());  // beyond 500 m
  EXPECT_EQ(observer.laneDetectors[0], 300);
}

// Only vehicle 7, 5 m short of the 600 m sinks, arrives in the first step. It reaches a sink that
// is not its own, which produces the single warning. Vehicle 8 then arrives within three more
// steps without a further warning.
TEST(SimulateStep, ArrivedVehiclesAreRemovedWithAWarningForAWrongSink) {
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  TestRoad road(kernel, 1000, 1, 2);
  kernel.AddParamSet(CarParams());
  road.AddSinks(1, 0, 0, 600);
  PlaceVehicle(kernel, 0, 595, 20, 0, 7, 0);  // going to destination 0
  PlaceVehicle(kernel, 0, 560, 30, 0, 8, 1);  // going to destination 1
  // Step 10 at two steps a second makes the warning's timestamp read "Time 5.0".
  kernel.SetClock(10, 2);
  ASSERT_TRUE(kernel.SimulateStep());
  EXPECT_EQ(kernel.ArrivedCount(), 1);
  ASSERT_EQ(sink.reports.size(), 1u);
  EXPECT_EQ(sink.reports[0].text,
            "Time 5.0: Kavro Simulator Warning in Kav_step: Vehicle 7 reached destination 2 "
            "instead of destination 1");
  // The loop stops as soon as both vehicles have arrived, and runs at most three more steps.
  for (int i = 0; i < 3 && kernel.ArrivedCount() < 2; ++i) ASSERT_TRUE(kernel.SimulateStep());
  EXPECT_EQ(kernel.ArrivedCount(), 2);
  EXPECT_EQ(sink.reports.size(), 1u);
  EXPECT_TRUE(VehiclesOnRoad(kernel).empty());
  EXPECT_TRUE(kernel.Ready());
}

// All three vehicles reach their sinks in one step, two at 600 m and one at 1200 m. Their warnings
// must follow their order on the road.
TEST(SimulateStep, ArrivalsOfAStepLeaveInTheirOrderOnTheRoad) {
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  TestRoad road(kernel, 2000, 3, 2);
  kernel.AddParamSet(CarParams());
  road.AddSinks(1, 0, 1, 600);
  road.AddSinks(2, 2, 2, 1200);
  // The sweep moves them downstream first; their warnings come in their order on the road.
  PlaceVehicle(kernel, 0, 595, 20, 0, 1);
  PlaceVehicle(kernel, 1, 598, 20, 0, 2);
  PlaceVehicle(kernel, 2, 1195, 20, 0, 3);
  kernel.SetClock(10, 2);
  ASSERT_TRUE(kernel.SimulateStep());
  EXPECT_EQ(kernel.ArrivedCount(), 3);
  std::string order;
  for (const auto& report : sink.reports)
    order += report.text.substr(report.text.find("Vehicle "), 9) + ";";
  EXPECT_EQ(order, "Vehicle 1;Vehicle 2;Vehicle 3;");

  // Marked arrived between steps, then removed by hand: the step's end forgets it.
  RoadObject* gone = PlaceVehicle(kernel, 2, 1190, 20, 0, 4);
  // A move past the 1200 m sinks between steps marks the vehicle as arrived, and its number turns
  // negative.
  ASSERT_TRUE(gone->MoveVehicle(1201, 20, 0));
  ASSERT_LT(gone->Number(), 0);
  kernel.DestroyObject(gone);
  ASSERT_TRUE(kernel.SimulateStep());
  // A vehicle destroyed by hand after being marked arrived must not be counted at the end of the
  // next step, and the object lists must stay consistent, which CheckObjectLists reports as an
  // empty string.
  EXPECT_EQ(kernel.ArrivedCount(), 3);
  EXPECT_EQ(kernel.CheckObjectLists(), "");
}

// PreviousPosition is -1 until the first step. Each step sets it to the position where the step
// ended, and moves made between steps, through MoveVehicle or SetPosition, leave it unchanged.
TEST(SimulateStep, AVehiclesStartOfStepHoldsUntilTheStepEnds) {
  Kernel kernel;
  TestRoad road(kernel, 2000, 1, 2);
  kernel.AddParamSet(CarParams());
  RoadObject* vehicle = kernel.CreateObject(0, RO_VEHICLE, 100, 1, 20, kernel.ParamSet(0));
  EXPECT_EQ(vehicle->PreviousPosition(), -1);  // not yet at the start of a step
  ASSERT_TRUE(kernel.SimulateStep());
  EXPECT_EQ(vehicle->PreviousPosition(), vehicle->Position());
  const float ended = vehicle->Position();
  ASSERT_TRUE(vehicle->MoveVehicle(ended + 3, 20, 0));  // a move between steps
  vehicle->SetPosition(ended + 5);                      // then one by hand
  EXPECT_EQ(vehicle->PreviousPosition(), ended);
  ASSERT_TRUE(kernel.SimulateStep());
  EXPECT_EQ(vehicle->PreviousPosition(), vehicle->Position());
  vehicle->SetPosition(vehicle->Position() + 1);
  EXPECT_EQ(vehicle->PreviousPosition(), vehicle->Position() - 1);
}

// ---- Behaviour on whole roads -------------------------------------------------------------

namespace {

// Runs `steps` steps, checking the invariants after each: no error, no overlap in a lane,
// every created vehicle on the road or arrived, the lists intact.
::testing::AssertionResult RunChecked(Kernel& kernel, int steps) {
  // Stops at the first failing step and reports the step count with the kernel's error text, or
  // "?" when the kernel gives none.
  for (int i = 0; i < steps; ++i) {
    if (!kernel.SimulateStep())
      return ::testing::AssertionFailure()
             << "step " << kernel.StepCount() << ": " << kernel.ErrorText().value_or("?");
    std::string overlap = FindOverlap(kernel);
    if (!overlap.empty())
      return ::testing::AssertionFailure() << "step " << kernel.StepCount() << ": " << overlap;
    int onRoad = static_cast<int>(VehiclesOnRoad(kernel).size());
    // Every vehicle ever created must still be on the road or counted as arrived. VehicleIdCounter
    // serves as the number created.
    if (kernel.VehicleIdCounter() != onRoad + kernel.ArrivedCount())
      return ::testing::AssertionFailure()
             << "step " << kernel.StepCount() << ": created " << kernel.VehicleIdCounter()
             << ", on the road " << onRoad << ", arrived " << kernel.ArrivedCount();
  }
  // The object lists are checked once, after all the steps.
  std::string lists = kernel.CheckObjectLists();
  if (!lists.empty()) return ::testing::AssertionFailure() << lists;
  return ::testing::AssertionSuccess();
}

// A road of `lanes` lanes that allow no lane changes, 3 km long, one origin per lane (or one
// origin over all lanes) at 0 m and one destination per lane at the end.
void BuildMotorway(Kernel& kernel, int lanes, float flowPerLane, bool oneOrigin, int32_t seed = 1) {
  TestRoad road(kernel, 3000, lanes, 2, seed, LaneRules{}, ReactionDelays{0.3f, 0.2f});
  road.AddBoundary(1, 1500, {100});
  kernel.AddParamSet(CarParams());
  kernel.AddParamSet(TruckParams());
  if (oneOrigin) {
    // A single origin spans all lanes and carries the total demand. The two type shares match the
    // car and truck parameter sets added above.
    road.AddOrigin(0, 0, lanes - 1, 0, flowPerLane * lanes, {0.85f, 0.15f});
  } else {
    for (int lane = 0; lane < lanes; ++lane)
      road.AddOrigin(lane, lane, lane, 0, flowPerLane, {0.85f, 0.15f}, lane);
  }
  // With one origin every lane's sink belongs to destination 0; otherwise each lane has its own
  // destination, numbered like its origin.
  for (int lane = 0; lane < lanes; ++lane) road.AddSinks(oneOrigin ? 0 : lane, lane, lane, 3000);
}

}  // namespace

// Runs 240 steps, which is 120 s. Every vehicle past 1000 m must be within 0.05 m/s of the car's
// preferred speed, and at least one vehicle must be checked.
TEST(RoadBehaviour, FreeFlowReachesTheAimSpeed) {
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  TestRoad road(kernel, 3000, 1, 2);
  kernel.AddParamSet(CarParams());
  road.AddOrigin(0, 0, 0, 0, 300);  // one car every 12 s
  road.AddSinks(0, 0, 0, 3000);
  ASSERT_TRUE(RunChecked(kernel, 2 * 120));
  float aim = CarParams().preferredSpeed;
  int checked = 0;
  for (RoadObject* vehicle : VehiclesOnRoad(kernel)) {
    if (vehicle->Position() < 1000) continue;
    EXPECT_NEAR(vehicle->Vehicle()->speed, aim, 0.05) << vehicle->Position();
    ++checked;
  }
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(sink.reports.empty());
}

TEST(RoadBehaviour, QueueFormsAtARedLightAndDischarges) {
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  TestRoad road(kernel, 3000, 1, 2, 1, LaneRules{}, ReactionDelays{0.3f, 0.2f});
  kernel.AddParamSet(CarParams());
  road.AddOrigin(0, 0, 0, 0, 900);
  road.AddSinks(0, 0, 0, 3000);
  // Red from 100 s to 160 s, then green again until 257 s.
  road.AddTrafficLight(0, 0, 2000, 160, 97, 3, 0);
  // After 158 s, two seconds before the end of red, at least 8 vehicles stand before the light.
  // All of them are within 200 m of it, and the one kept as first stands within 0.5 m of the stop
  // line.
  ASSERT_TRUE(RunChecked(kernel, 2 * 158));
  int standing = 0;
  RoadObject* first = nullptr;  // the queue's head
  for (RoadObject* vehicle : VehiclesOnRoad(kernel)) {
    if (vehicle->Position() <= 2000 && vehicle->Vehicle()->speed < 0.1f) {
      ++standing;
      first = vehicle;
      EXPECT_GT(vehicle->Position(), 1800.0f);
    }
    if (vehicle->Position() > 2000) {
      EXPECT_GT(vehicle->Vehicle()->speed, 5.0f);
    }
  }
  EXPECT_GE(standing, 8);  // about a minute of arrivals at one car per 4 s
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Vehicle()->stoppingForLight);
  EXPECT_NEAR(first->Position(), 2000, 0.5);
  // 92 s more brings the run to 250 s, long after green, so the queue must have dissolved and
  // every vehicle be moving.
  ASSERT_TRUE(RunChecked(kernel, 2 * 92));
  for (RoadObject* vehicle : VehiclesOnRoad(kernel))
    EXPECT_GT(vehicle->Vehicle()->speed, 5.0f) << vehicle->Position();
  EXPECT_TRUE(sink.reports.empty());
}

// expected minus generated is the number of vehicles the source still owes. It stays under one
// while traffic flows, rises above 50 while the red queue blocks the source, and falls back under
// one after green.
TEST(RoadBehaviour, SourceHoldsBackBehindAQueueAndCatchesUp) {
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  TestRoad road(kernel, 3000, 1, 2, 1, LaneRules{}, ReactionDelays{0.3f, 0.2f});
  kernel.AddParamSet(CarParams());
  road.AddOrigin(0, 0, 0, 0, 1200);
  road.AddSinks(0, 0, 0, 3000);
  // Red from 600 s to 1000 s, far enough from the source for drivers to stop comfortably.
  road.AddTrafficLight(0, 0, 300, 1000, 597, 3, 0);
  SourceInfo& source = *SourceOfLane(kernel, 0)->Source();
  ASSERT_TRUE(RunChecked(kernel, 2 * 590));
  EXPECT_LT(source.expected - source.generated, 1.0f);
  ASSERT_TRUE(RunChecked(kernel, 2 * 400));
  // The queue reached back to the source long ago: vehicles are owed.
  EXPECT_GT(source.expected - source.generated, 50.0f);
  // The blockage must raise exactly one message, the one naming congestion that reaches traffic
  // source 1.
  ASSERT_EQ(sink.reports.size(), 1u);
  EXPECT_NE(sink.reports[0].text.find("Downstream congestion reaches traffic source 1"),
            std::string::npos);
  // After green the source releases them faster than the demand until it has caught up.
  ASSERT_TRUE(RunChecked(kernel, 2 * 590));
  EXPECT_LT(source.expected - source.generated, 1.0f);
  EXPECT_TRUE(kernel.Ready());
}

// Demand of 1500 vehicles per hour per lane is split over the three lanes of one origin, each lane
// getting more than 1000. Over 600 s, a sixth of an hour, each lane's source should generate about
// its flow divided by 6, for example 250 for 1500 vehicles per hour.
TEST(RoadBehaviour, DemandCloseToCapacityUsesAllLanesOfTheOrigin) {
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  BuildMotorway(kernel, 3, 1500, true);
  SuperSource& origin = *kernel.SuperSources()[0];
  float flows[3] = {origin.LaneFlow(0, 0), origin.LaneFlow(0, 1), origin.LaneFlow(0, 2)};
  for (float flow : flows) EXPECT_GT(flow, 1000.0f);
  EXPECT_NEAR(flows[0] + flows[1] + flows[2], 4500, 0.1);
  ASSERT_TRUE(RunChecked(kernel, 2 * 600));
  for (int lane = 0; lane < 3; ++lane) {
    SCOPED_TRACE(lane);
    const SourceInfo& source = *SourceOfLane(kernel, lane)->Source();
    EXPECT_NEAR(source.generated, flows[lane] / 6, 2.0);
    // Trucks stay in the right lane.
    if (lane < 2) {
      // Type index 1 is the truck parameter set, and trucks may only be generated in lane 2.
      EXPECT_EQ(origin.TypeShare(0, lane, 1), 0.0f);
    }
  }
  EXPECT_TRUE(sink.reports.empty());
}

TEST(RoadBehaviour, HalfAnHourAtRealisticDemandWithoutIncident) {
  struct Case {
    int lanes;
    bool oneOrigin;
  } cases[] = {{1, false}, {3, false}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lanes << " lanes, one origin " << c.oneOrigin);
    Kernel kernel;
    RecordingSink sink;
    kernel.SetMessageSink(&sink);
    BuildMotorway(kernel, c.lanes, 1400, c.oneOrigin);
    // 3600 steps are 1800 s. At 1400 vehicles per hour per lane, 700 enter each lane, and more
    // than 600 of them must have arrived.
    ASSERT_TRUE(RunChecked(kernel, 2 * 1800));
    EXPECT_TRUE(sink.reports.empty());
    // 700 vehicles per lane, less those still on the 3 km.
    EXPECT_GT(kernel.ArrivedCount(), c.lanes * 600);
  }
}

TEST(RoadBehaviour, SameSeedSameRunAndDifferentSeedsDiffer) {
  auto run = [](int32_t seed) {
    Kernel kernel;
    RecordingSink sink;
    kernel.SetMessageSink(&sink);
    BuildMotorway(kernel, 3, 1400, true, seed);
    // Step results are ignored here; only the final state digest and the number of vehicles
    // created are compared.
    for (int i = 0; i < 2 * 600; ++i) kernel.SimulateStep();
    return std::make_pair(StateDigest(kernel), kernel.VehicleIdCounter());
  };
  auto first = run(12345);
  EXPECT_EQ(run(12345), first);
  EXPECT_NE(run(777).first, first.first);
}

// Stepping two kernels alternately must give the same state as stepping one kernel alone with the
// same seed. This shows that stepping one kernel does not change the other's results.
TEST(RoadBehaviour, TwoKernelsSideBySideDoNotInterfere) {
  Kernel a, b;
  RecordingSink sink;
  a.SetMessageSink(&sink);
  b.SetMessageSink(&sink);
  BuildMotorway(a, 1, 1400, false, 99);
  BuildMotorway(b, 1, 1400, false, 99);
  for (int i = 0; i < 2 * 300; ++i) {
    a.SimulateStep();
    b.SimulateStep();
  }
  Kernel c;
  c.SetMessageSink(&sink);
  BuildMotorway(c, 1, 1400, false, 99);
  for (int i = 0; i < 2 * 300; ++i) c.SimulateStep();
  EXPECT_EQ(StateDigest(a), StateDigest(b));
  EXPECT_EQ(StateDigest(a), StateDigest(c));
}

TEST(DriveVehicle, NoPassingOnTheRightAndHoldingBackBesideSlowTraffic) {
  struct Case {
    const char* name;
    int lane;            // of the deciding vehicle, at 1000 m and 30 m/s
    int otherLane;       // of the slower vehicle
    float otherAhead;    // [m] ahead of the deciding vehicle
    float otherSpeed;    // [m/s]
    float acceleration;  // chosen by the deciding vehicle
    bool holdBack;
  } cases[] = {
      {"much slower vehicle on the left, close: roll out", 1, 0, 50, 20, -0.5f, false},
      {"much slower vehicle on the left, far: free", 1, 0, 150, 20, 0.5f, false},
      {"slow vehicle on the right, close: hold back", 0, 1, 100, 15, -0.5f, true},
      {"vehicle on the right not slow enough", 0, 1, 100, 26, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kernel kernel;
    RecordingSink sink;
    kernel.SetMessageSink(&sink);
    TestRoad road(kernel, 3000, 2, 2, 1, LaneRules{120, 1, 0, true, true});
    kernel.AddParamSet(CarParams());
    RoadObject* other = PlaceVehicle(kernel, c.otherLane, 1000 + c.otherAhead, c.otherSpeed, 0, 2);
    // A lane change state of 1 with progress 1 keeps the slower vehicle from starting a move of
    // its own in this step.
    other->Vehicle()->acceleration = -0.5f;  // it keeps its speed in this step
    // Busy with a lane change of its own, it does not move over in this step.
    other->Vehicle()->laneChangeState = 1;
    other->Vehicle()->laneChangeProgress = 1;
    RoadObject* vehicle = PlaceVehicle(kernel, c.lane, 1000, 30, 0, 1);
    kernel.SetClock(10, 2);
    ASSERT_TRUE(kernel.SimulateStep());
    EXPECT_NEAR(vehicle->Vehicle()->acceleration, c.acceleration, 1e-4);
    EXPECT_EQ(vehicle->Vehicle()->holdBack != 0, c.holdBack);
    // Holding back sets a target speed 5 m/s above the slower vehicle's speed.
    if (c.holdBack) {
      EXPECT_NEAR(vehicle->Vehicle()->holdBackSpeed, other->Vehicle()->speed + 5, 1e-4);
    }
    EXPECT_TRUE(sink.reports.empty());
  }
}

TEST(DriveVehicle, CooperationRequestBrakesHarderFurtherIntoTheSection) {
  Kernel kernel;
  RecordingSink sink;
  kernel.SetMessageSink(&sink);
  TestRoad road(kernel, 3000, 1, 2);
  road.AddBoundary(1, 1000);
  kernel.AddParamSet(CarParams());
  RoadObject* vehicle = PlaceVehicle(kernel, 0, 1500, 30, 0, 1);
  // A state of 20 set by hand is taken up by the step: it clears the state and sets cooperating,
  // braking in proportion to how far the vehicle is into its section.
  vehicle->Vehicle()->laneChangeState = 20;
  kernel.SetClock(10, 2);
  ASSERT_TRUE(kernel.SimulateStep());
  // A quarter of the way into the section from 1000 m to the end of the road at 3000 m: the
  // lane change deceleration -3 m/s2 times 500 / 2000.
  EXPECT_NEAR(vehicle->Vehicle()->acceleration, -3 * 0.25f, 1e-4);
  EXPECT_TRUE(vehicle->Vehicle()->cooperating);
  EXPECT_EQ(vehicle->Vehicle()->laneChangeState, 0);
}
