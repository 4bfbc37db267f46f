/*
 * Gets, sets, adds and deletes the per-kind simulation parameters of the configuration, addressed
 * as (kind, type, param), and checks each call; a bad call goes to ProgramError and never throws.
 * Kinds without types (DOVEL general and ICC) take type -1. KAVRO types are the leading slots
 * whose FS_max_delta_a is non-zero; DOVEL vehicle and driver types are counted explicitly. Editor
 * metadata comes from the FS tables for KAVRO and, for DOVEL, from a replaceable
 * ModelParamInfoSource queried through DovelParamAddress. Each accepted change calls Touch, and in
 * DOVEL mode most changes are also sent to the model.
 */
#include <algorithm>
#include <utility>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/fg_params.h"
#include "config/fs_params.h"
#include "udov/udov.h"

namespace {

// A function-local static, so the source exists on first use whatever the order of static
// initialization. SetModelParamInfoSource, AskModelParamInfo and DovelInfo share it; until a
// source is set it tests false and is not called.
ModelParamInfoSource& InfoSource() {
  static ModelParamInfoSource source;
  return source;
}

// Only DOVEL general and ICC parameters have no types; they are addressed with type -1.
bool KindHasTypes(int kind) { return kind != VDC_DOVELGENERAL && kind != VDC_DOVELICC; }

bool IsDovelVehicleKind(int kind) {
  return kind == VDC_DOVELVEHICLE || kind == VDC_DOVELVEHICLESUB || kind == VDC_DOVELVEHICLEDIST;
}

// Editors and readers may hand in a probability a hair outside 0 .. 1 after rounding.
float ClampProbability(float p) {
  // For example -0.005 becomes 0 and 1.005 becomes 1, while -0.02 comes back unchanged and is
  // later refused by SetVDProbability.
  if (p > -0.01f && p < 0) return 0;
  if (p > 1 && p < 1.01f) return 1;
  return p;
}

// The editor metadata of a DOVEL parameter, from the external model's description.
void DovelInfo(int kind, int param, VDCParamInfo& info) {
  ModelParamInfo model;
  int cls = 0;
  int id = 0;
  // With an unknown address or no source set, model stays default-constructed, so the editor sees
  // its empty name and default range.
  if (DovelParamAddress(kind, param, cls, id) && InfoSource()) InfoSource()(cls, id, model);
  info.displayName = model.name;
  info.fileName = model.name;
  info.description = model.description;
  info.format = model.format;
  info.low = model.minimum;
  // A parameter without a range still needs a slider: give it 100 units above its minimum.
  const bool ranged = model.step != 0 || model.maximum != model.minimum;
  info.high = ranged ? model.maximum : model.minimum + 100;
  // With minimum 0, maximum 10 and step 0.5 the quotient is 20, plus 0.1 truncates to 20; the 0.1
  // keeps a quotient like 19.9999 from dropping to 19.
  info.steps = model.step != 0
                   ? static_cast<int>((model.maximum - model.minimum) / model.step + 0.1f)
                   : 1000;
  info.defaultValue = 0;
}

void KavroInfo(int type, int param, VDCParamInfo& info) {
  // Labels and range come from the FS table row; only the default depends on the type as well.
  const VDCEntry& row = FSParam(param);
  info.displayName = row.displayName;
  info.fileName = row.fileName;
  info.low = row.low;
  info.high = row.high;
  info.steps = row.steps;
  info.format = row.format;
  info.description = row.description;
  info.defaultValue = FSDefault(param, type);
}

}  // namespace

ModelParamInfoSource SetModelParamInfoSource(ModelParamInfoSource source) {
  // Returns the previous source, so a caller can put it back.
  return std::exchange(InfoSource(), std::move(source));
}

bool AskModelParamInfo(int cls, int id, ModelParamInfo& info) {
  if (!InfoSource()) return false;
  ModelParamInfo answer;
  // The answer goes to a local first, so info is left unchanged when no source is set or the
  // source refuses.
  if (!InfoSource()(cls, id, answer)) return false;
  info = std::move(answer);
  return true;
}

