#pragma once

#include <string>
#include <vector>

class KDConfig;

// Where traffic lights and lane detectors may stand: on a lane that is paved where they are.
// The pages refuse such a place, and the file readers warn about it, with the same words.

/// Why an object on `lane` over `from` .. `to` [m] cannot stand there because the lane is not
/// paved, or there is no such lane; "" when it can. A point object has from == to; on a
/// section boundary it belongs to the downstream section.
std::string UnpavedLaneProblem(const KDConfig& config, int lane, int from, int to);

/// One warning per traffic light and lane detector of `config` that stands on a lane not paved
/// where it is, "FILE(LINE): Traffic light N: ..." with the file line each object was read
/// from (`lightLines`, `detectorLines`, by number); an object without a line is named alone.
std::vector<std::string> UnpavedFurnitureWarnings(const KDConfig& config,
                                                  const std::string& fileName,
                                                  const std::vector<int>& lightLines,
                                                  const std::vector<int>& detectorLines);
