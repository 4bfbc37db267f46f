// The udov model against its physics: the IDM's standstill gap, the desired speed on a free
// road, merging at a lane drop without accidents, the cruise control's set speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UdovModel.h"

namespace {

using udov::Model;

// One link per entry: {length [m], lanes}; no traffic generated.
void MakeRoad(Model& model, std::initializer_list<std::pair<uint32_t, int>> links) {
  udov::ConfigData& c = model.Config();
  c.links = static_cast<int32_t>(links.size());
  int q = 0;
  for (auto [length, lanes] : links) {
    c.link[q].length = length;
    c.link[q].lanes = lanes;
    c.link[q].speedLimit = 200;
    q++;
  }
  c.flow = 0;
  c.useInjection = 0;
  model.Reset();
  ASSERT_TRUE(model.Prepare());
}

constexpr float kG = 9.81f;

// Runs `seconds` of simulated time.
void RunFor(Model& model, float seconds) {
  const int steps = static_cast<int>(seconds / model.Config().general[udov::kTimeStep] + 0.5f);
  for (int step = 0; step < steps; step++) model.Step();
}

const udov::Vehicle& Only(const Model& model, int number) {
  const udov::Vehicle* v = model.FindVehicle(number);
  EXPECT_NE(v, nullptr);
  static const udov::Vehicle none;
  return v ? *v : none;
}

// The IDM's free-road term a (1 - (v / v0)^delta) at the first step.
TEST(UdovPhysics, FreeAccelerationIsTheIdmFreeRoadTerm) {
  for (float v : {0.0f, 10.0f, 20.0f, 30.0f}) {
    SCOPED_TRACE(v);
    Model model;
    MakeRoad(model, {{20000, 1}});
    const int car = model.AddVehicle(0, 0, 1, 10, v, /*desired km/h=*/120);
    model.Step();
    const float a = model.Config().vehicle[0][udov::kAcceleration] *
                    model.Config().driver[0][udov::kAccelerationFactor];
    EXPECT_NEAR(Only(model, car).a, a * (1 - std::pow(v / (120 / 3.6f), 4.0f)), 1e-4f);
  }
}

// A follower settles at the IDM's equilibrium gap (s0 + v T) / sqrt(1 - (v / v0)^delta).
TEST(UdovPhysics, FollowerKeepsTheIdmEquilibriumGap) {
  for (float kmh : {36.0f, 72.0f, 108.0f}) {
    SCOPED_TRACE(kmh);
    Model model;
    MakeRoad(model, {{40000, 1}});
    const float v = kmh / 3.6f, v0 = 130 / 3.6f;
    const int leader = model.AddVehicle(0, 0, 1, 400, v, kmh);
    const int follower = model.AddVehicle(0, 0, 1, 300, v, 130);
    RunFor(model, 300);
    const udov::ConfigData& c = model.Config();
    const float T = c.vehicle[0][udov::kHeadway] * c.driver[0][udov::kHeadwayFactor];
    const float s0 = c.vehicle[0][udov::kMinGap];
    const float expected = (s0 + v * T) / std::sqrt(1 - std::pow(v / v0, 4.0f));
    const float gap = Only(model, leader).x - Only(model, leader).length - Only(model, follower).x;
    EXPECT_NEAR(gap, expected, 0.005f * expected);
    EXPECT_EQ(model.Collisions(), 0);
  }
}

// At every time step the model accepts, a platoon stops behind a stopped vehicle at the IDM's
// standstill gap s0.
TEST(UdovPhysics, PlatoonStopsBehindAStoppedVehicleAtTheMinimumGap) {
  for (float dt : {0.1f, 0.5f, 1.0f}) {
    SCOPED_TRACE(dt);
    Model model;
    model.Config().general[udov::kTimeStep] = dt;
    MakeRoad(model, {{4000, 1}});
    ASSERT_NE(model.AddVehicle(0, 0, 1, 3000, 0, 0, /*stopped=*/true), 0);
    for (int k = 1; k <= 8; k++) ASSERT_NE(model.AddVehicle(0, 0, 1, 3000 - 60 * k, 30, 0), 0);
    RunFor(model, 600);
    EXPECT_EQ(model.Collisions(), 0);
    std::vector<udov::Vehicle> cars = model.Vehicles();
    ASSERT_EQ(cars.size(), 9u);
    std::sort(cars.begin(), cars.end(), [](auto& p, auto& q) { return p.x > q.x; });
    const float s0 = model.Config().vehicle[0][udov::kMinGap];
    for (size_t k = 1; k < cars.size(); k++) {
      SCOPED_TRACE(k);
      EXPECT_LT(cars[k].v, 0.01f);
      float gap = cars[k - 1].x - cars[k - 1].length - cars[k].x;
      EXPECT_GE(gap, s0 - 0.05f);
      EXPECT_LE(gap, s0 + 0.25f);
    }
  }
}

// The desired speed v0 = min(desired, limit x limit factor), with and without the cruise
// control, whose set speed (the reference speed) is never above the driver's.
TEST(UdovPhysics, SpeedLimitAndDesiredSpeedAreKept) {
  struct Case {
    bool icc;
    int32_t limit;
    float desired, reference;
  };
  for (Case c : {Case{false, 200, 100, 120}, Case{false, 80, 150, 120}, Case{true, 80, 150, 120},
                 Case{true, 200, 100, 120}, Case{true, 200, 150, 110}}) {
    SCOPED_TRACE(::testing::Message() << c.icc << " " << c.limit << " " << c.desired);
    Model model;
    MakeRoad(model, {{20000, 1}});
    udov::ConfigData& config = model.Config();
    config.link[0].speedLimit = c.limit;
    config.link[0].detail[udov::kIccSpeed] = c.reference;
    config.vehicle[0][udov::kIccShare] = c.icc ? 1 : 0;
    config.icc[udov::kIccAnyLane] = 1;
    const int car = model.AddVehicle(0, 0, 1, 10, 20, c.desired);
    RunFor(model, 240);
    const float factor = config.driver[0][udov::kLimitFactor];
    float expected = std::min(c.desired, c.limit * factor);
    if (c.icc) expected = std::min(expected, c.reference);
    EXPECT_EQ(Only(model, car).iccOn, c.icc);
    EXPECT_NEAR(Only(model, car).v * 3.6f, expected, 0.02f * expected);
  }
}

// A cruise control whose sensor sees only 20 m hands over to the driver, who sees the slower
// leader: no collision, and the driver's IDM equilibrium gap behind it.
TEST(UdovPhysics, ShortSensorRangeHandsOverToTheDriver) {
  Model model;
  MakeRoad(model, {{20000, 1}});
  udov::ConfigData& c = model.Config();
  c.vehicle[0][udov::kIccShare] = 1;
  c.icc[udov::kIccAnyLane] = 1;
  c.link[0].detail[udov::kPrewarn] = 20;
  // A truck without ICC ahead; before, the car drove through it.
  const int leader = model.AddVehicle(1, 0, 1, 400, 15, 54);
  const int follower = model.AddVehicle(0, 0, 1, 100, 120 / 3.6f, 120);
  RunFor(model, 300);
  EXPECT_EQ(model.Collisions(), 0);
  const float v = 15, v0 = 120 / 3.6f;
  const float T = c.vehicle[0][udov::kHeadway] * c.driver[0][udov::kHeadwayFactor];
  const float expected =
      (c.vehicle[0][udov::kMinGap] + v * T) / std::sqrt(1 - std::pow(v / v0, 4.0f));
  const float gap = Only(model, leader).x - Only(model, leader).length - Only(model, follower).x;
  EXPECT_NEAR(gap, expected, 0.01f * expected);
}

TEST(UdovPhysics, LaneDropAtTheHighestFlowAndLongestStepWithoutAccidents) {
  // The case (3 to 1 lanes, 6000 veh/h, 1 s) and the highest flow the model accepts.
  for (float flow : {6000.0f, 10000.0f}) {
    SCOPED_TRACE(flow);
    Model model;
    model.Config().general[udov::kTimeStep] = 1;
    MakeRoad(model, {{2000, 3}, {2000, 1}});
    model.Config().link[0].speedLimit = model.Config().link[1].speedLimit = 120;
    model.Config().flow = flow;
    model.Reset();
    ASSERT_TRUE(model.Prepare());
    // An hour: before, this gave 19 and 25 collisions.
    for (int step = 0; step < 3600; step++) {
      model.Step();
      for (const udov::Vehicle& v : model.Vehicles())
        ASSERT_FALSE(v.x > 2000 && v.lane > 1) << "vehicle " << v.number << " beyond the drop";
    }
    EXPECT_EQ(model.Collisions(), 0);
    // The single lane carries what it can: about 1800 veh/h.
    EXPECT_GT(model.Exited(), 1200);
  }
}

TEST(UdovPhysics, IccLanesCarryOnlyEquippedVehicles) {
  Model model;
  MakeRoad(model, {{2000, 2}, {2000, 3}});
  udov::ConfigData& c = model.Config();
  c.link[1].laneType[2] = 2;  // the left lane of link 2
  c.link[0].laneType[1] = 2;  // the left lane of link 1
  c.flow = 3000;
  model.Reset();
  ASSERT_TRUE(model.Prepare());
  int equippedOnIcc = 0;
  for (int step = 0; step < 1200; step++) {
    model.Step();
    for (const udov::Vehicle& v : model.Vehicles()) {
      const int link = model.LinkAt(v.x);
      if (c.link[link - 1].laneType[v.lane - 1] != 2) continue;
      ASSERT_TRUE(v.iccEquipped) << "vehicle " << v.number << " on an ICC lane";
      equippedOnIcc++;
    }
  }
  EXPECT_GT(equippedOnIcc, 0);
  EXPECT_EQ(model.Collisions(), 0);
}

// MOBIL on a free road: the move to the right gains the bias, so a driver returns right when
// the bias exceeds the threshold (times the cross point factor), and stays otherwise.
TEST(UdovPhysics, DriversReturnRightWhenTheBiasExceedsTheThreshold) {
  for (float threshold : {0.1f, 0.3f}) {
    SCOPED_TRACE(threshold);
    Model model;
    MakeRoad(model, {{20000, 2}});
    model.Config().vehicle[0][udov::kThreshold] = threshold;
    const int car = model.AddVehicle(0, 0, 2, 100, 25, 100);
    RunFor(model, 60);
    const bool right = model.Config().vehicle[0][udov::kKeepRightBias] > threshold;
    EXPECT_EQ(Only(model, car).lane, right ? 1 : 2);
  }
  EXPECT_LT(udov::ConfigData().vehicle[0][udov::kThreshold],
            udov::ConfigData().vehicle[0][udov::kKeepRightBias]);
}

// A power-limited vehicle climbs at v = P / (m g G), where the power term P / (m v) meets the
// grade's share g G; on the flat it keeps its desired speed.
TEST(UdovPhysics, TruckSlowsDownOnAGrade) {
  for (float slope : {0.0f, 4.0f, 8.0f}) {
    SCOPED_TRACE(slope);
    Model model;
    MakeRoad(model, {{20000, 1}});
    model.Config().link[0].detail[udov::kSlope] = slope;
    const int truck = model.AddVehicle(1, 0, 1, 10, 85 / 3.6f, 85);
    RunFor(model, 600);
    const float power = model.Config().vehicle[1][udov::kSpecificPower];
    const float expected = slope > 0 ? std::min(85 / 3.6f, power / (kG * slope / 100)) : 85 / 3.6f;
    EXPECT_NEAR(Only(model, truck).v, expected, 0.02f * expected);
  }
}

TEST(UdovPhysics, CruiseControlDrivesAtTheReferenceSpeed) {
  Model model;
  MakeRoad(model, {{20000, 2}});
  udov::ConfigData& c = model.Config();
  c.vehicle[0][udov::kIccShare] = 1;
  c.link[0].laneType[1] = 2;  // lane 2 is an ICC lane
  c.link[0].detail[udov::kIccSpeed] = 90;
  int number = model.AddVehicle(0, 0, 2, 10, 60, 140);
  ASSERT_NE(number, 0);
  for (int step = 0; step < 240; step++) model.Step();
  const udov::Vehicle* v = model.FindVehicle(number);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->iccOn);
  EXPECT_NEAR(v->v * 3.6f, 90.0f, 2.0f);
}

