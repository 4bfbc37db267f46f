/*
 * Exercises the demand editing helpers and the proportional bar editor, mostly against the weaving
 * example from LoadWeavingExample. The helpers cover duplicate origin and destination names,
 * location text, vehicle class and type shares, origin–destination shares and whether a
 * destination can be reached. Shares are changed through free functions and read back through the
 * config's OVProbability, ODProbability and ChangeStamp. The bar tests drive a BarEditorSource, a
 * pair of get and set callbacks over a rows-by-columns table. ThreeShares backs it with a plain
 * array whose setter rounds to whole percents, so every drag result can be compared with exact
 * values.
 */
#include <gtest/gtest.h>

#include "config/RoadTypes.h"
#include "roadview/DemandShares.h"
#include "roadview/DemandTestSupport.h"
#include "roadview/ProportionalBars.h"
#include "support/TestRoads.h"

// AdjustDuplicateNames returns true only when it renamed something, and the first occurrence of a
// name keeps it.
TEST(DemandNames, DuplicatesGetTheSmallestFreeSuffix) {
  std::vector<std::string> names = {"A", "A", "A"};
  EXPECT_TRUE(AdjustDuplicateNames(names));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A_1", "A_2"}));

  // "B_1" is already taken, so the second "B" skips that suffix and gets "_2".
  names = {"B", "B_1", "B"};
  EXPECT_TRUE(AdjustDuplicateNames(names));
  EXPECT_EQ(names, (std::vector<std::string>{"B", "B_1", "B_2"}));

  // Names that are already distinct are left alone, and the call reports false.
  names = {"x", "y"};
  EXPECT_FALSE(AdjustDuplicateNames(names));
}

TEST(DemandNames, LocationCountsFromOne) {
  // Indices are zero-based but the text counts from one: section 0, lanes 0 to 2 read "Section 1,
  // lane 1-3".
  EXPECT_EQ(SourceSinkLocationText(0, 0, 2), "Section 1, lane 1-3");
}

TEST(DemandTruckFraction, TwentyPercentIsSpreadOverTheClasses) {
  // In this road class 1 holds types 3 and 4 and class 0 holds types 0 to 2, as the next two
  // assertions require.
  auto config = LoadWeavingExample();
  ASSERT_EQ(ClassTypeCount(*config, 1), 2);
  ASSERT_EQ(ClassTypeCount(*config, 0), 3);
  // A class share is spread evenly over its types: 0.2 over two types gives 0.10 each, and 0.8
  // over three types gives about 0.2667 each.
  SetClassShare(*config, 0, 1, 0.2f);
  SetClassShare(*config, 0, 0, 0.8f);
  EXPECT_NEAR(config->OVProbability(0, 3, true), 0.10f, 1e-6);
  EXPECT_NEAR(config->OVProbability(0, 4, true), 0.10f, 1e-6);
  for (int t = 0; t < 3; ++t) EXPECT_NEAR(config->OVProbability(0, t, true), 0.8f / 3, 1e-6);
  // Reading a class share back sums its types: 0.10 + 0.10 = 0.2.
  EXPECT_NEAR(ClassShare(*config, 0, 1), 0.2f, 1e-5);
  // The other origin keeps its mix.
  EXPECT_NEAR(config->OVProbability(1, 4, true), 0.12f, 1e-6);
}

TEST(DemandAllTypes, SharesAreWholePercentsAddingUpToOneHundred) {
  auto config = LoadWeavingExample();
  // Sets type 1 of origin 1 to 0.404, and the other types take up the remainder.
  SetTypeShareWithRemainder(*config, 1, 1, 0.404f);
  float sum = 0;
  for (int t = 0; t < 5; ++t) {
    const float p = config->OVProbability(1, t, true);
    // p*100 must lie within 1e-3 of itself rounded (add 0.5, then truncate), so every stored share
    // is a whole percent.
    EXPECT_NEAR(p * 100, static_cast<int>(p * 100 + 0.5f), 1e-3) << t;
    sum += p;
  }
  // The tolerance 0.011 below allows one whole percent either side of 40 once the other types have
  // been rescaled.
  EXPECT_NEAR(sum, 1.0f, 1e-5);
  // The other types are read normalised after the change: the new share is about 40 %.
  EXPECT_NEAR(config->OVProbability(1, 1, true), 0.40f, 0.011f);
}

