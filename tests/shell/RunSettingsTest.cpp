/*
 * Checks the helpers behind the run controls with fixed inputs and literal results. They cover the
 * odd-seed rule and its message, the detector repeat period shown for a configuration, and the
 * speed and redraw lists with the delay or step count of each entry. They also cover which run
 * buttons are visible or enabled for a run state, and the simulated-time text.
 */
#include <gtest/gtest.h>

#include "config/KDConfig.h"
#include "shell/RunController.h"
#include "shell/RunSettings.h"

TEST(RunSettingsSeed, OnlyAnOddSeedIsUsable) {
  EXPECT_EQ(SeedProblem(7), "");
  EXPECT_EQ(SeedProblem(8), "the seed must be odd");
  EXPECT_EQ(SeedAdjustedMessage(11),
            "Random seed must be an odd number\r\nRandom seed adjusted to 11.");
}

// Whenever the second detector time is 0 the shown repeat is 0, even with a first time of 300;
// otherwise the second time is shown as it is.
TEST(RunSettingsDetectorTimes, RepeatShowsZeroWhenNoPeriodEnds) {
  KDConfig config;
  config.SetDetectorTimes(0, 0);
  EXPECT_EQ(ShownDetectorRepeat(config), 0);
  config.SetDetectorTimes(0, 60);
  EXPECT_EQ(ShownDetectorRepeat(config), 60);
  config.SetDetectorTimes(300, 0);
  EXPECT_EQ(ShownDetectorRepeat(config), 0);
}

// Entry 2, captioned "100%", has delay 1, and the delays fall entry by entry to 0 for the last
// one. The entry at kMaximumSpeedEntry carries the caption passed in.
TEST(RunSettingsLists, SpeedEntriesGiveTheirDelays) {
  const float delays[] = {10, 3, 1, 0.3f, 0.1f, 0.03f, 0.01f, 0};
  const auto entries = SimulationSpeedEntries("Maximum");
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[2], "100%");
  EXPECT_EQ(entries[kMaximumSpeedEntry], "Maximum");
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(entries[i]);
    EXPECT_FLOAT_EQ(SpeedDelayForEntry(i), delays[i]);
  }
}

TEST(RunSettingsLists, RedrawEntriesComeFromTheTextTable) {
  const auto entries = RedrawRateEntries("Every step", "Per %d steps");
  EXPECT_EQ(entries, (std::vector<std::string>{"Every step", "Per 10 steps", "Per 100 steps"}));
  EXPECT_EQ(RedrawEveryForEntry(0), 1);
  EXPECT_EQ(RedrawEveryForEntry(1), 10);
  EXPECT_EQ(RedrawEveryForEntry(2), 100);
  // Entry 0 comes from 1.0 and entry 1 from 0.5.
  EXPECT_EQ(StepsPerSecondEntry(1.0f), 0);
  EXPECT_EQ(StepsPerSecondEntry(0.5f), 1);
}

TEST(RunSettingsButtons, FollowTheRunState) {
  KDConfig config;
  config.SetTimeStep(0.5f);
  config.SetMaxTime(10);  // 20 steps
  struct Case {
    bool running;
    int step;
    RunButtons expected;
  } cases[] = {
      {false, 0, {true, true, true, false}},   {true, 5, {false, false, false, false}},
      {false, 5, {true, true, true, true}},    {false, 19, {true, true, true, true}},
      {false, 20, {true, false, false, true}},
  };
  // With 20 steps, Reset is off only at step 0 while stopped, and every button is off while
  // running. Step 19 still allows Run and Step, but at step 20, the last, both are disabled while
  // Run stays visible.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const RunState state{.Running = c.running, .StepCount = c.step};
    const RunButtons b = RunButtonsFor(state, config);
    EXPECT_EQ(b.RunVisible, c.expected.RunVisible);
    EXPECT_EQ(b.RunEnabled, c.expected.RunEnabled);
    EXPECT_EQ(b.StepEnabled, c.expected.StepEnabled);
    EXPECT_EQ(b.ResetEnabled, c.expected.ResetEnabled);
  }
}

// The first argument is divided by the second and shown with one decimal: 7200 / 2 gives "3600.0"
// and 3 / 2 gives "1.5". Zero over zero still gives "0.0".
TEST(RunSettingsTime, ShowsOneDecimalOfSimulatedSeconds) {
  EXPECT_EQ(SimulatorTimeText(7200, 2), "3600.0");
  EXPECT_EQ(SimulatorTimeText(3, 2), "1.5");
  EXPECT_EQ(SimulatorTimeText(0, 0), "0.0");
}
