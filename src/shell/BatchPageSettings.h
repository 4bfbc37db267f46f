#pragma once

#include <string>

#include "shell/BatchRuns.h"

class SettingsStore;

// What the batch page keeps from one use of the program to the next, for each configuration
// file on its own (an unnamed configuration has one set of its own), and the time left it shows
// while a batch runs.

/// The settings group of a configuration file: "Batch/" and a hash of its name, so that any
/// file name makes one key of the store.
std::string BatchSettingsGroup(const std::string& configFile);

/// Writes the batch settings of `configFile`.
void StoreBatchSettings(SettingsStore& store, const std::string& configFile,
                        const BatchSettings& settings);
/// Reads the batch settings of `configFile` into `settings`; false, changing nothing, when
/// none were stored for that file. Values out of range are left at what `settings` holds.
bool LoadBatchSettings(SettingsStore& store, const std::string& configFile,
                       BatchSettings& settings);

/// The time a batch still takes [s] when `runsDone` runs took `elapsed` seconds and
/// `runsLeft` runs (the current one included) remain; -1 while no run is done.
int BatchSecondsLeft(double elapsed, int runsDone, int runsLeft);
/// "2 h 05 min", "4 min 10 s" or "35 s".
std::string DurationText(int seconds);
