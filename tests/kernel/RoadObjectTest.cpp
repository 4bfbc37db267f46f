/*
 * Exercises the kernel's road objects one behaviour at a time: how equal positions are ordered in
 * the global list, which lane, type, position and speed combinations creation refuses and the
 * exact program-error text it reports, the per-lane leader and follower links through insertion,
 * removal and lane changes, look-through of linked teleport pairs, the section lookup over
 * physical boundaries, lane change limits, per-kind extras, descriptions, source registration, the
 * dump format and the independence of two kernels. Each test builds its own Kernel, so no state
 * passes between tests. ReportCapture collects the reports made while it lives, and an empty
 * string from CheckObjectLists is taken as the sign that the lists are consistent.
 */
#include <gtest/gtest.h>

#include "kernel/Kernel.h"
#include "kernel/KernelProbe.h"
#include "kernel/KernelTestSupport.h"
#include "support/ReportCapture.h"

namespace {

using Order = std::vector<std::string>;

// Only the name and the 4 m length are set; every other field keeps the VehicleParams defaults.
VehicleParams TestParams() {
  VehicleParams params;
  params.name = "veh type 1";
  params.length = 4;
  return params;
}

// Kept at namespace scope so the address handed to CreateObject outlives every kernel; the vehicle
// stores that very pointer, as the check of info->params further down shows.
const VehicleParams kParams = TestParams();

// The type argument is an offset from RO_VEHICLE that picks the vehicle type. Speed is 20, and the
// last two arguments (destination, then origin) are both 0.
RoadObject* Vehicle(Kernel& kernel, int lane, float position, int id = 1, int type = 0) {
  return kernel.CreateObject(lane, RO_VEHICLE + type, position, id, 20.0f, &kParams, 0, 0);
}

}  // namespace