bool DovelParamAddress(int kind, int param, int& cls, int& id) {
  switch (kind) {
    case VDC_DOVELGENERAL:
      cls = UDOV_CLASS_GENERAL, id = UDOV_GENERAL_FIRST + param;
      return true;
    case VDC_DOVELVEHICLE: {
      // Two ids of the vehicle class hold the sub-parameters and the distribution.
      int id2 = param + 2;
      if (id2 >= UDOV_VEHICLE_SPEED_CLASS_FACTOR) ++id2;
      if (id2 >= UDOV_VEHICLE_LANE_DISTRIBUTION) ++id2;
      cls = UDOV_CLASS_VEHICLE, id = id2;
      return true;
    }
    // All sub-parameters share one model id, so DovelInfo gives each of them the same metadata;
    // the same holds for the distribution.
    case VDC_DOVELVEHICLESUB:
      cls = UDOV_CLASS_VEHICLE, id = UDOV_VEHICLE_SPEED_CLASS_FACTOR;
      return true;
    case VDC_DOVELVEHICLEDIST:
      cls = UDOV_CLASS_VEHICLE, id = UDOV_VEHICLE_LANE_DISTRIBUTION;
      return true;
    case VDC_DOVELDRIVER:
      cls = UDOV_CLASS_DRIVER, id = UDOV_DRIVER_FIRST + param;
      return true;
    case VDC_DOVELICC:
      cls = UDOV_CLASS_ICC, id = UDOV_ICC_FIRST + param;
      return true;
    default:
      return false;
  }
}

int KDConfig::VDCTypeCount(int kind) const {
  switch (kind) {
    case VDC_KAVRO: {
      int count = 0;
      while (count < MAXVEHICLETYPE && kavroParams_[count][FS_max_delta_a] != 0) ++count;
      return count;
    }
    case VDC_DOVELVEHICLE:
    case VDC_DOVELVEHICLESUB:
    case VDC_DOVELVEHICLEDIST:
      // The three vehicle tables are parallel rows of the same vehicle types, so they share one
      // count.
      return dovelVehicleCount_;
    case VDC_DOVELDRIVER:
      return dovelDriverCount_;
    default:
      return -1;
  }
}

int KDConfig::VDCParamCount(int kind, int type) const {
  switch (kind) {
    case VDC_KAVRO:
      return FS_COUNT;
    case VDC_DOVELGENERAL:
      return DOVEL_GENERAL_PARAMS;
    case VDC_DOVELVEHICLE:
      return DOVEL_VEHICLE_PARAMS;
    case VDC_DOVELDRIVER:
      return DOVEL_DRIVER_PARAMS;
    case VDC_DOVELICC:
      return DOVEL_ICC_PARAMS;
    case VDC_DOVELVEHICLESUB: {
      // The vehicle type's parameter 2 says how many sub-parameters it has.
      if (type < 0 || type >= MAXDOVELTYPE) return 0;
      // The declared count is a float: 3.7 gives 3, while zero, a negative value or NaN give 0,
      // and values at or above the slot count are capped.
      const float declared = dovelVehicle_[type][2];
      if (!(declared > 0)) return 0;
      return declared >= DOVEL_VEHICLESUB_SLOTS ? DOVEL_VEHICLESUB_SLOTS
                                                : static_cast<int>(declared);
    }
    case VDC_DOVELVEHICLEDIST:
      return DOVEL_VEHICLEDIST_PARAMS;
    default:
      return -1;
  }
}

int KDConfig::MaxVDCTypes(int kind) {
  if (kind == VDC_KAVRO) return MAXVEHICLETYPE;
  if (IsDovelVehicleKind(kind) || kind == VDC_DOVELDRIVER) return MAXDOVELTYPE;
  return -1;
}

const float* KDConfig::DovelSlot(int kind, int type, int param) const {
  // The general and ICC arrays are one-dimensional and accept only type -1.
  if (!KindHasTypes(kind)) {
    if (type != -1 || param < 0) return nullptr;
    if (kind == VDC_DOVELGENERAL && param < DOVEL_GENERAL_PARAMS) return &dovelGeneral_[param];
    if (kind == VDC_DOVELICC && param < DOVEL_ICC_PARAMS) return &dovelIcc_[param];
    return nullptr;
  }
  // The type is checked against the storage size, not the current count; callers check the count
  // themselves.
  if (type < 0 || type >= MAXDOVELTYPE || param < 0) return nullptr;
  switch (kind) {
    case VDC_DOVELVEHICLE:
      return param < DOVEL_VEHICLE_SLOTS ? &dovelVehicle_[type][param] : nullptr;
    case VDC_DOVELDRIVER:
      return param < DOVEL_DRIVER_SLOTS ? &dovelDriver_[type][param] : nullptr;
    case VDC_DOVELVEHICLESUB:
      return param < DOVEL_VEHICLESUB_SLOTS ? &dovelVehicleSub_[type][param] : nullptr;
    case VDC_DOVELVEHICLEDIST:
      return param < DOVEL_VEHICLEDIST_PARAMS ? &dovelVehicleDist_[type][param] : nullptr;
    default:
      return nullptr;
  }
}

