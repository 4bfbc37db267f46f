/*
 * Edits the demand shares in the configuration, plus a lane reachability check. The type and
 * driver setters share SetShareWithRemainder: it stores the edited share, rounds the row's earlier
 * shares to whole percent and gives the remainder to the last nonzero share, so the row adds up to
 * 1. Class shares split the types by length through IsTruckType and loop over the DemandTypeCount
 * types. DestinationReachable walks the sections from the origin's section down to the sink's,
 * marking the lanes a vehicle can reach.
 */
#include "roadview/DemandShares.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "config/RoadTypes.h"
#include "config/VDCTypes.h"
#include "config/fs_params.h"

namespace {

// Truncates after adding 0.5: 0.374 gives 37.9, then 37, then 0.37; values near zero give 0.
float WholePercent(float share) { return static_cast<int>(share * 100 + 0.5f) / 100.0f; }

// Stores `share` (whole percent) as item `item` of a row of `count` shares, then the row's
// earlier shares rounded to whole percent as the bars show them, and leaves the rest to its last
// share above 0.
void SetShareWithRemainder(int count, int item, float share, const std::function<float(int)>& get,
                           const std::function<void(int, float)>& set) {
  set(item, std::clamp(WholePercent(share), 0.0f, 1.0f));
  // The shares as the other bars will show them, read before any of them changes again.
  std::vector<float> shares(count);
  // The remainder goes to the last share above 0 after the edit, or to item 0 if none is. If the
  // edited item is that last share, it is overwritten: row {0.5, 0.5} with item 1 set to 0.3 ends
  // as {0.5, 0.5}.
  int last = 0;
  for (int i = 0; i < count; ++i) {
    shares[i] = get(i);
    if (shares[i] > 0) last = i;
  }
  float sum = 0;
  for (int i = 0; i < last; ++i) {
    const float rounded = WholePercent(shares[i]);
    set(i, rounded);
    sum += rounded;
  }
  set(last, std::clamp(1.0f - sum, 0.0f, 1.0f));
}

}  // namespace

// Counts are clamped so that callers can loop from 0 without a negative bound.
int DemandTypeCount(const KDConfig& config) {
  if (config.Mode() == DOVEL)
    return std::clamp(config.VDCTypeCount(VDC_DOVELVEHICLE), 0, MAXVEHICLETYPE);
  return std::max(0, config.VDCTypeCount(VDC_KAVRO));
}

// Each name is checked only against earlier rows, but a candidate must differ from every row:
// {"A", "A", "A_1"} becomes {"A", "A_2", "A_1"}.
bool AdjustDuplicateNames(std::vector<std::string>& names) {
  bool changed = false;
  for (size_t i = 1; i < names.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (names[i] != names[j]) continue;
      const std::string base = names[i];
      for (int n = 1;; ++n) {
        std::string candidate = base + "_" + std::to_string(n);
        if (std::find(names.begin(), names.end(), candidate) == names.end()) {
          names[i] = candidate;
          break;
        }
      }
      changed = true;
      break;
    }
  }
  return changed;
}

// Section and lanes arrive counted from 0.
std::string SourceSinkLocationText(int section, int fromLane, int toLane) {
  char text[64];
  std::snprintf(text, sizeof text, "Section %d, lane %d-%d", section + 1, fromLane + 1, toLane + 1);
  return text;
}

// The length is always read from the VDC_KAVRO parameters; a type whose length cannot be read
// counts as a passenger car.
bool IsTruckType(const KDConfig& config, int type) {
  float length = 0;
  if (!config.GetVDCParam(VDC_KAVRO, type, FS_length, &length)) return false;
  return length > 6.0f;
}

// Any class other than 1 counts the non-truck types.
int ClassTypeCount(const KDConfig& config, int vehicleClass) {
  int count = 0;
  for (int t = 0; t < DemandTypeCount(config); ++t)
    if (IsTruckType(config, t) == (vehicleClass == 1)) ++count;
  return count;
}

