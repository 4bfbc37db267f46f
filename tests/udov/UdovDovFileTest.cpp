// The .dov format of the udov model: round trips, the shipped default file, refused lines with
// their line numbers, and damaged files that must never be half read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "UdovModel.h"
#include "support/TestFolder.h"
#include "support/XorShiftRandom.h"

namespace {

// Reads in binary mode so that line ends, including any "\r", reach the comparisons unchanged.
std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parses from memory under the fixed name "t.dov", which is why every expected error below begins
// with "t.dov(" and a line number.
bool Parse(const std::string& text, udov::ConfigData& config, std::string& error) {
  std::istringstream in(text);
  return udov::ParseDov(in, "t.dov", config, error);
}

// New.dov must be exactly what the serialiser writes for the configuration it holds, byte for
// byte, so a change to the writer's format or to the defaults has to be carried into that file as
// well.
TEST(UdovDovFile, DefaultFileIsWhatTheModelWritesForItsDefaults) {
  const std::string shipped = ReadAll(KAVRO_SOURCE_DIR "/udov/New.dov");
  udov::ConfigData config;
  std::string error;
  ASSERT_TRUE(Parse(shipped, config, error)) << error;
  EXPECT_EQ(udov::SerialiseDov(config), shipped);
}

TEST(UdovDovFile, ExamplesReadAndWriteBackUnchanged) {
  for (const char* name : {"two-lane-icc.dov", "injection.dov"}) {
    SCOPED_TRACE(name);
    const std::string text = ReadAll(std::string(KAVRO_SOURCE_DIR "/examples/") + name);
    udov::ConfigData config;
    std::string error;
    ASSERT_TRUE(Parse(text, config, error)) << error;
    EXPECT_EQ(udov::SerialiseDov(config), text);
  }
}

// The specific power was the spare "vehicle14" before: older files read with the same value
// and are saved under the new name.
TEST(UdovDovFile, OldKeyOfTheSpecificPowerStillReads) {
  // The old file is built by renaming the single line "specificpower 2 7" to "vehicle14 2 7"; the
  // ASSERT_NE stops the test if the example no longer holds that exact line.
  const std::string text = ReadAll(KAVRO_SOURCE_DIR "/examples/two-lane-icc.dov");
  std::string old = text;
  const std::string key = "specificpower 2 7\n";
  ASSERT_NE(old.find(key), std::string::npos);
  old.replace(old.find(key), key.size(), "vehicle14 2 7\n");
  udov::ConfigData config;
  std::string error;
  ASSERT_TRUE(Parse(old, config, error)) << error;
  // The file's index 2 lands in vehicle[1].
  EXPECT_EQ(config.vehicle[1][udov::kSpecificPower], 7.0f);
  // Writing back gives the unaltered example, so the old key is read but saved under the new name.
  EXPECT_EQ(udov::SerialiseDov(config), text);
}

TEST(UdovDovFile, SaveOpenSaveIsByteIdentical) {
  auto folder = FreshTestFolder("udov-roundtrip");
  udov::Model model;
  udov::ConfigData& c = model.Config();
  c.links = 3;
  c.link[1].lanes = 4;
  c.link[1].laneType[3] = 2;
  c.link[2].detectors = 2;
  c.link[2].detectorOffset[0] = 100;
  c.link[2].detectorOffset[1] = 250;
  c.flow = 1234.5f;
  // 0.2 has no exact float form; the check on the reopened model shows the written text keeps
  // enough digits to read back the same float.
  c.general[udov::kTimeStep] = 0.2f;  // not exact in binary
  // Blanks inside the name check that a text value keeps its spaces through writing and reading.
  c.injectionFile = "with blanks .inj";
  std::string error;
  const std::string first = (folder / "a.dov").string();
  const std::string second = (folder / "b.dov").string();
  ASSERT_TRUE(model.WriteFile(first, error)) << error;
  udov::Model reopened;
  ASSERT_TRUE(reopened.ReadFile(first, error)) << error;
  ASSERT_TRUE(reopened.WriteFile(second, error)) << error;
  // Comparing the two written files shows that saving after reopening changes nothing.
  EXPECT_EQ(ReadAll(first), ReadAll(second));
  EXPECT_EQ(reopened.Config().general[udov::kTimeStep], 0.2f);
  EXPECT_EQ(reopened.Config().injectionFile, "with blanks .inj");
}

// Each case pairs a text with its whole expected error; the last one shows "\r\n" line ends are
// read up to the value check.
TEST(UdovDovFile, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "t.dov(1): not a udov configuration file (first line must be \"UDOV 2\")"},
      {"KAV 1\n", "t.dov(1): not a udov configuration file (first line must be \"UDOV 2\")"},
      {"UDOV 3\n", "t.dov(1): format version 3 is not supported (this library reads 1 and 2)"},
      // Version 2 ends with its end line: a file cut short is refused.
      {"UDOV 2\nseed 1\n", "t.dov(3): the file ends before its end line \"end\": it was cut short"},
      {"UDOV 2\nend\nseed 1\n", "t.dov(3): text after the end line"},
      // The road's checks, in the program's words.
      {"UDOV 1\nlinks 20\n", "t.dov(2): bad number of links (20)"},
      {"UDOV 1\nlength 1 0\n", "t.dov(2): Link 1: bad length (0)"},
      {"UDOV 1\ndetectors 1 1\ndetectoroffset 1 1 1001\n", "t.dov(3): Link 1: bad detector 1"},
      {"UDOV 1\ndetectors 1 1\n", "t.dov(2): Link 1: bad detector 1"},
      {"UDOV 1\nlinks 2\ndetectors 1 2\ndetectoroffset 1 1 5\ndetectoroffset 1 2 5\n",
       "t.dov(5): Link 1: bad detector 2"},
      {"UDOV 1\nseed 1\nwhatever 3\n", "t.dov(3): unknown keyword \"whatever\""},
      {"# x\nUDOV 1\n\nflow abc\n", "t.dov(4): bad number \"abc\""},
      {"UDOV 1\nflow 10001\n", "t.dov(2): value out of range (0 .. 10000)"},
      {"UDOV 1\nflow nan\n", "t.dov(2): bad number \"nan\""},
      {"UDOV 1\nlength 3 100\n",
       "t.dov(2): index out of range (the count line must come before it)"},
      {"UDOV 1\nlinks 2\nlanes 2 7\n", "t.dov(3): value out of range (1 .. 6)"},
      {"UDOV 1\nlanes 1\n", "t.dov(2): \"lanes\" needs a value"},
      {"UDOV 1\nseed 1 2\n", "t.dov(2): unexpected \"2\" after the value"},
      {"UDOV 1\nseed -1\n", "t.dov(2): value out of range (0 .. 4.29497e+09)"},
      {"UDOV 1\nlinks 1.5\n", "t.dov(2): bad whole number \"1.5\""},
      {"UDOV 1\r\nlanetype 1 1 3\r\n", "t.dov(2): value out of range (1 .. 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    udov::ConfigData config;
    // A known flow before parsing lets the last check see that a refused text leaves the
    // configuration untouched.
    config.flow = 77;
    std::string error;
    EXPECT_FALSE(Parse(c.text, config, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(config.flow, 77.0f);  // nothing of a refused file is taken
  }
}

// Every cut of a whole file is refused, but for the cut of its last line end.
TEST(UdovDovFile, TruncatedFilesAreRefused) {
  const std::string text = ReadAll(KAVRO_SOURCE_DIR "/examples/two-lane-icc.dov");
  ASSERT_EQ(text.substr(text.size() - 4), "end\n");
  // n stops before size - 1: the prefix missing only the final "\n" still holds a whole "end" line
  // and is accepted, so the longest prefix tried ends in "en".
  for (size_t n = 0; n < text.size() - 1; n++) {
    udov::ConfigData config;
    std::string error;
    EXPECT_FALSE(Parse(text.substr(0, n), config, error)) << n;
  }
  udov::ConfigData config;
  std::string error, warning;
  std::istringstream old("UDOV 1\nseed 3\n");
  // A version 1 file has no end line, so it is accepted, and the optional last argument receives a
  // warning that names the file without a line number.
  EXPECT_TRUE(udov::ParseDov(old, "old.dov", config, error, &warning));
  EXPECT_EQ(warning,
            "old.dov: format version 1 has no end line, so a file cut short cannot be told from "
            "a whole one; it is saved in version 2");
}

TEST(UdovDovFile, RefusedFileLeavesTheModelUnchanged) {
  auto folder = FreshTestFolder("udov-refused");
  const std::string name = (folder / "bad.dov").string();
  std::ofstream(name) << "UDOV 1\nflow 100\nlinks 99\n";
  udov::Model model;
  model.Config().flow = 555;
  std::string error;
  EXPECT_FALSE(model.ReadFile(name, error));
  EXPECT_EQ(error, name + "(3): bad number of links (99)");
  EXPECT_EQ(model.Config().flow, 555.0f);
}

TEST(UdovDovFile, WriteRefusesToReplaceAFolderAndLeavesNoTemporaryFile) {
  auto folder = FreshTestFolder("udov-write");
  // A folder takes the target's name: WriteFile must refuse rather than replace it.
  std::filesystem::create_directory(folder / "x.dov");
  udov::Model model;
  std::string error;
  EXPECT_FALSE(model.WriteFile((folder / "x.dov").string(), error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos);
  // A target inside a folder that does not exist must fail too.
  EXPECT_FALSE(model.WriteFile((folder / "missing" / "y.dov").string(), error));
  int entries = 0;
  // Only entries that are not folders are counted, so the x.dov folder is left out; zero means
  // neither failed write left a temporary file behind.
  for (auto& entry : std::filesystem::directory_iterator(folder)) entries += !entry.is_directory();
  EXPECT_EQ(entries, 0);
}

// Thousands of damaged files: each is refused with "t.dov(N): " or read; a file that is read
// writes back text that reads to the same configuration.
TEST(UdovDovFile, DamagedFilesAreRefusedOrReadConsistently) {
  const std::string shipped = ReadAll(KAVRO_SOURCE_DIR "/udov/New.dov");
  std::vector<std::string> lines;
  std::istringstream in(shipped);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The tokens bring negative, zero, huge and overflowing numbers ("2147483648" is one above the
  // largest 32-bit int), a non-number, blanks, a comment sign, a lone carriage return, a byte
  // above 127, and whole keyword lines.
  static const char* const tokens[] = {"-1", "0",  "99999999999", "1e30",     "nan",
                                       " ",  "\t", "7",           "links 40", "lanes 1 0",
                                       "#",  "\r", "2147483648",  "\xe9"};
  // A non-numeric KAVRO_FUZZ_ROUNDS gives 0 rounds, and then the final EXPECT_GT fails.
  int rounds =
      std::getenv("KAVRO_FUZZ_ROUNDS") ? std::atoi(std::getenv("KAVRO_FUZZ_ROUNDS")) : 2000;
  // The fixed seed repeats the same damage on every run, so a round number shown by SCOPED_TRACE
  // reproduces.
  XorShiftRandom random(2026);
  int accepted = 0;
  for (int round = 0; round < rounds; round++) {
    std::vector<std::string> damaged = lines;
    // The bound is drawn anew at every loop check, so the number of damages per file varies from
    // round to round.
    for (int m = 0; m <= random.Below(3); m++) {
      int n = random.Below(static_cast<int>(damaged.size()));
      std::string& line = damaged[n];
      switch (random.Below(5)) {
        case 0:
          damaged.erase(damaged.begin() + n);
          break;
        case 1:
          // Swaps with a random line, which may be the same one.
          std::swap(line, damaged[random.Below(static_cast<int>(damaged.size()))]);
          break;
        case 2:
          if (!line.empty())
            line[random.Below(static_cast<int>(line.size()))] = static_cast<char>(random.Next());
          break;
        default:
          // An empty line takes the token at position 0.
          line.insert(line.empty() ? 0 : random.Below(static_cast<int>(line.size())),
                      tokens[random.Below(sizeof tokens / sizeof tokens[0])]);
      }
    }
    std::string text;
    for (const std::string& line : damaged) text += line + "\n";
    SCOPED_TRACE(round);
    udov::ConfigData config;
    std::string error;
    if (!Parse(text, config, error)) {
      // rfind from position 0 checks the error starts with "t.dov(", so every refusal carries a
      // line number.
      ASSERT_EQ(error.rfind("t.dov(", 0), 0u) << error;
      continue;
    }
    accepted++;
    // An accepted file need not write its own text back, but what it writes must read again and
    // write the same text.
    const std::string written = udov::SerialiseDov(config);
    udov::ConfigData again;
    ASSERT_TRUE(Parse(written, again, error)) << error;
    ASSERT_EQ(udov::SerialiseDov(again), written);
  }
  // At least one damaged file must be read, or the round-trip branch never ran.
  EXPECT_GT(accepted, 0);
}

}  // namespace
