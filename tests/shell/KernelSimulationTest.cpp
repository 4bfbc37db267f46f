/*
 * Runs the on-ramp example on the built-in kernel through a RunController and checks what the run
 * leaves behind: vehicle snapshots, detector samples and vehicle tracks. KernelRun loads the
 * example, sets 600 s of simulation with detector output every 120 s, hands the configuration to
 * the controller and steps until the run stops or 10000 steps have passed. The tests then query
 * the KernelSimulation through the raw pointer kept from before the controller took ownership.
 */
#include <gtest/gtest.h>

#include "config/KDConfig.h"
#include "shell/KernelSimulation.h"
#include "shell/RunController.h"
#include "shell/RunTestSupport.h"

namespace {

// The on-ramp example on the built-in kernel, 600 s with detector output every 120 s.
struct KernelRun {
  std::unique_ptr<KDConfig> config = LoadOnRampExample();
  OutputFileSettings outputs;
  // The raw pointer lets the tests reach the simulation. The unique_ptr inside run owns and
  // deletes it, and because this member is declared before run, it is set before run is built.
  KernelSimulation* simulation = new KernelSimulation;
  RunController run{std::unique_ptr<RunSimulation>(simulation), outputs};

  KernelRun() {
    config->SetMaxTime(600);
    config->SetDetectorTimes(120, 120);
    run.SetConfiguration(config.get());
    // Continue puts the controller into the running state so that the loop's RunOneStep calls
    // advance; the cap of 10000 bounds the loop if the run never stops.
    run.Continue();
    for (int i = 0; i < 10000 && run.State().Running; ++i) run.RunOneStep();
  }
};

}  // namespace

TEST(KernelSimulationRun, VehiclesAreWalkedByLaneFromTheEndOfTheRoad) {
  KernelRun k;
  // The true argument asks for origin and destination names. The order checked below is lane
  // descending, then position descending within a lane.
  std::vector<VehicleSnapshot> vehicles = k.simulation->Vehicles(k.config->LanesUsed(), true);
  ASSERT_FALSE(vehicles.empty());
  for (size_t i = 1; i < vehicles.size(); ++i) {
    const VehicleSnapshot& a = vehicles[i - 1];
    const VehicleSnapshot& b = vehicles[i];
    ASSERT_GE(a.Lane, b.Lane);
    if (a.Lane == b.Lane) {
      EXPECT_GE(a.Position, b.Position);
    }
  }
  EXPECT_FALSE(vehicles[0].Origin.empty());
  EXPECT_FALSE(vehicles[0].Destination.empty());

  // Without names (no vehicle trace this step) the walk is otherwise the same.
  std::vector<VehicleSnapshot> plain = k.simulation->Vehicles(k.config->LanesUsed(), false);
  ASSERT_EQ(plain.size(), vehicles.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plain[i].Number, vehicles[i].Number);
    EXPECT_EQ(plain[i].Position, vehicles[i].Position);
    EXPECT_EQ(plain[i].KeepsDistance, vehicles[i].KeepsDistance);
    EXPECT_TRUE(plain[i].Origin.empty());
    EXPECT_TRUE(plain[i].Destination.empty());
  }
}

TEST(KernelSimulationRun, VehiclesIntoAKeptBufferReuseItsStorage) {
  KernelRun k;
  const std::vector<VehicleSnapshot> fresh = k.simulation->Vehicles(k.config->LanesUsed(), false);
  ASSERT_FALSE(fresh.empty());
  // Five extra slots of stale contents check that VehiclesInto cuts the vector down to the true
  // count instead of appending to it.
  std::vector<VehicleSnapshot> kept(fresh.size() + 5);  // stale contents are replaced
  const VehicleSnapshot* storage = kept.data();
  for (int round = 0; round < 2; ++round) {
    k.simulation->VehiclesInto(k.config->LanesUsed(), false, kept);
    ASSERT_EQ(kept.size(), fresh.size());
    // The buffer must not be reallocated in either round, which holds because the vector only
    // shrinks from its original size.
    EXPECT_EQ(kept.data(), storage);
    for (size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].Number, fresh[i].Number);
      EXPECT_EQ(kept[i].Position, fresh[i].Position);
    }
  }
}

TEST(KernelSimulationRun, DetectorSamplesAndTracksFillDuringTheRun) {
  KernelRun k;
  // 600 s with output every 120 s gives 600 / 120 = 5 periods.
  ASSERT_EQ(5, k.run.State().PeriodCount);
  int counted = 0;
  for (int p = 0; p < 5; ++p)
    for (int d = 0; d < k.run.Samples().NumDetectors(); ++d)
      for (int lane = 0; lane < 3; ++lane) {
        const DetectorSample& r = *k.run.Samples().Record(p, d);
        counted += r.Count[lane];
        if (r.Count[lane] > 0) {
          EXPECT_GT(r.Speed[lane], 0);
          EXPECT_LT(r.Speed[lane], 200);
        } else {
          // A lane that no vehicle passed in a period carries -1 as its speed.
          EXPECT_FLOAT_EQ(-1, r.Speed[lane]);
        }
      }
  EXPECT_GT(counted, 0);
  ASSERT_FALSE(k.run.Tracks().Tracks().empty());
  for (const VehicleTrack& track : k.run.Tracks().Tracks()) {
    // LastIndex is the index of the last sample, so it is one less than the sample count, and
    // positions along any track never decrease.
    ASSERT_EQ(track.LastIndex + 1, static_cast<int>(track.Samples.size()));
    for (size_t i = 1; i < track.Samples.size(); ++i)
      EXPECT_GE(SamplePosition(track.Samples[i]), SamplePosition(track.Samples[i - 1]));
  }
}
