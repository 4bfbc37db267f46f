// The capacity estimate: the censored Weibull fit per period on a million observations, the
// per-run fit of 10^5 runs, the report of a million rows from its text, and its SVG picture.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "shell/CapacityEstimate.h"
#include "shell/CapacityObservations.h"
#include "shell/CapacityPlot.h"
#include "shell/CapacityRunEstimate.h"
#include "shell/CapacitySummary.h"

namespace {

// A fixed xorshift generator: uniform numbers in (0, 1).
struct Uniform {
  std::uint64_t state = 88172645463325252ull;
  double operator()() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
  }
};

// Observations of a Weibull capacity (shape 12, scale 4200 veh/h) with random censoring.
std::vector<CapacityObservation> Observations(int count) {
  Uniform uniform;
  std::vector<CapacityObservation> observations;
  observations.reserve(count);
  for (int i = 0; i < count; ++i) {
    const double capacity = 4200 * std::pow(-std::log(1 - uniform()), 1 / 12.0);
    const double demand = 3000 + 1800 * uniform();
    const bool breakdown = capacity <= demand;
    observations.push_back(
        {i / 10 + 1, 1, 300, static_cast<int>(breakdown ? capacity : demand), breakdown});
  }
  return observations;
}

// The rows of `runs` runs whose flows rise by about `rise` veh/h a period until they reach the
// run's Weibull capacity (shape 12, scale 4000 veh/h): about ten rows a run at 150 veh/h, about
// a hundred at 15 veh/h.
std::vector<CapacityObservation> RisingRuns(int runs, double rise = 150) {
  Uniform uniform;
  std::vector<CapacityObservation> rows;
  rows.reserve(static_cast<size_t>(runs) * 12);
  for (int run = 1; run <= runs; ++run) {
    const double capacity = 4000 * std::pow(-std::log(1 - uniform()), 1 / 12.0);
    double demand = 2400 + 400 * uniform();
    for (int period = 1; period <= 400; ++period) {
      const int flow = static_cast<int>(demand);
      const bool breakdown = flow >= capacity;
      rows.push_back({run, 2 * run - 1, 300 * period, flow, breakdown});
      if (breakdown || demand > 4700) break;
      demand += rise * (0.4 + 1.2 * uniform());
    }
  }
  return rows;
}

void BM_WeibullFitMillion(benchmark::State& state) {
  const std::vector<CapacityObservation> observations = Observations(1000000);
  for (auto _ : state) {
    WeibullFit fit = FitWeibull(observations);
    benchmark::DoNotOptimize(fit.Median);
  }
}
BENCHMARK(BM_WeibullFitMillion)->Unit(benchmark::kMillisecond);

void BM_ProductLimitMillion(benchmark::State& state) {
  const std::vector<CapacityObservation> observations = Observations(1000000);
  for (auto _ : state) benchmark::DoNotOptimize(ProductLimitEstimate(observations).size());
}
BENCHMARK(BM_ProductLimitMillion)->Unit(benchmark::kMillisecond);

// Wanted: under 0.5 s.
void BM_RunWeibullFitHundredThousandRuns(benchmark::State& state) {
  const std::vector<RunCapacityObservation> runs = RunObservations(RisingRuns(100000));
  for (auto _ : state) {
    WeibullFit fit = FitRunWeibull(runs);
    benchmark::DoNotOptimize(fit.Median);
  }
}
BENCHMARK(BM_RunWeibullFitHundredThousandRuns)->Unit(benchmark::kMillisecond);

void BM_TurnbullHundredThousandRuns(benchmark::State& state) {
  const std::vector<RunCapacityObservation> runs = RunObservations(RisingRuns(100000));
  for (auto _ : state) benchmark::DoNotOptimize(TurnbullEstimate(runs).size());
}
BENCHMARK(BM_TurnbullHundredThousandRuns)->Unit(benchmark::kMillisecond);

// kavro-batch --capacity-report of about a million rows (10^4 runs), from the file's text to
// the printed estimate; wanted: under 1 s.
void BM_CapacityReportMillionRows(benchmark::State& state) {
  CapacityObservationsFile file;
  // A batch has at most 10000 runs: long runs of small rises give the rows.
  file.Observations = RisingRuns(10000, 15);
  file.FirstRun = 1;
  file.LastRun = file.Runs = 10000;
  file.Configuration = "0f1e2d3c4b5a6978";
  file.Batch = "10000,3,3,40,1,12";
  state.counters["rows"] = static_cast<double>(file.Observations.size());
  const std::string text = CapacityObservationsText(file);
  for (auto _ : state) {
    CapacityObservationsFile read;
    std::string error;
    if (!ParseCapacityObservations("obs.tsv", text, read, error))
      state.SkipWithError(error.c_str());
    const CapacitySummary summary = SummarizeCapacity(read.Observations, read.Runs);
    benchmark::DoNotOptimize(CapacitySummaryText(summary).size());
  }
}
BENCHMARK(BM_CapacityReportMillionRows)->Unit(benchmark::kMillisecond);

// The SVG picture of the report of 10^5 runs; wanted: under 0.5 s.
void BM_CapacityPlotSvgHundredThousandRuns(benchmark::State& state) {
  const CapacitySummary summary = SummarizeCapacity(RisingRuns(100000), 100000);
  for (auto _ : state) benchmark::DoNotOptimize(CapacityPlotSvg(summary, {}, TextTable()).size());
}
BENCHMARK(BM_CapacityPlotSvgHundredThousandRuns)->Unit(benchmark::kMillisecond);

}  // namespace
