#pragma once

#include <algorithm>

#include "kernel/VehicleInfo.h"

// The car-following models as pure functions of the deciding vehicle's state, the state of
// the object ahead, the vehicle's parameters and the time step, so that they can be checked
// without a road. The kernel fills these records from its road objects.

// The vehicle that decides.
struct FollowerState {
  float position = 0;      // x [m]
  float speed = 0;         // v [m/s]
  float acceleration = 0;  // a, chosen in the previous step [m/s2]
  float aimSpeed = 0;      // w [m/s]
  const VehicleParams* params = nullptr;
};

// The drivers' reaction delays [s] for starting to accelerate and to brake.
struct ReactionDelays {
  float acceleration = 0;
  float deceleration = 0;
};

enum class ObstacleKind {
  None,     // nothing that car following reacts to (a sink, the end of the road, ...)
  Vehicle,  // a vehicle with a length and a motion of its own
  Fixed,    // a dummy or a traffic light: a standing obstacle without length
};

// The object ahead (or the object another vehicle must keep its distance to).
struct ObstacleState {
  ObstacleKind kind = ObstacleKind::None;
  float position = 0;       // now [m]
  float startPosition = 0;  // at the start of the step [m]; vehicles only
  float length = 0;         // [m]
  float aimSpeed = 0;       // [m/s]
  float speed = 0;          // [m/s]
  float startSpeed = 0;     // at the start of the step [m/s]
  float acceleration = 0;   // [m/s2]
};

/// The delay before a driver who now accelerates with `current` starts to apply `wanted` [s]:
/// the acceleration delay when starting to speed up, the deceleration delay when starting to
/// brake, otherwise none.
inline float ReactionDelay(float wanted, float current, const ReactionDelays& delays) {
  // By the sign of the wanted acceleration, which decides first; a value that is not a number
  // gives no delay.
  if (wanted < 0) return current >= 0 ? delays.deceleration : 0;
  if (wanted > 0) return current <= 0 ? delays.acceleration : 0;
  return wanted == 0 && current < 0 ? delays.acceleration : 0;
}

/// The acceleration that brings the follower to its desired distance behind the leader after
/// T seconds, with the leader predicted over Tprime seconds [m/s2]. `smoothApproach`, when
/// given, tells whether the gentle closing-in rule decided the result. The leader must be an
/// obstacle (vehicle or fixed); the caller checks.
inline float follow(const FollowerState& self, const ObstacleState& leader, float T, float Tprime,
                    const ReactionDelays& delays, float dt, bool* smoothApproach = nullptr);

/// The acceleration that keeps a minimal distance to `other` when `other` changes to the
/// acceleration `assumed` [m/s2]. Without an obstacle: the acceleration jump allows a + J dt.
inline float SafeAcceleration(const FollowerState& self, const ObstacleState& other, float T,
                              float Tprime, float assumed, const ReactionDelays& delays, float dt);

/// The aim speed of a driver of this type on a lane [m/s]: the preferred speed, lowered
/// along a line through the preferred speed at 70 km/h where the limit is below it, times
/// the lane's speed suppression factor.
float AimSpeedOnLane(const VehicleParams& params, const PhysicalLane& lane);

// The models are inline: every vehicle decision runs them.

namespace car_following {

inline float Square(float value) { return value * value; }
inline double Square(double value) { return value * value; }

// Where the leader of `follow` will be after Tprime seconds [m]: it keeps its acceleration
// until it stops or reaches its aim speed.
inline float PredictLeader(const ObstacleState& leader, float Tprime) {
  bool vehicle = leader.kind == ObstacleKind::Vehicle;
  float xl = leader.position;
  float wl = vehicle ? leader.aimSpeed : 0;
  float vl = vehicle ? leader.speed : 0;
  float al = vehicle ? leader.acceleration : 0;
  float e = vl + al * Tprime;
  if (e >= 0) {
    if (al == 0 || e <= wl || wl <= vl) return xl + vl * Tprime + al * Tprime * Tprime / 2;
    return xl + wl * Tprime - Square(vl - wl) / (2 * al);
  }
  return xl - vl * vl / (2 * al);
}

// x / (T * T). For the anticipation times of the kernel, 2 and 4 s, T * T is a power of two,
// and a product with its reciprocal is the same float as the quotient and much quicker.
inline float OverSquare(float x, float T) {
  if (T == 4) return x * 0.0625f;
  if (T == 2) return x * 0.25f;
  return x / (T * T);
}

}  // namespace car_following