float* KDConfig::DovelSlot(int kind, int type, int param) {
  // Reuses the const lookup; the pointer it returns addresses this non-const object's own storage.
  return const_cast<float*>(std::as_const(*this).DovelSlot(kind, type, param));
}

bool KDConfig::GetVDCParam(int kind, int type, int param, float* value, VDCParamInfo* info) const {
  const int count = VDCParamCount(kind, type);
  // Typed kinds are bounded only from below here; a type beyond the count shows in the result
  // instead.
  const bool typeOk = KindHasTypes(kind) ? type >= 0 : type == -1;
  if (count < 0 || param < 0 || param >= count || !typeOk) {
    ProgramError(Format("%s=%d%s=%d%s=%d", "KDConfig::GetVDCParam: Kind", kind, "\r\nVDCType", type,
                        "\r\nParamNo", param));
    return false;
  }
  if (kind == VDC_KAVRO) {
    // Metadata is filled before the storage check, so an editor gets it even when the call returns
    // false.
    if (info) KavroInfo(type, param, *info);
    if (type >= MAXVEHICLETYPE) return false;
    if (value) *value = kavroParams_[type][param];
    // True only when the type's slot is in use.
    return kavroParams_[type][FS_max_delta_a] != 0;
  }
  int cls = 0;
  int id = 0;
  if (!DovelParamAddress(kind, param, cls, id)) {
    ProgramError("GetVDCParam: Bad Kind");
    return false;
  }
  if (info) DovelInfo(kind, param, *info);
  // Types beyond the storage read nothing; the caller learns it from the result.
  const float* slot = DovelSlot(kind, type, param);
  if (value && slot) *value = *slot;
  // Untyped kinds succeed once they get here; typed kinds also need a storage slot and a type
  // below the current count, and a value read from a slot beyond the count still comes back with
  // false.
  return !KindHasTypes(kind) || (slot && type < VDCTypeCount(kind));
}

void KDConfig::SetVDCParam(int kind, int type, int param, float value) {
  const int count = VDCParamCount(kind, type);
  // For vehicle sub-parameters the count depends on the type's own parameter 2.
  bool valid = count >= 0 && param >= 0 && param < count;
  if (KindHasTypes(kind)) {
    valid = valid && type >= 0 && type < VDCTypeCount(kind);
  } else {
    valid = valid && type == -1;
  }
  // Parameter 0 = 0 marks a free type slot; storing it would silently delete the type and
  // break the contiguity of the types behind it.
  if (kind == VDC_KAVRO && param == FS_max_delta_a && value == 0) valid = false;
  if (!valid) {
    ProgramError(Format("KDConfig::SetVDCParam: bad VDCType (%d) or ParamNo (%d)", type, param));
    return;
  }
  if (kind == VDC_KAVRO) {
    kavroParams_[type][param] = value;
  } else {
    *DovelSlot(kind, type, param) = value;
    // Keeps the three distribution values summing to 1 after each store.
    if (kind == VDC_DOVELVEHICLEDIST) FixVehicleDistribution(type, param);
  }
  // The value is stored in either mode; only DOVEL mode also tells the model.
  if (mode_ == DOVEL) SendVDCValueToModel(kind, type, param);
  Touch();
}

// The changed value stays; the other two, in order, are cut so that the running sum stays
// within 1, and the last of them takes what is missing to 1. Three values that already form a
// distribution are left alone, so a reader storing them one by one keeps them as read.
void KDConfig::FixVehicleDistribution(int type, int changed) {
  float* dist = dovelVehicleDist_[type];
  const float sum = dist[0] + dist[1] + dist[2];
  if (sum >= 0.9999f && sum <= 1.0001f) return;
  // The last index visited besides the changed one, which absorbs the remainder.
  const int last = changed == 2 ? 1 : 2;
  float running = dist[changed];
  // Example: {0.5, 0.3, 0.2} with dist[0] set to 0.7 sums to 1.2; running starts at 0.7, dist[1]
  // stays 0.3 within room 0.3, and dist[2], the last, gets room 0, giving {0.7, 0.3, 0}.
  for (int i = 0; i < DOVEL_VEHICLEDIST_PARAMS; ++i) {
    if (i == changed) continue;
    const float room = std::max(0.0f, 1 - running);
    dist[i] = i == last ? room : std::clamp(dist[i], 0.0f, room);
    running += dist[i];
  }
}

