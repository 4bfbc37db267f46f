/*
 * Checks that batch settings are stored and read back separately for each configuration file
 * through an in-memory store, that a load leaves its target alone when nothing is stored and
 * rejects out-of-range lanes, and that the remaining batch time is estimated and worded.
 */
#include <gtest/gtest.h>

#include "shell/BatchPageSettings.h"
#include "support/MemorySettingsStore.h"

namespace {

TEST(BatchPageSettings, KeptPerConfigurationFile) {
  MemorySettingsStore store;
  // By the checks below, the first value is NumberOfRuns, the third ReportDetector, the fifth
  // FromLane and the last UpToLane.
  BatchSettings ramp{20, 2, 3, 50, 1, 2};
  BatchSettings weaving{5, 0, 1, 30, 2, 4};
  StoreBatchSettings(store, "/roads/ramp.kav", ramp);
  StoreBatchSettings(store, "/roads/weaving.kav", weaving);
  BatchSettings read;
  ASSERT_TRUE(LoadBatchSettings(store, "/roads/ramp.kav", read));
  EXPECT_EQ(read.NumberOfRuns, 20);
  EXPECT_EQ(read.ReportDetector, 3);
  EXPECT_EQ(read.UpToLane, 2);
  ASSERT_TRUE(LoadBatchSettings(store, "/roads/weaving.kav", read));
  EXPECT_EQ(read.NumberOfRuns, 5);
  EXPECT_EQ(read.FromLane, 2);
  // A file without settings changes nothing; a stored value out of range is not taken.
  EXPECT_FALSE(LoadBatchSettings(store, "/roads/other.kav", read));
  EXPECT_EQ(read.NumberOfRuns, 5);
  store.values[BatchSettingsGroup("/roads/ramp.kav") + "/UpToLane"] = "99";
  ASSERT_TRUE(LoadBatchSettings(store, "/roads/ramp.kav", read));
  EXPECT_EQ(read.NumberOfRuns, 20);
  // UpToLane stays 4, the value the weaving load left in read: 99 is rejected, while NumberOfRuns
  // is still taken from the ramp group.
  EXPECT_EQ(read.UpToLane, 4);
  // Any file name is one key of the store.
  EXPECT_EQ(BatchSettingsGroup("C:\\a/b.kav").find_first_of("\\", 6), std::string::npos);
  EXPECT_EQ(BatchSettingsGroup("C:\\a/b.kav").rfind('/'), 5u);
}

TEST(BatchPageSettings, TimeLeftFromTheRunsDone) {
  EXPECT_EQ(BatchSecondsLeft(100, 0, 20), -1);
  // 120 s over 4 runs is 30 s a run; 16 runs left give 480 s, while no run done gives -1.
  EXPECT_EQ(BatchSecondsLeft(120, 4, 16), 480);
  EXPECT_EQ(BatchSecondsLeft(10, 3, 0), 0);
  EXPECT_EQ(DurationText(35), "35 s");
  EXPECT_EQ(DurationText(250), "4 min 10 s");
  // 7500 s is 2 h and 5 min; the minutes are padded to two digits and the seconds are dropped.
  EXPECT_EQ(DurationText(7500), "2 h 05 min");
}

}  // namespace
