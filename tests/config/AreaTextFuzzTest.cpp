// Thousands of damaged road pieces pasted into the examples: a piece is pasted whole or
// refused with a message; no stop, and a refusal changes nothing. KAVRO_FUZZ_ROUNDS sets the
// number of pieces (default 2000).

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/ConfigCopyTestSupport.h"
#include "support/ReportCapture.h"
#include "support/XorShiftRandom.h"

namespace {

// A missing, non-numeric, zero or negative KAVRO_FUZZ_ROUNDS gives 2000 rounds, since atoi returns
// 0 for text it cannot read.
int Rounds() {
  const char* text = std::getenv("KAVRO_FUZZ_ROUNDS");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : 2000;
}

class PieceMutator : public XorShiftRandom {
 public:
  using XorShiftRandom::XorShiftRandom;

  // Applies one of six damages at a random position: overwrite a byte with a random value, insert
  // a token, replace a number, cut the tail, erase 1 to 8 characters, or append a copy of the
  // tail; `at` is 0 for an empty text, so every case stays in range.
  void Mutate(std::string& text) {
    static const char* const tokens[] = {
        "-1",   "0",  "99999999999", "1e30", "nan",  "inf", "(",   ")",     ",",          " ",
        "\r\n", "\n", "12",          "326",  "4095", "64",  "0.5", "1e-45", "2147483648", ""};
    const int at = text.empty() ? 0 : Below(static_cast<int>(text.size()));
    switch (Below(6)) {
      case 0:
        if (!text.empty()) text[at] = static_cast<char>(Next());
        break;
      case 1:
        text.insert(at, tokens[Below(sizeof tokens / sizeof tokens[0])]);
        break;
      case 2: {
        // Replace one number by another.
        const size_t begin = text.find_first_of("0123456789", at);
        if (begin == std::string::npos) break;
        const size_t end = text.find_first_of("(),", begin);
        text.replace(begin, end == std::string::npos ? std::string::npos : end - begin,
                     tokens[Below(sizeof tokens / sizeof tokens[0])]);
        break;
      }
      case 3:
        text.resize(at);
        break;
      case 4:
        text.erase(at, 1 + Below(8));
        break;
      default:
        // Doubles the tail: "abc" with `at` 1 becomes "abcbc".
        text += text.substr(at);
        break;
    }
  }
};

TEST(AreaTextFuzz, DamagedPiecesArePastedOrRefusedWithoutAStop) {
  const char* const files[] = {"examples/on-ramp-taper.kav", "examples/weaving.kav",
                               "examples/lane-drop.kav", "tests/golden/config-every-keyword.kav"};
  std::vector<std::unique_ptr<KDConfig>> examples;
  std::vector<std::string> pieces;
  for (const char* file : files) {
    examples.push_back(LoadSourceConfig(file));
    ASSERT_NE(examples.back(), nullptr) << file;
    KDConfig& c = *examples.back();
    pieces.push_back(c.AreaToText(0, MaxLane() - 1, 0, c.Boundaries()));
    pieces.push_back(c.AreaToText(1, 2, 0, 0));
  }
  // A fixed seed makes every run damage the same pieces, so a failing round number points to one
  // text that can be reproduced.
  PieceMutator random(0xa4ea7e57ULL);
  int pasted = 0;
  int refused = 0;
  for (int round = 0; round < Rounds(); ++round) {
    std::string text = pieces[random.Below(static_cast<int>(pieces.size()))];
    for (int m = 1 + random.Below(3); m > 0; --m) random.Mutate(text);
    const int groups = KDConfig::CheckAreaText(text);
    // Only text the checker accepts as having groups is pasted, so the rounds below test
    // TextToArea's own refusals.
    if (groups <= 0) continue;
    // A duplicate keeps the loaded examples unchanged for later rounds.
    std::unique_ptr<KDConfig> target =
        examples[random.Below(static_cast<int>(examples.size()))]->Duplicate();
    const int section = random.Below(target->Boundaries() + 1);
    const int lane = random.Below(MaxLane());
    // The saved text before the paste is what a refusal must leave unchanged.
    const std::string before = SavedText(*target);
    ReportCapture capture;
    const bool ok = target->TextToArea(text, section, lane);
    for (const Report& report : capture.Reports())
      ASSERT_FALSE(report.stop) << "round " << round << ": " << report.text << "\n" << text;
    ASSERT_FALSE(TerminateRequested()) << "round " << round;
    // A refusal must give exactly one report and no change; a paste must give none and must read
    // back.
    if (!ok) {
      ++refused;
      ASSERT_EQ(capture.Reports().size(), 1u) << "round " << round;
      ASSERT_EQ(SavedText(*target), before) << "round " << round << "\n" << text;
      continue;
    }
    ++pasted;
    ASSERT_TRUE(capture.Empty()) << "round " << round << ": " << capture.Reports()[0].text;
    // A pasted piece saves, and the file reads back.
    std::unique_ptr<KDConfig> again;
    ConfigReadResult result = LoadConfigText("again.kav", SavedText(*target), again);
    ASSERT_TRUE(result.ok) << "round " << round << ": " << result.error.message << "\n" << text;
    ASSERT_TRUE(capture.Empty()) << "round " << round << ": " << capture.Reports()[0].text;
  }
  // Both paths must be reached often, so the damage neither always nor never breaks the pieces.
  EXPECT_GT(pasted, 10);
  EXPECT_GT(refused, 10);
}

}  // namespace
