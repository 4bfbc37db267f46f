/*
 * Turns the rows of an observations file into one capacity summary. Rows before the warm-up are
 * dropped, then the per-period product-limit estimate and Weibull fit and the per-run
 * observations, fit and Turnbull steps are computed from the same kept rows. CapacitySummaryText
 * writes the summary as tab-separated key/value lines and two tables. The warning functions build
 * text items from the batch facts and the summary, and AllCapacityWarnings renders them through a
 * TextTable. SummarizeCapacity must run first, since the text and warnings read only its result.
 */
#include "shell/CapacitySummary.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "config/ProgramError.h"
#include "shell/TextEscape.h"

namespace {

// Fewer breakdowns than this say little about the shape of the distribution.
constexpr int kFewBreakdowns = 10;

void Line(std::string& text, const std::string& key, const std::string& value) {
  text += key;
  text += '\t';
  text += value;
  text += '\n';
}

// A number of a fit, with its key and its format.
struct FitKey {
  const char* Key;
  const char* Format;
  // A pointer to a member picks which number of WeibullFit a line prints, so the same keys serve
  // the per-period and the per-run fit.
  double WeibullFit::*Value;
};

// The lines of `keys` of a fit, each key after `prefix`; a fit without numbers gives `missing`.
void FitLines(std::string& text, const char* prefix, const WeibullFit& fit,
              std::initializer_list<FitKey> keys, const std::string& missing) {
  // Every key gets a line even when the fit did not converge, so a reader always finds the same
  // keys; with prefix "run_" they name the per-run fit.
  for (const FitKey& key : keys)
    Line(text, prefix + std::string(key.Key),
         fit.Converged ? Format(key.Format, fit.*key.Value) : missing);
}

const FitKey kShape{"weibull_shape", "%.3f", &WeibullFit::Shape};
const FitKey kShapeLow{"weibull_shape_low95", "%.3f", &WeibullFit::ShapeLow95};
const FitKey kShapeHigh{"weibull_shape_high95", "%.3f", &WeibullFit::ShapeHigh95};
const FitKey kScale{"weibull_scale", "%.1f", &WeibullFit::Scale};
const FitKey kScaleLow{"weibull_scale_low95", "%.1f", &WeibullFit::ScaleLow95};
const FitKey kScaleHigh{"weibull_scale_high95", "%.1f", &WeibullFit::ScaleHigh95};
const FitKey kMedian{"median_capacity", "%.1f", &WeibullFit::Median};
const FitKey kMedianLow{"median_capacity_low95", "%.1f", &WeibullFit::MedianLow95};
const FitKey kMedianHigh{"median_capacity_high95", "%.1f", &WeibullFit::MedianHigh95};

}  // namespace

// Rows with Time below warmUp are dropped and the breakdowns among them are counted. With warmUp
// 900, a breakdown at 600 is lost and counted, while a row at exactly 900 is kept. A warmUp of 0
// or less returns every row.
std::vector<CapacityObservation> ObservationsAfterWarmUp(
    const std::vector<CapacityObservation>& observations, int warmUp, int& breakdownsLost) {
  breakdownsLost = 0;
  if (warmUp <= 0) return observations;
  std::vector<CapacityObservation> kept;
  kept.reserve(observations.size());
  for (const CapacityObservation& o : observations) {
    if (o.Time >= warmUp)
      kept.push_back(o);
    else if (o.Breakdown)
      ++breakdownsLost;
  }
  return kept;
}