TEST(DemandOD, NothingIsStoredForAllTypesCombined) {
  auto config = LoadWeavingExample();
  // The change stamp shows whether anything was written.
  const int stamp = config->ChangeStamp();
  // Type -1 stands for all types combined; the call must store nothing, so the stamp is unchanged.
  SetDestinationShare(*config, 0, 0, -1, 0.5f);
  EXPECT_EQ(config->ChangeStamp(), stamp);
  // 0.504 is stored as the whole percent 0.5.
  SetDestinationShare(*config, 0, 0, 2, 0.504f);
  EXPECT_FLOAT_EQ(config->ODProbability(0, 0, 2, true), 0.5f);
  // Changing type 2 leaves type 1's share for the same origin and destination at 0.9.
  EXPECT_FLOAT_EQ(config->ODProbability(0, 0, 1, true), 0.9f);
}

TEST(DemandReachability, NoLaneChangeTowardsTheOffRampMakesItUnreachable) {
  auto config = LoadWeavingExample();
  // The weaving lane (lane 3) beside the main road takes no lane changes from it.
  for (int section = 1; section <= 3; ++section)
    SetLaneType(*config, section, 2, LANETYPE_NOCHANGE);
  // Lane index 1 in sections 1 to 3 is also closed to lane changes, which walls the main road off
  // from the weaving lane.
  for (int section = 1; section <= 3; ++section)
    SetLaneType(*config, section, 1, LANETYPE_NOCHANGE);
  // These guards tie origin 1 to "Main" and destination 1 to "Off-ramp", so the reachability
  // checks below test the intended pair.
  ASSERT_EQ(config->SourceCount(), 2);
  ASSERT_EQ(config->SinkCount(), 2);
  ASSERT_EQ(config->SourceName(1), "Main");
  ASSERT_EQ(config->SinkName(1), "Off-ramp");
  // With no lane change possible towards the off-ramp, only destination 0 is still reachable from
  // Main.
  EXPECT_FALSE(DestinationReachable(*config, 1, 1));
  EXPECT_TRUE(DestinationReachable(*config, 1, 0));
}

TEST(DemandReachability, LanesAndLaneChangesLeadDownstream) {
  auto config = LoadWeavingExample();
  // The main road (section 4) reaches both destinations downstream.
  EXPECT_TRUE(DestinationReachable(*config, 1, 0));
  EXPECT_TRUE(DestinationReachable(*config, 1, 1));
  // A default-constructed config is used as a second, independent road.
  auto plain = std::make_unique<KDConfig>();
  // Default road: one origin and one destination over the same three lanes.
  EXPECT_TRUE(DestinationReachable(*plain, 0, 0));
}

// Drags over a row of three columns with shares 0.2, 0.3, 0.5 kept in a plain table.
struct ThreeShares {
  // Whole-percent shares that add up to one, so each drag can be checked exactly.
  float shares[3] = {0.2f, 0.3f, 0.5f};
  BarEditorSource Source() {
    BarEditorSource source;
    source.rows = 1;
    source.columns = 3;
    // The row and the bool argument are ignored; only the column picks the share.
    source.get = [this](int, int c, bool) { return shares[c]; };
    source.set = [this](int, int c, float p) {
      // Stored values are rounded to whole percents: a value such as 0.2999 becomes 30 / 100 =
      // 0.3.
      shares[c] = static_cast<int>(p * 100 + 0.5f) / 100.0f;
    };
    return source;
  }
};

TEST(BarDrag, RightBorderMovesShareFromTheNextSegment) {
  ThreeShares t;
  // The delta is in percent: column 0 gains 10 (0.2 to 0.3), column 1 gives up 10 (0.3 to 0.2),
  // and column 2 is untouched.
  ApplyBarDrag(t.Source(), 0, 0, BarDragKind::RightBorder, 10.0001f);
  EXPECT_FLOAT_EQ(t.shares[0], 0.3f);
  EXPECT_FLOAT_EQ(t.shares[1], 0.2f);
  EXPECT_FLOAT_EQ(t.shares[2], 0.5f);
}

TEST(BarDrag, LeftBorderAndWholeSegment) {
  ThreeShares t;
  // A negative delta on the left border of column 1 moves it left: column 1 grows from 0.3 to 0.4
  // and column 0 shrinks from 0.2 to 0.1.
  ApplyBarDrag(t.Source(), 0, 1, BarDragKind::LeftBorder, -10.0001f);
  EXPECT_FLOAT_EQ(t.shares[0], 0.1f);
  EXPECT_FLOAT_EQ(t.shares[1], 0.4f);
  ThreeShares w;
  // Moving the whole of column 1 right by 20 grows its left neighbour (0.2 to 0.4), shrinks its
  // right neighbour (0.5 to 0.3) and keeps its own 0.3.
  ApplyBarDrag(w.Source(), 0, 1, BarDragKind::Whole, 20.0001f);
  EXPECT_FLOAT_EQ(w.shares[0], 0.4f);
  EXPECT_FLOAT_EQ(w.shares[1], 0.3f);
  EXPECT_FLOAT_EQ(w.shares[2], 0.3f);
}

