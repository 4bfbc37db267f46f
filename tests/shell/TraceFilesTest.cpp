/*
 * Exercises the kernel's trace outputs. KernelTraceFiles opens each named trace, appends when a
 * name repeats the previous one, and reports and switches off a trace it cannot open. FakeRun
 * drives a run that opens its traces at the first step and closes them at its end, writing a new
 * trace under its name only then. VehicleTrackList splits per-vehicle samples into tracks and
 * packs each sample into 32 bits. ReportCapture collects the reported text, and each test removes
 * the files it wrote.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/GoldenFile.h"
#include "shell/RunTestSupport.h"
#include "shell/TraceFiles.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"

// The %d in the pattern takes the run number, so runs 1, 1 and 2 resolve to trace1, trace1 and
// trace2. Only the repeated name appends, giving trace1 two lines.
TEST(KernelTraceFiles, SameNameAppendsNewNameCreates) {
  std::string folder = FreshTestFolder("trace-files").string() + "/";
  std::string config = folder + "case.kav";
  OutputFileSettings settings;
  settings.DetectionTraceFile = "trace%d.trc";
  KernelTraceFiles traces;
  for (int run : {1, 1, 2}) {
    traces.OpenSet(settings, config, run);
    ASSERT_TRUE(traces.IsOpen(KernelTraceFiles::Detection));
    std::fprintf(traces.Sinks().Detection, "run %d\n", run);
    traces.CloseAll();
  }
  EXPECT_EQ("run 1\nrun 1\n", ReadWholeFile(folder + "trace1.trc"));
  EXPECT_EQ("run 2\n", ReadWholeFile(folder + "trace2.trc"));
  // PreviousName keeps the full path of the last name opened, including the folder taken from the
  // configuration path.
  EXPECT_EQ(folder + "trace2.trc", traces.PreviousName(KernelTraceFiles::Detection));
  std::remove((folder + "trace1.trc").c_str());
  traces.OpenSet(settings, config, 1);  // a name other than the last one: created anew
  traces.CloseAll();
  EXPECT_EQ("", ReadWholeFile(folder + "trace1.trc"));
  std::remove((folder + "trace1.trc").c_str());
  std::remove((folder + "trace2.trc").c_str());
}

// The lane-change path's folder does not exist, so the report carries the system's error text and
// the setting is emptied. The trace-od path is still opened.
TEST(KernelTraceFiles, UnopenableTraceIsReportedAndSwitchedOff) {
  OutputFileSettings settings;
  settings.LaneChangeTraceFile = "/nonexistent-folder/lc.lct";
  settings.ODTravelTimeTraceFile = FreshTestFolder("trace-od").string() + "/od.odt";
  KernelTraceFiles traces;
  ReportCapture capture;
  traces.OpenSet(settings, "", 0);
  EXPECT_EQ("Cannot write to file \"/nonexistent-folder/lc.lct\": No such file or directory.",
            capture.OnlyText());
  EXPECT_EQ("", settings.LaneChangeTraceFile);
  EXPECT_TRUE(traces.IsOpen(KernelTraceFiles::ODTravelTime));
  EXPECT_FALSE(traces.IsOpen(KernelTraceFiles::LaneChange));
  traces.CloseAll();
  std::remove(settings.ODTravelTimeTraceFile.c_str());
}

// Each of the three fake steps writes "step n" to the detection sink. At the end the file is
// closed and the simulation's sink pointer is null.
TEST(KernelTraceFiles, RunOpensAtItsFirstStepAndClosesAtItsEnd) {
  FakeRun fake(3);
  fake.outputs.DetectionTraceFile = FreshTestFolder("trace-run").string() + "/run.trc";
  // Removing any leftover file makes the final content come from these two runs alone.
  std::remove(fake.outputs.DetectionTraceFile.c_str());
  fake.RunToEnd();
  EXPECT_FALSE(fake.run.TraceFiles().IsOpen(KernelTraceFiles::Detection));
  EXPECT_EQ(nullptr, fake.simulation->sinks.Detection);
  fake.run.Reset();
  // Reset keeps the same name, so the second run's three lines follow the first's.
  fake.RunToEnd();  // a second run continues the same file
  EXPECT_EQ("step 1\nstep 2\nstep 3\nstep 1\nstep 2\nstep 3\n",
            ReadWholeFile(fake.outputs.DetectionTraceFile));
  std::remove(fake.outputs.DetectionTraceFile.c_str());
}

// Six steps of 0.5 s with interval 2 write vehicle lines every second step, compared whole with
// the golden vehicles.txt.
TEST(VehicleTrace, GoldenLinesEveryIntervalSteps) {
  FakeRun fake(6);
  fake.config->SetTimeStep(0.5f);
  fake.outputs.VehicleTraceFile = FreshTestFolder("trace-vehicles").string() + "/vehicles.txt";
  fake.outputs.VehicleTraceInterval = 2;
  // Vehicle fields here are number, type, lane, position, an unnamed value, the distance flag, and
  // two texts; positions grow 12.5 m and 30 m per step.
  fake.simulation->onStep = [](int step, FakeSimulation& sim) {
    sim.vehicles = {
        {7, 1, 2, 100.0f + step * 12.5f, 25.0f, true, "Ramp", "Downstream"},
        {3, 0, 0, 1234.56f + step * 30.0f, 30.123f, false, "Main", "Taper end"},
    };
  };
  fake.RunToEnd();
  ExpectGolden("vehicles.txt", ReadWholeFile(fake.outputs.VehicleTraceFile));
  std::remove(fake.outputs.VehicleTraceFile.c_str());
}

// Vehicle 1 is present at all four steps: one track from step 1 with LastIndex 3. Its step-4
// position 40.05 comes back as 40.0, and its flag is true at even steps, so Samples[1] (step 2) is
// true and Samples[2] (step 3) is false.
TEST(VehicleTracks, SamplesFollowEachVehicleStepByStep) {
  FakeRun fake(4);
  fake.simulation->onStep = [](int step, FakeSimulation& sim) {
    sim.vehicles.clear();
    sim.vehicles.push_back({1, 0, 1, 10.0f * step + 0.05f, 10, step % 2 == 0, "", ""});
    if (step != 3) sim.vehicles.push_back({2, 4, 2, 500.0f, 0, false, "", ""});
  };
  fake.RunToEnd();
  const std::vector<VehicleTrack>& tracks = fake.run.Tracks().Tracks();
  ASSERT_EQ(3u, tracks.size());  // vehicle 2 was missing at step 3: a new track at step 4
  EXPECT_EQ(1, tracks[0].FirstStep);
  EXPECT_EQ(3, tracks[0].LastIndex);
  EXPECT_FLOAT_EQ(40.0f, SamplePosition(tracks[0].Samples[3]));
  EXPECT_TRUE(SampleKeepsDistance(tracks[0].Samples[1]));
  EXPECT_FALSE(SampleKeepsDistance(tracks[0].Samples[2]));
  EXPECT_EQ(1, SampleLane(tracks[0].Samples[0]));
  EXPECT_EQ(1, tracks[1].LastIndex);
  EXPECT_EQ(4, tracks[2].FirstStep);
  EXPECT_EQ(4, tracks[2].VehicleType);
}

// Each lane index also serves as the vehicle type, so numbers[VehicleType] must give the track's
// vehicle. That makes 6 vehicles over 700 steps, plus the extra track for -3.
TEST(VehicleTracks, EveryVehicleNumberContinuesItsOwnTrackAcrossRuns) {
  // Small numbers are found by table, negative and very large ones by key; a second run
  // starts every track anew.
  const int numbers[] = {0, 7, (1 << 24) - 1, 1 << 24, -3, 2147483647};
  VehicleTrackList list;
  for (int run = 0; run < 2; ++run) {
    // Clear forgets all tracks, so the second run again yields 7 tracks starting at step 1.
    list.Clear();
    for (int step = 1; step <= 700; ++step)
      for (int lane = 0; lane < 6; ++lane) {
        if (step == 300 && lane == 4) continue;  // vehicle -3 missing: a new track at 301
        ASSERT_TRUE(list.Add(step, numbers[lane], lane, 0.1f * step, false, lane));
      }
    const std::vector<VehicleTrack>& tracks = list.Tracks();
    ASSERT_EQ(7u, tracks.size());
    for (const VehicleTrack& track : tracks) {
      SCOPED_TRACE(track.Vehicle);
      EXPECT_EQ(numbers[track.VehicleType], track.Vehicle);
      const int last = track.FirstStep + track.LastIndex;
      EXPECT_EQ(static_cast<std::size_t>(track.LastIndex) + 1, track.Samples.size());
      // Vehicle -3's first track runs from 1 to 299; its second runs from 301 to 700.
      EXPECT_EQ(track.Vehicle == -3 && track.FirstStep == 1 ? 299 : 700, last);
      // Positions are 0.1 × step and survive packing within 0.1 m.
      EXPECT_NEAR(0.1f * last, SamplePosition(track.Samples.back()), 0.1f);
    }
  }
}

// Every field survives packing, from all zeros up to 838860.7 m with lane 11 and the flag set.
TEST(VehicleTracks, PackedSampleFields) {
  struct Case {
    float position;
    bool flag;
    int lane;
  } cases[] = {{0, false, 0}, {838860.7f, true, 11}, {1234.56f, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    std::uint32_t packed = PackSample(c.position, c.flag, c.lane);
    EXPECT_NEAR(c.position, SamplePosition(packed), 0.1f);
    EXPECT_EQ(c.flag, SampleKeepsDistance(packed));
    EXPECT_EQ(c.lane, SampleLane(packed));
  }
}

TEST(VehicleTracks, DesiredDistanceFlag) {
  // Leader front at 100 m, 5 m long; own front at 60 m; desired distance 5 + 1 x 20 = 25 m
  // needs the leader's rear at 85 m or more: it is at 95 m.
  EXPECT_TRUE(KeepsDesiredDistance(100, 5, 60, 20, 5, 1, 0));
  // At 71 m the desired rear is 71 + 25 = 96 m, beyond the leader's 95 m; at 70 m it is exactly 95
  // m.
  EXPECT_FALSE(KeepsDesiredDistance(100, 5, 71, 20, 5, 1, 0));
  EXPECT_TRUE(KeepsDesiredDistance(100, 5, 70, 20, 5, 1, 0));  // exactly: 0.1 m tolerance
}

// A folder standing where the vehicle trace goes is reported by name, kept intact, and returned
// once by the run's TakeUnwrittenFiles.
TEST(TraceFileFailures, AFolderInPlaceOfTheVehicleTraceIsReportedAndNamed) {
  std::string folder = FreshTestFolder("trace-vehicle-folder").string();
  std::filesystem::create_directory(folder + "/veh.txt");
  FakeRun fake(4);
  fake.outputs.VehicleTraceFile = folder + "/veh.txt";
  fake.outputs.VehicleTraceInterval = 2;
  ReportCapture capture;
  fake.RunToEnd();
  EXPECT_EQ("Cannot write to file \"" + folder + "/veh.txt\": it is a folder.", capture.OnlyText());
  EXPECT_EQ(std::vector<std::string>{folder + "/veh.txt"}, fake.run.TakeUnwrittenFiles());
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/veh.txt"));
}

// A character device is refused before any write. Taking the unwritten names empties the list, so
// the second take is empty.
TEST(TraceFileFailures, ADeviceIsNeverWrittenOrReplaced) {
  OutputFileSettings settings;
  settings.DetectionTraceFile = "/dev/full";
  KernelTraceFiles traces;
  ReportCapture capture;
  traces.OpenSet(settings, "", 0);
  EXPECT_EQ("Cannot write to file \"/dev/full\": it is not a regular file.", capture.OnlyText());
  EXPECT_FALSE(traces.IsOpen(KernelTraceFiles::Detection));
  EXPECT_EQ(std::vector<std::string>{"/dev/full"}, traces.TakeUnwrittenFiles());
  EXPECT_TRUE(traces.TakeUnwrittenFiles().empty());
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A process killed during a run leaves the file of an earlier run as it was: the new trace
// takes its name only when the run ends.
TEST(TraceFileFailures, AnOlderTraceStaysWholeUntilTheRunEnds) {
  std::string folder = FreshTestFolder("trace-older").string();
  for (const char* name : {"/run.trc", "/veh.txt"}) {
    FILE* old = std::fopen((folder + name).c_str(), "w");
    std::fputs("older run\n", old);
    std::fclose(old);
  }
  FakeRun fake(3);
  fake.outputs.DetectionTraceFile = folder + "/run.trc";
  fake.outputs.VehicleTraceFile = folder + "/veh.txt";
  // Mid-run, after two steps and a flush of the detection sink, both earlier files still hold only
  // "older run".
  fake.run.Continue();
  fake.run.RunOneStep();
  fake.run.RunOneStep();
  std::fflush(fake.simulation->sinks.Detection);
  EXPECT_EQ("older run\n", ReadWholeFile(folder + "/run.trc"));
  EXPECT_EQ("older run\n", ReadWholeFile(folder + "/veh.txt"));
  fake.RunToEnd();
  EXPECT_EQ("step 1\nstep 2\nstep 3\n", ReadWholeFile(folder + "/run.trc"));
  // After the end each name holds the new content; the vehicle trace has only its header.
  EXPECT_EQ("#time\tID\ttype\torigin\tdest.\tlane\tpos.\tspeed\n",
            ReadWholeFile(folder + "/veh.txt"));
  // No temporary file stays behind.
  EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator()));
}