CapacitySummary SummarizeCapacity(const std::vector<CapacityObservation>& all, int runs,
                                  int warmUp) {
  CapacitySummary summary;
  summary.Runs = runs;
  summary.WarmUp = warmUp;
  // The filter comes first so that every count, estimate and HighestFlow below sees only the kept
  // rows.
  const std::vector<CapacityObservation> observations =
      ObservationsAfterWarmUp(all, warmUp, summary.BreakdownsInWarmUp);
  summary.Observations = static_cast<int>(observations.size());
  for (const CapacityObservation& o : observations) {
    if (o.Breakdown) {
      ++summary.Breakdowns;
      summary.BreakdownFlows.push_back(o.Flow);
    }
    // HighestFlow takes censored periods as well as breakdowns, so it is the highest flow carried
    // at all.
    summary.HighestFlow = std::max(summary.HighestFlow, o.Flow);
  }
  // Censored counts the periods without breakdown: 40 observations with 7 breakdowns give 33.
  summary.Censored = summary.Observations - summary.Breakdowns;
  summary.Steps = ProductLimitEstimate(observations);
  summary.Fit = FitWeibull(observations);
  // With no breakdown the failure reason is cleared, so the text shows "none" and
  // CapacityFitWarnings reports nothing for this fit.
  if (summary.Breakdowns == 0) summary.Fit.Failure = {};
  // RunObservations groups consecutive rows of equal Run, so the rows must stay in run order; a
  // run whose rows are split would count twice.
  const std::vector<RunCapacityObservation> perRun = RunObservations(observations);
  for (const RunCapacityObservation& r : perRun) {
    summary.RunIntervals += r.Kind == RunObservationKind::Interval ? 1 : 0;
    summary.RunExact += r.Kind == RunObservationKind::Exact ? 1 : 0;
    summary.RunCensored += r.Kind == RunObservationKind::RightCensored ? 1 : 0;
  }
  summary.RunFit = FitRunWeibull(perRun);
  if (summary.Breakdowns == 0) summary.RunFit.Failure = {};
  summary.RunSteps = TurnbullEstimate(perRun);
  return summary;
}

std::string CapacitySummaryText(const CapacitySummary& summary) {
  std::string text;
  Line(text, "runs", std::to_string(summary.Runs));
  Line(text, "breakdowns", std::to_string(summary.Breakdowns));
  Line(text, "observations", std::to_string(summary.Observations));
  Line(text, "censored", std::to_string(summary.Censored));
  // Without a breakdown there is nothing to fit; a fit that failed says so instead of numbers.
  const std::string missing = summary.Breakdowns == 0 ? "none" : "not converged";
  FitLines(text, "", summary.Fit, {kShape, kScale, kMedian, kMedianLow, kMedianHigh}, missing);
  // A blank line and a header separate the product-limit table, one row per step with the
  // distribution to four decimals.
  text += "\nflow\tat_risk\tbreakdowns\tdistribution\n";
  for (const ProductLimitStep& step : summary.Steps)
    text +=
        Format("%d\t%d\t%d\t%.4f\n", step.Flow, step.AtRisk, step.Breakdowns, step.Distribution);
  text += '\n';
  // The 95 % bounds of shape and scale come after the table, not with the point estimates above
  // it.
  FitLines(text, "", summary.Fit, {kShapeLow, kShapeHigh, kScaleLow, kScaleHigh}, missing);
  Line(text, "run_interval_observed", std::to_string(summary.RunIntervals));
  Line(text, "run_exactly_observed", std::to_string(summary.RunExact));
  Line(text, "run_right_censored", std::to_string(summary.RunCensored));
  FitLines(text, "run_", summary.RunFit,
           {kShape, kShapeLow, kShapeHigh, kScale, kScaleLow, kScaleHigh, kMedian, kMedianLow,
            kMedianHigh},
           missing);
  text += "\nrun_flow_above\trun_flow_at_most\tprobability\tdistribution\n";
  for (const TurnbullStep& step : summary.RunSteps) {
    // An unbounded step reaches above every observed flow, so its upper end is written as "inf"
    // and not as its High, which equals Low.
    const std::string high = step.Unbounded ? std::string("inf") : std::to_string(step.High);
    text +=
        Format("%d\t%s\t%.4f\t%.4f\n", step.Low, high.c_str(), step.Probability, step.Distribution);
  }
  return text;
}

bool BatchDetectors(const std::string& batch, CapacityBatchFacts& facts) {
  int runs = 0, stop = 0, report = 0;
  // The batch text must begin with three comma-separated integers, such as "20,3,3" for stop
  // detector 3 and report detector 3. Otherwise false is returned and facts stay untouched. Only
  // the two detectors are kept.
  if (std::sscanf(batch.c_str(), "%d,%d,%d", &runs, &stop, &report) != 3) return false;
  facts.BatchKnown = true;
  facts.StopDetector = stop;
  facts.ReportDetector = report;
  return true;
}

