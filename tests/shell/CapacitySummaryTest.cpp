// The warnings that say when a capacity estimate is not to be trusted, and the warm-up.

#include <gtest/gtest.h>

#include "shell/CapacitySummary.h"

namespace {

// Runs whose flows rise by 300 veh/h a period from 3000; run k breaks down at 3000 + 300 k
// when `broken` says so.
std::vector<CapacityObservation> Runs(int count, bool broken) {
  std::vector<CapacityObservation> rows;
  for (int run = 1; run <= count; ++run)
    for (int p = 0; p <= run % 4; ++p)
      rows.push_back({run, 1, 300 * (p + 1), 3000 + 300 * p, broken && p == run % 4});
  return rows;
}

TEST(CapacityWarnings, EachGuardSaysWhatIsWrong) {
  struct Case {
    const char* name;
    CapacityBatchFacts facts;
    std::vector<CapacityObservation> rows;
    int warmUp;
    std::vector<std::string> expected;  // a part of each warning, in order
  };
  CapacityBatchFacts same;
  same.BatchKnown = true;
  same.StopDetector = same.ReportDetector = 3;
  CapacityBatchFacts any = same;
  any.StopDetector = 0;
  CapacityBatchFacts other = same;
  other.StopDetector = 2;
  CapacityBatchFacts none = same;
  none.ReportDetector = 0;
  CapacityBatchFacts off = same;
  off.DetectorOutput = false;
  CapacityBatchFacts heldBack = same;
  heldBack.HeldBackRuns = {2, 5, 9};
  heldBack.HeldBackOrigins = {"ramp \"north\"", "main", "ramp \"north\""};
  // One breakdown at the lowest flow among many runs without: the median lies far above.
  std::vector<CapacityObservation> oneLow = Runs(40, false);
  oneLow.push_back({41, 1, 300, 3000, false});
  oneLow.push_back({41, 1, 600, 3300, true});
  const Case cases[] = {
      {"trustworthy", same, Runs(12, true), 0, {}},
      {"stop anywhere",
       any,
       Runs(12, true),
       0,
       {"looked for at any detector but the flows are "
        "measured at detector 3"}},
      {"stop elsewhere", other, Runs(12, true), 0, {"looked for at detector 2"}},
      {"no report", none, Runs(12, true), 0, {"no report detector"}},
      {"output off", off, {}, 0, {"detector output is off", "0 breakdowns: fewer than 10"}},
      {"few", same, Runs(9, true), 0, {"9 breakdowns: fewer than 10"}},
      {"warm-up", same, Runs(12, true), 400, {"3 runs broke down within the warm-up of 400 s"}},
      {"extrapolated",
       same,
       oneLow,
       0,
       {"1 breakdowns", "per period", "extrapolated beyond the data", "per run",
        "extrapolated beyond the data"}},
      {"held back",
       heldBack,
       Runs(12, true),
       0,
       {"origin \"ramp \\\"north\\\"\" held vehicles back for longer than one detector period "
        "in 2 runs (the first is run 2)",
        "origin \"main\" held vehicles back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CapacitySummary summary = SummarizeCapacity(c.rows, 0, c.warmUp);
    const std::vector<std::string> warnings = TextTable().Word(CapacityWarnings(c.facts, summary));
    std::string all;
    for (const std::string& w : warnings) all += w + "\n";
    size_t at = 0;
    for (const std::string& part : c.expected) {
      at = all.find(part, at);
      ASSERT_NE(at, std::string::npos) << part << " in\n" << all;
    }
    if (c.expected.empty()) {
      EXPECT_EQ(all, "");
    }
  }
}

// The warnings are worded by the table that shows them: a patched text reaches every part,
// the detectors and a fit's reason within a warning included.
TEST(CapacityWarnings, AreWordedByTheTextTable) {
  CapacityBatchFacts facts;
  facts.BatchKnown = true;
  facts.ReportDetector = 3;
  TextTable texts;
  texts.SetText("LabelCapacityStopElsewhere", "Stopp an %s, Messung an %s");
  texts.SetText("LabelCapacityAnyDetector", "jedem Detektor");
  texts.SetText("LabelCapacityPeriodFitFailed", "Anpassung je Intervall: %s");
  texts.SetText("LabelFitEveryBreakdownAt", "alle bei %s Fz/h");
  CapacitySummary summary;
  summary.Breakdowns = 1;
  summary.Fit.Failure = {"LabelFitEveryBreakdownAt", {"4000"}};
  summary.RunFit.Converged = true;
  const std::vector<std::string> lines = AllCapacityWarnings(facts, summary, texts);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Anpassung je Intervall: alle bei 4000 Fz/h");
  EXPECT_EQ(lines[1], "Stopp an jedem Detektor, Messung an 3");
}

TEST(CapacityWarmUp, LeavesEarlyPeriodsOutOfBothEstimates) {
  const std::vector<CapacityObservation> rows = {
      {1, 1, 300, 2000, false}, {1, 1, 600, 3900, false}, {1, 1, 900, 4000, true},
      {2, 1, 300, 4100, true},  {3, 1, 300, 2500, false}, {3, 1, 600, 3800, false}};
  const CapacitySummary all = SummarizeCapacity(rows, 3, 0);
  const CapacitySummary late = SummarizeCapacity(rows, 3, 600);
  EXPECT_EQ(all.Observations, 6);
  EXPECT_EQ(late.Observations, 3);
  EXPECT_EQ(late.Breakdowns, 1);
  EXPECT_EQ(late.BreakdownsInWarmUp, 1);  // run 2 broke down in its first period
  // Run 1 stays interval-observed (3900, 4000]; run 3 censored at 3800 after the warm-up.
  EXPECT_EQ(late.RunIntervals, 1);
  EXPECT_EQ(late.RunExact, 0);
  EXPECT_EQ(late.RunCensored, 1);
  EXPECT_EQ(all.RunExact, 1);
}

}  // namespace