float ClassShare(const KDConfig& config, int origin, int vehicleClass) {
  float sum = 0;
  for (int t = 0; t < DemandTypeCount(config); ++t)
    if (IsTruckType(config, t) == (vehicleClass == 1))
      sum += config.OVProbability(origin, t, false);
  return sum;
}

void SetClassShare(KDConfig& config, int origin, int vehicleClass, float share) {
  const int types = ClassTypeCount(config, vehicleClass);
  if (types == 0) return;
  // Each type gets an equal part of the whole percentage, not a whole percentage itself: 0.5 over
  // 3 types stores 0.1667 each.
  const int percent = std::clamp(static_cast<int>(share * 100 + 0.5f), 0, 100);
  for (int t = 0; t < DemandTypeCount(config); ++t)
    if (IsTruckType(config, t) == (vehicleClass == 1))
      config.SetOVProbability(origin, t, percent / 100.0f / static_cast<float>(types));
}

void SetTypeShareWithRemainder(KDConfig& config, int origin, int type, float share) {
  SetShareWithRemainder(
      DemandTypeCount(config), type, share,
      [&](int t) { return config.OVProbability(origin, t, false); },
      [&](int t, float value) { config.SetOVProbability(origin, t, value); });
}

void SetFrequencyWithRemainder(KDConfig& config, int vehicle, int driver, float share) {
  SetShareWithRemainder(
      std::max(0, config.VDCTypeCount(VDC_DOVELDRIVER)), driver, share,
      [&](int d) { return config.VDProbability(vehicle, d, false); },
      [&](int d, float value) { config.SetVDProbability(vehicle, d, value); });
}

void SetDestinationShare(KDConfig& config, int origin, int destination, int vehicleType,
                         float share) {
  if (vehicleType < 0) return;
  config.SetODProbability(origin, destination, vehicleType,
                          std::clamp(WholePercent(share), 0.0f, 1.0f));
}

bool DestinationReachable(const KDConfig& config, int origin, int destination) {
  const int sourceSection = config.SourceSection(origin);
  const int sinkSection = config.SinkSection(destination);
  if (sourceSection < 0 || sinkSection < 0) return false;
  constexpr int kLanes = MAX_KAVROLANE;
  // Row l holds the lanes of section l reached from the origin; row l + 1 those of the
  // section upstream of it.
  std::vector<std::array<bool, kLanes>> marked(config.Boundaries() + 2);
  // Row sourceSection + 1 holds the origin's own lanes, the sizing of Boundaries() + 2 keeps it in
  // range.
  for (auto& row : marked) row.fill(false);
  for (int j = config.SourceFromLane(origin); j <= config.SourceToLane(origin); ++j)
    if (j >= 0 && j < kLanes) marked[sourceSection + 1][j] = true;
  // Nothing is searched when the sink section number is above the source's, so the result is
  // false.
  for (int l = sourceSection; l >= sinkSection && l >= 0; --l) {
    // Lanes enter section l only where IsNormalLane(l, j) holds for a lane marked upstream.
    for (int j = 0; j < kLanes; ++j)
      if (marked[l + 1][j] && config.IsNormalLane(l, j)) marked[l][j] = true;
    // Walking right to left lets one pass carry a chain of left moves across several lanes; the
    // next loop does the same for right moves.
    for (int j = kLanes - 1; j >= 1; --j)
      if (marked[l][j] && config.CanMoveLeft(l, j)) marked[l][j - 1] = true;
    for (int j = 0; j < kLanes - 1; ++j)
      if (marked[l][j] && config.CanMoveRight(l, j)) marked[l][j + 1] = true;
    // The sink's lanes are tested after each section, and the search stops at the first marked
    // one.
    for (int j = config.SinkFromLane(destination); j <= config.SinkToLane(destination); ++j)
      if (j >= 0 && j < kLanes && marked[l][j]) return true;
  }
  return false;
}
