// kavro-batch --capacity and --capacity-report on the on-ramp example with short runs: the
// observations do not depend on --jobs, parts join into the whole batch's estimate, and bad
// files are named with their line.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/ConfigRW.h"
#include "config/KDConfig.h"
#include "shell/GoldenFile.h"
#include "shell/RunTestSupport.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

struct ExeResult {
  int status;
  std::string out;
  std::string err;
};

fs::path ScratchRoot() { return TestFolderPath("capacity-exe"); }

ExeResult RunKavroBatch(const std::vector<std::string>& arguments) {
  std::string command = std::string("'") + KAVRO_BATCH_EXE + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  const fs::path out = ScratchRoot() / "stdout.txt";
  const fs::path err = ScratchRoot() / "stderr.txt";
  command += " >'" + out.string() + "' 2>'" + err.string() + "'";
  int raw = std::system(command.c_str());
  ExeResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out.string()),
                   ReadWholeFile(err.string())};
  fs::remove(out);
  fs::remove(err);
  return result;
}

// The on-ramp example with a stop time of 900 s as ramp.kav in a folder of its own.
fs::path ExampleFolder(const std::string& name) {
  fs::path folder = ScratchRoot() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::unique_ptr<KDConfig> config = LoadOnRampExample();
  config->SetMaxTime(900);
  EXPECT_TRUE(WriteKavroConfig(*config, (folder / "ramp.kav").string()));
  return folder;
}

// What kavro-batch prints after "Capacity observations: FILE".
std::string SummaryPart(const std::string& out) {
  size_t at = out.find("Capacity observations: ");
  if (at == std::string::npos) return "";
  return out.substr(out.find('\n', at) + 1);
}

// A drop speed of 80 km/h makes breakdowns within the short runs; others stay censored.
const char kBatch[] = "batch=6,0,1,80";

// Both runs use the same configuration and batch and differ only in --jobs, so the observations
// file and the printed summary must come out the same.
TEST(CapacityExecutable, ObservationsDoNotDependOnJobs) {
  std::string observations[2];
  std::string out[2];
  const char* jobs[2] = {"1", "2"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(jobs[i]);
    fs::path folder = ExampleFolder(std::string("jobs-") + jobs[i]);
    const std::string obs = (folder / "obs.tsv").string();
    ExeResult result = RunKavroBatch(
        {(folder / "ramp.kav").string(), kBatch, "--jobs", jobs[i], "--capacity", obs});
    ASSERT_EQ(result.status, 0) << result.err;
    observations[i] = ReadWholeFile(obs);
    out[i] = SummaryPart(result.out);
  }
  // The configuration files differ in their date line only; the observations must not differ.
  auto afterFirstLine = [](const std::string& text) { return text.substr(text.find('\n')); };
  EXPECT_EQ(afterFirstLine(observations[0]), afterFirstLine(observations[1]));
  EXPECT_EQ(out[0], out[1]);
  EXPECT_EQ(observations[0].find("# kavro-batch capacity observations: runs 1-6 of 6, "), 0u);
  EXPECT_NE(observations[0].find("\nrun\tseed\ttime\tflow\tbreakdown\n1\t12345\t"),
            std::string::npos)
      << observations[0];
  // The summary starts with the run count: the six runs of kBatch.
  EXPECT_EQ(out[0].find("runs\t6\nbreakdowns\t"), 0u) << out[0];
  EXPECT_NE(out[0].find("\n\nflow\tat_risk\tbreakdowns\tdistribution\n"), std::string::npos);
  EXPECT_NE(out[0].find("\nrun_median_capacity\t"), std::string::npos);
  fs::remove_all(ScratchRoot());
}

