/*
 * Tests how KDConfig normalises lane types, answers lane queries, and stores, reads back or
 * refuses per-lane section properties. Each test builds a fresh KDConfig and writes through
 * SetPhysicalSectionProperty. Without the trailing true argument, a write also adjusts the
 * neighbouring lanes. With it, the value is stored as given. Results are read back as raw integer
 * lane words through LaneTypeOf or the query methods. Refusal tests take a RoadSnapshot before the
 * call and compare it afterwards, so a refused write must leave the whole road unchanged.
 * ReportCapture collects any reports raised meanwhile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/KDConfig.h"
#include "config/RoadTestSupport.h"
#include "config/RoadTypes.h"
#include "support/ExpectRejected.h"
#include "support/ReportCapture.h"

namespace {

// Reads the lane words of lanes 0 to lanes-1 of one section in lane order, so a whole row can be
// checked in a single EXPECT_EQ. A count of 0 gives an empty vector.
std::vector<int> LaneTypes(const KDConfig& config, int section, int lanes) {
  std::vector<int> types;
  for (int lane = 0; lane < lanes; ++lane) types.push_back(LaneTypeOf(config, section, lane));
  return types;
}

}  // namespace

// Permissions only shrink through neighbours. Unpaving lane 2 drops lane 1 to 70. Repaving lane 2
// as change-left leaves lane 1 at 70 instead of restoring what it had before.
TEST(KDConfigLaneTypeNeighbours, UnpavingTakesPermissionsAwayButRepavingDoesNotGrantThem) {
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 2, PP_LANETYPE, LANETYPE_UNPAVED);
  EXPECT_EQ(LaneTypeOf(config, 0, 1), 70);
  config.SetPhysicalSectionProperty(0, 2, PP_LANETYPE, LANETYPE_CHANGELEFT);
  EXPECT_EQ(LaneTypes(config, 0, 3), (std::vector<int>{73, 70, 70}));
}

TEST(KDConfigLaneTypeEdges, PavedLanesCannotChangeOffTheRoad) {
  struct Case {
    int lane;
    int value;
    // Exactly five values, compared against LaneTypes(config, 0, 5).
    std::vector<int> expected;  // lanes 0 .. 4 afterwards
  };
  // Every case starts from a default road, so each expected row is relative to the defaults and
  // not to the case before it.
  const std::vector<Case> cases = {
      // The leftmost lane never changes left.
      {0, LANETYPE_ANYCHANGE, {73, 76, 70, 0, 0}},
      // Unpaved on the right: no change right; the unpaved neighbour gets "no change left".
      {3, LANETYPE_ANYCHANGE, {73, 76, 70, 70, 1}},
      // A lane beside an unpaved lane on the left.
      {4, LANETYPE_ANYCHANGE, {73, 76, 70, 2, 67}},
      // Unpaving the rightmost paved lane.
      {2, LANETYPE_UNPAVED, {73, 70, 0, 0, 0}},
      // A forced merge: both paved neighbours lose the change towards it.
      {1, LANETYPE_MERGELEFT, {67, 83, 67, 0, 0}},
      {1, LANETYPE_BLOCKED, {67, 115, 67, 0, 0}},
  };
  for (const Case& c : cases) {
    // Folds lane and value into one trace number. For example, lane 3 with value v traces as 30000
    // + v, which stays distinct for values below 10000.
    SCOPED_TRACE(c.lane * 10000 + c.value);
    // A new configuration per case keeps the cases independent.
    KDConfig config;
    config.SetPhysicalSectionProperty(0, c.lane, PP_LANETYPE, c.value);
    EXPECT_EQ(LaneTypes(config, 0, 5), c.expected);
  }
}

// Lanes 3 and up are paved raw first, so that lane 11 has paved lanes beside it. The adjusting
// write to lane 11 then shows it losing the change to its right. Lane 10 reads 76, and LanesUsed
// counts twelve lanes.
TEST(KDConfigLaneTypeEdges, LastLaneOfTheModeCannotChangeRight) {
  KDConfig config;
  for (int lane = 3; lane < MAX_KAVROLANE; ++lane)
    config.SetPhysicalSectionProperty(0, lane, PP_LANETYPE, LANETYPE_ANYCHANGE, true);
  // Only this write adjusts, so it alone produces the 70 on lane 11 and the 76 on lane 10.
  config.SetPhysicalSectionProperty(0, 11, PP_LANETYPE, LANETYPE_ANYCHANGE);
  EXPECT_EQ(LaneTypeOf(config, 0, 11), 70);
  EXPECT_EQ(LaneTypeOf(config, 0, 10), 76);
  EXPECT_EQ(config.LanesUsed(), 12);
}

// Both writes skip adjustment. Lane 0 keeps exactly the given word although lane 1 is now unpaved.
// Lane 2 keeps its default 70 and is not touched by the unpaving beside it.
TEST(KDConfigLaneTypeEdges, NoAdjustStoresTheValueAsGiven) {
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 1, PP_LANETYPE, LANETYPE_UNPAVED, true);
  config.SetPhysicalSectionProperty(0, 0, PP_LANETYPE, LANETYPE_ANYCHANGE, true);
  EXPECT_EQ(LaneTypes(config, 0, 3), (std::vector<int>{76, 0, 70}));
}

// The second write completes a two-lane taper-on run at lanes 2 and 3. The two lanes get different
// words, 332 and 323, while lane 4 stays 0.
TEST(KDConfigLaneTypeTapers, OnRampPairGetsItsTwoLaneTypes) {
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 3, PP_LANETYPE, LANETYPE_TAPERON);
  config.SetPhysicalSectionProperty(0, 2, PP_LANETYPE, LANETYPE_TAPERON);
  EXPECT_EQ(LaneTypeOf(config, 0, 2), 332);
  EXPECT_EQ(LaneTypeOf(config, 0, 3), 323);
  EXPECT_EQ(LaneTypeOf(config, 0, 4), 0);
}

// Lane 1 is first forced to no-change without adjustment. Forming the taper-off pair at lanes 2
// and 3 then rewrites lane 1 to 73, opening it towards the pair.
TEST(KDConfigLaneTypeTapers, OffRampPairOpensTheLaneLeftOfIt) {
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 1, PP_LANETYPE, LANETYPE_NOCHANGE, true);
  config.SetPhysicalSectionProperty(0, 2, PP_LANETYPE, LANETYPE_TAPEROFF);
  config.SetPhysicalSectionProperty(0, 3, PP_LANETYPE, LANETYPE_TAPEROFF);
  EXPECT_EQ(LaneTypes(config, 0, 4), (std::vector<int>{73, 73, 588, 579}));
}

TEST(KDConfigLaneTypeTapers, RunsOfOtherThanTwoLanesAreLeftAlone) {
  KDConfig config;
  // Lane 2 last, so that no pair forms on the way.
  for (const int lane : {1, 3, 2})
    config.SetPhysicalSectionProperty(0, lane, PP_LANETYPE, LANETYPE_TAPERON, true);
  // All three lanes keep the same raw word 326, because the normalisation gives only a run of
  // exactly two lanes its pair of words.
  EXPECT_EQ(LaneTypes(config, 0, 4), (std::vector<int>{73, 326, 326, 326}));
}

// Lane 1 already carries the taper, so writing lane 0 would make a pair that starts at the
// leftmost lane. The call is expected to raise the "fromlane > 0" assertion, and the snapshot
// lambda supplies the road state that must stay unchanged.
TEST(KDConfigLaneTypeTapers, TaperOnTheLeftmostLaneIsRefused) {
  for (const int taper : {LANETYPE_TAPERON, LANETYPE_TAPEROFF}) {
    SCOPED_TRACE(taper);
    KDConfig config;
    config.SetPhysicalSectionProperty(0, 1, PP_LANETYPE, taper);
    ExpectAssertion(
        "fromlane > 0", [&config] { return RoadSnapshot(config); },
        [&] { config.SetPhysicalSectionProperty(0, 0, PP_LANETYPE, taper); });
  }
}

// In DOVEL mode the paved lanes form one block that ends at lane 5. The same configuration is
// reused, so each expectation builds on the previous write. For example, paving lane 1 after lanes
// 0–3 were unpaved sets lane 1 to 201 and fills lanes 2–4 with 76, closing the gap up to lanes 4
// and 5.
TEST(KDConfigLaneTypeDovel, LanesFormOneBlockEndingAtTheRightmostLane) {
  KDConfig config(DOVEL);
  config.SetPhysicalSectionProperty(0, 5, PP_LANETYPE, LANETYPE_DOVEL_PAVED);
  EXPECT_EQ(LaneTypes(config, 0, 6), (std::vector<int>{73, 76, 76, 76, 76, 70}));
  // Unpaving a lane also unpaves every lane left of it.
  config.SetPhysicalSectionProperty(0, 3, PP_LANETYPE, LANETYPE_UNPAVED);
  EXPECT_EQ(LaneTypes(config, 0, 6), (std::vector<int>{0, 0, 0, 0, 73, 70}));
  // The rightmost lane cannot be unpaved.
  config.SetPhysicalSectionProperty(0, 5, PP_LANETYPE, LANETYPE_UNPAVED);
  EXPECT_EQ(LaneTypes(config, 0, 6), (std::vector<int>{0, 0, 0, 0, 73, 70}));
  // Paving a lane fills the gap up to the rightmost lanes.
  config.SetPhysicalSectionProperty(0, 1, PP_LANETYPE, LANETYPE_DOVEL_ICC);
  EXPECT_EQ(LaneTypes(config, 0, 6), (std::vector<int>{0, 201, 76, 76, 76, 70}));
}

// Setting the speed limit or property 3 in DOVEL mode does not touch the lane words. Setting a
// suppression afterwards leaves both values as they were, unlike the KAVRO coupling tested below.
TEST(KDConfigLaneTypeDovel, OtherPropertiesAreNotNormalised) {
  KDConfig config(DOVEL);
  const std::vector<int> before = LaneTypes(config, 0, 6);
  config.SetPhysicalSectionProperty(0, 4, PP_SPEEDLIMIT, 80.0f);
  config.SetPhysicalSectionProperty(0, 4, 3, 2.5f);
  EXPECT_EQ(LaneTypes(config, 0, 6), before);
  // The external model has no speed suppression to couple with its speed limit.
  config.SetPhysicalSectionProperty(0, 4, PP_SPEEDSUPPRESSION, 0.5f);
  EXPECT_EQ(config.PhysicalSectionProperty(0, 4, PP_SPEEDLIMIT), 80.0f);
  EXPECT_EQ(config.PhysicalSectionProperty(0, 4, 3), 2.5f);
}

TEST(KDConfigSpeedLimit, LaneCarriesEitherASpeedLimitOrASuppression) {
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 1, PP_SPEEDSUPPRESSION, 0.8f);
  EXPECT_FLOAT_EQ(config.PhysicalSectionProperty(0, 1, PP_SPEEDSUPPRESSION), 0.8f);
  config.SetPhysicalSectionProperty(0, 1, PP_SPEEDLIMIT, 120.0f);
  EXPECT_FLOAT_EQ(config.PhysicalSectionProperty(0, 1, PP_SPEEDSUPPRESSION), 0.8f);
  config.SetPhysicalSectionProperty(0, 1, PP_SPEEDLIMIT, 80.0f);
  EXPECT_EQ(config.PhysicalSectionProperty(0, 1, PP_SPEEDSUPPRESSION), 1.0f);
  config.SetPhysicalSectionProperty(0, 1, PP_SPEEDSUPPRESSION, 0.8f);
  EXPECT_EQ(config.PhysicalSectionProperty(0, 1, PP_SPEEDLIMIT), 120.0f);
  // Other lanes keep their values.
  EXPECT_EQ(config.PhysicalSectionProperty(0, 0, PP_SPEEDSUPPRESSION), 1.0f);
}

TEST(KDConfigSetPhysicalSectionProperty, StoresPlainValuesPerSectionAndLane) {
  KDConfig config;
  // Splitting the road at 2000 creates section 1, which the writes below address.
  config.InsertBoundary(2000);
  config.SetPhysicalSectionProperty(1, 2, PP_SLOPE, 0.07f);
  config.SetPhysicalSectionProperty(1, 2, PP_NOOVERTAKINGTRUCKS, 1.0f);
  config.SetPhysicalSectionProperty(1, 2, PP_ALLLANECHANGE, 1.0f);
  // The spare slots take arbitrary floats, including negative and large values, and return them
  // unchanged.
  config.SetPhysicalSectionProperty(1, 2, PP_SPARE9, -3.25f);
  config.SetPhysicalSectionProperty(1, 2, PP_SPARE17, 1e6f);
  EXPECT_FLOAT_EQ(config.PhysicalSectionProperty(1, 2, PP_SLOPE), 0.07f);
  EXPECT_EQ(config.IntPhysicalSectionProperty(1, 2, PP_NOOVERTAKINGTRUCKS), 1);
  EXPECT_EQ(config.IntPhysicalSectionProperty(1, 2, PP_ALLLANECHANGE), 1);
  EXPECT_EQ(config.PhysicalSectionProperty(1, 2, PP_SPARE9), -3.25f);
  EXPECT_EQ(config.PhysicalSectionProperty(1, 2, PP_SPARE17), 1e6f);
  // Writes are per lane and per section. The neighbouring lanes 1 and 3 and section 0 keep slope
  // 0.
  for (const int lane : {1, 3}) EXPECT_EQ(config.PhysicalSectionProperty(1, lane, PP_SLOPE), 0);
  EXPECT_EQ(config.PhysicalSectionProperty(0, 2, PP_SLOPE), 0);
}

// A lane index equal to MAX_KAVROLANE is ignored rather than refused. No report is raised, the
// road does not change, and both properties read back as 0.
TEST(KDConfigSetPhysicalSectionProperty, LaneBeyondTheLastReadsAsZero) {
  KDConfig config;
  const RoadSnapshot before(config);
  ReportCapture capture;
  config.SetPhysicalSectionProperty(0, MAX_KAVROLANE, PP_LANETYPE, LANETYPE_ANYCHANGE);
  config.SetPhysicalSectionProperty(0, MAX_KAVROLANE, PP_SPEEDLIMIT, 80.0f);
  EXPECT_TRUE(capture.Empty());
  EXPECT_EQ(config.PhysicalSectionProperty(0, MAX_KAVROLANE, PP_LANETYPE), 0.0f);
  EXPECT_EQ(config.PhysicalSectionProperty(0, MAX_KAVROLANE, PP_SPEEDLIMIT), 0.0f);
  EXPECT_TRUE(RoadSnapshot(config) == before);
}

// Expects each refused call to raise exactly the given text and leave the road unchanged. The
// texts use \r\n between their fields. After the boundary at 1000, only sections 0 and 1 exist.
// Slope 0.08 and -0.01 are refused while 0.07 is accepted elsewhere. Distance may only be set on
// lane 0. Distances of 5000 and 0 on section 1, and 1000 on section 0, are refused.
TEST(KDConfigSetPhysicalSectionProperty, RejectsBadArgumentsWithTheirTexts) {
  struct Case {
    int section;
    int lane;
    int property;
    float value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {2, 0, PP_SLOPE, 0.0f,
       "KDConfig::SetPhysicalSectionProperty: PhysSection=2\r\nLane=0\r\nProperty=13"},
      {-1, 0, PP_SLOPE, 0.0f,
       "KDConfig::SetPhysicalSectionProperty: PhysSection=-1\r\nLane=0\r\nProperty=13"},
      {0, 13, PP_SLOPE, 0.0f,
       "KDConfig::SetPhysicalSectionProperty: PhysSection=0\r\nLane=13\r\nProperty=13"},
      {0, -1, PP_SLOPE, 0.0f,
       "KDConfig::SetPhysicalSectionProperty: PhysSection=0\r\nLane=-1\r\nProperty=13"},
      {0, 0, 18, 0.0f,
       "KDConfig::SetPhysicalSectionProperty: PhysSection=0\r\nLane=0\r\nProperty=18"},
      {0, 1, PP_NOOVERTAKINGTRUCKS, 0.5f,
       "KDConfig::SetPhysicalSectionProperty\r\nBad NewValue (0.500000) for Property 10"},
      {0, 1, PP_ALLLANECHANGE, 2.0f,
       "KDConfig::SetPhysicalSectionProperty\r\nBad NewValue (2.000000) for Property 11"},
      {0, 1, PP_SLOPE, 0.08f,
       "KDConfig::SetPhysicalSectionProperty\r\nBad NewValue (0.080000) for slope"},
      {0, 1, PP_SLOPE, -0.01f,
       "KDConfig::SetPhysicalSectionProperty\r\nBad NewValue (-0.010000) for slope"},
      {0, 1, PP_DISTANCE, 4000.0f,
       "KDConfig::SetPhysicalSectionProperty\r\nBad Lane (1) (should be 0 for Property 16)"},
      {1, 0, PP_DISTANCE, 5000.0f,
       "KDConfig::SetPhysicalSectionProperty\r\nBad NewValue (5000.000000) for distance"},
      {1, 0, PP_DISTANCE, 0.0f,
       "KDConfig::SetPhysicalSectionProperty\r\nBad NewValue (0.000000) for distance"},
      {0, 0, PP_DISTANCE, 1000.0f,
       "KDConfig::SetPhysicalSectionProperty\r\nBad NewValue (1000.000000) for distance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KDConfig config;
    // Every case runs on its own road with the same single boundary, so the section and distance
    // limits are the same for all of them.
    config.InsertBoundary(1000);
    ExpectRejected(
        c.text, [&config] { return RoadSnapshot(config); },
        [&] { config.SetPhysicalSectionProperty(c.section, c.lane, c.property, c.value); });
  }
}

// Values that the method treats as internal errors raise one Assertion report whose text starts
// with the failed condition, and they leave the road unchanged. Lane words must be whole numbers
// in range, so 4096, -1 and 76.5 fail. A suppression outside 0..1 fails. A distance that is
// negative, fractional or above kMaxWholeDistance fails.
TEST(KDConfigSetPhysicalSectionProperty, InternalErrorsNameTheCondition) {
  struct Case {
    int lane;
    int property;
    float value;
    std::string condition;
  };
  const std::string laneTypeCondition = "wholeLaneType";
  const std::vector<Case> cases = {
      {1, PP_LANETYPE, 4096.0f, laneTypeCondition},
      {1, PP_LANETYPE, -1.0f, laneTypeCondition},
      {1, PP_LANETYPE, 76.5f, laneTypeCondition},
      {1, PP_SPEEDSUPPRESSION, 1.5f, "value >= 0.0f && value <= 1.0f"},
      {1, PP_SPEEDSUPPRESSION, -0.1f, "value >= 0.0f && value <= 1.0f"},
      {0, PP_DISTANCE, 4500.5f,
       "value >= 0.0f && value <= kMaxWholeDistance && value == std::trunc(value)"},
      {0, PP_DISTANCE, -4.0f,
       "value >= 0.0f && value <= kMaxWholeDistance && value == std::trunc(value)"},
  };
  for (const Case& c : cases) {
    // Folds property and value into one float trace. For example, property p with 1.5 traces as
    // p*100000 + 1.5.
    SCOPED_TRACE(c.property * 100000 + c.value);
    KDConfig config;
    const RoadSnapshot before(config);
    ReportCapture capture;
    config.SetPhysicalSectionProperty(0, c.lane, c.property, c.value);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Reports()[0].kind, ReportKind::Assertion);
    // rfind with start position 0 only returns 0 when the text begins with the condition followed
    // by " (".
    EXPECT_EQ(capture.Reports()[0].text.rfind(c.condition + " (", 0), 0u)
        << capture.Reports()[0].text;
    EXPECT_TRUE(RoadSnapshot(config) == before);
  }
}

// With the no-adjust flag, section 1 takes an end of 6000, although an adjusting write of 5000 on
// the same road is refused above. The neighbour check is skipped.
TEST(KDConfigSetPhysicalSectionProperty, DistanceWithNoAdjustSkipsTheNeighbourCheck) {
  KDConfig config;
  config.InsertBoundary(1000);
  config.SetPhysicalSectionProperty(1, 0, PP_DISTANCE, 6000.0f, true);
  EXPECT_EQ(config.SectionPos(1, WHENCE_END), 6000);
}

// Round-trips every file code from 0 to LANETYPE_CODE_COUNT-1: code to lane word, stored raw on
// lane 5, then back through OldPhysSectionType. Codes 12 and -1 have no lane word and give -1.
TEST(KDConfigOldPhysSectionType, EveryFileCodeReadsBackAsItself) {
  for (int code = 0; code < LANETYPE_CODE_COUNT; ++code) {
    SCOPED_TRACE(code);
    KDConfig config;
    config.SetPhysicalSectionProperty(0, 5, PP_LANETYPE, LaneTypeFromCode(code), true);
    EXPECT_EQ(config.OldPhysSectionType(0, 5), code);
  }
  EXPECT_EQ(LaneTypeFromCode(12), -1);
  EXPECT_EQ(LaneTypeFromCode(-1), -1);
}

// Normalisation rewrites the taper pair to two different words, yet both still map back to code 7.
// The teleport-in lane maps to 10.
TEST(KDConfigOldPhysSectionType, NormalisedLaneTypesKeepTheirMeaning) {
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 3, PP_LANETYPE, LANETYPE_TAPERON);
  config.SetPhysicalSectionProperty(0, 2, PP_LANETYPE, LANETYPE_TAPERON);
  config.SetPhysicalSectionProperty(0, 4, PP_LANETYPE, TELEPORTIN);
  EXPECT_EQ(config.OldPhysSectionType(0, 2), 7);
  EXPECT_EQ(config.OldPhysSectionType(0, 3), 7);
  EXPECT_EQ(config.OldPhysSectionType(0, 4), 10);
}

// A paved lane whose only flag is no-change-left matches no file code. The conversion returns -1
// and raises exactly one report.
TEST(KDConfigOldPhysSectionType, PavedLaneWithoutChangeBitsStops) {
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 1, PP_LANETYPE, LANE_PAVED | LANE_NOCHANGELEFT, true);
  ReportCapture capture;
  EXPECT_EQ(config.OldPhysSectionType(0, 1), -1);
  EXPECT_EQ(capture.OnlyText(), "OldPhysSectionType: Can't reconstruct lanetype");
}

// LanesUsed spans the highest paved lane in any section. Lane 6 paved in section 0 gives 7, even
// though lane 0 of section 1 is unpaved. FirstLaneUsed moves to 1 only once lane 0 is unpaved in
// both sections. A teleport lane at 9 does not extend the count.
TEST(KDConfigLanesUsed, CountsLanesPavedInAnySection) {
  KDConfig config;
  config.InsertBoundary(1000);
  config.SetPhysicalSectionProperty(1, 0, PP_LANETYPE, LANETYPE_UNPAVED);
  config.SetPhysicalSectionProperty(0, 6, PP_LANETYPE, LANETYPE_ANYCHANGE);
  EXPECT_EQ(config.LanesUsed(), 7);
  EXPECT_EQ(config.FirstLaneUsed(), 0);
  config.SetPhysicalSectionProperty(0, 0, PP_LANETYPE, LANETYPE_UNPAVED);
  EXPECT_EQ(config.FirstLaneUsed(), 1);
  // Teleport lanes are not paved.
  config.SetPhysicalSectionProperty(1, 9, PP_LANETYPE, TELEPORTOUT);
  EXPECT_EQ(config.LanesUsed(), 7);
}

// Unpaving the three default lanes leaves nothing paved. LanesUsed then gives 0, and FirstLaneUsed
// gives MAX_KAVROLANE.
TEST(KDConfigLanesUsed, NoPavedLane) {
  KDConfig config;
  for (int lane = 0; lane < 3; ++lane)
    config.SetPhysicalSectionProperty(0, lane, PP_LANETYPE, LANETYPE_UNPAVED);
  EXPECT_EQ(config.LanesUsed(), 0);
  EXPECT_EQ(config.FirstLaneUsed(), MAX_KAVROLANE);
}

TEST(KDConfigLaneQueries, LaneConnectsAtTapersTeleportsAndBlocks) {
  KDConfig config;
  // Lane 2 is stored raw, so the taper pair only forms, and is normalised, when lane 3 is written
  // with adjustment. The taper-off pair is built the same way.
  config.SetPhysicalSectionProperty(0, 2, PP_LANETYPE, LANETYPE_TAPERON, true);
  config.SetPhysicalSectionProperty(0, 3, PP_LANETYPE, LANETYPE_TAPERON);
  config.SetPhysicalSectionProperty(0, 5, PP_LANETYPE, LANETYPE_TAPEROFF, true);
  config.SetPhysicalSectionProperty(0, 6, PP_LANETYPE, LANETYPE_TAPEROFF);
  config.SetPhysicalSectionProperty(0, 8, PP_LANETYPE, TELEPORTIN);
  config.SetPhysicalSectionProperty(0, 9, PP_LANETYPE, TELEPORTOUT);
  config.SetPhysicalSectionProperty(0, 10, PP_LANETYPE, LANETYPE_BLOCKED);
  struct Case {
    int lane;
    bool atBegin;
    bool atEnd;
  };
  // Within a taper pair, the first lane connects at both ends and the second connects at one end
  // only: lane 3 at its begin, lane 6 at its end. Teleport-in connects at the begin and
  // teleport-out at the end. Blocked lanes, lane 11, lane 12 and lane -1 connect at neither end.
  const std::vector<Case> cases = {
      {1, true, true},    {2, true, true},    {3, true, false},   {5, true, true},
      {6, false, true},   {8, true, false},   {9, false, true},   {10, false, false},
      {11, false, false}, {12, false, false}, {-1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lane);
    EXPECT_EQ(config.LaneConnects(0, c.lane, WHENCE_BEGIN), c.atBegin);
    EXPECT_EQ(config.LaneConnects(0, c.lane, WHENCE_END), c.atEnd);
  }
  // Section 1 does not exist on this road, so the query gives false.
  EXPECT_FALSE(config.LaneConnects(1, 1, WHENCE_BEGIN));
}

TEST(KDConfigLaneQueries, MovesLeftAndRightFollowChangeAndMergeBits) {
  struct Case {
    int laneType;
    int lane;
    bool left;
    bool right;
    bool normal;
  };
  // Lanes are written raw, so these cases test the query on the exact word. Edge lanes 0 and 11
  // lose the move off the road. Merge lanes move one way and are not normal. Blocked and unpaved
  // lanes ignore a change-left flag. A teleport-in lane with change-right may move right but is
  // not normal.
  const std::vector<Case> cases = {
      {LANETYPE_ANYCHANGE, 1, true, true, true},
      {LANETYPE_ANYCHANGE, 0, false, true, true},
      {LANETYPE_ANYCHANGE, 11, true, false, true},
      {LANETYPE_NOCHANGE, 1, false, false, true},
      {LANETYPE_MERGELEFT, 1, true, false, false},
      {LANETYPE_MERGERIGHT, 1, false, true, false},
      {LANETYPE_BLOCKED | LANE_CHANGELEFT, 1, false, false, false},
      {LANETYPE_UNPAVED | LANE_CHANGELEFT, 1, false, false, false},
      {TELEPORTIN | LANE_CHANGERIGHT, 1, false, true, false},
  };
  for (const Case& c : cases) {
    // Folds lane type and lane into one trace number, lane type times 100 plus the lane.
    SCOPED_TRACE(c.laneType * 100 + c.lane);
    KDConfig config;
    config.SetPhysicalSectionProperty(0, c.lane, PP_LANETYPE, c.laneType, true);
    EXPECT_EQ(config.CanMoveLeft(0, c.lane), c.left);
    EXPECT_EQ(config.CanMoveRight(0, c.lane), c.right);
    EXPECT_EQ(config.IsNormalLane(0, c.lane), c.normal);
  }
}