std::vector<TextItem> CapacityFitWarnings(const CapacitySummary& summary) {
  std::vector<TextItem> warnings;
  if (summary.Breakdowns == 0) return warnings;
  if (!summary.Fit.Converged)
    warnings.push_back({"LabelCapacityPeriodFitFailed", {}, {summary.Fit.Failure}});
  if (!summary.RunFit.Converged)
    warnings.push_back({"LabelCapacityRunFitFailed", {}, {summary.RunFit.Failure}});
  return warnings;
}

std::vector<TextItem> CapacitySettingWarnings(const CapacityBatchFacts& facts) {
  std::vector<TextItem> warnings;
  // A missing report detector warns on its own. Only otherwise is a differing stop detector
  // reported, where a stop detector of 0 reads as any detector. The detector-output warning is
  // independent of both.
  if (facts.BatchKnown && facts.ReportDetector == 0) {
    warnings.push_back({"LabelCapacityNoReportDetector"});
  } else if (facts.BatchKnown && facts.StopDetector != facts.ReportDetector) {
    const TextItem stop = facts.StopDetector == 0 ? TextItem{"LabelCapacityAnyDetector"}
                                                  : TextItem{"LabelCapacityDetector",
                                                             {std::to_string(facts.StopDetector)}};
    const std::string report = std::to_string(facts.ReportDetector);
    warnings.push_back({"LabelCapacityStopElsewhere", {report, report}, {stop}});
  }
  if (!facts.DetectorOutput) warnings.push_back({"LabelCapacityDetectorOutputOff"});
  return warnings;
}

std::vector<TextItem> CapacityWarnings(const CapacityBatchFacts& facts,
                                       const CapacitySummary& summary) {
  std::vector<TextItem> warnings = CapacitySettingWarnings(facts);
  if (summary.BreakdownsInWarmUp > 0)
    warnings.push_back(
        {"LabelCapacityWarmUpBreakdowns",
         {std::to_string(summary.BreakdownsInWarmUp), std::to_string(summary.WarmUp)}});
  // Below 10 breakdowns a warning is given, including when there are none.
  if (summary.Breakdowns < kFewBreakdowns)
    warnings.push_back({"LabelCapacityFewBreakdowns",
                        {std::to_string(summary.Breakdowns), std::to_string(kFewBreakdowns)}});
  const std::pair<const char*, const WeibullFit*> fits[] = {
      {"LabelCapacityPeriodExtrapolated", &summary.Fit},
      {"LabelCapacityRunExtrapolated", &summary.RunFit}};
  // A converged fit whose median lies above every carried flow is extrapolated: a median of 4120.4
  // with a highest flow of 3980 reports "4120" and "3980".
  for (const auto& [label, fit] : fits)
    if (fit->Converged && fit->Median > summary.HighestFlow)
      warnings.push_back(
          {label, {Format("%.0f", fit->Median), std::to_string(summary.HighestFlow)}});
  // One line per origin, in the order they first held vehicles back.
  std::vector<std::string> origins;
  // Distinct origins are kept in the order of their first entry, so each origin gets one warning
  // line.
  for (const std::string& origin : facts.HeldBackOrigins)
    if (std::find(origins.begin(), origins.end(), origin) == origins.end())
      origins.push_back(origin);
  for (const std::string& origin : origins) {
    int count = 0;
    int first = 0;
    // Origins and runs are paired by index up to the shorter list. count is the number of matches,
    // and first is the run of the first match. An origin matched only beyond the run list keeps
    // count 0 and first 0.
    for (size_t i = 0; i < facts.HeldBackOrigins.size() && i < facts.HeldBackRuns.size(); ++i)
      if (facts.HeldBackOrigins[i] == origin && count++ == 0) first = facts.HeldBackRuns[i];
    warnings.push_back({"LabelCapacityHeldBack",
                        {EscapeName(origin), std::to_string(count), std::to_string(first)}});
  }
  return warnings;
}

std::vector<std::string> AllCapacityWarnings(const CapacityBatchFacts& facts,
                                             const CapacitySummary& summary,
                                             const TextTable& texts) {
  std::vector<std::string> lines;
  for (const TextItem& item : CapacityFitWarnings(summary)) lines.push_back(texts.Word(item));
  // Fit failures come before the setting and data warnings.
  for (const TextItem& item : CapacityWarnings(facts, summary)) lines.push_back(texts.Word(item));
  return lines;
}
