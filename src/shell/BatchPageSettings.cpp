/*
 * Keeps the batch page settings of each configuration file in a settings store, under a group made
 * from the file name, and formats the time a batch still needs. A single field table pairs each
 * key with its BatchSettings member and allowed range. Storing and loading walk that same table,
 * so the two always agree on keys and members.
 */
#include "shell/BatchPageSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/ProgramError.h"
#include "shell/BatchRunsMerge.h"
#include "shell/DocumentSettings.h"

std::string BatchSettingsGroup(const std::string& configFile) {
  // The hash of the name's bytes is stable from one run of the program to the next.
  return "Batch/" + ConfigurationFingerprint(configFile);
}

namespace {

struct Field {
  const char* name;
  // A pointer to member lets one loop read and write each integer setting.
  int BatchSettings::*member;
  int low, high;
};

const Field kFields[] = {{"NumberOfRuns", &BatchSettings::NumberOfRuns, 1, 99999},
                         {"StopDetector", &BatchSettings::StopDetector, 0, 999},
                         {"ReportDetector", &BatchSettings::ReportDetector, 0, 999},
                         {"DropSpeed", &BatchSettings::DropSpeed, 0, 999},
                         {"FromLane", &BatchSettings::FromLane, 1, MAX_KAVROLANE},
                         {"UpToLane", &BatchSettings::UpToLane, 1, MAX_KAVROLANE},
                         {"CapacityWarmUp", &BatchSettings::CapacityWarmUp, 0, 999999999}};

}  // namespace

void StoreBatchSettings(SettingsStore& store, const std::string& configFile,
                        const BatchSettings& settings) {
  const std::string group = BatchSettingsGroup(configFile) + "/";
  // The file's own name goes with its settings: two names of one hash do not mix them up.
  store.WriteText(group + "File", configFile);
  // Every field is written, whatever its value.
  for (const Field& field : kFields) store.WriteInteger(group + field.name, settings.*field.member);
}

bool LoadBatchSettings(SettingsStore& store, const std::string& configFile,
                       BatchSettings& settings) {
  const std::string group = BatchSettingsGroup(configFile) + "/";
  std::string file;
  // A missing name, or a different file that shares the hash, returns false before any field
  // changes.
  if (!store.ReadText(group + "File", file) || file != configFile) return false;
  for (const Field& field : kFields) {
    int value = 0;
    // A value that is missing or outside low to high leaves the setting as it was.
    if (store.ReadInteger(group + field.name, value) && value >= field.low && value <= field.high)
      settings.*field.member = value;
  }
  return true;
}

int BatchSecondsLeft(double elapsed, int runsDone, int runsLeft) {
  // The negated test also refuses a NaN elapsed time.
  if (runsDone < 1 || !(elapsed >= 0)) return -1;
  // For example, 3 runs in 90 s with 5 runs left give 90 / 3 * 5 = 150; a negative runsLeft counts
  // as 0.
  return static_cast<int>(std::lround(elapsed / runsDone * std::max(runsLeft, 0)));
}

std::string DurationText(int seconds) {
  // 7500 s gives "2 h 05 min" and 250 s gives "4 min 10 s"; a negative time shows as "0 s".
  if (seconds >= 3600) return Format("%d h %02d min", seconds / 3600, seconds % 3600 / 60);
  if (seconds >= 60) return Format("%d min %02d s", seconds / 60, seconds % 60);
  return Format("%d s", std::max(seconds, 0));
}
