#include "shell/VehicleTrack.h"

#include <algorithm>
#include <new>

#include "kernel/KernelMath.h"

namespace {

constexpr std::uint32_t kPositionMask = (1u << 23) - 1;
constexpr std::uint32_t kDistanceBit = 1u << 23;
// A track grows by a quarter of its samples, at least this many at a time: few copies of a
// long track, and little unused room.
constexpr std::size_t kSampleChunk = 100;
// Vehicle numbers below this are looked up in the table by number (at most 64 MB of it).
constexpr int kNumberTableLimit = 1 << 24;

}  // namespace

std::uint32_t PackSample(float position, bool keepsDistance, int lane) {
  // Single precision like the kernel's positions, so samples match the positions shown.
  int decimetres = Truncate(position * 10.0f);
  std::uint32_t packed =
      static_cast<std::uint32_t>(decimetres < 0 ? 0 : decimetres) & kPositionMask;
  if (keepsDistance) packed |= kDistanceBit;
  packed |= (static_cast<std::uint32_t>(lane) & 0xF) << 24;
  return packed;
}

float SamplePosition(std::uint32_t sample) {
  return static_cast<float>(sample & kPositionMask) / 10;
}

bool SampleKeepsDistance(std::uint32_t sample) { return (sample & kDistanceBit) != 0; }

int SampleLane(std::uint32_t sample) { return static_cast<int>((sample >> 24) & 0xF); }

void VehicleTrackList::Clear() {
  tracks_.clear();
  // The table keeps its room for the next run: its entries are only cleared.
  std::fill(latestByNumber_.begin(), latestByNumber_.end(), 0u);
  latestOther_.clear();
}

std::ptrdiff_t VehicleTrackList::LatestTrack(int vehicle) const {
  if (vehicle >= 0 && vehicle < kNumberTableLimit) {
    const auto number = static_cast<std::size_t>(vehicle);
    if (number >= latestByNumber_.size()) return -1;
    return static_cast<std::ptrdiff_t>(latestByNumber_[number]) - 1;
  }
  auto found = latestOther_.find(vehicle);
  return found == latestOther_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

bool VehicleTrackList::NoteLatestTrack(int vehicle, std::size_t track) {
  try {
    if (vehicle >= 0 && vehicle < kNumberTableLimit) {
      const auto number = static_cast<std::size_t>(vehicle);
      if (number >= latestByNumber_.size()) latestByNumber_.resize(number + 1, 0u);
      latestByNumber_[number] = static_cast<std::uint32_t>(track + 1);
    } else {
      latestOther_[vehicle] = track;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool VehicleTrackList::Add(int step, int vehicle, int vehicleType, float position,
                           bool keepsDistance, int lane, int laneOffset) {
  try {
    const std::ptrdiff_t latest = LatestTrack(vehicle);
    VehicleTrack* track = nullptr;
    if (latest >= 0) {
      VehicleTrack& candidate = tracks_[static_cast<std::size_t>(latest)];
      if (candidate.FirstStep + candidate.LastIndex + 1 == step) track = &candidate;
    }
    if (track == nullptr) {
      VehicleTrack fresh;
      fresh.FirstStep = step;
      fresh.Vehicle = vehicle;
      fresh.VehicleType = vehicleType;
      fresh.LaneOffset = laneOffset;
      tracks_.push_back(std::move(fresh));
      if (!NoteLatestTrack(vehicle, tracks_.size() - 1)) {
        tracks_.pop_back();
        return false;
      }
      track = &tracks_.back();
    }
    if (track->Samples.size() == track->Samples.capacity()) {
      const std::size_t size = track->Samples.size();
      track->Samples.reserve(size + std::max(kSampleChunk, size / 4));
    }
    track->LastIndex = step - track->FirstStep;
    track->Samples.push_back(PackSample(position, keepsDistance, lane - laneOffset));
    track->LastPosition = position;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