TEST(BarDrag, NeighbourGoesNoLowerThanZero) {
  ThreeShares t;
  // The neighbour holds only 50, so a 60 drag is clamped and column 2 ends at exactly zero.
  ApplyBarDrag(t.Source(), 0, 1, BarDragKind::RightBorder, 60.0001f);
  EXPECT_FLOAT_EQ(t.shares[2], 0.0f);
}

TEST(BarDrag, KindFollowsWhereThePressLies) {
  // A row with one segment cannot be dragged.
  EXPECT_EQ(StartBarDrag(1, 400, true, true, 0, 0, 400).kind, BarDragKind::None);
  // A press at the very left of a segment that is not the first one grabs its left border; for the
  // first segment the same press starts nothing.
  EXPECT_EQ(StartBarDrag(1, 100, false, false, 0.2f, 0.5f, 400).kind, BarDragKind::LeftBorder);
  EXPECT_EQ(StartBarDrag(1, 100, true, false, 0, 0.5f, 400).kind, BarDragKind::None);
  // A press near the right edge of a segment that is not the last one grabs the right border; the
  // test expects pointer limits of -2 and 298.
  const BarDrag right = StartBarDrag(98, 100, true, false, 0, 0.5f, 400);
  EXPECT_EQ(right.kind, BarDragKind::RightBorder);
  EXPECT_EQ(right.low, -2);
  EXPECT_EQ(right.high, 298);
  EXPECT_EQ(StartBarDrag(50, 100, false, false, 0.2f, 0.5f, 400).kind, BarDragKind::Whole);
  // A press in the middle of a segment moves the whole segment only when it has neighbours on both
  // sides, so the first segment gives None.
  EXPECT_EQ(StartBarDrag(50, 100, true, false, 0, 0.5f, 400).kind, BarDragKind::None);
}

TEST(BarDrag, DeltaStaysInRange) {
  const BarDrag drag{BarDragKind::RightBorder, -2, 298};
  // 40 px of a 400 px bar is 10 percent: (138 - 98) / 400 * 100.
  EXPECT_NEAR(BarDragDelta(drag, 98, 138, 400), 10.0f, 1e-3);
  // The pointer is clamped to high = 298, giving (298 - 98) / 400 * 100 = 50.
  EXPECT_NEAR(BarDragDelta(drag, 98, 900, 400), 50.0f, 1e-3);
  // ShownDragShare gives the dragged segment's new whole percent: the right border adds the delta
  // (20 + 10), the left border subtracts it (30 - 10), and a whole move keeps the segment's size.
  EXPECT_EQ(ShownDragShare(BarDragKind::RightBorder, 0.2f, 10.0001f), 30);
  EXPECT_EQ(ShownDragShare(BarDragKind::LeftBorder, 0.3f, 10.0001f), 20);
  EXPECT_EQ(ShownDragShare(BarDragKind::Whole, 0.3f, 10.0001f), 30);
}

TEST(BarText, FormatCodes) {
  // %R is the row name, %C the column name, %P the share in percent with one decimal, and %% a
  // literal percent sign.
  EXPECT_EQ(FormatBarText("Origin %R: Vehicle type %C: %P%%", "Main", "3", 0.255f),
            "Origin Main: Vehicle type 3: 25.5%");
  // %6.3P pads the value to six characters, and the unrecognised code %Q produces no text.
  EXPECT_EQ(FormatBarText("%C: %6.3P|%Q|", "r", "trucks", 0.1f), "trucks:   10.0||");
}

TEST(BarLayout, SegmentsFillTheWidth) {
  ThreeShares t;
  // At 400 px the shares 0.2, 0.3 and 0.5 become 80, 120 and 200 px, so the borders fall at 80,
  // 200 and 400.
  const auto segments = LayoutBars(t.Source(), 400);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].right, 80);
  EXPECT_EQ(segments[1].left, 80);
  EXPECT_EQ(segments[1].right, 200);
  EXPECT_EQ(segments[2].right, 400);
  EXPECT_TRUE(segments[0].first);
  EXPECT_TRUE(segments[2].last);
}

