/*
 * Tests how detector samples become plotted quantities. ComputeDetectorValues reads one record of
 * a DetectorSampleStore for a period and detector, fills a per-lane array and returns the
 * cross-section value for a one-letter scale id, scaled by a divisor and the period length and
 * using a DetectorValueContext. A store has to be started with StartRun and grown with AddPeriod
 * before Record returns a record. DetectorContext derives the context's traffic-lane mask from a
 * configuration, and TrafficLaneCount counts the lanes in that mask.
 */
#include <gtest/gtest.h>

#include "config/KDConfig.h"
#include "shell/DetectorValues.h"
#include "support/ReportCapture.h"
#include "support/TestRoads.h"

namespace {

// One period of one detector: lane 0 with 10 vehicles at 100 km/h and 8 travel times summing
// to 400 s, lane 1 with 30 vehicles at 50 km/h, lane 2 empty.
DetectorSampleStore OnePeriod() {
  DetectorSampleStore store;
  // StartRun(1) sizes the store for one detector; AddPeriod then opens period 0, whose record
  // starts at zero counts.
  store.StartRun(1);
  store.AddPeriod();
  DetectorSample& r = *store.Record(0, 0);
  r.Count[0] = 10;
  r.Speed[0] = 100;
  r.TravelTimeSum[0] = 400;
  r.TravelTimeCount[0] = 8;
  r.Count[1] = 30;
  r.Speed[1] = 50;
  // A speed of -1 marks a lane with no measured speed, while lane 2 keeps a count of 0.
  r.Speed[2] = -1;
  return store;
}

}  // namespace

TEST(ComputeDetectorValues, QuantitiesPerLaneAndCrossSection) {
  DetectorSampleStore store = OnePeriod();
  // The third field is the distance behind the 'v' case: 500 m in the mean travel time of 400 / 8
  // = 50 s gives 10 m/s, that is 36 km/h.
  DetectorValueContext context{300, 60, 500};
  struct Case {
    char id;
    int divisor;
    float aggregate;
    float lane0, lane1, lane2;
  } cases[] = {
      {'q', 1, 480, 120, 360, 0},  // 10 and 30 vehicles in 300 s
      {'q', 2, 240, 120, 360, 0},       {'k', 1, 8.4f, 1.2f, 7.2f, 0},  // q / u
      {'u', 1, 40 / 0.7f, 100, 50, -1},  // harmonic mean: 40 / (10/100 + 30/50)
      {'T', 1, 50, 50, -1, -1},         {'v', 1, 36, 36, -1, -1},  // 500 m in 50 s
      {'t', 1, 300, 300, 300, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " / " << c.divisor);
    float lanes[3] = {};
    // Arguments after the lane array are the divisor, the lane count and the period length in
    // seconds. The divisor scales only the aggregate: the q cases give 480 vehicles/h with divisor
    // 1 and 240 with divisor 2, while the lanes stay at 120 and 360.
    EXPECT_FLOAT_EQ(c.aggregate,
                    ComputeDetectorValues(store, c.id, 0, 0, lanes, c.divisor, 3, 300, context));
    EXPECT_FLOAT_EQ(c.lane0, lanes[0]);
    EXPECT_FLOAT_EQ(c.lane1, lanes[1]);
    EXPECT_FLOAT_EQ(c.lane2, lanes[2]);
  }
}

// With no vehicles, flow and density come out as 0, while mean speed and the travel-time
// quantities come out as -1, the no-data mark.
TEST(ComputeDetectorValues, EmptyPeriodHasNoData) {
  DetectorSampleStore store;
  store.StartRun(1);
  store.AddPeriod();
  DetectorValueContext context{300, 60, 500};
  const struct {
    char id;
    float aggregate;
  } cases[] = {{'q', 0}, {'k', 0}, {'u', -1}, {'T', -1}, {'v', -1}, {'t', 360}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    float lanes[2] = {};
    // Period 1 of the store does not exist: it reads as an empty record.
    EXPECT_FLOAT_EQ(c.aggregate, ComputeDetectorValues(store, c.id, 1, 0, lanes, 1, 2, 0, context));
  }
}

TEST(ComputeDetectorValues, PeriodLengthZeroCountsAsOneSecond) {
  DetectorSampleStore store = OnePeriod();
  float lanes[1] = {};
  // A period length of 0 is taken as 1 s: the 10 vehicles in lane 0 give 10 * 3600 = 36000
  // vehicles per hour, and the default context suffices for 'q'.
  EXPECT_FLOAT_EQ(36000, ComputeDetectorValues(store, 'q', 0, 0, lanes, 1, 1, 0, {}));
}

TEST(ComputeDetectorValues, UnknownScaleIsAProgramError) {
  DetectorSampleStore store = OnePeriod();
  float lanes[1] = {7};
  ReportCapture capture;
  // An unknown id reports a program error and leaves the lane array as it was, shown by the 7 that
  // survives.
  ComputeDetectorValues(store, 'x', 0, 0, lanes, 1, 1, 300, {});
  EXPECT_EQ("Bad ScaleID passed to TFormGraph::ComputeDetectorValues", capture.OnlyText());
  EXPECT_FLOAT_EQ(7, lanes[0]);
}

TEST(DetectorSampleStore, NewRunOverwritesFromPeriodZero) {
  DetectorSampleStore store = OnePeriod();
  // A new run drops the earlier periods: no record exists until AddPeriod, and with two detectors
  // only indices 0 and 1 have records.
  store.StartRun(2);
  EXPECT_EQ(nullptr, store.Record(0, 0));
  ASSERT_TRUE(store.AddPeriod());
  EXPECT_EQ(0, store.Record(0, 0)->Count[0]);
  EXPECT_EQ(0, store.Record(0, 1)->Count[0]);
  EXPECT_EQ(nullptr, store.Record(0, 2));
}

TEST(DetectorContext, CountsTheLanesThatCarryTrafficAtTheDetector) {
  // Four lanes between 1000 and 3000 m (ramp lanes join and leave), two elsewhere; lane 2 is
  // blocked between 1000 and 1500 m.
  KDConfig config;
  // Two lanes before 1000 m and after 3000 m, four in between, and lane 2 blocked from 1000 to
  // 1500 m, as the comment above the test describes.
  CutThreeSections(config);
  config.InsertBoundary(1500);
  for (int section : {0, 3}) SetLaneType(config, section, 2, 0);
  for (int section = 1; section <= 2; ++section) SetLaneType(config, section, 3, LANE_PAVED);
  SetLaneType(config, 2, 2, LANE_PAVED | LANE_MERGEBOTH);
  config.AddDetector(500);
  config.AddDetector(1200);
  config.AddDetector(2000);
  struct Case {
    int position, firstLane;
    std::uint32_t lanes;
    int counted;
  } cases[] = {{500, 0, 0x3, 2}, {1200, 0, 0xB, 3}, {2000, 0, 0xF, 4}, {2000, 1, 0x7, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    int detector = 0;
    while (config.DetectorPosition(detector) != c.position) ++detector;
    const DetectorValueContext context = DetectorContext(config, detector, c.firstLane);
    EXPECT_EQ(context.trafficLanes, c.lanes);
    EXPECT_EQ(TrafficLaneCount(context, 4), c.counted);
  }
}