inline float follow(const FollowerState& self, const ObstacleState& leader, float T, float Tprime,
                    const ReactionDelays& delays, float dt, bool* smoothApproach) {
  using car_following::OverSquare;
  using car_following::PredictLeader;
  using car_following::Square;
  const VehicleParams& p = *self.params;
  const float x = self.position, v = self.speed, a = self.acceleration, w = self.aimSpeed;
  bool vehicle = leader.kind == ObstacleKind::Vehicle;
  float Ll = vehicle ? leader.length : 0;
  float vl0 = vehicle ? leader.startSpeed : 0;
  float pl0 = vehicle ? leader.startPosition : leader.position;

  float P = PredictLeader(leader, Tprime);
  // The leader's length plus the desired gap at the current speed.
  float D0 = Ll + p.z1 + p.z2 * v + p.z3 * v * v;
  float acc = OverSquare(2 * (P - D0 - x - v * T), T);

  // Closing in on a distant, slower leader: brake evenly so that the closing speed drops to
  // a small target speed when the desired distance is reached.
  float d = pl0 - x;
  float g = v - vl0;
  float c = 0;
  bool smooth = false;
  if (D0 < d && g > 0 && g >= Square(0.02 * (d - Ll - p.z1))) {
    c = Square(0.02 * (D0 - Ll - p.z1));
    float s = (g * g - c * c) / (2 * (D0 - d));
    if (s != 0 && (c - g) / s >= dt && s < acc) {
      acc = s;
      smooth = true;
    }
  }
  if (smoothApproach != nullptr) *smoothApproach = smooth;

  float r = ReactionDelay(acc, a, delays);
  if (r != 0) {
    if (smooth) {
      float m = (d - D0) - g * r;
      if (m <= 0) return p.maxDeceleration;
      acc = (c * c - g * g) / (2 * m);
    } else {
      acc = 2 * (P - D0 - x - v * T) / Square(T - r);
    }
  }

  float u = v + (T - r) * acc;
  if (u >= 0) {
    if (u <= w || w < v) return acc;
    // It would overshoot its aim speed: reach the aim speed where the distance allows.
    float m = P - D0 - x - v * r - (T - r) * w;
    if (m < 0) return -Square(v - w) / (2 * m);
    return std::min(a + p.maxAccelerationJump * dt, p.maxAcceleration);
  }
  // It would stop within T: stop at the desired distance.
  float m = P - D0 - x - v * r;
  if (m > 0) return -v * v / (2 * m);
  return p.passiveDeceleration;
}

inline float SafeAcceleration(const FollowerState& self, const ObstacleState& other, float T,
                              float Tprime, float assumed, const ReactionDelays& delays, float dt) {
  using car_following::OverSquare;
  using car_following::Square;
  const VehicleParams& p = *self.params;
  const float x = self.position, v = self.speed, a = self.acceleration, w = self.aimSpeed;
  if (other.kind == ObstacleKind::None) return a + p.maxAccelerationJump * dt;

  bool vehicle = other.kind == ObstacleKind::Vehicle;
  float D = vehicle ? other.length + p.z1 : p.z1;
  float wo = vehicle ? other.aimSpeed : 0;
  float vo = vehicle ? other.speed : 0;
  float ao = vehicle ? other.acceleration : 0;
  float po = other.position;
  if (vehicle && T != Tprime) po = other.startPosition;
  if (po - D + 1 <= x) return p.maxDeceleration;

  // The other changes to `assumed` after its own reaction delay.
  float ro = ReactionDelay(assumed, ao, delays);
  float e = vo + (Tprime - ro) * assumed;
  float P;
  if (assumed == 0 || e >= 0) {
    if (assumed == 0 || e <= wo || wo <= vo)
      P = po + vo * Tprime + assumed * Square(Tprime - ro) / 2;
    else
      P = po + ro * vo + (Tprime - ro) * wo - Square(vo - wo) / (2 * assumed);
  } else {
    P = po + ro * vo - vo * vo / (2 * assumed);
  }

  float acc = OverSquare(2 * (P - D - x - v * T), T);
  float r = ReactionDelay(acc, a, delays);
  if (r != 0) acc = 2 * (P - D - x - v * T) / Square(T - r);

  float u = v + (T - r) * acc;
  if (u >= 0) {
    if (u <= w || w < v) return acc;
    float m = P - D - x - v * r - (T - r) * w;
    if (m < 0) return -Square(v - w) / (2 * m);
    return p.maxAcceleration;
  }
  float m = P - D - x - v * r;
  if (m > 0) return -v * v / (2 * m);
  return p.maxDeceleration;
}
