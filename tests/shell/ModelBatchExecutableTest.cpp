// The real kavro-batch on a .dov file: the external model runs through the same batch, with
// the same options and result files as a .kav file, and runs on two threads give what runs on
// one give.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/BatchExecutable.h"
#include "shell/GoldenFile.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(ModelBatchExecutable, JobsGiveTheSameResultsAsOneThread) {
  const fs::path folder = FreshTestFolder("model-batch-exe");
  fs::copy_file(KAVRO_SOURCE_DIR "/examples/two-lane-icc.dov", folder / "icc.dov");
  std::string rows[2], results[2][2];
  for (int jobs = 1; jobs <= 2; ++jobs) {
    SCOPED_TRACE(jobs);
    const std::string prefix = "j" + std::to_string(jobs);
    ExeResult result =
        RunKavroBatch({(folder / "icc.dov").string(), "batch=2,0,1,40",
                       "simulationresults=" + prefix + "r%d.ksr", "--jobs", std::to_string(jobs)},
                      folder);
    ASSERT_EQ(result.status, 0) << result.err;
    rows[jobs - 1] = result.out.substr(0, result.out.find("Batch results:"));
    for (int run = 1; run <= 2; ++run) {
      const fs::path file = folder / (prefix + "r" + std::to_string(run) + ".ksr");
      ASSERT_TRUE(fs::exists(file)) << file;
      results[jobs - 1][run - 1] = ReadWholeFile(file.string());
    }
    EXPECT_TRUE(fs::exists(folder / "icc.kbr"));
  }
  // Each run has its own seed, so the runs differ; the threads change nothing.
  EXPECT_EQ(rows[0], rows[1]);
  EXPECT_NE(rows[0].find("1\t1\t"), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("2\t3\t"), std::string::npos) << rows[0];
  EXPECT_NE(results[0][0], results[0][1]);
  for (int run = 0; run < 2; ++run) EXPECT_EQ(results[0][run], results[1][run]) << run;
}

}  // namespace
