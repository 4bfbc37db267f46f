// The per-run capacity estimate: one observation per run, the interval-censored Weibull fit
// with its intervals, and the self-consistent non-parametric estimate.

#include <gtest/gtest.h>

#include <cmath>

#include "shell/CapacityRunEstimate.h"
#include "support/XorShiftRandom.h"

namespace {

double Uniform(XorShiftRandom& random) { return (random.Next() + 0.5) / 4294967296.0; }

// Runs whose demand rises period by period until the flow reaches the run's capacity, drawn
// from a Weibull distribution; a run whose capacity lies above the highest demand stays
// unbroken. The flows are whole veh/h, as the detectors report them.
std::vector<CapacityObservation> RisingFlowRuns(XorShiftRandom& random, int runs, double shape,
                                                double scale) {
  std::vector<CapacityObservation> rows;
  for (int run = 1; run <= runs; ++run) {
    const double capacity = scale * std::pow(-std::log(1 - Uniform(random)), 1 / shape);
    double demand = 2400 + 400 * Uniform(random);
    for (int period = 1; period <= 40; ++period) {
      const int flow = static_cast<int>(demand);
      const bool breakdown = flow >= capacity;
      rows.push_back({run, 1, 300 * period, flow, breakdown});
      if (breakdown || demand > 4700) break;
      demand += 60 + 180 * Uniform(random);
    }
  }
  return rows;
}

// The five runs of the hand-checked table, rows in run order.
const std::vector<CapacityObservation> kFiveRuns = {
    {1, 1, 300, 3000, false}, {1, 1, 600, 3600, true},                            // (3000, 3600]
    {2, 1, 300, 3500, false}, {2, 1, 600, 3900, false}, {2, 1, 900, 4200, true},  // (3900, 4200]
    {3, 1, 300, 3800, true},                                                      // exactly 3800
    {4, 1, 300, 3000, false}, {4, 1, 600, 4100, false},                           // above 4100
    {5, 1, 300, 3950, false}, {5, 1, 600, 3900, true}};  // exactly 3950, the flow it carried

TEST(RunObservations, OneObservationPerRun) {
  const std::vector<RunCapacityObservation> runs = RunObservations(kFiveRuns);
  ASSERT_EQ(runs.size(), 5u);
  const RunObservationKind kinds[] = {RunObservationKind::Interval, RunObservationKind::Interval,
                                      RunObservationKind::Exact, RunObservationKind::RightCensored,
                                      RunObservationKind::Exact};
  const int lows[] = {3000, 3900, 3800, 4100, 3950};
  const int highs[] = {3600, 4200, 3800, 0, 3950};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].Run, i + 1);
    EXPECT_EQ(runs[i].Kind, kinds[i]);
    EXPECT_EQ(runs[i].Low, lows[i]);
    if (kinds[i] != RunObservationKind::RightCensored) {
      EXPECT_EQ(runs[i].High, highs[i]);
    }
  }
}

TEST(RunWeibullFit, HandCheckedFiveRuns) {
  const std::vector<RunCapacityObservation> runs = RunObservations(kFiveRuns);
  // ln(S(3000) - S(3600)) + ln(S(3900) - S(4200)) + ln f(3800) + ln S(4100) + ln f(3950) at
  // shape 10 and scale 4000, worked out term by term.
  EXPECT_NEAR(RunLogLikelihood(runs, 10, 4000), -18.079103841, 1e-8);
  // The maximum found by a plain coordinate search over (ln shape, ln scale).
  WeibullFit fit = FitRunWeibull(runs);
  ASSERT_TRUE(fit.Converged) << fit.Failure.Label;
  EXPECT_NEAR(fit.Shape, 17.53465, 1e-3);
  EXPECT_NEAR(fit.Scale, 4005.653, 1e-2);
  EXPECT_NEAR(RunLogLikelihood(runs, fit.Shape, fit.Scale), -17.476453, 1e-6);
  EXPECT_LT(fit.ShapeLow95, fit.Shape);
  EXPECT_GT(fit.ShapeHigh95, fit.Shape);
  EXPECT_LT(fit.MedianLow95, fit.Median);
  EXPECT_GT(fit.MedianHigh95, fit.Median);
}