int KDConfig::AddVDCType(int kind) {
  if (kind == VDC_KAVRO) {
    int slot = 0;
    while (slot < MAXVEHICLETYPE && kavroParams_[slot][FS_max_delta_a] != 0) ++slot;
    if (slot == MAXVEHICLETYPE) {
      ProgramError("AddVDCType: array full");
      return -1;
    }
    // The new type counts only if its default FS_max_delta_a is non-zero, since that is what
    // VDCTypeCount looks for.
    for (int p = 0; p < FS_COUNT; ++p) kavroParams_[slot][p] = FSDefault(p, slot);
    Touch();
    // Returns the new count; the new type's index is one less.
    return VDCTypeCount(VDC_KAVRO);
  }
  int* count = nullptr;
  // Adding through any vehicle kind grows the one shared vehicle count.
  if (IsDovelVehicleKind(kind)) count = &dovelVehicleCount_;
  if (kind == VDC_DOVELDRIVER) count = &dovelDriverCount_;
  if (!count) {
    ProgramError("AddVDCType: Bad Kind");
    return -1;
  }
  // The storage holds 20 types of each; a 21st would be written past it.
  if (*count >= MAXDOVELTYPE) {
    ProgramError("AddVDCType: array full");
    return -1;
  }
  // The new DOVEL type keeps whatever values its slots already hold; nothing is reset here.
  ++*count;
  if (mode_ == DOVEL) SendVDCTypesToModel(kind);
  Touch();
  return *count;
}

void KDConfig::DeleteVDCType(int kind, int type) {
  // Sub-parameter and distribution kinds cannot be deleted on their own; deleting a vehicle type
  // moves their rows with it.
  if (kind != VDC_KAVRO && kind != VDC_DOVELVEHICLE && kind != VDC_DOVELDRIVER) {
    ProgramError("DeleteVDCType: Bad Kind");
    return;
  }
  const int count = VDCTypeCount(kind);
  if (type < 0 || type >= count) {
    ProgramError(Format("DeleteVDCType: Bad VDCType (%d)", type));
    return;
  }
  // At least one type of each kind always remains.
  if (count == 1) {
    ProgramError("DeleteVDCType: Cannot delete last one");
    return;
  }
  // Shifts every later type down by one, overwriting the deleted one.
  for (int t = type; t < count - 1; ++t) {
    if (kind == VDC_KAVRO) {
      std::copy_n(kavroParams_[t + 1], KAVRO_PARAM_SLOTS, kavroParams_[t]);
    } else if (kind == VDC_DOVELDRIVER) {
      std::copy_n(dovelDriver_[t + 1], DOVEL_DRIVER_SLOTS, dovelDriver_[t]);
    } else {
      std::copy_n(dovelVehicle_[t + 1], DOVEL_VEHICLE_SLOTS, dovelVehicle_[t]);
      // Copies only as many sub-parameters as type t + 1 declares; row t + 1 is still unchanged
      // here, and slots of row t beyond that keep their old values.
      std::copy_n(dovelVehicleSub_[t + 1], VDCParamCount(VDC_DOVELVEHICLESUB, t + 1),
                  dovelVehicleSub_[t]);
      std::copy_n(dovelVehicleDist_[t + 1], DOVEL_VEHICLEDIST_PARAMS, dovelVehicleDist_[t]);
    }
  }
  // Zeroing FS_max_delta_a frees the last KAVRO slot while its other values stay; DOVEL rows past
  // the count are not cleared.
  if (kind == VDC_KAVRO) kavroParams_[count - 1][FS_max_delta_a] = 0;
  if (kind == VDC_DOVELVEHICLE) --dovelVehicleCount_;
  if (kind == VDC_DOVELDRIVER) --dovelDriverCount_;
  if (mode_ == DOVEL) SendVDCTypesToModel(kind);
  Touch();
}

float KDConfig::GetKavroGeneralParam(int n) const {
  // Readable only in KAVRO mode; any error returns 0.
  if (mode_ != KAVRO || n < 0 || n >= FG_COUNT) {
    ProgramError(
        Format("KDConfig::GetKavroGeneralParam: Bad ProgramMode (%d) or ParamNo (%d)", mode_, n));
    return 0;
  }
  return kavroGeneral_[n];
}

void KDConfig::SetKavroGeneralParam(int n, float value) {
  // The FG table's low and high bounds are both allowed.
  const bool valid = mode_ == KAVRO && n >= 0 && n < FG_COUNT && value >= FGParam(n).low &&
                     value <= FGParam(n).high;
  if (!valid) {
    ProgramError(
        Format("KDConfig::SetKavroGeneralParam: Bad ProgramMode (%d) or ParamNo (%d) or Value (%f)",
               mode_, n, value));
    return;
  }
  kavroGeneral_[n] = value;
  Touch();
}

