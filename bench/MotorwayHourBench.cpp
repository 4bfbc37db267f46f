#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "BenchSupport.h"

// A whole run of the motorway benchmark configuration: 5 km of three lanes, 4500 veh/h with
// 10 % trucks, a 0.5 s time step, one hour. The same road lengthened to 50 km shows whether
// the cost of a vehicle update grows with the road or with the number of vehicles; copies of
// the 5 km road stepped in turn hold as many vehicles as the long road with the traffic of the
// short one.
//
// "updates/s" are vehicle updates per second: the vehicles on the road summed over the steps,
// divided by the time of the run (Google Benchmark divides rates by CPU time); "vehicles" is
// the mean number on the road.

namespace {

// `copies` kernels of the same configuration (seeds one apart) are stepped in turn, so that
// the vehicles of all of them pass through the caches in every step while each kernel keeps
// the traffic of its own road.
void RunHour(benchmark::State& state, const char* file, int copies = 1) {
  KDConfig config;
  if (!bench::LoadExample(file, config)) {
    state.SkipWithError("cannot read the configuration");
    return;
  }
  int64_t updates = 0, steps = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<Kernel>> kernels;
    bench::SilentSink sink;
    for (int copy = 0; copy < copies; ++copy) {
      kernels.push_back(std::make_unique<Kernel>());
      kernels.back()->SetMessageSink(&sink);
      if (!kernels.back()->KAV_setup(config, config.Seed() + copy, "")) {
        state.SkipWithError("set-up failed");
        return;
      }
    }
    const int total = config.MaxTime() * kernels.front()->StepsPerSecond();
    for (int step = 0; step < total; ++step) {
      for (auto& kernel : kernels) {
        updates += bench::VehiclesOnRoad(*kernel);
        if (!kernel->SimulateStep()) {
          state.SkipWithError("the kernel stopped");
          return;
        }
      }
    }
    steps += total;
    for (auto& kernel : kernels) benchmark::DoNotOptimize(kernel->ArrivedCount());
  }
  const double u = static_cast<double>(updates);
  state.counters["updates/s"] = benchmark::Counter(u, benchmark::Counter::kIsRate);
  state.counters["vehicles"] = benchmark::Counter(u / static_cast<double>(steps));
}

void BM_MotorwayHour5km(benchmark::State& state) { RunHour(state, "bench-motorway.kav"); }
void BM_MotorwayHour50km(benchmark::State& state) { RunHour(state, "bench-motorway-50km.kav"); }
void BM_MotorwayHour5kmCopies(benchmark::State& state) {
  RunHour(state, "bench-motorway.kav", static_cast<int>(state.range(0)));
}

}  // namespace

BENCHMARK(BM_MotorwayHour5km)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MotorwayHour50km)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MotorwayHour5kmCopies)
    ->Arg(2)
    ->Arg(4)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
