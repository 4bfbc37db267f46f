#include "shell/CapacitySummary.h"

#include <algorithm>
#include <cstdio>

#include "config/ProgramError.h"
#include "shell/TextEscape.h"

namespace {

// Fewer breakdowns than this say little about the shape of the distribution.
constexpr int kFewBreakdowns = 10;

void Line(std::string& text, const char* key, const std::string& value) {
  text += key;
  text += '\t';
  text += value;
  text += '\n';
}

}  // namespace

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
  const std::vector<CapacityObservation> observations =
      ObservationsAfterWarmUp(all, warmUp, summary.BreakdownsInWarmUp);
  summary.Observations = static_cast<int>(observations.size());
  for (const CapacityObservation& o : observations) {
    if (o.Breakdown) {
      ++summary.Breakdowns;
      summary.BreakdownFlows.push_back(o.Flow);
    }
    summary.HighestFlow = std::max(summary.HighestFlow, o.Flow);
  }
  summary.Censored = summary.Observations - summary.Breakdowns;
  summary.Steps = ProductLimitEstimate(observations);
  summary.Fit = FitWeibull(observations);
  if (summary.Breakdowns == 0) summary.Fit.Failure.clear();
  const std::vector<RunCapacityObservation> perRun = RunObservations(observations);
  for (const RunCapacityObservation& r : perRun) {
    summary.RunIntervals += r.Kind == RunObservationKind::Interval ? 1 : 0;
    summary.RunExact += r.Kind == RunObservationKind::Exact ? 1 : 0;
    summary.RunCensored += r.Kind == RunObservationKind::RightCensored ? 1 : 0;
  }
  summary.RunFit = FitRunWeibull(perRun);
  if (summary.Breakdowns == 0) summary.RunFit.Failure.clear();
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
  auto number = [&missing](const WeibullFit& fit, const char* format, double value) {
    return fit.Converged ? Format(format, value) : missing;
  };
  const WeibullFit& fit = summary.Fit;
  Line(text, "weibull_shape", number(fit, "%.3f", fit.Shape));
  Line(text, "weibull_scale", number(fit, "%.1f", fit.Scale));
  Line(text, "median_capacity", number(fit, "%.1f", fit.Median));
  Line(text, "median_capacity_low95", number(fit, "%.1f", fit.MedianLow95));
  Line(text, "median_capacity_high95", number(fit, "%.1f", fit.MedianHigh95));
  text += "\nflow\tat_risk\tbreakdowns\tdistribution\n";
  for (const ProductLimitStep& step : summary.Steps)
    text +=
        Format("%d\t%d\t%d\t%.4f\n", step.Flow, step.AtRisk, step.Breakdowns, step.Distribution);
  text += '\n';
  Line(text, "weibull_shape_low95", number(fit, "%.3f", fit.ShapeLow95));
  Line(text, "weibull_shape_high95", number(fit, "%.3f", fit.ShapeHigh95));
  Line(text, "weibull_scale_low95", number(fit, "%.1f", fit.ScaleLow95));
  Line(text, "weibull_scale_high95", number(fit, "%.1f", fit.ScaleHigh95));
  Line(text, "run_interval_observed", std::to_string(summary.RunIntervals));
  Line(text, "run_exactly_observed", std::to_string(summary.RunExact));
  Line(text, "run_right_censored", std::to_string(summary.RunCensored));
  const WeibullFit& run = summary.RunFit;
  Line(text, "run_weibull_shape", number(run, "%.3f", run.Shape));
  Line(text, "run_weibull_shape_low95", number(run, "%.3f", run.ShapeLow95));
  Line(text, "run_weibull_shape_high95", number(run, "%.3f", run.ShapeHigh95));
  Line(text, "run_weibull_scale", number(run, "%.1f", run.Scale));
  Line(text, "run_weibull_scale_low95", number(run, "%.1f", run.ScaleLow95));
  Line(text, "run_weibull_scale_high95", number(run, "%.1f", run.ScaleHigh95));
  Line(text, "run_median_capacity", number(run, "%.1f", run.Median));
  Line(text, "run_median_capacity_low95", number(run, "%.1f", run.MedianLow95));
  Line(text, "run_median_capacity_high95", number(run, "%.1f", run.MedianHigh95));
  text += "\nrun_flow_above\trun_flow_at_most\tprobability\tdistribution\n";
  for (const TurnbullStep& step : summary.RunSteps) {
    const std::string high = step.Unbounded ? std::string("inf") : std::to_string(step.High);
    text +=
        Format("%d\t%s\t%.4f\t%.4f\n", step.Low, high.c_str(), step.Probability, step.Distribution);
  }
  return text;
}