TEST(UdovPhysics, DetectorsCountPassingVehiclesPerLane) {
  Model model;
  MakeRoad(model, {{2000, 2}});
  model.Config().link[0].detectors = 1;
  model.Config().link[0].detectorOffset[0] = 500;       // at 1500 m
  model.Config().vehicle[0][udov::kKeepRightBias] = 0;  // both keep their lanes
  ASSERT_NE(model.AddVehicle(0, 0, 1, 1000, 25, 90), 0);
  ASSERT_NE(model.AddVehicle(0, 0, 2, 1200, 25, 90), 0);
  for (int step = 0; step < 60; step++) model.Step();
  const udov::ParamDef* count = udov::FindParam(11, 1);
  const udov::ParamDef* speed = udov::FindParam(11, 2);
  for (int lane = 1; lane <= 2; lane++) {
    int32_t at[3] = {1, 1, lane};
    uint32_t n = 0;
    float total = 0;
    ASSERT_EQ(model.RunTimeValue(*count, 3, at, &n), UDOV_OK);
    ASSERT_EQ(model.RunTimeValue(*speed, 3, at, &total), UDOV_OK);
    EXPECT_EQ(n, 1u);
    EXPECT_GT(total, 60.0f);
    EXPECT_LT(total, 130.0f);
  }
}

TEST(UdovPhysics, SameSeedSameRun) {
  auto run = [] {
    Model model;
    model.Config().link[0].length = 3000;
    model.Config().flow = 3000;
    model.Reset();
    EXPECT_TRUE(model.Prepare());
    for (int step = 0; step < 600; step++) model.Step();
    std::vector<float> positions;
    for (const udov::Vehicle& v : model.Vehicles()) positions.push_back(v.x);
    return positions;
  };
  std::vector<float> first = run();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, run());
}

}  // namespace