// The whole batch is run first. Its two halves are then written by --runs in reverse order, into
// files whose names carry the run range. Joining those parts with --capacity-report must print
// exactly what the whole batch printed after its file line. The parts are passed to the report out
// of order, so joining must not depend on the order of the files.
TEST(CapacityExecutable, PartsJoinIntoTheWholeBatchEstimate) {
  fs::path folder = ExampleFolder("parts");
  const std::string config = (folder / "ramp.kav").string();
  const std::string obs = (folder / "obs.tsv").string();
  ExeResult whole = RunKavroBatch({config, kBatch, "--capacity", obs});
  ASSERT_EQ(whole.status, 0) << whole.err;
  ExeResult second = RunKavroBatch({config, kBatch, "--runs", "4-6", "--capacity", obs});
  ASSERT_EQ(second.status, 0) << second.err;
  ExeResult first = RunKavroBatch({config, kBatch, "--runs", "1-3", "--capacity", obs});
  ASSERT_EQ(first.status, 0) << first.err;
  ExeResult report = RunKavroBatch({"--capacity-report", (folder / "obs.runs4-6.tsv").string(),
                                    (folder / "obs.runs1-3.tsv").string()});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.out, SummaryPart(whole.out));
  // A report on the whole batch's own observations file gives the same summary as the batch run.
  ExeResult again = RunKavroBatch({"--capacity-report", obs});
  EXPECT_EQ(again.out, SummaryPart(whole.out));

  // One part twice overlaps; a batch results file is no observations file.
  ExeResult twice = RunKavroBatch({"--capacity-report", (folder / "obs.runs1-3.tsv").string(),
                                   (folder / "obs.runs1-3.tsv").string()});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.out, "");
  EXPECT_NE(twice.err.find("obs.runs1-3.tsv:1: runs 1-3 overlap"), std::string::npos) << twice.err;
  // The whole batch run wrote ramp.kbr next to ramp.kav. Its first line already fails the header
  // check.
  ExeResult foreign = RunKavroBatch({"--capacity-report", (folder / "ramp.kbr").string()});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_NE(foreign.err.find("ramp.kbr:1: not a capacity observations file"), std::string::npos)
      << foreign.err;
  fs::remove_all(ScratchRoot());
}

// The file is cut just before its "# end" line.
TEST(CapacityExecutable, TruncatedFileIsRefusedWithItsLine) {
  fs::path folder = ExampleFolder("truncated");
  const std::string obs = (folder / "obs.tsv").string();
  ExeResult whole = RunKavroBatch({(folder / "ramp.kav").string(), kBatch, "--capacity", obs});
  ASSERT_EQ(whole.status, 0) << whole.err;
  std::string text = ReadWholeFile(obs);
  text.resize(text.rfind("# end"));
  std::ofstream(obs, std::ios::binary) << text;
  // The kept text ends with a newline, so its newline count is the number of its last line. The
  // error is expected to name that line, for example 9 when eight data lines follow the header.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  ExeResult report = RunKavroBatch({"--capacity-report", obs});
  EXPECT_EQ(report.status, 1);
  EXPECT_EQ(report.err, "Error: " + obs + ":" + std::to_string(lines) +
                            ": the file ends without its end line (truncated?)\n");
  // A file that does not exist is also refused with status 1.
  ExeResult missing = RunKavroBatch({"--capacity-report", (folder / "none.tsv").string()});
  EXPECT_EQ(missing.status, 1);
  fs::remove_all(ScratchRoot());
}

TEST(CapacityExecutable, GuardsOfABatch) {
  fs::path folder = ExampleFolder("guards");
  const std::string config = (folder / "ramp.kav").string();
  const std::string obs = (folder / "obs.tsv").string();
  // Without a report detector nothing would be measured: refused, nothing written.
  ExeResult none = RunKavroBatch({config, "batch=3,1,0,80", "--capacity", obs});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("\"--capacity " + obs + "\": the batch reports no flow"),
            std::string::npos)
      << none.err;
  // The refusal comes before anything is written, so no observations file is left behind.
  EXPECT_FALSE(fs::exists(obs));
  // Stop at any detector, report at detector 1, six runs.
  ExeResult any = RunKavroBatch({config, kBatch, "--capacity", obs});
  ASSERT_EQ(any.status, 0) << any.err;
  EXPECT_NE(any.err.find("Warning: the breakdown is looked for at any detector but the flows "
                         "are measured at detector 1"),
            std::string::npos)
      << any.err;
  // Six runs cannot give ten breakdowns, so this warning appears too. Warnings still leave the
  // exit status at 0.
  EXPECT_NE(any.err.find("breakdowns: fewer than 10 give no estimate to trust"), std::string::npos);
  // Without detector output no run can break down.
  std::unique_ptr<KDConfig> silent = LoadOnRampExample();
  // The configuration is rewritten with shorter runs and detector times of 0. The batch then warns
  // but still succeeds.
  silent->SetMaxTime(300);
  silent->SetDetectorTimes(0, 0);
  ASSERT_TRUE(WriteKavroConfig(*silent, config));
  ExeResult off = RunKavroBatch({config, "batch=2,1,1,80", "--capacity", obs});
  EXPECT_EQ(off.status, 0) << off.err;
  EXPECT_NE(off.err.find("Warning: detector output is off"), std::string::npos) << off.err;
  fs::remove_all(ScratchRoot());
}