TEST(TurnbullEstimate, HandCheckedFiveRuns) {
  // Innermost intervals (3000, 3600], [3800], [3950], (4100, 4200]. Runs 1 and 3 alone fill
  // the first two; [3950] and (4100, 4200] share run 2 and have runs 5 and 4 of their own, so
  // the likelihood s3 s4 (s3 + s4) with s3 + s4 = 3/5 is largest at 3/10 each.
  const std::vector<TurnbullStep> steps = TurnbullEstimate(RunObservations(kFiveRuns));
  ASSERT_EQ(steps.size(), 4u);
  const int lows[] = {3000, 3800, 3950, 4100};
  const int highs[] = {3600, 3800, 3950, 4200};
  const double masses[] = {0.2, 0.2, 0.3, 0.3};
  double total = 0;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].Low, lows[i]);
    EXPECT_EQ(steps[i].High, highs[i]);
    EXPECT_FALSE(steps[i].Unbounded);
    EXPECT_NEAR(steps[i].Probability, masses[i], 1e-6);
    total += masses[i];
    EXPECT_NEAR(steps[i].Distribution, total, 1e-6);
  }
  // A run censored above every other flow leaves mass beyond them.
  std::vector<RunCapacityObservation> withHigh = RunObservations(kFiveRuns);
  withHigh.push_back({6, RunObservationKind::RightCensored, 4500, 0});
  const std::vector<TurnbullStep> open = TurnbullEstimate(withHigh);
  ASSERT_FALSE(open.empty());
  EXPECT_TRUE(open.back().Unbounded);
  EXPECT_EQ(open.back().Low, 4500);
  EXPECT_GT(open.back().Probability, 0.1);
}

TEST(RunWeibullFit, RecoversKnownParametersFromRisingFlows) {
  XorShiftRandom random(4000012);
  const std::vector<CapacityObservation> rows = RisingFlowRuns(random, 400, 12, 4000);
  WeibullFit fit = FitRunWeibull(RunObservations(rows));
  ASSERT_TRUE(fit.Converged) << fit.Failure.Label;
  EXPECT_LT(fit.ShapeLow95, 12);
  EXPECT_GT(fit.ShapeHigh95, 12);
  EXPECT_LT(fit.ScaleLow95, 4000);
  EXPECT_GT(fit.ScaleHigh95, 4000);
  EXPECT_LT(fit.MedianHigh95 - fit.MedianLow95, 0.05 * fit.Median);
}

TEST(RunWeibullFit, MedianIntervalCoversTheTruthAtItsLevel) {
  const double median = 4000 * std::pow(std::log(2.0), 1 / 12.0);
  XorShiftRandom random(777);
  int covered = 0;
  for (int replication = 0; replication < 200; ++replication) {
    WeibullFit fit = FitRunWeibull(RunObservations(RisingFlowRuns(random, 100, 12, 4000)));
    ASSERT_TRUE(fit.Converged) << replication << ": " << fit.Failure.Label;
    covered += fit.MedianLow95 < median && median < fit.MedianHigh95 ? 1 : 0;
  }
  EXPECT_GE(covered, 180);
  EXPECT_LE(covered, 196);
}

TEST(RunWeibullFit, SaysWhyItHasNoNumbers) {
  using K = RunObservationKind;
  struct Case {
    std::vector<RunCapacityObservation> runs;
    const char* reason;
  };
  const Case cases[] = {
      {{{1, K::RightCensored, 3000, 0}}, "no breakdown"},
      {{{1, K::Exact, 0, 0}, {2, K::Exact, 3000, 3000}}, "a breakdown at a flow of 0"},
      // Every run fits a capacity of exactly 4000.
      {{{1, K::Exact, 4000, 4000}, {2, K::Interval, 3500, 4100}, {3, K::RightCensored, 3900, 0}},
       "exactly 4000 veh/h"},
      // Every interval holds 3900 .. 4000.
      {{{1, K::Interval, 3800, 4000}, {2, K::Interval, 3900, 4200}, {3, K::RightCensored, 3000, 0}},
       "between 3900 and 4000 veh/h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    WeibullFit fit = FitRunWeibull(c.runs);
    EXPECT_FALSE(fit.Converged);
    const std::string reason = TextTable().Word(fit.Failure);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
  // A run censored above the common capacity makes it a fit again.
  WeibullFit fit = FitRunWeibull(
      {{1, K::Exact, 4000, 4000}, {2, K::Interval, 3500, 4100}, {3, K::RightCensored, 4001, 0}});
  EXPECT_TRUE(fit.Converged) << fit.Failure.Label;
}

}  // namespace
