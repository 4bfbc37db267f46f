#pragma once

#include <string>
#include <vector>

#include "shell/CapacityEstimate.h"
#include "shell/CapacityRunEstimate.h"

// Both capacity estimates of a batch, as kavro-batch prints them and the capacity window
// shows them: per detector period (every earlier period a censored observation, the field's
// method) and per run (one interval-censored observation per run), with the warnings that say
// when the numbers should not be trusted.

struct CapacitySummary {
  int Runs = 0;
  int Breakdowns = 0;
  int Observations = 0;
  int Censored = 0;
  WeibullFit Fit;
  std::vector<ProductLimitStep> Steps;
  // The per-run estimate.
  int RunIntervals = 0;
  int RunExact = 0;
  int RunCensored = 0;
  WeibullFit RunFit;
  std::vector<TurnbullStep> RunSteps;
  int HighestFlow = 0;              // the highest flow of any observation [veh/h]
  int WarmUp = 0;                   // periods ending before this time were left out [s]
  int BreakdownsInWarmUp = 0;       // runs whose breakdown lies within the warm-up
  std::vector<int> BreakdownFlows;  // [veh/h], one per run that broke down, in run order
};

/// The rows of the periods that end at or after `warmUp` [s]; `breakdownsLost` counts the runs
/// whose breakdown row was left out.
std::vector<CapacityObservation> ObservationsAfterWarmUp(
    const std::vector<CapacityObservation>& observations, int warmUp, int& breakdownsLost);

/// Both estimates of the observations of `runs` runs, leaving out the periods that end before
/// `warmUp` [s].
CapacitySummary SummarizeCapacity(const std::vector<CapacityObservation>& observations, int runs,
                                  int warmUp = 0);

/// The "key\tvalue" lines, a blank line and the product-limit table, then a blank line, the
/// intervals of both fits and the per-run estimate's lines, a blank line and the per-run
/// (self-consistent) table; each line ended by "\n".
std::string CapacitySummaryText(const CapacitySummary& summary);

// What the warnings look at besides the observations: the batch as it was run.
struct CapacityBatchFacts {
  bool BatchKnown = false;        // false: stop and report detectors unknown
  int StopDetector = 0;           // 0 = any detector, k = detector k
  int ReportDetector = 0;         // 0 = no detector
  bool DetectorOutput = true;     // false: the configuration measures no detector periods
  std::vector<int> HeldBackRuns;  // runs whose demand was held back at an origin
  std::vector<std::string> HeldBackOrigins;  // the origin of each of them
};

/// The stop and report detectors of a batch= argument "runs,stop,report,..."; false when it
/// does not name them.
bool BatchDetectors(const std::string& batch, CapacityBatchFacts& facts);

// The warnings are texts of the text table (TextTable.h) with their values, worded by whoever
// shows them.

/// Why a fit has no numbers though runs broke down, one sentence per fit.
std::vector<TextItem> CapacityFitWarnings(const CapacitySummary& summary);

/// The warnings about the batch as it is set up (stop and report detectors, detector output),
/// known before any run: one sentence each.
std::vector<TextItem> CapacitySettingWarnings(const CapacityBatchFacts& facts);

/// The warnings about a batch and its estimate, one sentence each, in a fixed order: those of
/// the settings, then those of the runs.
std::vector<TextItem> CapacityWarnings(const CapacityBatchFacts& facts,
                                       const CapacitySummary& summary);

/// The warnings of both kinds, those of the fits first, worded by `texts`.
std::vector<std::string> AllCapacityWarnings(const CapacityBatchFacts& facts,
                                             const CapacitySummary& summary,
                                             const TextTable& texts);