TEST(CapacityExecutable, ReportWarnsRefusesAndPlots) {
  // The report reads only the observations file, so the folder needs no configuration.
  fs::path folder = ScratchRoot() / "report";
  fs::create_directories(folder);
  const std::string obs = (folder / "obs.tsv").string();
  // One breakdown at 3300 among runs that carried up to 3900: the median is extrapolated.
  std::string text =
      "# kavro-batch capacity observations: runs 1-3 of 3, configuration 0f1e2d3c4b5a6978, "
      "batch=3,2,2,40,1,12\nrun\tseed\ttime\tflow\tbreakdown\n"
      "1\t101\t300\t3000\t0\n1\t101\t600\t3300\t1\n"
      "# run 2: origin \"ramp\" held vehicles back for longer than one detector period\n"
      "2\t103\t300\t3600\t0\n2\t103\t600\t3900\t0\n3\t105\t300\t3800\t0\n"
      "# end: 5 observations\n";
  std::ofstream(obs, std::ios::binary) << text;
  const std::string svg = (folder / "capacity.svg").string();
  ExeResult report = RunKavroBatch({"--capacity-report", obs, "--plot", svg});
  ASSERT_EQ(report.status, 0) << report.err;
  for (const char* warning :
       {"Warning: 1 breakdowns: fewer than 10", "extrapolated beyond the data",
        "Warning: origin \"ramp\" held vehicles back for longer than one detector period in 1 "
        "runs"}) {
    EXPECT_NE(report.err.find(warning), std::string::npos) << warning << "\n" << report.err;
  }
  const std::string picture = ReadWholeFile(svg);
  // rfind with position 0 checks that the picture starts with the SVG element.
  EXPECT_EQ(picture.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  // The warnings are also drawn into the picture, with their quotes written as XML entities.
  for (const char* part : {"per run: self-consistent estimate", "Capacity [veh/h]",
                           "Warning: origin &quot;ramp&quot;", "</svg>\n"})
    EXPECT_NE(picture.find(part), std::string::npos) << part;

  struct Refusal {
    std::vector<std::string> arguments;
    const char* message;
  };
  // These cases are refused: a warm-up of 900 s longer than the 600 s runs, a plot name not ending
  // in .svg, --jobs given with a report, a warm-up that is not a number, and --plot without any
  // observations file.
  const Refusal refusals[] = {
      {{"--capacity-report", obs, "--capacity-warmup", "900"},
       "\"--capacity-warmup 900\": the warm-up is longer than the runs: their last period ends "
       "at 600 s"},
      {{"--capacity-report", obs, "--plot", (folder / "capacity.gif").string()},
       "it needs a file name ending in .svg"},
      {{"--capacity-report", obs, "--jobs", "2"}, "\"--jobs\": --capacity-report takes"},
      {{"--capacity-report", obs, "--capacity-warmup", "x"}, "\"--capacity-warmup x\""},
      {{"--capacity-report", "--plot", svg}, "needs at least one observations file"},
  };
  // With the plot from the successful report removed, each refusal can be checked to write no
  // picture.
  fs::remove(svg);
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.message);
    ExeResult result = RunKavroBatch(refusal.arguments);
    // Only a nonzero status is required here, not a particular code.
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(refusal.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(svg));
  }
  fs::remove_all(ScratchRoot());
}

}  // namespace