bool BatchDetectors(const std::string& batch, CapacityBatchFacts& facts) {
  int runs = 0, stop = 0, report = 0;
  if (std::sscanf(batch.c_str(), "%d,%d,%d", &runs, &stop, &report) != 3) return false;
  facts.BatchKnown = true;
  facts.StopDetector = stop;
  facts.ReportDetector = report;
  return true;
}

std::vector<std::string> CapacityFitWarnings(const CapacitySummary& summary) {
  std::vector<std::string> warnings;
  if (summary.Breakdowns == 0) return warnings;
  if (!summary.Fit.Converged)
    warnings.push_back("the Weibull fit per period has no numbers: " + summary.Fit.Failure);
  if (!summary.RunFit.Converged)
    warnings.push_back("the Weibull fit per run has no numbers: " + summary.RunFit.Failure);
  return warnings;
}

std::vector<std::string> CapacityWarnings(const CapacityBatchFacts& facts,
                                          const CapacitySummary& summary) {
  std::vector<std::string> warnings;
  if (facts.BatchKnown && facts.ReportDetector == 0) {
    warnings.push_back(
        "no report detector: no flow is measured, so there is no capacity to estimate (report "
        "at the stop detector)");
  } else if (facts.BatchKnown && facts.StopDetector != facts.ReportDetector) {
    const std::string stop = facts.StopDetector == 0 ? std::string("any detector")
                                                     : Format("detector %d", facts.StopDetector);
    warnings.push_back(
        Format("the breakdown is looked for at %s but the flows are measured at detector %d: a "
               "breakdown elsewhere is no capacity of detector %d (stop and report at the same "
               "detector)",
               stop.c_str(), facts.ReportDetector, facts.ReportDetector));
  }
  if (!facts.DetectorOutput)
    warnings.push_back(
        "detector output is off (first output time 0): no run can break down and no flow is "
        "measured");
  if (summary.BreakdownsInWarmUp > 0)
    warnings.push_back(Format("%d runs broke down within the warm-up of %d s and are left out",
                              summary.BreakdownsInWarmUp, summary.WarmUp));
  if (summary.Breakdowns < kFewBreakdowns)
    warnings.push_back(Format("%d breakdowns: fewer than %d give no estimate to trust",
                              summary.Breakdowns, kFewBreakdowns));
  const std::pair<const char*, const WeibullFit*> fits[] = {{"per period", &summary.Fit},
                                                            {"per run", &summary.RunFit}};
  for (const auto& [name, fit] : fits)
    if (fit->Converged && fit->Median > summary.HighestFlow)
      warnings.push_back(Format(
          "the median capacity %s, %.0f veh/h, lies above the highest flow observed, %d veh/h: "
          "extrapolated beyond the data",
          name, fit->Median, summary.HighestFlow));
  // One line per origin, in the order they first held vehicles back.
  std::vector<std::string> origins;
  for (const std::string& origin : facts.HeldBackOrigins)
    if (std::find(origins.begin(), origins.end(), origin) == origins.end())
      origins.push_back(origin);
  for (const std::string& origin : origins) {
    int count = 0;
    int first = 0;
    for (size_t i = 0; i < facts.HeldBackOrigins.size() && i < facts.HeldBackRuns.size(); ++i)
      if (facts.HeldBackOrigins[i] == origin && count++ == 0) first = facts.HeldBackRuns[i];
    warnings.push_back(
        Format("origin \"%s\" held vehicles back for longer than one detector period in %d "
               "runs (the first is run %d): their flows measure the entrance, not the road",
               EscapeName(origin).c_str(), count, first));
  }
  return warnings;
}
