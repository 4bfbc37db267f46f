/*
 * Turns run settings into the values and list texts the settings and run pages show, and back
 * again. Field text scans as an int within a NumberRange, and list indices map to wait times,
 * redraw intervals and steps per second. A run state maps to button states. No function keeps
 * state, so each can be called in any order.
 */
#include "shell/RunSettings.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "config/ConfigValueRules.h"
#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/TextChars.h"
#include "kernel/KernelMath.h"
#include "shell/RunController.h"

namespace {

// The stop time field holds five digits [s].
constexpr int kMaxStopTime = 99999;

}  // namespace

const std::vector<std::string> kStepsPerSecondEntries = {"1", "2"};
const std::vector<std::string> kDetectorStartEntries = {"60", "300", "600", "900", "1200"};
const std::vector<std::string> kDetectorRepeatEntries = {
    "30", "60", "120", "180", "240", "300", "600", "900", "1200", "1800", "2400", "3600"};

// strtol skips leading spaces and takes a sign. The range check matters where long is wider than
// int. Trailing spaces pass, but any other trailing text, or an empty field, gives none.
std::optional<int> ScanInteger(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
  while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end != '\0') return std::nullopt;
  return static_cast<int>(value);
}

NumberRange SeedRange() { return {1, INT_MAX, 0, ""}; }
NumberRange DetectorTimeRange() { return {0, kMaxStopTime, 0, "s"}; }
NumberRange StopTimeRange() { return {1, kMaxStopTime, 0, "s"}; }

std::string SeedProblem(int seed) { return SeedValid(seed) ? "" : "the seed must be odd"; }

std::string SeedAdjustedMessage(int seed) {
  return "Random seed must be an odd number\r\n" + Format("Random seed adjusted to %d.", seed);
}

int ShownDetectorRepeat(const KDConfig& config) {
  const int first = config.DetectorTime(0);
  const int repeat = config.DetectorTime(1) - first;
  // first + repeat is the second output time, so 300 and 600 show 300, while a second time of 0
  // shows 0.
  return first + repeat < 1 ? 0 : repeat;
}

std::vector<std::string> SimulationSpeedEntries(const std::string& maximumText) {
  return {"10%", "30%", "100%", "300%", "1000%", "3000%", "10000%", maximumText};
}

std::vector<std::string> RedrawRateEntries(const std::string& everyStepText,
                                           const std::string& everyNText) {
  std::vector<std::string> entries = {everyStepText};
  for (int k = 1; k <= 2; ++k) {
    const int n = Truncate(std::pow(10.0, k) + 0.1);
    // The text comes from the text table and may be patched, so only its first "%d" is filled
    // and no other directive is ever read.
    std::string entry = everyNText;
    if (const auto at = entry.find("%d"); at != std::string::npos)
      entry.replace(at, 2, std::to_string(n));
    entries.push_back(entry);
  }
  return entries;
}

float SpeedDelayForEntry(int entry) {
  if (entry < 0 || entry >= kMaximumSpeedEntry) return 0;
  // Integer division pairs the entries: 0 and 1 give 10^1, 2 and 3 give 1, and 6 gives 0.01. Odd
  // entries take 0.3 of that, so entry 1 waits 3 and entry 3 waits 0.3.
  float delay = static_cast<float>(1 / std::pow(10.0, entry / 2 - 1));
  if (entry % 2 == 1) delay *= 0.3f;
  return delay;
}

int RedrawEveryForEntry(int entry) {
  if (entry <= 0) return 1;
  // Entry 1 gives 10 and any entry from 2 up gives 100; the 0.1 keeps a pow result just under the
  // integer from truncating down.
  return Truncate(std::pow(10.0, entry > 2 ? 2 : entry) + 0.1);
}

// The 0.0001 keeps 1 / 0.5 from truncating to 1 should the division land just below 2; a time step
// of 1 gives 1.0001, so entry 0.
int StepsPerSecondEntry(float timeStep) { return Truncate(1 / timeStep + 0.0001) >= 2 ? 1 : 0; }

RunButtons RunButtonsFor(const RunState& state, const KDConfig& config) {
  RunButtons buttons;
  buttons.RunVisible = !state.Running;
  buttons.RunEnabled = buttons.RunVisible &&
                       state.StepCount < static_cast<double>(config.MaxTime()) / config.TimeStep();
  buttons.StepEnabled = buttons.RunEnabled && !state.Running;
  buttons.ResetEnabled = state.StepCount >= 1 && !state.Running;
  return buttons;
}

std::string SimulatorTimeText(int stepCount, int stepsPerSecond) {
  return Format("%.1f", static_cast<double>(stepCount) / (stepsPerSecond > 0 ? stepsPerSecond : 1));
}
