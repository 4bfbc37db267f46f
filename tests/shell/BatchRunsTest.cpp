/*
 * Drives BatchRunner over a fake simulation to check per-row seeds, the checks made before a batch
 * starts, the seed range, runs whose output files cannot be written, speed-drop aborts with the
 * report detector, kernel failures, stop and resume, and the batch results file. FakeBatch fixes
 * the configuration seed at 101, the drop speed at 40 km/h and the clock, so statuses and files
 * come out the same every time. TrafficAt chains hooks on the simulation step, and the tests use
 * it to place the traffic that triggers or reports a drop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/BatchRuns.h"
#include "shell/BatchRunsMerge.h"
#include "shell/GoldenFile.h"
#include "shell/RunTestSupport.h"
#include "shell/TextTable.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"

namespace {

// A batch over the on-ramp example with a fixed clock; detector output every 300 s.
struct FakeBatch : FakeRun {
  // The runner wraps the run of the FakeRun base, which is built first, so run exists here.
  BatchRunner batch{run};
  int tick = 0;

  explicit FakeBatch(int maxTime = 3600, int runs = 3) : FakeRun(maxTime, 300, 300) {
    config->SetSeed(101);
    // Each call to the clock advances tick, giving "10:00:00", "10:00:01" and so on, wrapping
    // after 59, so timestamps in saved results are repeatable.
    batch.SetClock([this] { return Format("10:00:%02d", tick++ % 60); });
    batch.Settings().NumberOfRuns = runs;
    // 40 km/h lies above the 30 km/h used in the abort tests, so that traffic counts as a drop.
    batch.Settings().DropSpeed = 40;
  }
  // Makes detector `d` see `n` vehicles per lane in lanes 0 to 2 at `speed` [km/h] in the
  // kernel period of the output at `outputTime` [s].
  void TrafficAt(int d, int outputTime, int n, float speed) {
    // The earlier hook is captured by value as old and called first, so several TrafficAt calls
    // add up instead of replacing one another.
    simulation->onStep = [this, d, outputTime, n, speed, old = simulation->onStep](
                             int step, FakeSimulation& sim) {
      if (old) old(step, sim);
      // The pass is recorded on the step just before the output, in period outputTime / 300 - 1;
      // for example, an output at 1800 s fills period 5.
      if (step == outputTime - 1)
        for (int lane = 0; lane < 3; ++lane)
          sim.detectors[d].Pass(outputTime / 300 - 1, lane, 0, n, speed);
    };
  }
};

}  // namespace

TEST(BatchRows, SeedsAreTwoApartFromTheConfigurationSeed) {
  FakeBatch fake;
  // Row i gets the configuration seed plus 2 * i: 101, 103, 105.
  fake.batch.SetNumberOfRuns(3, true);
  ASSERT_EQ(3u, fake.batch.Rows().size());
  EXPECT_EQ(101, fake.batch.Rows()[0].Seed);
  EXPECT_EQ(103, fake.batch.Rows()[1].Seed);
  EXPECT_EQ(105, fake.batch.Rows()[2].Seed);
}

TEST(BatchRows, TypingMoreRunsKeepsTheRowsThereAre) {
  FakeBatch fake;
  fake.batch.SetNumberOfRuns(2, true);
  fake.config->SetSeed(201);
  // With false, the existing rows keep their seeds (row 1 stays 103 from base 101), and only the
  // new rows use the current seed: row 2 is 201 + 2 * 2 = 205.
  fake.batch.SetNumberOfRuns(4, false);
  EXPECT_EQ(103, fake.batch.Rows()[1].Seed);
  EXPECT_EQ(205, fake.batch.Rows()[2].Seed);
  // With true, every row is recomputed from seed 201, so row 1 becomes 203.
  fake.batch.SetNumberOfRuns(4, true);
  EXPECT_EQ(203, fake.batch.Rows()[1].Seed);
}

TEST(BatchStart, EveryRunGetsItsSeedAndLabel) {
  FakeBatch fake(600);
  std::vector<std::int32_t> states;
  // The random state at step 1 of each run shows the seed that run was set up with.
  fake.simulation->onStep = [&](int step, FakeSimulation& sim) {
    if (step == 1) states.push_back(sim.randomState);
  };
  ASSERT_TRUE(fake.batch.Start());
  EXPECT_EQ((std::vector<std::int32_t>{101, 103, 105}), states);
  EXPECT_EQ("Batch run 3", fake.simulation->label);
  EXPECT_TRUE(fake.run.State().BatchFinished);
  // After the last of three runs, BatchRun stands one past it, at 4.
  EXPECT_EQ(4, fake.run.State().BatchRun);
  for (const BatchRow& row : fake.batch.Rows())
    EXPECT_EQ("Maximum simulation time reached", row.Status);
}

TEST(BatchStart, ThePatchedTableWordsTheRunLabel) {
  FakeBatch fake(600);
  TextTable texts;
  // The patched text is used as a format for the run number in place of the default "Batch run
  // %d".
  texts.SetText("LabelBatchRunPrefix", "Stapellauf %d");
  fake.run.SetTexts(&texts);
  ASSERT_TRUE(fake.batch.Start());
  EXPECT_EQ("Stapellauf 3", fake.simulation->label);
}

TEST(BatchStart, RefusesWithoutDetectorsOrWithABadLaneRange) {
  {
    FakeBatch fake;
    while (fake.config->DetectorCount() > 0) fake.config->DeleteDetector(0);
    ReportCapture capture;
    EXPECT_FALSE(fake.batch.Start());
    // Nobody can answer a question here: the reason alone.
    EXPECT_EQ("At least one detector must be created for batch operation.", capture.OnlyText());
    // The refusal comes before any simulation is set up.
    EXPECT_EQ(0, fake.simulation->setups);
  }
  {
    FakeBatch fake;
    // A range whose start lies above its end is rejected before starting.
    fake.batch.Settings().FromLane = 3;
    fake.batch.Settings().UpToLane = 2;
    ReportCapture capture;
    EXPECT_FALSE(fake.batch.Start());
    EXPECT_EQ("Bad lane range selected", capture.OnlyText());
  }
}

namespace {

// Answers the questions of a batch start and counts them.
struct AnsweringHost : DocumentHost {
  Answer answer = Answer::No;
  std::vector<Question> asked;
  // Records every question and returns the preset answer; the other overrides do nothing.
  Answer Ask(const Question& question) override {
    asked.push_back(question);
    return answer;
  }
  bool ChooseFile(const FileDialogRequest&, std::string&) override { return false; }
  void CommitPendingEntry() override {}
  void DocumentReplaced(bool) override {}
  void ShowCaption(const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void LastUsedFilesChanged() override {}
};

}  // namespace

TEST(BatchStart, WithoutDetectorsTheDesktopAsksWhetherToPlaceThem) {
  for (Answer answer : {Answer::Yes, Answer::No}) {
    FakeBatch fake;
    while (fake.config->DetectorCount() > 0) fake.config->DeleteDetector(0);
    AnsweringHost host;
    host.answer = answer;
    int detectorPagesShown = 0;
    // With a question host set, the missing detectors are asked about instead of reported, and
    // only a Yes calls the callback once.
    fake.batch.SetQuestionHost(&host, [&] { ++detectorPagesShown; });
    ReportCapture capture;
    EXPECT_FALSE(fake.batch.Start());
    EXPECT_TRUE(capture.Empty());
    ASSERT_EQ(1u, host.asked.size());
    EXPECT_EQ("Error", host.asked[0].Caption);
    EXPECT_EQ(
        "At least one detector must be created for batch operation.\r\n"
        "Do you want to place detectors now ?",
        host.asked[0].Text);
    EXPECT_EQ(QuestionButtons::YesNo, host.asked[0].Buttons);
    EXPECT_EQ(answer == Answer::Yes ? 1 : 0, detectorPagesShown);
    EXPECT_EQ(0, fake.simulation->setups);
  }
}

TEST(BatchSeeds, ABatchWhoseSeedsLeaveTheRangeDoesNotStart) {
  FakeBatch fake(600, 2);
  // Run 2 would get 2147483647 + 2, past the int32 maximum; the largest base for n runs is
  // 2147483647 - 2 * (n - 1), here 2147483645.
  fake.config->SetSeed(2147483647);
  ReportCapture capture;
  EXPECT_FALSE(fake.batch.Start());
  EXPECT_EQ(
      "The random seed 2147483647 is too large for a batch of 2 runs: the seed of run 2 would "
      "exceed 2147483647. The largest random seed for 2 runs is 2147483645.",
      capture.OnlyText());
  EXPECT_EQ(0, fake.simulation->setups);
}

TEST(BatchSeeds, TheLargestBaseSeedThatFitsStarts) {
  FakeBatch fake(600, 2);
  fake.config->SetSeed(2147483645);
  std::vector<std::int32_t> states;
  fake.simulation->onStep = [&](int step, FakeSimulation& sim) {
    if (step == 1) states.push_back(sim.randomState);
  };
  ASSERT_TRUE(fake.batch.Start());
  EXPECT_EQ((std::vector<std::int32_t>{2147483645, 2147483647}), states);
  EXPECT_EQ(2147483647, LargestBaseSeed(1));
  // For 10000 runs the base must leave room for 9999 steps of 2.
  EXPECT_EQ(2147483647 - 2 * 9999, LargestBaseSeed(10000));
}

// The grid of the batch page shows the rows of any number of runs typed, whatever the seed.
TEST(BatchSeeds, RowsBeyondTheRangeAreFilledWithoutOverflow) {
  FakeBatch fake;
  fake.config->SetSeed(2147483647);
  // The grid may hold rows whose seeds would overflow; only the start of a batch is refused, not
  // the filling of rows.
  fake.batch.SetNumberOfRuns(10000, true);
  EXPECT_EQ(2147483647, fake.batch.Rows()[0].Seed);
  EXPECT_EQ(10000u, fake.batch.Rows().size());
}

TEST(BatchOutputFailures, ARunWhoseFilesCannotBeWrittenSaysSoAndTheBatchGoesOn) {
  FakeBatch fake(600, 3);
  const std::string folder = FreshTestFolder("batch-lost-files").string();
  // A folder already standing at the name of run 2's results file makes that write fail.
  std::filesystem::create_directory(folder + "/r2.ksr");
  // %d in an output file name is replaced by the run number, giving r1.ksr, r2.ksr and r3.ksr.
  fake.outputs.SimulationResultsFile = folder + "/r%d.ksr";
  fake.outputs.LaneChangeTraceFile = folder + "/r%d.lct";
  std::filesystem::create_directory(folder + "/r3.lct");
  ReportCapture capture;
  ASSERT_TRUE(fake.batch.Start());
  EXPECT_TRUE(fake.run.State().BatchFinished);
  const std::vector<BatchRow>& rows = fake.batch.Rows();
  EXPECT_EQ("Maximum simulation time reached", rows[0].Status);
  EXPECT_FALSE(rows[0].FilesLost);
  EXPECT_EQ("Maximum simulation time reached, files not written: " + folder + "/r2.ksr",
            rows[1].Status);
  EXPECT_TRUE(rows[1].FilesLost);
  EXPECT_EQ("Maximum simulation time reached, files not written: " + folder + "/r3.lct",
            rows[2].Status);
  EXPECT_TRUE(rows[2].FilesLost);
  // One report for each lost file, and the other runs still write theirs, as r1.ksr and r3.ksr
  // show.
  ASSERT_EQ(2u, capture.Reports().size());
  EXPECT_EQ("Cannot write to file \"" + folder + "/r2.ksr\": it is a folder.",
            capture.Reports()[0].text);
  EXPECT_EQ("Cannot write to file \"" + folder + "/r3.lct\": it is a folder.",
            capture.Reports()[1].text);
  EXPECT_TRUE(std::filesystem::exists(folder + "/r1.ksr"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/r3.ksr"));
}

TEST(BatchAbort, SpeedDropEndsTheRunAtTheNextStep) {
  FakeBatch fake(3600, 1);
  // Detector index 1 sees 30 km/h at 1800 s; the status names it U[2], numbering detectors from
  // one.
  fake.TrafficAt(1, 1800, 10, 30.0f);
  fake.batch.Start();
  EXPECT_EQ("Time 1800: U[2]=30.0 km/h", fake.batch.Rows()[0].Status);
  // 1800 / 300 gives 6 periods; the run stops at that output instead of continuing to 3600 s.
  EXPECT_EQ(6, fake.run.State().PeriodCount);
  EXPECT_EQ(1800, fake.simulation->steps);  // no step is made after the output
}

TEST(BatchAbort, ReportDetectorAddsOnePeriodAndTheHighestFlow) {
  FakeBatch fake(3600, 1);
  fake.batch.Settings().ReportDetector = 1;
  // Flow per lane is 100 vehicles in 300 s, which is 1200 veh/h; over three lanes that is 3600
  // veh/h, matching the braces, which list 12 lanes.
  fake.TrafficAt(0, 900, 100, 90.0f);   // 3 lanes x 100 in 300 s: 3600 veh/h
  fake.TrafficAt(0, 2100, 100, 90.0f);  // as much later: the later period wins
  fake.TrafficAt(1, 1800, 10, 30.0f);
  fake.batch.Start();
  EXPECT_EQ(
      "Time 1800: U[2]=30.0 km/h, Time 2100: Q[1]=3600 veh/h "
      "{1200, 1200, 1200, 0, 0, 0, 0, 0, 0, 0, 0, 0}",
      fake.batch.Rows()[0].Status);
  // The report detector lets the run go one more period past the drop, to 2100 s, so 7 periods are
  // counted.
  EXPECT_EQ(7, fake.run.State().PeriodCount);
}

TEST(BatchAbort, WithoutFlowTheReportNamesTheFirstOutputTime) {
  FakeBatch fake(3600, 1);
  fake.batch.Settings().ReportDetector = 4;
  fake.TrafficAt(1, 600, 10, 30.0f);
  fake.batch.Start();
  // Without any flow at detector 4, the report takes the first output, 300 s, with 0 veh/h.
  EXPECT_EQ("Time 600: U[2]=30.0 km/h, Time 300: Q[4]=0 veh/h}", fake.batch.Rows()[0].Status);
}

TEST(BatchAbort, DropAtTheLastOutputEndsAtTheStopTime) {
  FakeBatch fake(900, 1);
  fake.batch.Settings().ReportDetector = 1;
  // The drop falls on the last output at 900 s, so no further period can be added for the report,
  // and the time limit is named instead.
  fake.TrafficAt(0, 900, 10, 30.0f);
  fake.batch.Start();
  EXPECT_EQ("Time 900: U[1]=30.0 km/h, maximum simulation time reached",
            fake.batch.Rows()[0].Status);
}

TEST(BatchAbort, OnlyTheChosenDetectorAndLanesCount) {
  struct Case {
    int stopDetector;
    int fromLane;
    int upToLane;
    int dropSpeed;
    bool aborts;
  } cases[] = {
      {0, 1, 12, 40, true},  {2, 1, 12, 40, true}, {1, 1, 12, 40, false},
      {0, 4, 12, 40, false}, {0, 1, 12, 0, false}, {0, 1, 12, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stopDetector << " " << c.fromLane << " " << c.dropSpeed);
    FakeBatch fake(1200, 1);
    fake.batch.Settings().StopDetector = c.stopDetector;
    fake.batch.Settings().FromLane = c.fromLane;
    fake.batch.Settings().UpToLane = c.upToLane;
    fake.batch.Settings().DropSpeed = c.dropSpeed;
    fake.TrafficAt(1, 600, 10, 30.0f);
    fake.batch.Start();
    // An abort stops at the 600 s output, after 2 periods; otherwise the run goes on to 1200 s.
    EXPECT_EQ(c.aborts, fake.run.State().PeriodCount == 2);
  }
}

TEST(BatchFailures, KernelErrorEndsOnlyThatRun) {
  FakeBatch fake(600, 2);
  // Every run fails at step 100; each run is still set up, and the batch is not marked finished.
  fake.simulation->failAtStep = 100;
  fake.batch.Start();
  EXPECT_EQ("Vehicle 3 left the road", fake.batch.Rows()[0].Status);
  EXPECT_EQ("Vehicle 3 left the road", fake.batch.Rows()[1].Status);
  EXPECT_FALSE(fake.run.State().BatchFinished);
  EXPECT_EQ(2, fake.simulation->setups);
}

TEST(BatchStopResume, ResumeContinuesTheInterruptedRun) {
  FakeBatch fake(600, 2);
  fake.simulation->onStep = [&](int step, FakeSimulation&) {
    // Only run 1 is stopped, at step 250.
    if (step == 250 && fake.run.State().BatchRun == 1) fake.batch.Stop();
  };
  fake.batch.Start();
  EXPECT_EQ("Aborted by user", fake.batch.Rows()[0].Status);
  EXPECT_EQ(250, fake.run.State().StepCount);
  ASSERT_TRUE(fake.batch.CanResume());
  fake.simulation->onStep = nullptr;
  ASSERT_TRUE(fake.batch.Resume());
  // Resume goes on from step 250 of run 1 without a new setup, so only run 2 adds one.
  EXPECT_EQ(2, fake.simulation->setups);  // run 1 went on, run 2 was set up
  EXPECT_EQ("Maximum simulation time reached", fake.batch.Rows()[0].Status);
  EXPECT_EQ("Maximum simulation time reached", fake.batch.Rows()[1].Status);
  EXPECT_TRUE(fake.run.State().BatchFinished);
}

TEST(BatchStopResume, AnEditMeanwhileForbidsResume) {
  FakeBatch fake(600, 2);
  fake.simulation->onStep = [&](int step, FakeSimulation&) {
    if (step == 10) fake.batch.Stop();
  };
  fake.batch.Start();
  // Changing the configuration after the stop makes resuming impossible.
  fake.config->SetSeed(333);
  EXPECT_FALSE(fake.batch.CanResume());
  EXPECT_FALSE(fake.batch.Resume());
}

TEST(BatchResultsFile, StatusWithFlowGetsItsOwnColumn) {
  struct Case {
    const char* status;
    const char* columns;
  } cases[] = {
      {"Maximum simulation time reached", "Maximum simulation time reached"},
      {"Time 1800: U[1]=35.2 km/h, Time 1500: Q[1]=4100 veh/h {2000, 2100}",
       "Time 1800: U[1]=35.2 km/h, Time 1500: Q[1]=\t 4100\t veh/h {2000, 2100}"},
      {"Time 600: U[2]=30.0 km/h, Time 300: Q[4]=0 veh/h}",
       "Time 600: U[2]=30.0 km/h, Time 300: Q[4]=\t 0\t veh/h}"},
      {"Q without equals", "Q without equals"},
      {"Q=12", "Q=\t 12\t "},
      // A "Q" and a "=" in the name of an unwritten file are no flow report.
      {"Maximum simulation time reached, files not written: /out/Q=1.ksr",
       "Maximum simulation time reached, files not written: /out/Q=1.ksr"},
      {"Time 900: U[1]=30.0 km/h, Time 600: Q[1]=4100 veh/h {4100}, files not written: Q=2",
       "Time 900: U[1]=30.0 km/h, Time 600: Q[1]=\t 4100\t veh/h {4100}, files not written: Q=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(c.columns, BatchStatusColumns(c.status));
  }
}

// A file name with a tab, a line end or a "Q" and a "=" in a run's status: the batch results
// keep one line of five columns per run, and its part merges.
TEST(BatchResultsFile, NamesOfUnwrittenFilesKeepTheColumns) {
  FakeBatch fake(600, 2);
  const std::string folder = FreshTestFolder("batch-odd-names").string();
  // The created folder's name contains a tab, a newline, a "Q" and a "="; run 2's results file
  // collides with it.
  std::filesystem::create_directory(folder + "/r2\tQ=\n.ksr");
  fake.outputs.SimulationResultsFile = folder + "/r%d\tQ=\n.ksr";
  ReportCapture capture;
  ASSERT_TRUE(fake.batch.Start());
  // The tab and newline in the lost file's name appear escaped as \t and \n in the status.
  EXPECT_EQ("Maximum simulation time reached, files not written: " + folder + "/r2\\tQ=\\n.ksr",
            fake.batch.Rows()[1].Status);
  fake.batch.SetRunRange(1, 2);
  BatchPart part{1, 2, 2, ConfigurationFingerprint("ramp"), "2,0,0,40,1,12"};
  ASSERT_TRUE(fake.batch.SaveResults(folder + "/part.kbr", BatchPartLine(part)));
  ASSERT_TRUE(MergeBatchResults(folder + "/all.kbr", {folder + "/part.kbr"}));
  const std::string results = ReadWholeFile(folder + "/all.kbr");
  // Three lines of four tabs each: every run, plus one more line, keeps five columns.
  EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), 3) << results;
  EXPECT_EQ(std::count(results.begin(), results.end(), '\t'), 12) << results;
}

TEST(BatchResultsFile, GoldenColumns) {
  FakeBatch fake(1200, 3);
  fake.batch.Settings().ReportDetector = 1;
  fake.TrafficAt(0, 300, 100, 90.0f);
  fake.TrafficAt(1, 600, 10, 30.0f);
  // Only run 1 gets the TrafficAt traffic, and run 3 is made to fail at step 51, so the golden
  // file holds an abort, a normal end and a failure.
  fake.simulation->onStep = [old = fake.simulation->onStep, &fake](int step, FakeSimulation& sim) {
    if (fake.run.State().BatchRun == 1) old(step, sim);
    if (fake.run.State().BatchRun == 3 && step == 50) sim.failAtStep = 51;
  };
  fake.batch.Start();
  std::string name = testing::TempDir() + "batch.kbr";
  ASSERT_TRUE(fake.batch.SaveResults(name));
  ExpectGolden("batch.kbr", ReadWholeFile(name));
  std::remove(name.c_str());
}

TEST(BatchResultsFile, UnwritableFileIsReported) {
  FakeBatch fake;
  ReportCapture capture;
  // A missing folder is reported with the system's error text.
  EXPECT_FALSE(fake.batch.SaveResults("/nonexistent-folder/x.kbr"));
  EXPECT_EQ(
      "Cannot open file \"/nonexistent-folder/x.kbr\" for writing, error code: No such "
      "file or directory.",
      capture.OnlyText());
}

TEST(BatchResultsFile, AFolderOrDeviceIsNotReplaced) {
  FakeBatch fake;
  const std::string folder = FreshTestFolder("batch-results-folder").string();
  std::filesystem::create_directory(folder + "/x.kbr");
  ReportCapture capture;
  EXPECT_FALSE(fake.batch.SaveResults(folder + "/x.kbr"));
  // An existing folder or a character device is refused, and both are left as they were.
  EXPECT_FALSE(fake.batch.SaveResults("/dev/full"));
  ASSERT_EQ(2u, capture.Reports().size());
  EXPECT_EQ("Cannot open file \"" + folder + "/x.kbr\" for writing, error code: it is a folder.",
            capture.Reports()[0].text);
  EXPECT_EQ("Cannot open file \"/dev/full\" for writing, error code: it is not a regular file.",
            capture.Reports()[1].text);
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/x.kbr"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(BatchResultsFile, ProposedNameReplacesTheExtension) {
  FakeBatch fake;
  struct Case {
    const char* current;
    const char* proposed;
  } cases[] = {{"/cases/ramp.kav", "/cases/ramp.kbr"}, {"/cases.v2/ramp", ""}, {"", ""}};
  for (const Case& c : cases) {
    fake.run.SetCurrentFileName(c.current);
    EXPECT_EQ(c.proposed, fake.batch.ProposedResultsName());
  }
}
