/*
 * Tests RunController against FakeSimulation. The areas covered are the step counts set from the
 * time step, detector output periods and the copying of kernel detector data into the sample
 * store, restarts after configuration edits, the end of a run, refused set-ups and kernel
 * failures, wall-clock pacing, and resets of the step count and street furniture states. FakeRun
 * bundles a configuration, the fake and a controller. Tests script the fake through fields such as
 * onStep, failAtStep and setupResult, and read the controller through State, Samples and
 * Furniture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/FakeSimulation.h"
#include "shell/RunController.h"
#include "shell/RunTestSupport.h"
#include "support/ReportCapture.h"

TEST(RunControllerSetUp, TotalStepsAndStepsPerSecondFollowTheTimeStep) {
  FakeRun fake(3600);
  fake.config->SetTimeStep(0.5f);
  fake.run.Continue();
  fake.run.RunOneStep();
  // 3600 s at 0.5 s a step gives 7200 steps in all, 2 per second.
  EXPECT_EQ(7200, fake.run.State().TotalSteps);
  EXPECT_EQ(2, fake.run.State().StepsPerSecond);
  fake.RunToEnd();
  EXPECT_EQ(7200, fake.run.State().StepCount);
  EXPECT_EQ(7200, fake.simulation->steps);
  // The simulated time is the step count times the time step: 7200 * 0.5 = 3600 s.
  EXPECT_FLOAT_EQ(3600.0f, fake.run.SimulatedTime());
}

TEST(RunControllerDetectorOutput, OutputTimesGivePeriods) {
  struct Case {
    int first;
    int repeat;
    int maxTime;
    int periods;
  } cases[] = {
      {120, 120, 600, 5},                    // outputs at 120, 240, ... 600
      {300, 300, 600, 2}, {0, 300, 600, 0},  // a first time of 0 switches detector output off
      {300, 0, 1200, 1},                     // a repeat of 0 gives exactly one period
      {120, 120, 599, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.repeat << " " << c.maxTime);
    FakeRun fake(c.maxTime, c.first, c.repeat);
    fake.RunToEnd();
    // The last case shows that an output time past the end is not counted: outputs at 120, 240,
    // 360 and 480 fit into 599 s, but 600 does not.
    EXPECT_EQ(c.periods, fake.run.State().PeriodCount);
    EXPECT_EQ(c.periods, fake.run.Samples().PeriodCount());
  }
}

TEST(RunControllerDetectorOutput, FirstOutputTimeZeroDisablesOutput) {
  FakeRun fake(600, 0, 300);
  fake.run.Continue();
  fake.run.RunOneStep();
  // kNoDetectorOutput marks that no detector output time is pending.
  EXPECT_EQ(kNoDetectorOutput, fake.run.State().NextDetectorOutput);
}

TEST(RunControllerDetectorOutput, SamplesCopyTheKernelPeriodOfEachDetector) {
  FakeRun fake(240);
  fake.simulation->onStep = [](int step, FakeSimulation& sim) {
    // Step 10 lands in period 0 and step 130 in period 1, as the records read back show; 4
    // vehicles at 30 s each add up to a travel time sum of 120 s.
    if (step == 10) sim.detectors[1].Pass(0, 2, 0, 4, 90.0f, 30.0f);
    if (step == 130) {
      sim.detectors[1].Pass(1, 0, 1, 3, 60.0f);
      // The left value set on the fake's detector data reaches the second period's record as
      // LaneChanges.
      sim.detectors[1].At(1).left = 2;
    }
  };
  fake.RunToEnd();
  const DetectorSampleStore& store = fake.run.Samples();
  ASSERT_EQ(2, store.PeriodCount());
  // The store has a record for each of the 4 detectors, though the fake feeds only detector 1.
  ASSERT_EQ(4, store.NumDetectors());
  const DetectorSample& first = *store.Record(0, 1);
  EXPECT_EQ(4, first.Count[2]);
  EXPECT_FLOAT_EQ(90.0f, first.Speed[2]);
  EXPECT_FLOAT_EQ(120.0f, first.TravelTimeSum[2]);
  EXPECT_EQ(4, first.TravelTimeCount[2]);
  EXPECT_FLOAT_EQ(-1.0f, first.Speed[0]);
  const DetectorSample& second = *store.Record(1, 1);
  EXPECT_EQ(3, second.Count[0]);
  EXPECT_EQ(2, second.LaneChanges);
  EXPECT_EQ(0, second.TravelTimeCount[0]);
  EXPECT_FLOAT_EQ(0.0f, second.TravelTimeSum[0]);
  // Detectors the simulation does not know keep zero records.
  EXPECT_EQ(0, store.Record(1, 3)->Count[0]);
  EXPECT_FLOAT_EQ(0.0f, store.Record(1, 3)->Speed[0]);
}

TEST(RunControllerEdits, AnEditBetweenStepsStartsTheRunAnew) {
  FakeRun fake;
  fake.run.Continue();
  for (int i = 0; i < 5; ++i) fake.run.RunOneStep();
  EXPECT_EQ(5, fake.run.State().StepCount);
  EXPECT_EQ(1, fake.simulation->setups);
  // Any configuration change moves its ChangeStamp. The next step sees that stamp differ from the
  // run's, sets the simulation up again with the new seed and counts itself as step 1.
  fake.config->SetSeed(fake.config->Seed() + 2);
  fake.run.RunOneStep();
  EXPECT_EQ(2, fake.simulation->setups);
  EXPECT_EQ(1, fake.run.State().StepCount);
  EXPECT_EQ(fake.config->Seed(), fake.simulation->seed);
  EXPECT_EQ(fake.config->ChangeStamp(), fake.run.State().RunChangeStamp);
}

TEST(RunControllerEdits, StepAfterStopContinuesTheSameRun) {
  FakeRun fake;
  // Each Step runs a single step and leaves the run stopped; repeated Steps continue the same
  // set-up.
  fake.run.Step();
  fake.run.Step();
  fake.run.Step();
  EXPECT_EQ(3, fake.run.State().StepCount);
  EXPECT_EQ(1, fake.simulation->setups);
  EXPECT_FALSE(fake.run.State().Running);
}

TEST(RunControllerEnd, CompleteRunIgnoresFurtherStepsUntilReset) {
  FakeRun fake(10);
  fake.RunToEnd();
  EXPECT_EQ(10, fake.run.State().StepCount);
  fake.run.Step();
  EXPECT_EQ(10, fake.run.State().StepCount);
  EXPECT_EQ(10, fake.simulation->steps);
  // Once the run is complete, Step does nothing until Reset, after which the next Step sets up a
  // new run.
  fake.run.Reset();
  fake.run.Step();
  EXPECT_EQ(1, fake.run.State().StepCount);
  EXPECT_EQ(2, fake.simulation->setups);
}

TEST(RunControllerErrors, RefusedSetUpsReportAndStop) {
  {
    FakeRun fake;
    // A lane change area check that returns false refuses the run before the simulation is ever
    // set up.
    fake.run.SetLaneChangeAreaCheck([](const KDConfig&) { return false; });
    ReportCapture capture;
    fake.run.Step();
    EXPECT_EQ(
        "Lane change areas do not match road configuration; please re-generate the lane "
        "change areas",
        capture.OnlyText());
    EXPECT_EQ(0, fake.simulation->setups);
    EXPECT_EQ(0, fake.run.State().StepCount);
  }
  {
    // What the kernel's set-up could not build is refused with its reason, never a stop.
    FakeRun fake;
    // Lane index 12 lies outside the road; the message counts from one, so it shows the area as
    // area 1 and the lane as lane 13.
    fake.config->AddLaneChangeArea(0, 12, 100, 50, 0, false);
    ReportCapture capture;
    fake.run.Step();
    EXPECT_EQ("Lane change area 1 of destination " + fake.config->SinkName(0) +
                  " (lane 13, end 100 m) lies in no lane of the road; please re-generate the "
                  "lane change areas",
              capture.OnlyText());
    EXPECT_EQ("Error", capture.Reports()[0].caption);
    EXPECT_FALSE(capture.Reports()[0].stop);
    EXPECT_EQ(0, fake.simulation->setups);
    EXPECT_FALSE(fake.run.State().Running);
  }
  {
    FakeRun fake;
    fake.simulation->setupResult = false;
    ReportCapture capture;
    fake.run.Step();
    EXPECT_TRUE(capture.Empty());  // the kernel reports its own set-up errors
    EXPECT_EQ(0, fake.run.State().StepCount);
  }
}

TEST(RunControllerErrors, KernelFailureStopsAnInteractiveRun) {
  FakeRun fake;
  // A failure at step 4 leaves 3 completed steps and stops the run with a kernel error report.
  fake.simulation->failAtStep = 4;
  ReportCapture capture;
  fake.RunToEnd();
  EXPECT_EQ("Error in KAVRO kernel - do not simulate any further!", capture.OnlyText());
  EXPECT_EQ("Error", capture.Reports()[0].caption);
  EXPECT_EQ(3, fake.run.State().StepCount);
  EXPECT_FALSE(fake.run.State().Running);
}

TEST(RunControllerLoop, PacingWaitsForTheWallClock) {
  // A delay of 3 step durations at one step per second: each step waits 3 s of the fake
  // clock, which advances 0.5 s per round of event processing.
  struct Clock : RunObserver {
    double now = 0;
    int events = 0;
    std::vector<double> stepTimes;
    void ProcessEvents() override {
      ++events;
      now += 0.5;
    }
    double WallClock() override { return now; }
    // Records the clock time at which each new step count first appears, one entry per step.
    void StepCountChanged(int n) override {
      if (n > static_cast<int>(stepTimes.size())) stepTimes.push_back(now);
    }
  } clock;
  FakeRun fake(3);
  fake.run.SetObserver(&clock);
  fake.run.SetSpeedDelay(3);
  fake.run.Run();
  ASSERT_EQ(3u, clock.stepTimes.size());
  // A delay of 3 at one step per second means waiting at least 3 s between steps; the fake clock's
  // 0.5 s grain keeps the gap below 4 s.
  EXPECT_GE(clock.stepTimes[1] - clock.stepTimes[0], 3.0);
  EXPECT_LT(clock.stepTimes[1] - clock.stepTimes[0], 4.0);
}

namespace {

// Collects every stop time the controller shows, in order.
struct TerminateTimes : RunObserver {
  std::vector<int> shown;
  void ShowTerminateTime(int seconds) override { shown.push_back(seconds); }
};

}  // namespace

TEST(RunControllerStepCount, BackToZeroShowsTheStopTimeAndPutsTheLightsToIdle) {
  FakeRun fake(600);
  fake.config->AddTrafficLight("", 1200, 2, 1, 10, 2, 1, 0);
  fake.config->AddLaneDetector("ramp", 1150, 20, 2, 1);
  FurnitureStates& states = fake.run.Furniture();
  states.LaneDetectorState(0, FurnitureStates::LANEDETECTOR_OCCUPIED);
  TerminateTimes observer;
  fake.run.SetObserver(&observer);
  states.TrafficLightState(0, FurnitureStates::TRAFFICLIGHT_GREEN);
  // Setting a non-zero step count shows no stop time and leaves the light as it was set.
  fake.run.SetStepCount(5);
  EXPECT_TRUE(observer.shown.empty());
  EXPECT_EQ(states.Light(0), FurnitureStates::TRAFFICLIGHT_GREEN);
  fake.config->SetMaxTime(900);
  const int stamp = fake.config->ChangeStamp();
  // Back at step zero, the controller shows the current maximum time of 900 s, puts the light to
  // idle and frees the lane detector.
  fake.run.Reset();
  EXPECT_EQ(observer.shown, std::vector<int>{900});
  EXPECT_EQ(states.Light(0), FurnitureStates::TRAFFICLIGHT_IDLE);
  EXPECT_EQ(states.LaneDetector(0), FurnitureStates::LANEDETECTOR_FREE);
  // The lights' states are no change of the configuration.
  EXPECT_EQ(fake.config->ChangeStamp(), stamp);
  // fake outlives observer, so the controller is detached before the local observer is destroyed.
  fake.run.SetObserver(nullptr);
}
