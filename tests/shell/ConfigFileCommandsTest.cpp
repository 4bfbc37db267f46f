/*
 * Drives the batch program's config-file commands, --check and --write-config, mostly in-process
 * through RunBatchProgram and once through the real executable, and compares exit status and exact
 * messages. Batch wraps one call and returns the status with both captured streams, and Folder
 * gives each test its own fresh directory. Status 0 means the file passed, possibly with warnings
 * on the error stream; 1 means a problem in the file or in reading or writing it; 2 means a
 * malformed command line. Several tests load or edit a configuration, write it to disk and run the
 * command on the result.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/ConfigRW.h"
#include "config/ConfigTestFiles.h"
#include "config/KDConfig.h"
#include "shell/BatchProgram.h"
#include "shell/ConfigFileCommands.h"
#include "support/FileText.h"
#include "support/TestFolder.h"

namespace {

// The "cmd-" prefix keeps this file's folders apart from those of other tests; the path comes back
// as a string so file names can be appended with +.
std::string Folder(const std::string& name) { return FreshTestFolder("cmd-" + name).string(); }

struct BatchRun {
  int status;
  std::string out;
  std::string err;
};

// Parameters are what would follow the program name on a command line; both streams are captured
// whole so the tests can compare them exactly.
BatchRun Batch(const std::vector<std::string>& parameters) {
  std::ostringstream out, err;
  int status = RunBatchProgram(parameters, out, err);
  return {status, out.str(), err.str()};
}

// KAVRO_SOURCE_DIR is a compile-time string, and the trailing slash lets tests append an example's
// file name directly.
const std::string kExamples = std::string(KAVRO_SOURCE_DIR) + "/examples/";

}  // namespace

TEST(ConfigFileCheck, AGoodFileHasNoProblems) {
  BatchRun run = Batch({kExamples + "weaving.kav", "--check"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, kExamples + "weaving.kav: no problems found\n");
}

TEST(ConfigFileCheck, ABatchThatCouldNotStartIsAWarning) {
  std::unique_ptr<KDConfig> config;
  ASSERT_TRUE(LoadConfig(kExamples + "weaving.kav", config).ok);
  while (config->DetectorCount() > 0) config->DeleteDetector(0);
  // With every detector deleted the file still loads and writes, so --check puts a warning on the
  // error stream yet still reports no problems and exits 0.
  std::string path = Folder("check-batch") + "/nodetector.kav";
  ASSERT_TRUE(WriteKavroConfig(*config, path));
  BatchRun run = Batch({path, "--check"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "Warning: At least one detector must be created for batch operation.\n");
  EXPECT_EQ(run.out, path + ": no problems found\n");
}

TEST(ConfigFileCheck, DetectorsSwitchedOffAreAWarning) {
  std::unique_ptr<KDConfig> config;
  ASSERT_TRUE(LoadConfig(kExamples + "weaving.kav", config).ok);
  config->SetDetectorTimes(0, 300);  // "First detector output at 0"
  std::string path = Folder("check-off") + "/off.kav";
  ASSERT_TRUE(WriteKavroConfig(*config, path));
  BatchRun run = Batch({path, "--check"});
  // Switched-off detectors are only a warning, so the status stays 0 and the usual success line is
  // printed.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "Warning: First detector output at 0: the detectors are off, so a batch cannot "
            "detect a breakdown\n");
  EXPECT_EQ(run.out, path + ": no problems found\n");
}

TEST(ConfigFileCheck, LightsAndLaneDetectorsOnUnpavedLanesAreWarnings) {
  // Lane 4 is paved only upstream of 2000 m.
  std::string path = Folder("check-unpaved") + "/unpaved.kav";
  std::ofstream(path) << EditedConfigText(
      {{20,
        {"traffic light  0: | 3000 3 1 60 30 4 0", "traffic light  1: | 1500 3 1 60 30 4 0",
         "lane detector  0: ramp 2010 20 3 1"}}});
  // Only the start of the error stream is compared: rfind with position 0 returns 0 exactly when
  // run.err begins with the two expected warnings, so whatever follows them is not checked.
  BatchRun run = Batch({path, "--check"});
  // Kept and warned of; what else the test road lacks follows.
  EXPECT_EQ(
      run.err.rfind("Warning: " + path + "(20): Traffic light 1: Lane 4 is not paved at 3000 m\n" +
                        "Warning: " + path +
                        "(22): Lane detector 1: Lane 4 is not paved between 2000 and 5000 m\n",
                    0),
      0u)
      << run.err;
}

TEST(ConfigFileCheck, ReportsTheProblemWithItsLine) {
  std::string path = Folder("check") + "/bad.kav";
  std::ofstream(path) << EditedConfigText({{24, {"vehicle general param  0: 3.0 lane changes"}},
                                           {29, {"vehicle probabilities  1: 0.50 0.45"}}});
  BatchRun run = Batch({path, "--check"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Warning: " + path + "(24): Unknown parameter \"lane changes\" (ignored)\n" +
                         "Warning: " + path +
                         "(24): Unknown parameter \"lane changes\" (ignored)\n" + path +
                         "(line 29): Sum of probabilities less than 1.0\n" +
                         "vehicle probabilities  1: 0.50 0.45\n");
}

TEST(ConfigFileCheck, AMissingFileIsReported) {
  std::string path = Folder("missing") + "/none.kav";
  BatchRun run = Batch({path, "--check"});
  EXPECT_EQ(run.status, 1);
  // The message ends with the system's reason text for the failed open.
  EXPECT_EQ(run.err, "Cannot open file \"" + path + "\" for reading: No such file or directory\n");
}

TEST(ConfigFileWrite, WritesTheFileAgainInTheProgramsFormat) {
  std::string folder = Folder("write");
  // A hand-written file: comments left out, CR LF line ends.
  std::string text;
  // A file with no comments and CR LF line ends checks that the reader accepts such text and that
  // the writer emits its own format.
  for (const std::string& line : BaseConfigLines()) text += line + "\r\n";
  // Binary mode keeps the CR LF bytes exactly as built, with no newline translation.
  std::ofstream(folder + "/in.kav", std::ios::binary) << text;
  BatchRun run = Batch({folder + "/in.kav", "--write-config", folder + "/out.kav"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string written = ReadWholeFile(folder + "/out.kav");
  // The written file carries a section comment the input lacked, so the output comes from the
  // writer and is not a copy of the input.
  EXPECT_NE(written.find("\n#source locations and names"), std::string::npos);
  EXPECT_EQ(written.find('\r'), std::string::npos);
  // Writing the written file again changes nothing but the date line.
  BatchRun again = Batch({folder + "/out.kav", "--write-config", folder + "/again.kav"});
  ASSERT_EQ(again.status, 0) << again.err;
  std::string rewritten = ReadWholeFile(folder + "/again.kav");
  // Cutting everything up to the first newline drops the date line, so the two written files are
  // compared on all the rest.
  EXPECT_EQ(rewritten.substr(rewritten.find('\n')), written.substr(written.find('\n')));
}

TEST(ConfigFileWrite, ABadFileIsNotWritten) {
  std::string folder = Folder("nowrite");
  std::ofstream(folder + "/in.kav") << EditedConfigText({{38, {}}});
  BatchRun run = Batch({folder + "/in.kav", "--write-config", folder + "/out.kav"});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(std::filesystem::exists(folder + "/out.kav"));
  // A good example written into a folder that does not exist fails at the write itself, with the
  // system's reason and a closing period.
  run = Batch({kExamples + "lane-drop.kav", "--write-config", folder + "/no/out.kav"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Cannot write to file \"" + folder + "/no/out.kav\": No such file or directory.\n");
}

TEST(ConfigFileCommand, MalformedCommandsShowTheUsage) {
  // Status 2 is the usage result: --write-config needs an output name, and --check takes no
  // further parameter.
  EXPECT_EQ(Batch({"a.kav", "--write-config"}).status, 2);
  EXPECT_EQ(Batch({"a.kav", "--check", "extra"}).status, 2);
}

TEST(ConfigFileCommand, ExecutableExitsWithTheCheckResult) {
  std::string folder = Folder("exe");
  std::ofstream(folder + "/bad.kav") << EditedConfigText({{3, {"sections:  2000  -5"}}});
  // The shell redirects the executable's stderr into err.txt and discards stdout, so only the exit
  // code and the error text are checked.
  std::string command = std::string(KAVRO_BATCH_EXE) + " " + folder + "/bad.kav --check 2>" +
                        folder + "/err.txt >/dev/null";
  // std::system returns a wait status, so WIFEXITED and WEXITSTATUS are needed to get at the
  // program's exit code.
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(ReadWholeFile(folder + "/err.txt"),
            folder + "/bad.kav(line 3): Bad section position\nsections:  2000  -5\n");
  command =
      std::string(KAVRO_BATCH_EXE) + " " + kExamples + "motorway-3lane.kav --check >/dev/null";
  raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
}
