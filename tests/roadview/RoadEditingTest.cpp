// The road editor's selection and commands without a window.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "config/KDConfig.h"
#include "config/RoadTestSupport.h"
#include "roadview/RoadEditing.h"
#include "support/ReportCapture.h"

namespace {

// Reads a lane's raw lane type word.
int Type(const KDConfig& c, int section, int lane) {
  return c.IntPhysicalSectionProperty(section, lane, PP_LANETYPE);
}

// Availability is an array indexed by the command's enum value.
bool Enabled(const std::array<bool, kLaneTypeCommands>& on, LaneTypeCommand command) {
  return on[static_cast<int>(command)];
}

TEST(RoadEditSelection, LaneRowsAndPositionsUnderTheMouse) {
  // Lane rows are 24 px high and start at y = 5: 5 to 28 is lane 0 and 29 starts lane 1; anything
  // above 5 is -1.
  EXPECT_EQ(LaneAtY(4, 12), -1);
  EXPECT_EQ(LaneAtY(5, 12), 0);
  EXPECT_EQ(LaneAtY(28, 12), 0);
  EXPECT_EQ(LaneAtY(29, 12), 1);
  // 5 + 24 × 11 = 269 is the top of lane 11, the last lane of a 12-lane road.
  EXPECT_EQ(LaneAtY(5 + 24 * 11, 12), 11);
  EXPECT_EQ(LaneAtY(5 + 24 * 12, 12), -1);   // below the last lane
  EXPECT_EQ(LaneAtY(5 + 24 * 6, 6), -1);     // below the last lane of a 6-lane road
  // 800 px cover 5000 m, which is 6.25 m per pixel.
  const RoadViewport view{839, 5000, 0, 0};  // W = 800
  // x = 18 is the first drawn column, mapped to its centre of about 3 m; 800 px further on gives
  // 5000 + 3.
  EXPECT_EQ(PixelToPosition(view, 18), 3);   // the centre of the first column
  EXPECT_EQ(PixelToPosition(view, 818), 5003);
}

TEST(RoadEditSelection, DraggedBackwardsEndsOrdered) {
  // The fields are laneFrom, laneTo, sectionFrom, sectionTo. Ordering puts lanes in ascending
  // order and the upstream section, which has the higher number, first.
  RoadEditSelection s{3, 1, 0, 2};  // pressed at lane 3 of section 0, released at lane 1 upstream
  OrderSelection(s);
  EXPECT_EQ(s, (RoadEditSelection{1, 3, 2, 0}));
  // Releasing beside the lanes clears both lane ends to -1.
  RoadEditSelection beside{2, -1, 1, 1};  // released beside the lanes
  OrderSelection(beside);
  EXPECT_EQ(beside.laneFrom, -1);
  EXPECT_EQ(beside.laneTo, -1);
  // Releasing off the road clears both section ends to -1.
  RoadEditSelection off{1, 1, 1, -1};  // released off the road
  OrderSelection(off);
  EXPECT_EQ(off.sectionFrom, -1);
  EXPECT_EQ(off.sectionTo, -1);
}

TEST(LaneTypeAvailability, ThreeSectionsNoTeleportsTwoLanesTapers) {
  KDConfig c;
  c.InsertBoundary(1000);
  c.InsertBoundary(2000);
  c.InsertBoundary(3000);
  // One lane over the three sections 3 to 1: teleports and the tapered on-ramp are refused.
  RoadEditSelection three{1, 1, 3, 1};
  auto on = LaneTypeAvailability(c, three);
  EXPECT_FALSE(Enabled(on, LaneTypeCommand::TeleportIn));
  EXPECT_FALSE(Enabled(on, LaneTypeCommand::TeleportOut));
  EXPECT_FALSE(Enabled(on, LaneTypeCommand::TaperedOnRamp));
  // Two lanes over two sections allow both tapered ramps.
  RoadEditSelection pair{1, 2, 2, 1};
  on = LaneTypeAvailability(c, pair);
  EXPECT_TRUE(Enabled(on, LaneTypeCommand::TaperedOnRamp));
  EXPECT_TRUE(Enabled(on, LaneTypeCommand::TaperedOffRamp));
  // Lane 0 is included, so there is no normal lane to the left for a taper or a left change.
  RoadEditSelection leftmost{0, 1, 2, 1};
  on = LaneTypeAvailability(c, leftmost);
  EXPECT_FALSE(Enabled(on, LaneTypeCommand::TaperedOnRamp));
  // The median lane has no lane to its left.
  EXPECT_FALSE(Enabled(on, LaneTypeCommand::ChangeLeft));
  EXPECT_FALSE(Enabled(on, LaneTypeCommand::ForceLeft));
  // A disabled button says why.
  const auto why = LaneTypeRefusals(c, leftmost);
  // Each refusal text sits at the command's index.
  EXPECT_EQ(why[static_cast<int>(LaneTypeCommand::ChangeLeft)],
            "lane 1 of section 2 has no normal paved lane on its left");
  EXPECT_EQ(why[static_cast<int>(LaneTypeCommand::TaperedOnRamp)],
            "a tapered ramp takes two selected lanes right of a normal lane");
  // An empty text means the command is allowed.
  EXPECT_EQ(why[static_cast<int>(LaneTypeCommand::ChangeRight)], "");
}

TEST(LaneTypeAvailability, ClampsASelectionOfSectionsThatNoLongerExist) {
  KDConfig c;
  c.InsertBoundary(1000);
  // Sections 5 and 4 do not exist on a two-section road; the call clamps both to 1, the highest
  // section there is.
  RoadEditSelection s{0, 0, 5, 4};
  LaneTypeAvailability(c, s);
  EXPECT_EQ(s.sectionFrom, 1);
  EXPECT_EQ(s.sectionTo, 1);
}

TEST(SetSelectionLaneType, TaperPairAndPlainTypes) {
  KDConfig c;
  c.InsertBoundary(1000);
  // Taper on over lanes 1 and 2 of section 1 sets the lane 1 word and the TAPERON bit on lane 2.
  SetSelectionLaneType(c, {1, 2, 1, 1}, LANETYPE_TAPERON);
  EXPECT_EQ(Type(c, 1, 1), 332);
  EXPECT_TRUE(Type(c, 1, 2) & LANE_TAPERON);
  EXPECT_EQ(Type(c, 0, 1), LANETYPE_ANYCHANGE);  // other sections keep theirs
  SetSelectionLaneType(c, {1, 2, 0, 0}, LANETYPE_TAPEROFF);
  EXPECT_EQ(Type(c, 0, 1), 588);
  EXPECT_EQ(Type(c, 0, 2), 579);
  // Sections -1 to -1 apply the type to every section; unpaved is 0.
  SetSelectionLaneType(c, {2, 2, -1, -1}, LANETYPE_UNPAVED);
  EXPECT_EQ(Type(c, 0, 2), 0);
  EXPECT_EQ(Type(c, 1, 2), 0);
}

TEST(SectionHeaderCommands, SplitStaysInsideTheSectionAndSelectionFollows) {
  KDConfig c;
  c.InsertBoundary(1000);  // item 0 = section 1 (0..1000), item 1 = section 0
  // Section 1 runs from 0 to 1000, so a split there is kept strictly inside it (999 or 1); in
  // section 0, which starts at 1000, the split becomes 1001.
  EXPECT_EQ(SplitPosition(c, 0, 1000), 999);
  EXPECT_EQ(SplitPosition(c, 1, 1000), 1001);
  EXPECT_EQ(SplitPosition(c, 0, 0), 1);
  RoadEditSelection s{0, 0, 1, 0};
  c.InsertBoundary(SplitPosition(c, 0, 500));
  // After the split at 500 the sections are 2 (0 to 500), 1 (500 to 1000) and 0.
  ShiftSelectionForHeader(s, c.Boundaries(), 0, +1);
  // The split section keeps its number for its downstream part.
  EXPECT_EQ(s.sectionFrom, 1);
  EXPECT_EQ(s.sectionTo, 0);
  RoadEditSelection upstream{0, 0, 2, 2};
  // Header item 1 is section 1, and a selection starting upstream of it, at section 2, moves to 3.
  ShiftSelectionForHeader(upstream, c.Boundaries(), 1, +1);
  EXPECT_EQ(upstream.sectionFrom, 3);
  EXPECT_EQ(ResizePosition(c, 1, 5000), 4999);  // stops 1 m before the next boundary
  // A resize is also kept 1 m after the previous boundary, which is at 500.
  EXPECT_EQ(ResizePosition(c, 1, 100), 501);
}

TEST(RoadPieces, CuttingAllLanesOfTwoSectionsLeavesOneUnpavedSection) {
  KDConfig c;
  c.InsertBoundary(1000);
  c.InsertBoundary(3000);
  // All lanes of sections 2 and 1, covering 0 to 3000 m.
  RoadEditSelection s{-1, -1, 2, 1};
  ASSERT_TRUE(WholeCrossSection(c, s));
  // The cut merges the two sections into one unpaved section ending at 3000, and the selection
  // moves to it.
  CutSelection(c, s, true);
  ASSERT_EQ(c.Boundaries(), 1);
  EXPECT_EQ(c.SectionPos(1, WHENCE_END), 3000);
  for (int lane = 0; lane < MaxLane(); ++lane) EXPECT_EQ(Type(c, 1, lane), 0);
  EXPECT_EQ(s.sectionFrom, 1);
  EXPECT_EQ(s.sectionTo, 1);
}

TEST(RoadPieces, CuttingSomeLanesKeepsTheSections) {
  KDConfig c;
  c.InsertBoundary(1000);
  // Only lane 2 is selected, so the boundary stays and only that lane becomes unpaved.
  RoadEditSelection s{2, 2, 1, 0};
  ASSERT_FALSE(WholeCrossSection(c, s));
  CutSelection(c, s, false);
  EXPECT_EQ(c.Boundaries(), 1);
  EXPECT_EQ(Type(c, 0, 2), 0);
  EXPECT_EQ(Type(c, 1, 2), 0);
  EXPECT_NE(Type(c, 1, 1), 0);
}

TEST(RoadPieces, PasteAfterKeepsTheSelectionOnItsStretch) {
  KDConfig c;
  for (int p : {1000, 2000, 3000, 4000}) c.InsertBoundary(p);
  // Sections 1 and 0 cover 3000 to 5000, a 2000 m piece.
  const std::string two = CopySelection(c, {-1, -1, 1, 0});
  RoadEditSelection s{-1, -1, 3, 2};
  const int begin = c.SectionPos(3, WHENCE_BEGIN);
  // Pasting downstream of sections 3 and 2 adds two sections, so they become 5 and 4, and their
  // start at 1000 stays where it was.
  EXPECT_EQ(PasteSelection(c, s, two, PasteKind::After), "");
  EXPECT_EQ(s.sectionFrom, 5);
  EXPECT_EQ(s.sectionTo, 4);
  EXPECT_EQ(c.SectionPos(5, WHENCE_BEGIN), begin);
  EXPECT_EQ(c.Length(), 7000);
}

TEST(RoadPieces, PasteReplacesTheSelectedSectionsAndSelectsThePiece) {
  KDConfig c;
  c.InsertBoundary(1000);
  c.InsertBoundary(2000);
  KDConfig source;
  // The source is 5000 m long, split at 300 into a 300 m and a 4700 m section.
  source.InsertBoundary(300);
  source.SetPhysicalSectionProperty(1, 2, PP_LANETYPE, LANETYPE_BLOCKED);
  const std::string piece = CopySelection(source, {-1, -1, 1, 0});
  RoadEditSelection s{-1, -1, 2, 1};  // 0 .. 2000
  // Replacing 0 to 2000 with 5000 m gives 5000 - 2000 + 5000 = 8000, and the selection covers the
  // pasted sections 2 and 1.
  EXPECT_EQ(PasteSelection(c, s, piece, PasteKind::Replace), "");
  EXPECT_EQ(c.Boundaries(), 2);
  EXPECT_EQ(c.SectionLength(2), 300);
  EXPECT_EQ(c.SectionLength(1), 4700);
  EXPECT_EQ(c.Length(), 8000);
  EXPECT_EQ(s.sectionFrom, 2);
  EXPECT_EQ(s.sectionTo, 1);
}

TEST(RoadPieces, PasteBeforeAddsUpstreamOfTheSelection) {
  KDConfig c;
  const std::string piece = "(100(0,0,0,120,0,76,1,0,0))";
  RoadEditSelection s{1, 1, 0, 0};
  ReportCapture capture;
  // A 100 m section is added upstream as section 1, and the selection stays on section 0 (5000 m).
  EXPECT_EQ(PasteSelection(c, s, piece, PasteKind::Before), "");
  EXPECT_TRUE(capture.Empty());
  EXPECT_EQ(c.Boundaries(), 1);
  EXPECT_EQ(c.SectionLength(1), 100);
  EXPECT_EQ(c.SectionLength(0), 5000);
  EXPECT_EQ(s.sectionFrom, 0);
}

TEST(RoadEditLimits, EditsTheRoadCannotTakeAreRefusedWithTheirReason) {
  KDConfig full;  // 99 origins and 99 destinations
  // According to its comment, the road is built to the limit of 99 origins and 99 destinations.
  AlternatingRoad(full, 11);
  KDConfig many;  // as many sections as a road may have, 2 m each
  std::vector<int> ends;
  // MAXSECTIONS sections of 2 m each, so any further split or paste goes over the limit.
  for (int s = 1; s <= MAXSECTIONS; ++s) ends.push_back(2 * s);
  many.SetSectionEnds(ends);
  const std::string piece = "(100(0,0,0,120,0,76,1,0,0))";
  using Edit = std::function<std::string(KDConfig&, RoadEditSelection&)>;
  // Each case names the edit, the road and selection it runs on, and the refusal text it must
  // produce.
  struct Case {
    const char* what;
    KDConfig* config;
    RoadEditSelection selection;
    Edit edit;
    std::string refusal;
  } cases[] = {
      // Lanes 1 .. 11 are fine as they are; lane 12 would be an origin of its own.
      {"lane type",
       &full,
       {0, 11, 0, 0},
       [](KDConfig& c, RoadEditSelection& s) {
         return SetSelectionLaneType(c, s, LANETYPE_NOCHANGE);
       },
       "Too many origins (100, at most 99)"},
      {"split section",
       &many,
       {},
       [](KDConfig& c, RoadEditSelection&) { return SplitSection(c, 0, 1); },
       "Too many sections (10001, at most 10000)"},
      {"paste before",
       &many,
       {0, 0, 0, 0},
       [&piece](KDConfig& c, RoadEditSelection& s) {
         return PasteSelection(c, s, piece, PasteKind::Before);
       },
       "Too many sections (10001, at most 10000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportCapture capture;
    const RoadSnapshot before(*c.config);
    // The test expects the refusal text, no report, and, through the snapshot comparison, a road
    // left exactly as it was.
    EXPECT_EQ(RefusalOnCopy(*c.config, c.selection, c.edit), c.refusal);
    EXPECT_TRUE(capture.Empty()) << capture.Reports()[0].text;
    EXPECT_TRUE(RoadSnapshot(*c.config) == before);
  }
}

}  // namespace