// Objects are numbered by insertion index starting at 0, and a description shows that number plus
// one. In "same type by lane", sinks go into lanes 3, 1, 2 and are described as sink 1, 2, 3, so
// the lane order reads sink 2, sink 3, sink 1. In the end-of-road case, the end of road is
// inserted first yet still lands after the sink and dummy at 1000, and the sink at 999.5 comes
// ahead of all of them.
TEST(RoadObjectOrder, EqualPositionsByDescendingTypeThenAscendingLane) {
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, float>> inserts;  // lane, type, position
    Order expected;
  } cases[] = {
      {"detector before sink",
       {{0, RO_SINK, 500}, {-1, RO_DETECTOR, 500}},
       {"detector 2", "sink 1"}},
      {"detector before sink, other insertion order",
       {{-1, RO_DETECTOR, 500}, {0, RO_SINK, 500}},
       {"detector 1", "sink 2"}},
      {"dummy before source", {{2, RO_SOURCE, 0}, {2, RO_DUMMY, 0}}, {"dummy 2", "source 1"}},
      {"same type by lane",
       {{3, RO_SINK, 800}, {1, RO_SINK, 800}, {2, RO_SINK, 800}},
       {"sink 2", "sink 3", "sink 1"}},
      {"positions first",
       {{0, RO_SINK, 900}, {0, RO_DUMMY, 100}, {-1, RO_DETECTOR, 50}},
       {"detector 3", "dummy 2", "sink 1"}},
      {"end of road stays last at its position",
       {{-2, RO_ENDOFROAD, 1000}, {0, RO_SINK, 1000}, {1, RO_DUMMY, 1000}, {0, RO_SINK, 999.5f}},
       {"sink 4", "dummy 3", "sink 2", "end of road"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kernel kernel;
    int number = 0;
    // number++ hands the first insert number 0, which matches the one-based names in the expected
    // orders.
    for (auto [lane, type, position] : c.inserts)
      ASSERT_NE(kernel.CreateObject(lane, type, position, number++), nullptr);
    EXPECT_EQ(ListOrder(kernel), c.expected);
    EXPECT_EQ(kernel.CheckObjectLists(), "");
  }
}

// Sinks 1 and 3 tie on type, position and lane, so the newcomer goes after sink 1 but still ahead
// of sink 2, which is in the higher lane.
TEST(RoadObjectOrder, NewObjectGoesAfterItsEquals) {
  Kernel kernel;
  kernel.CreateObject(1, RO_SINK, 300, 0);
  kernel.CreateObject(2, RO_SINK, 300, 1);
  kernel.CreateObject(1, RO_SINK, 300, 2);  // equal type, position and lane: after sink 1
  EXPECT_EQ(ListOrder(kernel), (Order{"sink 1", "sink 3", "sink 2"}));
}

// Lane 12 and lane -6 fail on the lane range alone and get the short "Lane=" text. Every other
// refusal prints the full request, with the position as an integer (10.7 shows as 10) and the
// speed to six decimals. The cases refuse a negative speed, a speed of 100.5, a non-vehicle with
// speed 1, type 108, a negative position, and kinds placed in lanes that are not their own.
TEST(RoadObjectCreate, RejectsInvalidObjects) {
  struct Case {
    int lane, type;
    float position, speed;
    const char* text;
  } cases[] = {
      {12, RO_SINK, 10, 0, "Lane=12"},
      {-6, RO_DETECTOR, 10, 0, "Lane=-6"},
      {0, RO_DETECTOR, 10, 0,
       "Attempt to create object of type 50 on lane 0 at position 10 speed 0.000000"},
      {3, RO_PHYSBOUNDARY, 10, 0,
       "Attempt to create object of type 80 on lane 3 at position 10 speed 0.000000"},
      {-1, RO_ENDOFROAD, 10, 0,
       "Attempt to create object of type 98 on lane -1 at position 10 speed 0.000000"},
      {-2, RO_DETECTOR, 10, 0,
       "Attempt to create object of type 50 on lane -2 at position 10 speed 0.000000"},
      {0, RO_VEHICLE, 10.7f, -1,
       "Attempt to create object of type 100 on lane 0 at position 10 speed -1.000000"},
      {0, RO_VEHICLE, 10, 100.5f,
       "Attempt to create object of type 100 on lane 0 at position 10 speed 100.500000"},
      {0, RO_SINK, 10, 1,
       "Attempt to create object of type 11 on lane 0 at position 10 speed 1.000000"},
      {0, 108, 10, 0,
       "Attempt to create object of type 108 on lane 0 at position 10 speed 0.000000"},
      // Kinds outside their own lane values would corrupt the lists.
      {-3, RO_VEHICLE, 10, 5,
       "Attempt to create object of type 100 on lane -3 at position 10 speed 5.000000"},
      {-1, RO_TRAFFICLIGHT, 10, 0,
       "Attempt to create object of type 96 on lane -1 at position 10 speed 0.000000"},
      {-4, RO_LANEDETECTOR, 10, 0,
       "Attempt to create object of type 97 on lane -4 at position 10 speed 0.000000"},
      {-3, 42, 10, 0,
       "Attempt to create object of type 42 on lane -3 at position 10 speed 0.000000"},
      {0, RO_SINK, -5, 0,
       "Attempt to create object of type 11 on lane 0 at position -5 speed 0.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture capture;
    Kernel kernel;
    // The dummy already in the list lets the checks below prove that a refused object was neither
    // linked in nor counted.
    kernel.CreateObject(0, RO_DUMMY, 5, 0);
    EXPECT_EQ(kernel.CreateObject(c.lane, c.type, c.position, 1, c.speed, &kParams), nullptr);
    // The text begins with the run time of a fresh kernel, 0.0, and names the constructor that
    // refused the object.
    EXPECT_EQ(capture.OnlyText(),
              std::string("Time 0.0: Program Error in RoadObject::RoadObject: ") + c.text);
    EXPECT_EQ(kernel.ObjectCount(), 1u);
    EXPECT_EQ(ListOrder(kernel), (Order{"dummy 1"}));
  }
}

// Each pseudo-lane is shown with its kind: -2 for end of road and boundaries, -1 for detectors, -5
// for traffic lights. A lane detector asked for lane 7 is moved to LANE_LANEDETECTORS, and 7 is
// kept in its extras. Lane 11 is accepted here while lane 12 is refused above. The vehicle takes
// destination 3 and origin 4 in that argument order, starts with speed 0, and has PreviousPosition
// -1.
TEST(RoadObjectCreate, AcceptsEveryKindInItsLane) {
  ReportCapture capture;
  Kernel kernel;
  EXPECT_NE(kernel.CreateObject(-2, RO_ENDOFROAD, 1000, 0), nullptr);
  EXPECT_NE(kernel.CreateObject(-2, RO_PHYSBOUNDARY, 0, 0), nullptr);
  EXPECT_NE(kernel.CreateObject(-1, RO_DETECTOR, 10, 0), nullptr);
  EXPECT_NE(kernel.CreateObject(-5, RO_TRAFFICLIGHT, 10, 0), nullptr);
  RoadObject* laneDetector = kernel.CreateObject(7, RO_LANEDETECTOR, 10, 0);
  ASSERT_NE(laneDetector, nullptr);
  EXPECT_EQ(laneDetector->Lane(), LANE_LANEDETECTORS);
  EXPECT_EQ(laneDetector->LaneDetector()->lane, 7);
  for (int type : {RO_SINK, RO_SOURCE, RO_TELEPORT, RO_REVERSETELEPORT, RO_DUMMY})
    EXPECT_NE(kernel.CreateObject(11, type, 20, 0), nullptr) << type;
  RoadObject* vehicle = kernel.CreateObject(0, RO_VEHICLE + 7, 5, 9, 0, &kParams, 3, 4);
  ASSERT_NE(vehicle, nullptr);
  VehicleInfo* info = vehicle->Vehicle();
  EXPECT_EQ(vehicle->PreviousPosition(), -1);
  EXPECT_EQ(info->speed, 0);
  EXPECT_EQ(info->destination, 3);
  EXPECT_EQ(info->origin, 4);
  EXPECT_EQ(info->params, &kParams);
  EXPECT_TRUE(capture.Empty());
  EXPECT_EQ(kernel.EndOfRoad()->Position(), 1000);
  EXPECT_EQ(kernel.CheckObjectLists(), "");
}

// Creation fails inside VehicleInfo, nothing is left in the kernel, and the report prints the null
// pointer as "(nil)".
TEST(RoadObjectCreate, VehicleNeedsAParameterSet) {
  ReportCapture capture;
  Kernel kernel;
  EXPECT_EQ(kernel.CreateObject(0, RO_VEHICLE, 5, 1, 10, nullptr), nullptr);
  EXPECT_EQ(capture.OnlyText(),
            "Time 0.0: Program Error in VehicleInfo::VehicleInfo: VehicleParamSet = (nil)");
  EXPECT_EQ(kernel.ObjectCount(), 0u);
}

// LaneLeader and LaneFollower follow only the objects of one lane, so the detector at 250 in lane
// -1 does not come between a and b. The final count of 5 is the end of road, the two sinks, b and
// the detector.
TEST(RoadObjectLaneLinks, FollowInsertRemoveAndLaneChange) {
  Kernel kernel;
  RoadObject* end = kernel.CreateObject(-2, RO_ENDOFROAD, 1000, 0);
  RoadObject* sink0 = kernel.CreateObject(0, RO_SINK, 1000, 0);
  RoadObject* sink1 = kernel.CreateObject(1, RO_SINK, 1000, 0);
  RoadObject* a = Vehicle(kernel, 0, 100, 1);
  RoadObject* b = Vehicle(kernel, 0, 300, 2);
  RoadObject* c = Vehicle(kernel, 1, 200, 3);
  kernel.CreateObject(-1, RO_DETECTOR, 250, 0);
  EXPECT_EQ(a->LaneLeader(), b);
  EXPECT_EQ(b->LaneFollower(), a);
  EXPECT_EQ(b->LaneLeader(), sink0);
  EXPECT_EQ(c->LaneLeader(), sink1);
  EXPECT_EQ(end->LaneFollower(), nullptr);
  EXPECT_EQ(kernel.CheckObjectLists(), "");

  // A lane change keeps the position: c at 200 is spliced between a (100) and b (300), and sink1
  // is left with no follower in lane 1.
  ASSERT_TRUE(c->ChangeLane(0));  // between a and b
  EXPECT_EQ(c->Position(), 200);
  EXPECT_EQ(a->LaneLeader(), c);
  EXPECT_EQ(c->LaneLeader(), b);
  EXPECT_EQ(sink1->LaneFollower(), nullptr);
  EXPECT_EQ(kernel.CheckObjectLists(), "");

  // Destroying an object rejoins its neighbours in the lane. Once a is gone, b becomes the first
  // object in lane 0.
  kernel.DestroyObject(c);
  EXPECT_EQ(a->LaneLeader(), b);
  EXPECT_EQ(b->LaneFollower(), a);
  kernel.DestroyObject(a);
  EXPECT_EQ(b->LaneFollower(), nullptr);
  EXPECT_EQ(kernel.CheckObjectLists(), "");
  EXPECT_EQ(kernel.ObjectCount(), 5u);
}

// NextWithLane and PreviousWithLane also work on pseudo-lanes. From b1 the next object in lane -2
// is the end of road itself. FindDetector looks a detector up by its number, not by its position,
// and gives nullptr when no detector has that number.
TEST(RoadObjectLaneLinks, PseudoLanesChainTheirFurniture) {
  Kernel kernel;
  kernel.CreateObject(-2, RO_ENDOFROAD, 1000, 0);
  RoadObject* b0 = kernel.CreateObject(-2, RO_PHYSBOUNDARY, 0, 1);
  RoadObject* b1 = kernel.CreateObject(-2, RO_PHYSBOUNDARY, 600, 0);
  RoadObject* d0 = kernel.CreateObject(-1, RO_DETECTOR, 400, 0);
  RoadObject* d1 = kernel.CreateObject(-1, RO_DETECTOR, 700, 1);
  RoadObject* v = Vehicle(kernel, 2, 500);
  EXPECT_EQ(b0->NextWithLane(-2), b1);
  EXPECT_EQ(b1->NextWithLane(-2), kernel.EndOfRoad());
  EXPECT_EQ(v->PreviousWithLane(-1), d0);
  EXPECT_EQ(v->NextWithLane(-1), d1);
  EXPECT_EQ(v->PreviousWithLane(-2), b0);
  EXPECT_EQ(kernel.FindDetector(1), d1->Detector());
  EXPECT_EQ(kernel.FindDetector(0), d0->Detector());
  EXPECT_EQ(kernel.FindDetector(2), nullptr);
}

namespace {

// Lane 1 ends in a taper at 300 m: a teleport in lane 1 and its reverse teleport in lane 0.
struct TaperRoad {
  Kernel kernel;
  RoadObject* teleport;
  RoadObject* reverse;
  RoadObject* upstream;    // lane 1, before the teleport
  RoadObject* downstream;  // lane 0, after the reverse teleport
  RoadObject* behind;      // lane 0, before the reverse teleport
  TaperRoad() {
    teleport = kernel.CreateObject(1, RO_TELEPORT, 300, 0);
    reverse = kernel.CreateObject(0, RO_REVERSETELEPORT, 300, 0);
    // The vehicles are created after the pair is linked, so every lookup below already sees the
    // linked pair.
    kernel.LinkTeleports(teleport, reverse);
    upstream = Vehicle(kernel, 1, 250, 1);
    downstream = Vehicle(kernel, 0, 400, 2);
    behind = Vehicle(kernel, 0, 100, 3);
  }
};

}  // namespace

// LaneLeader and LaneFollower give the raw neighbour, which is the teleport end. LeaderInLane and
// FollowerInLane in the vehicle's own lane jump across the pair, so upstream at 250 in lane 1 sees
// downstream at 400 in lane 0.
TEST(RoadObjectTeleports, LeaderAndFollowerSeeThroughThePair) {
  TaperRoad road;
  EXPECT_EQ(road.upstream->LaneLeader(), road.teleport);
  EXPECT_EQ(road.upstream->LeaderInLane(), road.downstream);
  EXPECT_EQ(road.downstream->LaneFollower(), road.reverse);
  EXPECT_EQ(road.downstream->FollowerInLane(), road.upstream);
  // The vehicle behind in lane 0 sees the reverse teleport itself: no look-through there.
  EXPECT_EQ(road.behind->LeaderInLane(), road.reverse);
  // Another lane than the own one walks the global list.
  EXPECT_EQ(road.behind->LeaderInLane(1), road.upstream);
  // Asked about lane 0, upstream at 250 walks the global list and stops at the reverse teleport at
  // 300. No jump is made there.
  EXPECT_EQ(road.upstream->LeaderInLane(0), road.reverse);
  // Describe shows the other end's position and its lane plus one: the teleport's other end is in
  // lane 0 and reads "lane 1", and the reverse's other end is in lane 1 and reads "lane 2".
  EXPECT_EQ(road.teleport->Describe(), "teleport -> 300m lane 1");
  EXPECT_EQ(road.reverse->Describe(), "reverse teleport -> 300m lane 2");
}

// Destroying one end clears OtherEnd on the survivor. Its description then falls back to "-1m lane
// 0", the same text an unlinked teleport shows, and lookups stop at the teleport instead of
// jumping.
TEST(RoadObjectTeleports, DestroyedEndLeavesNoDanglingLink) {
  TaperRoad road;
  road.kernel.DestroyObject(road.reverse);
  EXPECT_EQ(road.teleport->Teleport()->OtherEnd(), nullptr);
  EXPECT_EQ(road.teleport->Describe(), "teleport -> -1m lane 0");
  EXPECT_EQ(road.upstream->LeaderInLane(), road.teleport);
}

// Both ends sit in lane 0 with nothing between them, so jumping from the teleport at 500 back to
// 100 only leads to the teleport again. The test expects nothing ahead and nothing behind, so the
// search has to end instead of going round the pair.
TEST(RoadObjectTeleports, EmptyLaneLoopEndsWithNothingAhead) {
  Kernel kernel;
  RoadObject* teleport = kernel.CreateObject(0, RO_TELEPORT, 500, 0);
  RoadObject* reverse = kernel.CreateObject(0, RO_REVERSETELEPORT, 100, 0);
  kernel.LinkTeleports(teleport, reverse);
  RoadObject* other = Vehicle(kernel, 1, 200);
  EXPECT_EQ(other->LeaderInLane(0), nullptr);
  EXPECT_EQ(other->FollowerInLane(0), nullptr);
}

// The boundaries are at 0, 400 and 700 (numbers 2, 1, 0). GetSection returns the boundary at or
// upstream of the vehicle, so 400 gives b1 and 399.9 gives b2. A current section on the wrong side
// changes nothing: 100 with b0 current still gives b2, and 800 with b2 current gives b0.
TEST(RoadObjectSection, FindsTheBoundaryUpstreamOfThePosition) {
  Kernel kernel;
  kernel.CreateObject(-2, RO_ENDOFROAD, 1000, 0);
  RoadObject* b2 = kernel.CreateObject(-2, RO_PHYSBOUNDARY, 0, 2);
  RoadObject* b1 = kernel.CreateObject(-2, RO_PHYSBOUNDARY, 400, 1);
  RoadObject* b0 = kernel.CreateObject(-2, RO_PHYSBOUNDARY, 700, 0);
  struct Case {
    float position;
    RoadObject* current;
    RoadObject* expected;
  } cases[] = {
      {500, nullptr, b1}, {400, nullptr, b1}, {399.9f, nullptr, b2}, {1000, nullptr, b0},
      {100, b0, b2},      {800, b2, b0},      {0, b1, b2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    RoadObject* vehicle = Vehicle(kernel, 0, c.position);
    // Seeds the kernel's current section before the lookup. A nullptr current is one of the cases
    // too.
    KernelProbe(kernel).SetCurrentPhysSection(c.current);
    EXPECT_EQ(vehicle->GetSection(), c.expected);
    // The vehicle is destroyed so that each case runs with only one vehicle on the road.
    kernel.DestroyObject(vehicle);
  }
}

// Both calls return nullptr with the same prefix: first with no boundary at all, then with the
// only boundary at 100, which is downstream of the vehicle at 50 and is set as current. The second
// report ends in " (2)".
TEST(RoadObjectSection, ReportsMissingBoundaries) {
  ReportCapture capture;
  Kernel kernel;
  RoadObject* vehicle = Vehicle(kernel, 0, 50);
  EXPECT_EQ(vehicle->GetSection(), nullptr);
  std::string prefix =
      "Time 0.0: Program Error in RoadObject::GetSection: Cannot find follower in lane -2 of "
      "object ";
  EXPECT_EQ(capture.OnlyText().rfind(prefix, 0), 0u);
  capture.Clear();
  RoadObject* boundary = kernel.CreateObject(-2, RO_PHYSBOUNDARY, 100, 0);
  KernelProbe(kernel).SetCurrentPhysSection(boundary);
  EXPECT_EQ(vehicle->GetSection(), nullptr);
  std::string text = capture.OnlyText();
  EXPECT_EQ(text.rfind(prefix, 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 4), " (2)");
}

// Moves of one or two lanes are accepted (3 to 2, 3 to 5, 1 to 0). A move of three lanes, no move
// at all, a target of 12 and a target of -1 are refused, leave the lane unchanged, and report both
// lanes.
TEST(RoadObjectChangeLane, AcceptsOneOrTwoLanesOnly) {
  struct Case {
    int from, to;
    bool accepted;
  } cases[] = {{3, 2, true},    {3, 5, true},   {3, 6, false}, {3, 3, false},
               {11, 12, false}, {0, -1, false}, {1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    ReportCapture capture;
    Kernel kernel;
    RoadObject* vehicle = Vehicle(kernel, c.from, 100);
    kernel.CreateObject(c.from, RO_SINK, 500, 0);
    EXPECT_EQ(vehicle->ChangeLane(c.to), c.accepted);
    EXPECT_EQ(vehicle->Lane(), c.accepted ? c.to : c.from);
    if (!c.accepted) {
      EXPECT_EQ(capture.OnlyText(), Format("Time 0.0: Program Error in RoadObject::ChangeLane: "
                                           "Object type 100 current lane=%d requested lane=%d",
                                           c.from, c.to));
    }
    EXPECT_EQ(kernel.CheckObjectLists(), "");
  }
}

// laneChangeState 0 and 20 both allow a change, and the lane flips between 2 and 1 each time. A
// state of -11 is refused. Non-vehicle objects such as the dummy are refused with the same text a
// bad lane request gets.
TEST(RoadObjectChangeLane, RefusesDuringALaneChangeAndForFurniture) {
  ReportCapture capture;
  Kernel kernel;
  RoadObject* vehicle = Vehicle(kernel, 2, 100);
  for (int state : {0, 20}) {
    vehicle->Vehicle()->laneChangeState = state;
    EXPECT_TRUE(vehicle->ChangeLane(vehicle->Lane() == 2 ? 1 : 2)) << state;
  }
  vehicle->Vehicle()->laneChangeState = -11;
  EXPECT_FALSE(vehicle->ChangeLane(1));
  EXPECT_EQ(
      capture.OnlyText(),
      "Time 0.0: Program Error in RoadObject::ChangeLane: Lanechangestate = -11 (should be 0)");
  capture.Clear();
  RoadObject* dummy = kernel.CreateObject(2, RO_DUMMY, 300, 0);
  EXPECT_FALSE(dummy->ChangeLane(1));
  EXPECT_EQ(capture.OnlyText(),
            "Time 0.0: Program Error in RoadObject::ChangeLane: "
            "Object type 99 current lane=2 requested lane=1");
}

// The end of road has no extras and so gets a report. Calling GetExtras on a null object reports
// instead of failing. A traffic light's extras are its TrafficLightInfo, which starts green, and
// Vehicle() on it gives nullptr without any report.
TEST(RoadObjectExtras, KindsWithoutExtrasAreReported) {
  ReportCapture capture;
  Kernel kernel;
  RoadObject* end = kernel.CreateObject(-2, RO_ENDOFROAD, 1000, 0);
  EXPECT_EQ(end->GetExtras(), nullptr);
  EXPECT_EQ(capture.OnlyText(),
            "Time 0.0: Program Error in RoadObject::GetExtras: Extras not defined for object of "
            "type 98");
  capture.Clear();
  EXPECT_EQ(kernel.GetExtras(nullptr), nullptr);
  EXPECT_EQ(capture.OnlyText(),
            "Time 0.0: Program Error in RoadObject::GetExtras: \"this\" == NULL");
  capture.Clear();
  RoadObject* light = kernel.CreateObject(-5, RO_TRAFFICLIGHT, 500, 0);
  EXPECT_EQ(light->GetExtras(), light->TrafficLight());
  EXPECT_EQ(light->TrafficLight()->state, TL_GREEN);
  EXPECT_EQ(light->Vehicle(), nullptr);
  EXPECT_TRUE(capture.Empty());
}

// A fresh boundary marks every lane up to MAX_KAVROLANE as not usable, and setting lane 11 clears
// that mark. Lane 12 is refused, which shows that 11 is the highest lane index accepted.
TEST(RoadObjectExtras, PhysicalLaneInfoRejectsBadLanes) {
  ReportCapture capture;
  Kernel kernel;
  RoadObject* boundary = kernel.CreateObject(-2, RO_PHYSBOUNDARY, 0, 0);
  PhysicalLaneInfo* lanes = boundary->PhysicalLanes();
  for (int lane = 0; lane < MAX_KAVROLANE; ++lane) EXPECT_EQ(lanes->Lane(lane).notUsable, 1);
  EXPECT_TRUE(lanes->SetPhysicalLaneInfo(11, true, false, false, 0.8f, true, 0.02f, 25.0f));
  EXPECT_EQ(lanes->Lane(11).notUsable, 0);
  EXPECT_FALSE(lanes->SetPhysicalLaneInfo(12, true, true, false, 1, false, 0, 30));
  EXPECT_EQ(capture.OnlyText(),
            "Time 0.0: Program Error in PhysicalLaneInfo::SetPhysicalLaneInfo: Lane = 12");
}

// Numbered kinds show number plus one, a vehicle shows its type offset plus one, the end of road
// has no number, and an unlinked teleport shows "-1m lane 0". All objects share one kernel at
// position 10.
TEST(RoadObjectDescribe, TextsPerKind) {
  Kernel kernel;
  struct Case {
    int lane, type, number;
    const char* text;
  } cases[] = {
      {0, RO_SINK, 4, "sink 5"},
      {0, RO_SOURCE, 0, "source 1"},
      {-1, RO_DETECTOR, 2, "detector 3"},
      {-2, RO_PHYSBOUNDARY, 0, "phys boundary 1"},
      {-5, RO_TRAFFICLIGHT, 1, "traffic light 2"},
      {3, RO_LANEDETECTOR, 6, "lane detector 7"},
      {-2, RO_ENDOFROAD, 0, "end of road"},
      {0, RO_DUMMY, 9, "dummy 10"},
      {0, RO_VEHICLE + 7, 55, "veh type 8"},
      {0, RO_TELEPORT, 0, "teleport -> -1m lane 0"},
  };
  for (const Case& c : cases) {
    RoadObject* object = kernel.CreateObject(c.lane, c.type, 10, c.number, 0, &kParams);
    ASSERT_NE(object, nullptr) << c.text;
    EXPECT_EQ(object->Describe(), c.text);
  }
}

// Both sources are in lane 1 with origin 4. Registering the second one fails with an assertion
// report rather than a program error, and LaneCount counts only the source that was accepted.
TEST(RoadObjectSources, LaneSourcesRegisterOncePerLane) {
  Kernel kernel;
  RoadObject* s1 = kernel.CreateObject(1, RO_SOURCE, 0, 4);
  RoadObject* s2 = kernel.CreateObject(1, RO_SOURCE, 0, 4);
  SuperSource superSource(kernel, 4);
  EXPECT_TRUE(superSource.Register(s1));
  EXPECT_EQ(s1->Source()->superSource, &superSource);
  {
    ReportCapture capture;
    EXPECT_FALSE(superSource.Register(s2));  // lane 1 is taken
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].kind, ReportKind::Assertion);
    EXPECT_EQ(
        capture.Reports()[0].text.rfind("source != nullptr && source->Type() == RO_SOURCE", 0), 0u);
  }
  EXPECT_EQ(superSource.LaneCount(), 1);
  EXPECT_TRUE(superSource.Unregister(s1));
  EXPECT_EQ(superSource.LaneCount(), 0);
  // superSource is declared after kernel, so it is destroyed first. Clearing the pointer keeps s1,
  // which the kernel still owns, from holding its address.
  s1->Source()->superSource = nullptr;
}

// Each line is the description, lane, position to three decimals and number, separated by tabs, in
// list order from upstream to downstream.
TEST(RoadObjectDump, OneLinePerObject) {
  Kernel kernel;
  kernel.CreateObject(-2, RO_ENDOFROAD, 1000, 0);
  kernel.CreateObject(2, RO_SINK, 1000, 1);
  Vehicle(kernel, 0, 12.25f, 7);
  EXPECT_EQ(kernel.DumpObjects(),
            "veh type 1\t0\t12.250\t7\n"
            "sink 2\t2\t1000.000\t1\n"
            "end of road\t-2\t1000.000\t0\n");
}

// DestroyAllObjects on the first kernel empties only that kernel, and the second kernel's end of
// road at 500 stays.
TEST(RoadObjectKernels, TwoKernelsDoNotShareObjects) {
  Kernel first, second;
  first.CreateObject(-2, RO_ENDOFROAD, 1000, 0);
  Vehicle(first, 0, 10);
  second.CreateObject(-2, RO_ENDOFROAD, 500, 0);
  EXPECT_EQ(first.ObjectCount(), 2u);
  EXPECT_EQ(second.ObjectCount(), 1u);
  EXPECT_EQ(first.EndOfRoad()->Position(), 1000);
  EXPECT_EQ(second.EndOfRoad()->Position(), 500);
  KernelProbe(first).DestroyAllObjects();
  EXPECT_EQ(first.EndOfRoad(), nullptr);
  EXPECT_EQ(second.EndOfRoad()->Position(), 500);
}
