/*
 * Checks KDConfig's road geometry and change stamps with GoogleTest: defaults, inserting and
 * deleting boundaries, length and position edits, and position lookup. Sections are indexed from
 * the downstream end. Section 0 ends at Length(), and higher indexes lie nearer position 0.
 * CutThreeSections yields sections ending at 5000, 3000 and 1000, so its boundaries sit at 3000
 * and 1000. Rejection tests capture the single report text with ReportCapture. They compare a
 * RoadSnapshot taken before and after, so a refused edit must leave the road untouched. Each case
 * builds its own KDConfig.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/KDConfig.h"
#include "config/RoadTestSupport.h"
#include "config/RoadTypes.h"
#include "support/ExpectRejected.h"
#include "support/ReportCapture.h"
#include "support/TestRoads.h"

TEST(KDConfigConstruction, DefaultRoadHasThreeLanesOn5000Metres) {
  KDConfig config;
  EXPECT_EQ(config.MagicNumber(), 0x9d6209f1u);
  EXPECT_EQ(config.Length(), 5000);
  EXPECT_EQ(config.Boundaries(), 0);
  // The default road uses lanes 0 to 2, and each has its own expected lane type.
  EXPECT_EQ(LaneTypeOf(config, 0, 0), 73);
  EXPECT_EQ(LaneTypeOf(config, 0, 1), 76);
  EXPECT_EQ(LaneTypeOf(config, 0, 2), 70);
  // Holds the expected OldPhysSectionType code per lane. Lanes past the three used ones all expect
  // 9, and the vector needs MAX_KAVROLANE to be at most 12.
  const std::vector<int> codes = {1, 0, 2, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  for (int lane = 0; lane < MAX_KAVROLANE; ++lane) {
    SCOPED_TRACE(lane);
    EXPECT_EQ(config.OldPhysSectionType(0, lane), codes[lane]);
    // Every lane gets the 120 limit and a suppression of 1.0 by default, including unused lanes.
    EXPECT_EQ(config.PhysicalSectionProperty(0, lane, PP_SPEEDLIMIT), 120.0f);
    EXPECT_EQ(config.PhysicalSectionProperty(0, lane, PP_SPEEDSUPPRESSION), 1.0f);
  }
  EXPECT_EQ(config.LanesUsed(), 3);
  EXPECT_EQ(config.FirstLaneUsed(), 0);
}

TEST(KDConfigConstruction, DovelDefaultSpeedLimitIs130) {
  KDConfig config(DOVEL);
  // Lane 5 is checked here, a lane the default-mode test sees only as unused.
  EXPECT_EQ(config.PhysicalSectionProperty(0, 5, PP_SPEEDLIMIT), 130.0f);
}

TEST(KDConfigChangeStamp, IsUniqueAmongConfigurationsAndGrowsWithEachChange) {
  KDConfig first;
  KDConfig second;
  // Two fresh configurations must never share a stamp.
  EXPECT_NE(first.ChangeStamp(), second.ChangeStamp());
  const int before = first.ChangeStamp();
  first.SetPhysicalSectionProperty(0, 0, PP_SLOPE, 0.02f);
  // After one edit, the older object's stamp must pass the stamp of one built later.
  EXPECT_GT(first.ChangeStamp(), second.ChangeStamp());
  EXPECT_NE(first.ChangeStamp(), before);
}

TEST(KDConfigChangeStamp, EverySuccessfulRoadEditTakesANewStamp) {
  struct Case {
    const char* name;
    std::function<void(KDConfig&)> edit;
  };
  // Each case edits a two-section road: section 0 runs 1000 to 5000 and section 1 runs 0 to 1000.
  // Setting section 1 to its current length of 1000 still counts as an edit and must take a stamp.
  const std::vector<Case> cases = {
      {"InsertBoundary", [](KDConfig& c) { c.InsertBoundary(2000); }},
      {"DeleteBoundary", [](KDConfig& c) { c.DeleteBoundary(1); }},
      {"SetLength", [](KDConfig& c) { c.SetLength(6000); }},
      {"SetSectionPos", [](KDConfig& c) { c.SetSectionPos(0, 1200, WHENCE_BEGIN); }},
      {"SetSectionLength", [](KDConfig& c) { c.SetSectionLength(1, 900); }},
      {"SetSectionLength same", [](KDConfig& c) { c.SetSectionLength(1, 1000); }},
      {"lane type", [](KDConfig& c) { c.SetPhysicalSectionProperty(1, 4, PP_LANETYPE, 76); }},
      {"spare", [](KDConfig& c) { c.SetPhysicalSectionProperty(1, 4, PP_SPARE9, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KDConfig config;
    config.InsertBoundary(1000);
    KDConfig other;
    // A second object is built before the edit, so the edited stamp must exceed anything issued so
    // far, not just its own old value.
    const int before = config.ChangeStamp();
    ReportCapture capture;
    c.edit(config);
    // Each listed edit is valid, so no report may be raised.
    EXPECT_TRUE(capture.Empty());
    EXPECT_GT(config.ChangeStamp(), before);
    EXPECT_GT(config.ChangeStamp(), other.ChangeStamp());
  }
}

TEST(KDConfigChangeStamp, ReadAccessorsDoNotChangeIt) {
  KDConfig config;
  config.InsertBoundary(1000);
  const int stamp = config.ChangeStamp();
  // Lookups, lane queries and section lengths must all leave the stamp as it was.
  config.SectionAt(500.0f);
  config.LanesUsed();
  config.CanMoveLeft(0, 1);
  config.OldPhysSectionType(1, 2);
  config.SectionLength(1);
  EXPECT_EQ(config.ChangeStamp(), stamp);
}

TEST(KDConfigInsertBoundary, SplitsTheSectionAndBothPartsKeepItsValues) {
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 1, PP_SLOPE, 0.03f);
  // Splitting 0 to 5000 at 1000 leaves the downstream part, 1000 to 5000, as section 0. The new
  // upstream part, 0 to 1000, becomes section 1.
  config.InsertBoundary(1000);
  ASSERT_EQ(config.Boundaries(), 1);
  EXPECT_EQ(config.SectionPos(0, WHENCE_BEGIN), 1000);
  EXPECT_EQ(config.SectionPos(0, WHENCE_END), 5000);
  EXPECT_EQ(config.SectionPos(1, WHENCE_BEGIN), 0);
  EXPECT_EQ(config.SectionPos(1, WHENCE_END), 1000);
  for (int s = 0; s <= 1; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(LaneTypeOf(config, s, 1), 76);
    // The slope set before the split is copied into both halves.
    EXPECT_FLOAT_EQ(config.PhysicalSectionProperty(s, 1, PP_SLOPE), 0.03f);
  }
}

TEST(KDConfigInsertBoundary, InsertsAtTheRightIndexAmongSeveralSections) {
  KDConfig config;
  CutThreeSections(config);
  // 2000 falls inside section 1 (1000 to 3000). It becomes two sections ending at 3000 and 2000,
  // and the old section 2 shifts to index 3.
  config.InsertBoundary(2000);
  const std::vector<int> ends = {5000, 3000, 2000, 1000};
  ASSERT_EQ(config.Boundaries(), 3);
  for (int s = 0; s <= 3; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(config.SectionPos(s, WHENCE_END), ends[s]);
  }
  config.InsertBoundary(500);
  EXPECT_EQ(config.SectionPos(4, WHENCE_END), 500);
  // The insert at 500 splits the last section (0 to 1000). Index 3 becomes 500 to 1000, with
  // length 500.
  EXPECT_EQ(config.SectionLength(3), 500);
}

TEST(KDConfigInsertBoundary, RejectsPositionOutsideRoadOrOnABoundary) {
  struct Case {
    int distance;
    std::string text;
  };
  // Positions on the road's ends or beyond them give "bad Distance". A position on an existing
  // boundary names that boundary by the section it ends: 3000 ends section 1 and 1000 ends section
  // 2.
  const std::vector<Case> cases = {
      {0, "KDConfig::InsertBoundary: bad Distance: 0"},
      {-5, "KDConfig::InsertBoundary: bad Distance: -5"},
      {5000, "KDConfig::InsertBoundary: bad Distance: 5000"},
      {7000, "KDConfig::InsertBoundary: bad Distance: 7000"},
      {3000, "KDConfig::InsertBoundary: Distance 3000 collides with boundary 1"},
      {1000, "KDConfig::InsertBoundary: Distance 1000 collides with boundary 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    KDConfig config;
    CutThreeSections(config);
    // Each case starts from a fresh three-section road. ExpectRejected gets the expected report, a
    // way to take a snapshot, and the insert to attempt.
    ExpectRejected(
        c.text, [&config] { return RoadSnapshot(config); },
        [&] { config.InsertBoundary(c.distance); });
  }
}

TEST(KDConfigInsertBoundary, DovelModeAllowsAtMostNineteenSections) {
  KDConfig config(DOVEL);
  // Boundaries go in at 4900, 4800, and down to 3200. That makes 18 boundaries, which is 19
  // sections.
  for (int d = 4900; config.Boundaries() < 18; d -= 100) config.InsertBoundary(d);
  const RoadSnapshot before(config);
  ReportCapture capture;
  // A twentieth section is refused with the same "bad Distance" text used for out-of-road
  // positions.
  config.InsertBoundary(50);
  EXPECT_EQ(capture.OnlyText(), "KDConfig::InsertBoundary: bad Distance: 50");
  EXPECT_TRUE(RoadSnapshot(config) == before);
}

TEST(KDConfigInsertBoundary, TeleportEntranceStaysUpstreamAndExitDownstream) {
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 3, PP_LANETYPE, TELEPORTIN);
  config.SetPhysicalSectionProperty(0, 4, PP_LANETYPE, TELEPORTOUT);
  // The split at 2000 makes section 1 (0 to 2000) the upstream part and section 0 the downstream
  // part. The entrance must stay only upstream and the exit only downstream.
  config.InsertBoundary(2000);
  // Lane types are masked, because other bits may sit beside the teleport flag.
  EXPECT_EQ(LaneTypeOf(config, 1, 3) & TELEPORTIN, TELEPORTIN);
  EXPECT_EQ(LaneTypeOf(config, 0, 3) & TELEPORTIN, 0);
  EXPECT_EQ(LaneTypeOf(config, 0, 4) & TELEPORTOUT, TELEPORTOUT);
  EXPECT_EQ(LaneTypeOf(config, 1, 4) & TELEPORTOUT, 0);
}

TEST(KDConfigInsertBoundary, EntranceBesideAPavedLaneIsAlsoRemovedDownstream) {
  // Paving lane 2 next to the entrance gives the entrance a "no change left" bit.
  KDConfig config;
  config.SetPhysicalSectionProperty(0, 3, PP_LANETYPE, TELEPORTIN);
  config.SetPhysicalSectionProperty(0, 2, PP_LANETYPE, LANETYPE_ANYCHANGE);
  // Paving lane 2 must already have changed lane 3's type, so a plain equality check would fail.
  // The test therefore relies on masking.
  ASSERT_NE(LaneTypeOf(config, 0, 3), TELEPORTIN);
  config.InsertBoundary(2000);
  EXPECT_EQ(LaneTypeOf(config, 0, 3) & TELEPORTIN, 0);
  EXPECT_EQ(LaneTypeOf(config, 1, 3) & TELEPORTIN, TELEPORTIN);
}

TEST(KDConfigDeleteBoundary, RemovingSectionZeroShortensTheRoad) {
  KDConfig config;
  config.InsertBoundary(4000);
  config.SetPhysicalSectionProperty(1, 0, PP_SLOPE, 0.01f);
  // Section 0 is 4000 to 5000. Deleting it cuts the road to 4000, and the former section 1 becomes
  // section 0 with its slope kept.
  config.DeleteBoundary(0);
  EXPECT_EQ(config.Boundaries(), 0);
  EXPECT_EQ(config.Length(), 4000);
  EXPECT_FLOAT_EQ(config.PhysicalSectionProperty(0, 0, PP_SLOPE), 0.01f);
}

TEST(KDConfigDeleteBoundary, DownstreamNeighbourTakesOverTheStretch) {
  KDConfig config;
  CutThreeSections(config);
  config.SetPhysicalSectionProperty(0, 0, PP_SLOPE, 0.05f);
  // Section 1 (1000 to 3000) goes away. Section 0 stretches down to 1000 and keeps its own slope,
  // while the road stays 5000.
  config.DeleteBoundary(1);
  ASSERT_EQ(config.Boundaries(), 1);
  EXPECT_EQ(config.Length(), 5000);
  EXPECT_EQ(config.SectionPos(0, WHENCE_BEGIN), 1000);
  EXPECT_FLOAT_EQ(config.PhysicalSectionProperty(0, 0, PP_SLOPE), 0.05f);
  // The most upstream section: its neighbour then begins at 0.
  config.DeleteBoundary(1);
  EXPECT_EQ(config.SectionPos(0, WHENCE_BEGIN), 0);
  EXPECT_EQ(config.Length(), 5000);
}

TEST(KDConfigDeleteBoundary, RejectsNoSectionAndTheLastSection) {
  struct Case {
    int cuts;
    int section;
    std::string text;
  };
  // Deletion needs at least one boundary and an existing section index. The report gives the
  // requested index and the boundary count.
  const std::vector<Case> cases = {
      {0, 0, "KDConfig::DeleteBoundary: 0 of 0"},
      {2, 3, "KDConfig::DeleteBoundary: 3 of 2"},
      {2, -1, "KDConfig::DeleteBoundary: -1 of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KDConfig config;
    if (c.cuts) CutThreeSections(config);
    const RoadSnapshot before(config);
    ReportCapture capture;
    config.DeleteBoundary(c.section);
    EXPECT_EQ(capture.OnlyText(), c.text);
    EXPECT_TRUE(RoadSnapshot(config) == before);
  }
}

TEST(KDConfigSetLength, SingleSectionMayShrinkOrGrow) {
  KDConfig config;
  // With one section, both a cut and a growth are accepted.
  config.SetLength(300);
  EXPECT_EQ(config.Length(), 300);
  config.SetLength(8000);
  EXPECT_EQ(config.Length(), 8000);
}

TEST(KDConfigSetLength, SeveralSectionsAcceptOnlyALongerRoad) {
  // The values 0 and -1 are tried on a single-section road, so a non-positive length is refused
  // even there. The values 4000 and 5000 are tried with a boundary at 1000, where the new length
  // must exceed the current 5000.
  for (const int length : {0, -1, 4000, 5000}) {
    SCOPED_TRACE(length);
    KDConfig config;
    if (length != 0 && length != -1) config.InsertBoundary(1000);
    const RoadSnapshot before(config);
    ReportCapture capture;
    config.SetLength(length);
    EXPECT_EQ(capture.OnlyText(), "KDConfig::SetLength: Bad Length");
    EXPECT_TRUE(RoadSnapshot(config) == before);
  }
  KDConfig config;
  config.InsertBoundary(1000);
  config.SetLength(5001);
  EXPECT_EQ(config.Length(), 5001);
  // The extra metre goes to section 0's downstream end, so its begin stays at 1000.
  EXPECT_EQ(config.SectionPos(0, WHENCE_BEGIN), 1000);
}

TEST(KDConfigSectionPos, NoSectionGivesMinusOne) {
  KDConfig config;
  config.InsertBoundary(1000);
  EXPECT_EQ(config.SectionPos(2, WHENCE_END), -1);
  EXPECT_EQ(config.SectionPos(-1, WHENCE_BEGIN), -1);
  EXPECT_EQ(config.SectionLength(2), -1);
  EXPECT_EQ(config.SectionLength(-1), -1);
  // Section 0 spans 1000 to 5000, so its length is 4000.
  EXPECT_EQ(config.SectionLength(0), 4000);
}

TEST(KDConfigSetSectionPos, MovesOneBoundaryFromEitherSide) {
  KDConfig config;
  CutThreeSections(config);
  // Moving section 1's end from 3000 to 3500 also moves section 0's begin, because they share that
  // boundary.
  config.SetSectionPos(1, 3500, WHENCE_END);
  EXPECT_EQ(config.SectionPos(0, WHENCE_BEGIN), 3500);
  config.SetSectionPos(1, 1500, WHENCE_BEGIN);
  // Moving section 1's begin to 1500 moves section 2's end. Section 1 becomes 1500 to 3500, which
  // is 2000 long, and the road length stays 5000.
  EXPECT_EQ(config.SectionPos(2, WHENCE_END), 1500);
  EXPECT_EQ(config.SectionLength(1), 2000);
  EXPECT_EQ(config.Length(), 5000);
}

TEST(KDConfigSetSectionPos, RejectsAPositionBeyondTheNeighbours) {
  struct Case {
    int section;
    int position;
    int whence;
    std::string text;
  };
  // A new position must lie strictly between the neighbouring boundaries given in the report.
  // Section 0's end cannot move past 5000 this way. Any neighbour that does not exist is left out
  // of the text, and a whence of 7 is reported as BEGIN.
  const std::vector<Case> cases = {
      {1, 1000, WHENCE_END,
       "KDConfig::SetSectionPos: Section=1\r\nNewPos=1000 Whence=END\r\nPrevSectionPos=5000"
       "\r\nNextSectionPos=1000"},
      {1, 5000, WHENCE_END,
       "KDConfig::SetSectionPos: Section=1\r\nNewPos=5000 Whence=END\r\nPrevSectionPos=5000"
       "\r\nNextSectionPos=1000"},
      {0, 1000, WHENCE_BEGIN,
       "KDConfig::SetSectionPos: Section=0\r\nNewPos=1000 Whence=BEGIN\r\nNextSectionPos=3000"},
      {2, 0, WHENCE_END,
       "KDConfig::SetSectionPos: Section=2\r\nNewPos=0 Whence=END\r\nPrevSectionPos=3000"},
      {0, 6000, WHENCE_END,
       "KDConfig::SetSectionPos: Section=0\r\nNewPos=6000 Whence=END\r\nNextSectionPos=3000"},
      {3, 500, WHENCE_END,
       "KDConfig::SetSectionPos: Section=3\r\nNewPos=500 Whence=END\r\nPrevSectionPos=1000"},
      {-1, 500, WHENCE_END, "KDConfig::SetSectionPos: Section=-1\r\nNewPos=500 Whence=END"},
      {1, 2000, 7,
       "KDConfig::SetSectionPos: Section=1\r\nNewPos=2000 Whence=BEGIN"
       "\r\nPrevSectionPos=5000\r\nNextSectionPos=1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KDConfig config;
    CutThreeSections(config);
    const RoadSnapshot before(config);
    ReportCapture capture;
    config.SetSectionPos(c.section, c.position, c.whence);
    EXPECT_EQ(capture.OnlyText(), c.text);
    EXPECT_TRUE(RoadSnapshot(config) == before);
  }
}

TEST(KDConfigSetSectionPos, BeginOfTheMostUpstreamSectionCannotMove) {
  KDConfig config;
  config.InsertBoundary(1000);
  const RoadSnapshot before(config);
  ReportCapture capture;
  // The refusal is reported through SetPhysicalSectionProperty, naming section 2, one past the
  // last section of this two-section road.
  config.SetSectionPos(1, 500, WHENCE_BEGIN);
  EXPECT_EQ(capture.OnlyText(),
            "KDConfig::SetPhysicalSectionProperty: PhysSection=2\r\nLane=0\r\nProperty=16");
  EXPECT_TRUE(RoadSnapshot(config) == before);
}

TEST(KDConfigSetSectionLength, ShiftsEverythingDownstream) {
  struct Case {
    int section;
    int length;
    std::vector<int> ends;
  };
  // Sections end at 5000, 3000, 1000.
  const std::vector<Case> cases = {
      {1, 2500, {5500, 3500, 1000}}, {1, 1900, {4900, 2900, 1000}}, {2, 200, {4200, 2200, 200}},
      {0, 100, {3100, 3000, 1000}},  {1, 2000, {5000, 3000, 1000}},
  };
  for (const Case& c : cases) {
    // The section and length are folded into one trace value; section 1 with length 2500 traces as
    // 12500.
    SCOPED_TRACE(c.section * 10000 + c.length);
    KDConfig config;
    CutThreeSections(config);
    config.SetSectionLength(c.section, c.length);
    for (int s = 0; s <= 2; ++s) EXPECT_EQ(config.SectionPos(s, WHENCE_END), c.ends[s]);
    EXPECT_EQ(config.SectionLength(c.section), c.length);
  }
}

TEST(KDConfigSetSectionLength, IgnoresNoSectionAndNonPositiveLength) {
  KDConfig config;
  CutThreeSections(config);
  const RoadSnapshot before(config);
  ReportCapture capture;
  config.SetSectionLength(3, 100);
  config.SetSectionLength(-1, 100);
  config.SetSectionLength(1, 0);
  config.SetSectionLength(1, -20);
  // These inputs are dropped silently, with no report, unlike the other setters.
  EXPECT_TRUE(capture.Empty());
  EXPECT_TRUE(RoadSnapshot(config) == before);
}

TEST(KDConfigSectionAt, FindsTheSectionAndGivesBoundariesToTheDownstreamOne) {
  KDConfig config;
  CutThreeSections(config);
  // A position exactly on a boundary belongs to the downstream section, the lower index. So 1000.0
  // gives section 1, and 5000.0 still gives section 0. Positions before 0 or past the road's end
  // give -1.
  const std::vector<std::pair<float, int>> cases = {
      {0.0f, 2},    {999.5f, 2},  {1000.0f, 1},  {2999.0f, 1}, {3000.0f, 0},
      {4999.9f, 0}, {5000.0f, 0}, {5001.0f, -1}, {-0.5f, -1},  {-100.0f, -1},
  };
  for (const auto& [position, section] : cases) {
    SCOPED_TRACE(position);
    EXPECT_EQ(config.SectionAt(position), section);
  }
}
