#pragma once

#include <vector>

#include "shell/CapacityEstimate.h"

// The per-run capacity estimate. A simulated run has one capacity, so it gives one observation,
// not one per detector period: a run that broke down had a capacity between the highest flow of
// its earlier periods and the flow at the breakdown (interval-observed); a run without breakdown
// had a capacity above the highest flow it carried (right-censored). Counting every earlier
// period as an observation of its own, as is right for field data where each period is another
// day, overstates the capacity of simulated runs.

enum class RunObservationKind { Interval, Exact, RightCensored };

struct RunCapacityObservation {
  int Run = 0;
  RunObservationKind Kind = RunObservationKind::Exact;
  int Low = 0;   // [veh/h] L of (L, U]; the flow of an exact or right-censored observation
  int High = 0;  // [veh/h] U of (L, U] and of an exact observation; unused when right-censored
};

/// One observation per run from the rows of an observations file (in run order): (L, U] with
/// U the breakdown flow and L the highest earlier flow; exact at U when the run has no earlier
/// period, exact at L (the highest flow it carried) when U <= L; right-censored at the highest flow
/// of a run without breakdown.
std::vector<RunCapacityObservation> RunObservations(
    const std::vector<CapacityObservation>& observations);

/// The Weibull distribution fitted by maximum likelihood to interval-, right- and exactly
/// observed capacities: the likelihood terms F(U) - F(L), 1 - F(q) and f(q).
WeibullFit FitRunWeibull(const std::vector<RunCapacityObservation>& runs);

/// The log-likelihood of a Weibull distribution for the observations.
double RunLogLikelihood(const std::vector<RunCapacityObservation>& runs, double shape,
                        double scale);

// One innermost interval of the self-consistent estimate: the capacity lies in (Low, High]
// with probability Probability ([Low, High] when Low == High, the flow of exact observations).
struct TurnbullStep {
  int Low = 0;              // [veh/h]
  int High = 0;             // [veh/h]; Unbounded: above every flow observed
  bool Unbounded = false;   // the interval reaches beyond the highest right-censored flow
  double Probability = 0;   // mass of the interval
  double Distribution = 0;  // estimated probability that the capacity is at most High
};

/// The non-parametric (Turnbull) estimate for interval-censored data: the self-consistent
/// masses of the innermost intervals, in increasing order.
std::vector<TurnbullStep> TurnbullEstimate(const std::vector<RunCapacityObservation>& runs);