TEST(BarDrag, StoresExactlyThePreviewAndSkipsZeroWidthNeighbours) {
  // A zero-width column between two shares: the border the user sees lies between 0 and 2.
  struct Row {
    float shares[3] = {0.6f, 0.0f, 0.4f};
  } row;
  BarEditorSource source;
  source.rows = 1;
  source.columns = 3;
  source.get = [&row](int, int c, bool) { return row.shares[c]; };
  source.set = [&row](int, int c, float p) { row.shares[c] = p; };
  // BarNeighbour skips zero-width columns in the given direction: column 0's right neighbour is
  // column 2.
  EXPECT_EQ(BarNeighbour(source, 0, 0, +1), 2);
  EXPECT_EQ(BarNeighbour(source, 0, 2, -1), 0);
  const auto segments = LayoutBars(source, 400);
  EXPECT_TRUE(segments[0].first);
  EXPECT_FALSE(segments[0].last);  // column 2 follows, not the empty column 1
  // 60 + 30 gives a shown share of 90, which leaves column 2 with 10.
  const float delta = 30.0001f;
  const int shown = ShownDragShare(BarDragKind::RightBorder, 0.6f, delta);
  ASSERT_TRUE(ApplyBarDrag(source, 0, 0, BarDragKind::RightBorder, delta));
  EXPECT_FLOAT_EQ(row.shares[0] * 100, static_cast<float>(shown));
  EXPECT_FLOAT_EQ(row.shares[1], 0.0f);  // the empty column takes nothing
  EXPECT_FLOAT_EQ(row.shares[2] * 100, static_cast<float>(100 - shown));
  // A delta that rounds to no whole-percent change stores nothing, and ApplyBarDrag reports false.
  EXPECT_FALSE(ApplyBarDrag(source, 0, 0, BarDragKind::RightBorder, 0.0001f));
}

TEST(BarShares, WholePercentRowsAddUpToOneHundred) {
  // Inputs are weights: three equal weights of 33.33 each round to 33, and the leftover percent
  // goes to the first column.
  EXPECT_EQ(WholePercentRow({1, 1, 1}), (std::vector<int>{34, 33, 33}));
  // 87.5 and 12.5 round to 88 and 12, which still add up to 100.
  EXPECT_EQ(WholePercentRow({0.875, 0.125}), (std::vector<int>{88, 12}));
  EXPECT_EQ(WholePercentRow({0, 0}), (std::vector<int>{0, 0}));
  // Weights need not add up to one; 60 and 40 are already whole percents.
  EXPECT_EQ(WholePercentRow({60, 40}), (std::vector<int>{60, 40}));
}

// The typed values fill the columns from `column` onwards; the rest of 100 is shared by the other
// columns in proportion to their current values, or evenly when those are all zero.
TEST(BarShares, TypedSharesAreKeptAndTheRestIsSharedByTheOthers) {
  struct Case {
    std::vector<int> current;
    int column;
    std::vector<int> typed;
    std::vector<int> row;  // empty: refused
  } cases[] = {
      {{83, 17}, 1, {10}, {90, 10}},        {{50, 30, 20}, 0, {60}, {60, 24, 16}},
      {{100, 0, 0}, 0, {40}, {40, 30, 30}}, {{50, 50}, 0, {25, 75}, {25, 75}},
      {{50, 50}, 0, {25, 70}, {}},          {{50, 50}, 0, {101}, {}},
      {{50, 50}, 1, {10, 10}, {}},
  };
  for (const Case& c : cases) {
    std::string problem;
    // Worked case: {50,30,20} with 60 typed in column 0 leaves 40 for 30:20, which gives 24 and
    // 16. In {100,0,0} the others are all zero, so 60 splits 30/30. Typed values adding up to 95,
    // a value above 100, or more values than the columns after `column` are refused.
    EXPECT_EQ(RowWithTypedShares(c.current, c.column, c.typed, problem), c.row);
    // A problem text is set exactly when the row is refused.
    EXPECT_EQ(problem.empty(), !c.row.empty()) << problem;
  }
  std::string problem;
  // Values are separated by tabs and lines end in CRLF; each line becomes one row.
  EXPECT_EQ(ParseShareBlock("25\t75\r\n40\t60\r\n", problem),
            (std::vector<std::vector<int>>{{25, 75}, {40, 60}}));
  // A decimal comma refuses the whole block and the message names the line and value.
  EXPECT_TRUE(ParseShareBlock("25\t7,5", problem).empty());
  EXPECT_EQ(problem,
            "Line 1, value 2: \"7,5\" has a decimal comma (write a decimal point); allowed is a "
            "whole number from 0 to 100 %");
}
