#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/NumberEntry.h"

class KDConfig;
struct RunState;

// The run settings as the settings and run pages take them: key filtering of the fields and the
// values the lists stand for. No windows here, so the rules are tested without them.

/// The integer a whole field scans as (leading spaces and a sign allowed, trailing text not);
/// none when it does not scan or does not fit an int.
std::optional<int> ScanInteger(const std::string& text);

/// What the typed fields of the settings page take: the random seed, the detector output
/// times [s] and the stop time [s].
NumberRange SeedRange();
NumberRange DetectorTimeRange();
NumberRange StopTimeRange();
/// Why a seed in range cannot be used ("the seed must be odd"); empty when it can.
std::string SeedProblem(int seed);
/// "Random seed must be an odd number\r\nRandom seed adjusted to %d."
std::string SeedAdjustedMessage(int seed);

/// The repeat value the page shows: 0 when the first output time + repeat is below 1 [s].
int ShownDetectorRepeat(const KDConfig& config);

/// The entries of the lists of the pages.
extern const std::vector<std::string> kStepsPerSecondEntries;  // "1", "2"
extern const std::vector<std::string> kDetectorStartEntries;
extern const std::vector<std::string> kDetectorRepeatEntries;
/// "10%" .. "10000%" and then `maximumText` ("Maximum"), the initial choice.
std::vector<std::string> SimulationSpeedEntries(const std::string& maximumText);
/// `everyStepText` ("Every step"), then `everyNText` ("Per %d steps") for 10 and 100.
std::vector<std::string> RedrawRateEntries(const std::string& everyStepText,
                                           const std::string& everyNText);
constexpr int kMaximumSpeedEntry = 7;

/// Wall-clock step durations to wait per step for speed entry i: 10, 3, 1, 0.3, 0.1, 0.03,
/// 0.01; 0 (no waiting) for "Maximum".
float SpeedDelayForEntry(int entry);
/// Steps between redraws for redraw entry i: 1, 10, 100.
int RedrawEveryForEntry(int entry);
/// The list index of a steps-per-second value for a time step [s]: 0 for 1 s, 1 for 0.5 s.
int StepsPerSecondEntry(float timeStep);

/// What the run page's buttons show for a run state.
struct RunButtons {
  bool RunVisible = true;
  bool RunEnabled = false;
  bool StepEnabled = false;
  bool ResetEnabled = false;
};
RunButtons RunButtonsFor(const RunState& state, const KDConfig& config);

/// The simulated time shown on the run page: StepCount / StepsPerSecond as "%.1f" [s].
std::string SimulatorTimeText(int stepCount, int stepsPerSecond);