void KDConfig::SetDefaultParamValues() {
  for (int t = 0; t < MAXVEHICLETYPE; ++t) {
    for (int p = 0; p < KAVRO_PARAM_SLOTS; ++p) {
      // Only the built-in types get defaults; all other slots are zeroed, which marks them free.
      kavroParams_[t][p] = t < FS_BUILTIN_TYPES && p < FS_COUNT ? FSDefault(p, t) : 0;
    }
  }
  // DOVEL mode leaves the KAVRO general parameters as they are.
  if (mode_ == KAVRO) {
    for (int n = 0; n < FG_COUNT; ++n) kavroGeneral_[n] = FGParam(n).newDefault;
  }
}

void KDConfig::SetDefaultParams() {
  SetDefaultParamValues();
  // Unlike InitParameters, this marks the configuration changed and leaves seed, time step and
  // maximum time alone.
  Touch();
}

void KDConfig::InitParameters() {
  SetDefaultParamValues();
  seed_ = 1;
  timeStep_ = 0.5f;
  maxTime_ = 7200;
}

void KDConfig::SetSeed(int seed) {
  // Only KAVRO needs a positive odd seed; in DOVEL mode any seed is stored and sent to the model.
  if (mode_ == KAVRO && (seed <= 0 || seed % 2 == 0)) {
    ProgramError(
        Format("KDConfig::SetSeed: bad Seed (%d) %s", seed, "(must be a positive, odd, integer)"));
    return;
  }
  seed_ = seed;
  if (mode_ == DOVEL) SendSeedToModel();
  Touch();
}

float KDConfig::TimeStep() const {
  // In DOVEL mode the model's general parameter rules, so SetTimeStep, which writes only
  // timeStep_, does not change this result.
  return mode_ == DOVEL ? dovelGeneral_[DOVEL_GENERAL_TIMESTEP] : timeStep_;
}

void KDConfig::SetTimeStep(float dt) {
  // The negated test also refuses NaN.
  if (!(dt >= 0.1f && dt <= 1)) {
    ProgramError(Format("KDConfig::SetTimeStep: bad TimeStep (%f)", dt));
    return;
  }
  timeStep_ = dt;
  Touch();
}

int KDConfig::MaxTime() const {
  if (mode_ != DOVEL) return maxTime_;
  // The model's simulation time [min] rules the run; a fraction of a minute counts too.
  return static_cast<int>(dovelGeneral_[DOVEL_GENERAL_MAXTIME] * 60 + 0.5f);
}

void KDConfig::SetMaxTime(int t) {
  if (mode_ != KAVRO || t <= 0) {
    ProgramError(Format("KDConfig::SetMaxTime: bad MaxTime (%d) or ProgramMode (%d)", t, mode_));
    return;
  }
  maxTime_ = t;
  Touch();
}

void KDConfig::SetVDProbability(int v, int d, float p) {
  // Clamped before validation, so rounding noise at either end is accepted.
  p = ClampProbability(p);
  const bool valid =
      v >= 0 && v < dovelVehicleCount_ && d >= 0 && d < dovelDriverCount_ && p >= 0 && p <= 1;
  if (!valid) {
    ProgramError(
        Format("KDConfig::SetVDProbability: bad V(ehicle type) (%d) or D(river type) "
               "(%d), or Probability (%f)",
               v, d, p));
    return;
  }
  // Frequencies are kept in whole hundredths.
  vdFrequency_[v][d] = 0.01f * static_cast<float>(static_cast<int>(p * 100 + 0.5f));
  if (mode_ == DOVEL) SendVDRowToModel(v);
  Touch();
}

// Unless raw, this rewrites the stored row so that it sums to 1 before returning: {0.6, 0.7, x}
// for three drivers becomes {0.6, 0.4, 0}. Out-of-range indices return 0.
float KDConfig::VDProbability(int v, int d, bool raw) {
  if (v < 0 || v >= dovelVehicleCount_ || d < 0 || d >= dovelDriverCount_) return 0;
  if (!raw) {
    float* row = vdFrequency_[v];
    float running = 0;
    for (int i = 0; i < dovelDriverCount_ - 1; ++i) {
      row[i] = std::min(row[i], 1 - running);
      running += row[i];
    }
    row[dovelDriverCount_ - 1] = 1 - running;
  }
  return vdFrequency_[v][d];
}
