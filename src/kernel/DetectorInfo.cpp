/*
 * Sorts each detected vehicle into a counting period by the kernel's step and adds it to that
 * period's per-lane, per-type counts, travel-time sums and inverse-speed sums. AddSample grows the
 * period store on demand, so periods up to highestPeriod always exist. VehicleCount then totals
 * one period over lanes and types.
 */
#include "kernel/DetectorInfo.h"

#include <algorithm>
#include <new>

#include "config/ProgramError.h"
#include "kernel/Kernel.h"

// Steps before the first period's end, and every step when the length is not positive, fall into
// period 0. With an end of 300 and a length of 60, step 359 gives (59 / 60) + 1 = 1, and step 360
// gives 2.
int DetectorInfo::PeriodOfStep(int step, int firstPeriodEnd, int periodLength) {
  if (step < firstPeriodEnd || periodLength <= 0) return 0;
  return (step - firstPeriodEnd) / periodLength + 1;
}

// highestPeriod changes only after the resize succeeds. After a failed allocation it still names
// the last index that exists.
bool DetectorInfo::GrowTo(int period) {
  if (period <= highestPeriod) return true;
  try {
    periods.resize(static_cast<std::size_t>(period) + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  highestPeriod = period;
  return true;
}

void DetectorInfo::AddSample(RoadObject* vehicle) {
  Kernel& kernel = Owner()->Owner();
  VehicleInfo& info = *vehicle->Vehicle();
  int period = PeriodOfStep(kernel.StepCount(), kernel.DetectorFirstPeriodEnd(),
                            kernel.DetectorPeriodLength());
  if (!GrowTo(period)) return;  // out of memory: the sample is dropped
  int lane = vehicle->Lane();
  int type = vehicle->Type() - RO_VEHICLE;
  float time = 0, speed = 0;
  // When the passing time and speed cannot be found, the assertion stops the kernel and nothing is
  // counted.
  if (!KAVRO_ASSERT(kernel.FindPassingTimeAndSpeed(vehicle, Owner()->Position(), &time, &speed)))
    return;
  // Traced before lastDetectorTime is overwritten below, so the trace still sees the previous
  // detector's time.
  kernel.TraceDetectorPassage(vehicle, Owner(), time, speed);
  if (type < 0 || type >= MAXVEHICLETYPE) {
    kernel.KernelMessage(KernelCause::ProgramError, "DetectorInfo::AddSample",
                         "Vehicle %p has illegal type (%d)", static_cast<void*>(vehicle), type);
    return;
  }
  DetectorPeriod& record = periods[period];
  record.count[lane][type] += 1;
  // A time of 0 means no earlier detector, so a travel time is counted only from the second
  // detector on.
  if (info.lastDetectorTime != 0) {
    record.travelTimeCount[lane][type] += 1;
    record.travelTimeSum[lane][type] += time - info.lastDetectorTime;
  }
  // Inverse speed over the step's move [s/km]; a vehicle that hardly moved counts as
  // having moved 0.1 m.
  float moved = std::max(vehicle->Position() - vehicle->PreviousPosition(), 0.1f);
  // A move of 0.5 m at 10 steps per second is 5 m/s, and it adds 1000 / 0.5 / 10 = 200 s/km.
  record.inverseSpeedSum[lane][type] += 1000 / moved / kernel.StepsPerSecond();
  info.lastDetectorTime = time;
}

int DetectorInfo::VehicleCount(int period, int lane, int type) const {
  // Lane -1 and type -1 total over all lanes or types. A type outside the range that is not -1
  // matches nothing and gives 0.
  if (period < 0 || period > highestPeriod || lane < -1 || lane >= MAX_KAVROLANE) return 0;
  int total = 0;
  for (int l = 0; l < MAX_KAVROLANE; ++l) {
    if (lane != -1 && l != lane) continue;
    for (int k = 0; k < MAXVEHICLETYPE; ++k)
      if (type == -1 || k == type) total += periods[period].count[l][k];
  }
  return total;
}

void DetectorInfo::AssertionFailed(const char* condition, const char* file, int line) const {
  Owner()->Owner().AssertionFailed(condition, file, line);
}
