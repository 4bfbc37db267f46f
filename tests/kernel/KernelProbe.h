/*
 * Exposes the Kernel's internal step operations to tests so each can be driven alone on a road
 * built object by object. Every method forwards straight to the wrapped Kernel, and a few read or
 * set its fields directly. The probe keeps no state of its own, so the Kernel it wraps must
 * outlive it.
 */
#pragma once

#include <optional>

#include "kernel/Kernel.h"

// The step's internals, for the tests that check them one at a time on a road built object
// by object.
class KernelProbe {
 public:
  explicit KernelProbe(Kernel& kernel) : kernel_(kernel) {}

  void DoSource(RoadObject* source) { kernel_.DoSource(source); }
  void DriveVehicle(RoadObject* vehicle) { kernel_.DriveVehicle(vehicle); }
  void ApplyAcceleration(RoadObject* vehicle, float acceleration, bool constrained,
                         std::optional<float> slowDown = std::nullopt) {
    // Only slowDown is filled in, so the other fields of the decision keep their defaults for
    // every call made through the probe.
    Kernel::Decision decision;
    decision.slowDown = slowDown;
    kernel_.ApplyAcceleration(vehicle, acceleration, constrained, decision);
  }
  float MaxAcceleration(const RoadObject* vehicle) { return kernel_.MaxAcceleration(vehicle); }
  void AdvanceLaneChangeState(RoadObject* vehicle) { kernel_.AdvanceLaneChangeState(vehicle); }
  const KernelBHVSection* CurrentArea(const RoadObject* vehicle) {
    return kernel_.CurrentArea(vehicle);
  }
  bool InRequiredRight(const RoadObject* vehicle, const KernelBHVSection* area) {
    return kernel_.InRequiredRight(vehicle, area);
  }
  static float RequiredUrgency(const KernelBHVSection* area, float position) {
    return Kernel::RequiredUrgency(area, position);
  }
  static float VoluntaryUrgency(const KernelBHVSection* area, float position) {
    return Kernel::VoluntaryUrgency(area, position);
  }
  void SetCurrentPhysSection(RoadObject* boundary) { kernel_.SetCurrentPhysSection(boundary); }
  // The upstream sweep's knowledge of the lanes ahead, driven object by object.
  void BeginSweep() { kernel_.BeginSweep(); }
  // Reads the kernel's own counter, which the test can pass back to NoteSwept.
  unsigned ObjectChanges() const { return kernel_.objectChanges_; }
  void NoteSwept(RoadObject* object, RoadObject* upstream, unsigned objectChanges) {
    kernel_.NoteSwept(object, upstream, objectChanges);
  }
  // Sets the sweep's vehicle directly, without running a sweep step, so LeaderAside and
  // FollowerAside can be checked against a chosen vehicle.
  void SetSweepVehicle(const RoadObject* vehicle) { kernel_.sweepVehicle_ = vehicle; }
  RoadObject* LeaderAside(const RoadObject* vehicle, int lane) {
    return kernel_.LeaderAside(vehicle, lane);
  }
  RoadObject* FollowerAside(const RoadObject* vehicle, int lane) {
    return kernel_.FollowerAside(vehicle, lane);
  }
  void DestroyAllObjects() { kernel_.DestroyAllObjects(); }

 private:
  // A reference, not a copy: whatever the probe drives changes the test's kernel.
  Kernel& kernel_;
};
