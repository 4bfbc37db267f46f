/*
 * Tests KDConfig's vehicle/driver class (VDC) parameters, general parameters and run settings in
 * the KAVRO and DOVEL program modes. Snapshot gathers every stored value through the raw
 * accessors. The local ExpectRejected builds a fresh configuration in a given mode for each case
 * and runs an optional prepare step. It then gives the shared ::ExpectRejected a probe pairing
 * ChangeStamp with Snapshot, so a refused call must change neither. Accepted edits are expected to
 * move ChangeStamp. KAVRO metadata come from the FSParam table, and DOVEL metadata from a
 * replaceable model-info source.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "config/fg_params.h"
#include "config/fs_params.h"
#include "support/ExpectRejected.h"
#include "support/ReportCapture.h"

namespace {

// Every stored behaviour parameter and run setting, read through the raw accessors.
std::vector<float> Snapshot(KDConfig& config) {
  std::vector<float> values;
  for (int t = 0; t < MAXVEHICLETYPE; ++t) {
    for (int p = 0; p < FS_COUNT; ++p) {
      // Starts from -999 so that a getter which writes nothing shows up as -999 in the snapshot
      // instead of an uninitialised float.
      float v = -999;
      config.GetVDCParam(VDC_KAVRO, t, p, &v);
      values.push_back(v);
    }
  }
  // Walks all MAXDOVELTYPE slots of these kinds, taking each slot's parameter count from
  // VDCParamCount.
  for (int kind : {VDC_DOVELVEHICLE, VDC_DOVELDRIVER, VDC_DOVELVEHICLEDIST}) {
    for (int t = 0; t < MAXDOVELTYPE; ++t) {
      for (int p = 0; p < config.VDCParamCount(kind, t); ++p) {
        float v = -999;
        config.GetVDCParam(kind, t, p, &v);
        values.push_back(v);
      }
    }
  }
  for (int v = 0; v < config.VDCTypeCount(VDC_DOVELVEHICLE); ++v) {
    for (int d = 0; d < config.VDCTypeCount(VDC_DOVELDRIVER); ++d) {
      // Reads with the raw flag true. A read without it rewrites the row (see
      // ReadingARowMakesItADistribution), which would alter the state being recorded.
      values.push_back(config.VDProbability(v, d, true));
    }
  }
  // GetKavroGeneralParam is refused in DOVEL mode, so the general parameters are only read in
  // KAVRO mode.
  if (config.Mode() == KAVRO) {
    for (int n = 0; n < FG_COUNT; ++n) values.push_back(config.GetKavroGeneralParam(n));
  }
  values.push_back(static_cast<float>(config.Seed()));
  values.push_back(config.TimeStep());
  values.push_back(static_cast<float>(config.MaxTime()));
  values.push_back(static_cast<float>(config.VDCTypeCount(VDC_KAVRO)));
  values.push_back(static_cast<float>(config.VDCTypeCount(VDC_DOVELVEHICLE)));
  values.push_back(static_cast<float>(config.VDCTypeCount(VDC_DOVELDRIVER)));
  return values;
}

// A labelled call together with the exact report text it must raise.
struct Rejection {
  const char* what;
  std::function<void(KDConfig&)> call;
  std::string text;
};

void ExpectRejected(int mode, const std::vector<Rejection>& cases,
                    const std::function<void(KDConfig&)>& prepare = {}) {
  for (const Rejection& c : cases) {
    SCOPED_TRACE(c.what);
    KDConfig config(mode);
    // Runs the setup before ::ExpectRejected takes its first probe, so only the tested call is
    // measured.
    if (prepare) prepare(config);
    ::ExpectRejected(
        c.text, [&config] { return std::make_pair(config.ChangeStamp(), Snapshot(config)); },
        [&] { c.call(config); });
  }
}

// Adds the vehicle types first, then the driver types. The tests call it in KAVRO mode as well.
void AddDovelTypes(KDConfig& config, int vehicles, int drivers) {
  for (int i = 0; i < vehicles; ++i) config.AddVDCType(VDC_DOVELVEHICLE);
  for (int i = 0; i < drivers; ++i) config.AddVDCType(VDC_DOVELDRIVER);
}

// Reads one KAVRO parameter. It returns -999 when the getter leaves the value untouched.
float Param(const KDConfig& config, int type, int p) {
  float value = -999;
  config.GetVDCParam(VDC_KAVRO, type, p, &value);
  return value;
}

}  // namespace

// A new configuration has five types, in slots 0–4, each holding its own column of FSParam
// defaults. Every later slot up to MAXVEHICLETYPE reports that it does not exist, and its
// FS_max_delta_a reads 0.
TEST(KDConfigParamDefaults, NewConfigurationHasFiveBuiltInTypes) {
  KDConfig config;
  EXPECT_EQ(config.VDCTypeCount(VDC_KAVRO), 5);
  for (int t = 0; t < MAXVEHICLETYPE; ++t) {
    SCOPED_TRACE(t);
    float value = -1;
    // The return value tells whether type t exists.
    EXPECT_EQ(config.GetVDCParam(VDC_KAVRO, t, FS_max_delta_a, &value), t < 5);
    for (int p = 0; p < FS_COUNT; ++p) {
      SCOPED_TRACE(FSParam(p).key);
      if (t < 5) {
        EXPECT_FLOAT_EQ(Param(config, t, p), FSParam(p).defaults[t]);
      } else if (p == FS_max_delta_a) {
        EXPECT_EQ(Param(config, t, p), 0);
      }
    }
  }
}

TEST(KDConfigParamDefaults, GeneralParametersAndRunSettings) {
  KDConfig config;
  EXPECT_FLOAT_EQ(config.GetKavroGeneralParam(FG_lane_change_T), 3);
  EXPECT_FLOAT_EQ(config.GetKavroGeneralParam(FG_Treac_a), 0.3f);
  EXPECT_FLOAT_EQ(config.GetKavroGeneralParam(FG_Treac_d), 0.2f);
  EXPECT_EQ(config.Seed(), 1);
  EXPECT_FLOAT_EQ(config.TimeStep(), 0.5f);
  EXPECT_EQ(config.MaxTime(), 7200);
  EXPECT_EQ(config.VDCTypeCount(VDC_DOVELVEHICLE), 0);
  EXPECT_EQ(config.VDCTypeCount(VDC_DOVELDRIVER), 0);
}

// Type 4's length is 14, and its metadata come from the FSParam row. Slot 6 has no type: the
// getter returns false but still fills info, with the new-type default of 4. Slot 8 lies past the
// storage: it returns false and leaves the value at -7.
TEST(KDConfigParamDefaults, MetadataComeFromTheTableWithTheTypesDefault) {
  KDConfig config;
  VDCParamInfo info;
  float value = 0;
  EXPECT_TRUE(config.GetVDCParam(VDC_KAVRO, 4, FS_length, &value, &info));
  EXPECT_FLOAT_EQ(value, 14);
  EXPECT_EQ(info.displayName, "length");
  EXPECT_EQ(info.fileName, "length");
  EXPECT_FLOAT_EQ(info.low, 3);
  EXPECT_FLOAT_EQ(info.high, 18);
  EXPECT_EQ(info.steps, 150);
  EXPECT_EQ(info.format, "%4.1f m");
  EXPECT_EQ(info.description, "Vehicle length");
  EXPECT_FLOAT_EQ(info.defaultValue, 14);
  // A slot without a type still describes its parameter, with the new-type default.
  EXPECT_FALSE(config.GetVDCParam(VDC_KAVRO, 6, FS_length, &value, &info));
  EXPECT_FLOAT_EQ(info.defaultValue, 4);
  // Type numbers past the storage are not an error, they just do not exist.
  value = -7;
  EXPECT_FALSE(config.GetVDCParam(VDC_KAVRO, 8, FS_length, &value, &info));
  EXPECT_FLOAT_EQ(value, -7);
}

TEST(KDConfigParamCounts, KindsTypesAndParameters) {
  KDConfig config;
  struct Row {
    int kind, maxTypes, params, types;
  };
  // A maximum type count of -1 marks kinds without types (the DOVEL general and ICC sets) and
  // unknown kinds. Kinds 2 and 0 are unknown and give -1 for all three queries. The sub-parameter
  // kind has no parameters until a vehicle type declares them.
  const Row rows[] = {{VDC_KAVRO, 8, 15, 5},
                      {VDC_DOVELGENERAL, -1, 23, -1},
                      {VDC_DOVELVEHICLE, 20, 34, 0},
                      {VDC_DOVELDRIVER, 20, 9, 0},
                      {VDC_DOVELICC, -1, 5, -1},
                      {VDC_DOVELVEHICLEDIST, 20, 3, 0},
                      {VDC_DOVELVEHICLESUB, 20, 0, 0},
                      {2, -1, -1, -1},
                      {0, -1, -1, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(KDConfig::MaxVDCTypes(r.kind), r.maxTypes);
    EXPECT_EQ(config.VDCParamCount(r.kind, 0), r.params);
    EXPECT_EQ(config.VDCTypeCount(r.kind), r.types);
  }
}

// Adding vehicle types also adds the matching sub-parameter and distribution types. Vehicle
// parameter 2 sets the sub-parameter count of its own type only. It is truncated (6.9 gives 6),
// capped (35 gives 20) and floored (-3 gives 0). Type 0 keeps 0 throughout.
TEST(KDConfigParamCounts, SubParameterCountFollowsVehicleParameterTwo) {
  KDConfig config;
  AddDovelTypes(config, 2, 1);
  EXPECT_EQ(config.VDCTypeCount(VDC_DOVELVEHICLESUB), 2);
  EXPECT_EQ(config.VDCTypeCount(VDC_DOVELVEHICLEDIST), 2);
  const std::pair<float, int> cases[] = {{6, 6}, {6.9f, 6}, {20, 20}, {35, 20}, {-3, 0}};
  for (const auto& [declared, count] : cases) {
    SCOPED_TRACE(declared);
    config.SetVDCParam(VDC_DOVELVEHICLE, 1, 2, declared);
    EXPECT_EQ(config.VDCParamCount(VDC_DOVELVEHICLESUB, 1), count);
    EXPECT_EQ(config.VDCParamCount(VDC_DOVELVEHICLESUB, 0), 0);
  }
}

// Types always occupy slots 0 to count-1. After two deletions, slots 3 and up report that they do
// not exist.
TEST(KDConfigVDCTypes, TypesAreContiguousFromTypeZero) {
  KDConfig config;
  config.DeleteVDCType(VDC_KAVRO, 0);
  EXPECT_EQ(config.VDCTypeCount(VDC_KAVRO), 4);
  config.DeleteVDCType(VDC_KAVRO, 1);
  EXPECT_EQ(config.VDCTypeCount(VDC_KAVRO), 3);
  for (int t = 0; t < MAXVEHICLETYPE; ++t) {
    float v;
    EXPECT_EQ(config.GetVDCParam(VDC_KAVRO, t, 0, &v), t < 3);
  }
}

// Each add returns the new count (6, 7, 8), moves ChangeStamp, and fills the new type with each
// parameter's newDefault. A ninth add returns -1 and raises "array full", and changes neither the
// stamp nor the snapshot.
TEST(KDConfigVDCTypes, AddingFillsSlotsUpToEightThenRefuses) {
  KDConfig config;
  for (int expected = 6; expected <= 8; ++expected) {
    const int stamp = config.ChangeStamp();
    EXPECT_EQ(config.AddVDCType(VDC_KAVRO), expected);
    EXPECT_NE(config.ChangeStamp(), stamp);
    for (int p = 0; p < FS_COUNT; ++p) {
      EXPECT_FLOAT_EQ(Param(config, expected - 1, p), FSParam(p).newDefault);
    }
  }
  const std::vector<float> before = Snapshot(config);
  const int stamp = config.ChangeStamp();
  ReportCapture capture;
  EXPECT_EQ(config.AddVDCType(VDC_KAVRO), -1);
  EXPECT_EQ(capture.OnlyText(), "AddVDCType: array full");
  EXPECT_EQ(config.ChangeStamp(), stamp);
  EXPECT_EQ(Snapshot(config), before);
}

TEST(KDConfigVDCTypes, DeletingMovesTheLaterTypesDown) {
  KDConfig config;
  config.SetVDCParam(VDC_KAVRO, 4, FS_length, 16);
  const int stamp = config.ChangeStamp();
  config.DeleteVDCType(VDC_KAVRO, 1);
  EXPECT_NE(config.ChangeStamp(), stamp);
  EXPECT_EQ(config.VDCTypeCount(VDC_KAVRO), 4);
  // Maps each slot after the deletion to the slot its values came from. Slot 3 therefore carries
  // old type 4, including the edited length of 16.
  const int sourceOf[] = {0, 2, 3, 4};
  for (int t = 0; t < 4; ++t) {
    for (int p = 0; p < FS_COUNT; ++p) {
      if (t == 3 && p == FS_length) continue;
      EXPECT_FLOAT_EQ(Param(config, t, p), FSParam(p).defaults[sourceOf[t]]);
    }
  }
  EXPECT_FLOAT_EQ(Param(config, 3, FS_length), 16);
}

// Deleting type 0 shifts the others down, so slot 0 holds old type 1's values (checked through
// FS_max_a). The re-added type lands in slot 4 and takes defaults[4], not the values of the
// deleted type.
TEST(KDConfigVDCTypes, ReAddedSlotGetsTheDefaultsOfItsSlotNumber) {
  KDConfig config;
  config.DeleteVDCType(VDC_KAVRO, 0);
  EXPECT_EQ(config.AddVDCType(VDC_KAVRO), 5);
  // Slot 4 is the fifth built-in type: its own defaults, not the old first type's.
  for (int p = 0; p < FS_COUNT; ++p) EXPECT_FLOAT_EQ(Param(config, 4, p), FSParam(p).defaults[4]);
  EXPECT_FLOAT_EQ(Param(config, 0, FS_max_a), FSParam(FS_max_a).defaults[1]);
}

TEST(KDConfigVDCTypes, DeletingDownToOneThenRefuses) {
  KDConfig config;
  while (config.VDCTypeCount(VDC_KAVRO) > 1) config.DeleteVDCType(VDC_KAVRO, 0);
  for (int p = 0; p < FS_COUNT; ++p) EXPECT_FLOAT_EQ(Param(config, 0, p), FSParam(p).defaults[4]);
  // The prepare step repeats the deletions in the fresh configuration, so the refused call starts
  // from a single type.
  ExpectRejected(KAVRO,
                 {{"last one", [](KDConfig& c) { c.DeleteVDCType(VDC_KAVRO, 0); },
                   "DeleteVDCType: Cannot delete last one"}},
                 [](KDConfig& c) {
                   while (c.VDCTypeCount(VDC_KAVRO) > 1) c.DeleteVDCType(VDC_KAVRO, 0);
                 });
}

// SetDefaultParams moves ChangeStamp, drops the added sixth type, and restores the built-in
// parameter and general values. Type 0's FS_z1 returns from 5 to 3.
TEST(KDConfigVDCTypes, ResetRestoresTheFiveTypesAndRemovesTheOthers) {
  KDConfig config;
  config.AddVDCType(VDC_KAVRO);
  config.SetVDCParam(VDC_KAVRO, 0, FS_z1, 5);
  config.SetKavroGeneralParam(FG_Treac_d, 1.5f);
  const int stamp = config.ChangeStamp();
  config.SetDefaultParams();
  EXPECT_NE(config.ChangeStamp(), stamp);
  EXPECT_EQ(config.VDCTypeCount(VDC_KAVRO), 5);
  EXPECT_FLOAT_EQ(Param(config, 0, FS_z1), 3);
  EXPECT_FLOAT_EQ(config.GetKavroGeneralParam(FG_Treac_d), 0.2f);
}

// Type t gets parameter 0 = 10+t, a declared sub-parameter count of 2+t, sub-values 100t+s and
// distribution value 0.1t. After deleting type 0, slot t holds old type t+1. For example, slot 1
// has 12, four sub-values 200–203 and 0.2. Slot 2 is gone, and the driver count stays 2.
TEST(KDConfigVDCTypes, DovelVehicleTypeDeleteMovesAllItsKinds) {
  KDConfig config(DOVEL);
  AddDovelTypes(config, 3, 2);
  for (int t = 0; t < 3; ++t) {
    config.SetVDCParam(VDC_DOVELVEHICLE, t, 0, 10.0f + t);
    config.SetVDCParam(VDC_DOVELVEHICLE, t, 2, 2.0f + t);
    for (int s = 0; s < 2 + t; ++s) config.SetVDCParam(VDC_DOVELVEHICLESUB, t, s, 100.0f * t + s);
    config.SetVDCParam(VDC_DOVELVEHICLEDIST, t, 0, 0.1f * t);
  }
  config.DeleteVDCType(VDC_DOVELVEHICLE, 0);
  EXPECT_EQ(config.VDCTypeCount(VDC_DOVELVEHICLE), 2);
  EXPECT_EQ(config.VDCTypeCount(VDC_DOVELVEHICLESUB), 2);
  float v = 0;
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(config.GetVDCParam(VDC_DOVELVEHICLE, t, 0, &v));
    EXPECT_FLOAT_EQ(v, 11.0f + t);
    EXPECT_EQ(config.VDCParamCount(VDC_DOVELVEHICLESUB, t), 3 + t);
    for (int s = 0; s < 3 + t; ++s) {
      config.GetVDCParam(VDC_DOVELVEHICLESUB, t, s, &v);
      EXPECT_FLOAT_EQ(v, 100.0f * (t + 1) + s);
    }
    config.GetVDCParam(VDC_DOVELVEHICLEDIST, t, 0, &v);
    EXPECT_FLOAT_EQ(v, 0.1f * (t + 1));
  }
  EXPECT_FALSE(config.GetVDCParam(VDC_DOVELVEHICLE, 2, 0, &v));
  EXPECT_EQ(config.VDCTypeCount(VDC_DOVELDRIVER), 2);
}

// Driver types can be added up to 20. With 20 vehicle and 20 driver types prepared, a 21st driver
// is refused. An add on the sub-parameter kind is refused with the same "array full" text.
TEST(KDConfigVDCTypes, DovelDriverTypesStopAtTwenty) {
  KDConfig config;
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(config.AddVDCType(VDC_DOVELDRIVER), i);
  ExpectRejected(KAVRO,
                 {{"21st driver", [](KDConfig& c) { c.AddVDCType(VDC_DOVELDRIVER); },
                   "AddVDCType: array full"},
                  {"21st vehicle", [](KDConfig& c) { c.AddVDCType(VDC_DOVELVEHICLESUB); },
                   "AddVDCType: array full"}},
                 [](KDConfig& c) { AddDovelTypes(c, 20, 20); });
}

// Each refused call must raise the exact text and leave the stamp and snapshot unchanged. The
// general set refuses type 0. A missing or negative type, a parameter index of 15 or more, and
// unknown kinds are refused. Setting FS_max_delta_a to 0 on an existing middle type is refused.
// Delete refuses the sub-parameter kind.
TEST(KDConfigParamRejections, VDCParamAccessAndTypeEdits) {
  ExpectRejected(
      KAVRO, {
                 {"get parameter 15", [](KDConfig& c) { c.GetVDCParam(VDC_KAVRO, 0, 15); },
                  "KDConfig::GetVDCParam: Kind=100\r\nVDCType=0\r\nParamNo=15"},
                 {"get type -1", [](KDConfig& c) { c.GetVDCParam(VDC_KAVRO, -1, 0); },
                  "KDConfig::GetVDCParam: Kind=100\r\nVDCType=-1\r\nParamNo=0"},
                 {"get general set with a type", [](KDConfig& c) { c.GetVDCParam(1, 0, 0); },
                  "KDConfig::GetVDCParam: Kind=1\r\nVDCType=0\r\nParamNo=0"},
                 {"get unknown kind", [](KDConfig& c) { c.GetVDCParam(7, 0, 0); },
                  "KDConfig::GetVDCParam: Kind=7\r\nVDCType=0\r\nParamNo=0"},
                 {"get sub-parameter beyond the declared count",
                  [](KDConfig& c) { c.GetVDCParam(VDC_DOVELVEHICLESUB, 0, 0); },
                  "KDConfig::GetVDCParam: Kind=101\r\nVDCType=0\r\nParamNo=0"},
                 {"set missing type", [](KDConfig& c) { c.SetVDCParam(VDC_KAVRO, 5, 0, 1); },
                  "KDConfig::SetVDCParam: bad VDCType (5) or ParamNo (0)"},
                 {"set parameter 15", [](KDConfig& c) { c.SetVDCParam(VDC_KAVRO, 0, 15, 1); },
                  "KDConfig::SetVDCParam: bad VDCType (0) or ParamNo (15)"},
                 {"set negative type", [](KDConfig& c) { c.SetVDCParam(VDC_KAVRO, -1, 0, 1); },
                  "KDConfig::SetVDCParam: bad VDCType (-1) or ParamNo (0)"},
                 {"set general set with a type", [](KDConfig& c) { c.SetVDCParam(1, 0, 0, 1); },
                  "KDConfig::SetVDCParam: bad VDCType (0) or ParamNo (0)"},
                 {"set DOVEL vehicle without types",
                  [](KDConfig& c) { c.SetVDCParam(VDC_DOVELVEHICLE, 0, 0, 1); },
                  "KDConfig::SetVDCParam: bad VDCType (0) or ParamNo (0)"},
                 {"set unknown kind", [](KDConfig& c) { c.SetVDCParam(5, -1, 0, 1); },
                  "KDConfig::SetVDCParam: bad VDCType (-1) or ParamNo (0)"},
                 {"clear parameter 0 of a middle type",
                  [](KDConfig& c) { c.SetVDCParam(VDC_KAVRO, 2, FS_max_delta_a, 0); },
                  "KDConfig::SetVDCParam: bad VDCType (2) or ParamNo (0)"},
                 {"add unknown kind", [](KDConfig& c) { EXPECT_EQ(c.AddVDCType(6), -1); },
                  "AddVDCType: Bad Kind"},
                 {"delete kind 101", [](KDConfig& c) { c.DeleteVDCType(VDC_DOVELVEHICLESUB, 0); },
                  "DeleteVDCType: Bad Kind"},
                 {"delete missing type", [](KDConfig& c) { c.DeleteVDCType(VDC_KAVRO, 5); },
                  "DeleteVDCType: Bad VDCType (5)"},
                 {"delete negative type", [](KDConfig& c) { c.DeleteVDCType(VDC_KAVRO, -1); },
                  "DeleteVDCType: Bad VDCType (-1)"},
                 {"delete DOVEL vehicle without types",
                  [](KDConfig& c) { c.DeleteVDCType(VDC_DOVELVEHICLE, 0); },
                  "DeleteVDCType: Bad VDCType (0)"},
             });
}

// In KAVRO mode: lane-change time 0.5 and reaction time 2.5 are refused, and general parameter 3
// does not exist. The seed must be a positive odd integer. Time steps 0.05, 1.5 and NaN are
// refused, as is a stop time of 0. A probability needs existing DOVEL types.
TEST(KDConfigParamRejections, GeneralParametersAndRunSettingsInKavroMode) {
  ExpectRejected(
      KAVRO,
      {
          {"lane change time below 1", [](KDConfig& c) { c.SetKavroGeneralParam(0, 0.5f); },
           "KDConfig::SetKavroGeneralParam: Bad ProgramMode (1) or ParamNo (0) or Value "
           "(0.500000)"},
          {"reaction time above 2", [](KDConfig& c) { c.SetKavroGeneralParam(1, 2.5f); },
           "KDConfig::SetKavroGeneralParam: Bad ProgramMode (1) or ParamNo (1) or Value "
           "(2.500000)"},
          {"general parameter 3", [](KDConfig& c) { c.SetKavroGeneralParam(3, 1); },
           "KDConfig::SetKavroGeneralParam: Bad ProgramMode (1) or ParamNo (3) or Value "
           "(1.000000)"},
          {"get general parameter -1", [](KDConfig& c) { c.GetKavroGeneralParam(-1); },
           "KDConfig::GetKavroGeneralParam: Bad ProgramMode (1) or ParamNo (-1)"},
          {"even seed", [](KDConfig& c) { c.SetSeed(2); },
           "KDConfig::SetSeed: bad Seed (2) (must be a positive, odd, integer)"},
          {"zero seed", [](KDConfig& c) { c.SetSeed(0); },
           "KDConfig::SetSeed: bad Seed (0) (must be a positive, odd, integer)"},
          {"negative odd seed", [](KDConfig& c) { c.SetSeed(-3); },
           "KDConfig::SetSeed: bad Seed (-3) (must be a positive, odd, integer)"},
          {"time step 0.05", [](KDConfig& c) { c.SetTimeStep(0.05f); },
           "KDConfig::SetTimeStep: bad TimeStep (0.050000)"},
          {"time step 1.5", [](KDConfig& c) { c.SetTimeStep(1.5f); },
           "KDConfig::SetTimeStep: bad TimeStep (1.500000)"},
          {"time step NaN", [](KDConfig& c) { c.SetTimeStep(std::nanf("")); },
           "KDConfig::SetTimeStep: bad TimeStep (nan)"},
          {"stop time 0", [](KDConfig& c) { c.SetMaxTime(0); },
           "KDConfig::SetMaxTime: bad MaxTime (0) or ProgramMode (1)"},
          {"frequency without DOVEL types", [](KDConfig& c) { c.SetVDProbability(0, 0, 0.5f); },
           "KDConfig::SetVDProbability: bad V(ehicle type) (0) or D(river type) (0), or "
           "Probability (0.500000)"},
      });
}

// In DOVEL mode, prepared with two vehicle and two driver types: general parameters and the stop
// time are refused. A probability above 1 is refused, as is driver index 2, one past the last.
TEST(KDConfigParamRejections, DovelMode) {
  ExpectRejected(
      DOVEL,
      {
          {"general parameter", [](KDConfig& c) { c.SetKavroGeneralParam(0, 3); },
           "KDConfig::SetKavroGeneralParam: Bad ProgramMode (2) or ParamNo (0) or Value "
           "(3.000000)"},
          {"get general parameter", [](KDConfig& c) { c.GetKavroGeneralParam(0); },
           "KDConfig::GetKavroGeneralParam: Bad ProgramMode (2) or ParamNo (0)"},
          {"stop time", [](KDConfig& c) { c.SetMaxTime(3600); },
           "KDConfig::SetMaxTime: bad MaxTime (3600) or ProgramMode (2)"},
          {"frequency above 1", [](KDConfig& c) { c.SetVDProbability(0, 1, 1.5f); },
           "KDConfig::SetVDProbability: bad V(ehicle type) (0) or D(river type) (1), or "
           "Probability (1.500000)"},
          {"frequency of a missing driver", [](KDConfig& c) { c.SetVDProbability(1, 2, 0.5f); },
           "KDConfig::SetVDProbability: bad V(ehicle type) (1) or D(river type) (2), or "
           "Probability (0.500000)"},
          {"vehicle type beyond the count",
           [](KDConfig& c) { c.SetVDCParam(VDC_DOVELVEHICLE, 2, 0, 1); },
           "KDConfig::SetVDCParam: bad VDCType (2) or ParamNo (0)"},
          {"driver parameter 9", [](KDConfig& c) { c.SetVDCParam(VDC_DOVELDRIVER, 0, 9, 1); },
           "KDConfig::SetVDCParam: bad VDCType (0) or ParamNo (9)"},
      },
      [](KDConfig& c) { AddDovelTypes(c, 2, 2); });
}

// Each limit is accepted on a fresh configuration: no report, a new ChangeStamp and the value
// stored. KAVRO parameter 7 of type 4 stores 30 although it lies outside its row's limits.
TEST(KDConfigParamBoundaries, LimitsThemselvesAreAccepted) {
  struct Accepted {
    const char* what;
    std::function<void(KDConfig&)> call;
    std::function<bool(KDConfig&)> stored;
  };
  const Accepted cases[] = {
      {"seed 1", [](KDConfig& c) { c.SetSeed(3), c.SetSeed(1); },
       [](KDConfig& c) { return c.Seed() == 1; }},
      {"large odd seed", [](KDConfig& c) { c.SetSeed(2147483647); },
       [](KDConfig& c) { return c.Seed() == 2147483647; }},
      {"time step 0.1", [](KDConfig& c) { c.SetTimeStep(0.1f); },
       [](KDConfig& c) { return c.TimeStep() == 0.1f; }},
      {"time step 1", [](KDConfig& c) { c.SetTimeStep(1); },
       [](KDConfig& c) { return c.TimeStep() == 1; }},
      {"stop time 1 s", [](KDConfig& c) { c.SetMaxTime(1); },
       [](KDConfig& c) { return c.MaxTime() == 1; }},
      {"lane change time 5", [](KDConfig& c) { c.SetKavroGeneralParam(0, 5); },
       [](KDConfig& c) { return c.GetKavroGeneralParam(0) == 5; }},
      {"deceleration delay 0", [](KDConfig& c) { c.SetKavroGeneralParam(2, 0); },
       [](KDConfig& c) { return c.GetKavroGeneralParam(2) == 0; }},
      {"value outside the row's limits", [](KDConfig& c) { c.SetVDCParam(100, 4, 7, 30); },
       [](KDConfig& c) { return Param(c, 4, 7) == 30; }},
  };
  for (const Accepted& a : cases) {
    SCOPED_TRACE(a.what);
    KDConfig config;
    const int stamp = config.ChangeStamp();
    ReportCapture capture;
    a.call(config);
    EXPECT_TRUE(capture.Empty());
    EXPECT_NE(config.ChangeStamp(), stamp);
    EXPECT_TRUE(a.stored(config));
  }
}

// DOVEL accepts even, zero and negative seeds without a report, and keeps the last one given.
TEST(KDConfigParamBoundaries, DovelSeedNeedNotBeOdd) {
  KDConfig config(DOVEL);
  ReportCapture capture;
  config.SetSeed(0);
  config.SetSeed(-4);
  EXPECT_TRUE(capture.Empty());
  EXPECT_EQ(config.Seed(), -4);
}

// In DOVEL mode, general parameter 16 is the time step and parameter 11 is the stop time in
// minutes. For example, 90.7 × 60 = 5442 s. A later SetTimeStep leaves the time step at 0.2.
TEST(KDConfigParamDovel, TimeStepAndStopTimeComeFromTheGeneralSet) {
  KDConfig config(DOVEL);
  config.SetVDCParam(VDC_DOVELGENERAL, -1, 16, 0.2f);
  config.SetVDCParam(VDC_DOVELGENERAL, -1, 11, 90.7f);
  EXPECT_FLOAT_EQ(config.TimeStep(), 0.2f);
  EXPECT_EQ(config.MaxTime(), 5442);  // 90.7 min, to the second
  config.SetTimeStep(0.5f);
  EXPECT_FLOAT_EQ(config.TimeStep(), 0.2f);
}

// The same configuration is reused without reports. Probabilities round to hundredths (0.333 gives
// 0.33, 0.335 gives 0.34) and are clamped to 0..1 (1.005 gives 1, -0.005 gives 0).
TEST(KDConfigParamDovel, FrequenciesAreWholeHundredths) {
  KDConfig config;
  AddDovelTypes(config, 1, 3);
  const std::pair<float, float> cases[] = {{0.333f, 0.33f}, {0.335f, 0.34f}, {1.005f, 1},
                                           {-0.005f, 0},    {0, 0},          {0.999f, 1}};
  for (const auto& [given, stored] : cases) {
    SCOPED_TRACE(given);
    ReportCapture capture;
    config.SetVDProbability(0, 1, given);
    EXPECT_TRUE(capture.Empty());
    EXPECT_FLOAT_EQ(config.VDProbability(0, 1, true), stored);
  }
}

// The raw row 0.5, 0.7, 0.2 sums to 1.4. A read without the raw flag fills the row in order until
// it reaches 1: 0.5, then 0.7 cut to 0.5, then 0. It returns 0.5, stores the new row and leaves
// ChangeStamp unchanged. Indices outside the existing types read 0.
TEST(KDConfigParamDovel, ReadingARowMakesItADistribution) {
  KDConfig config;
  AddDovelTypes(config, 2, 3);
  const float row[] = {0.5f, 0.7f, 0.2f};
  for (int d = 0; d < 3; ++d) config.SetVDProbability(1, d, row[d]);
  EXPECT_FLOAT_EQ(config.VDProbability(1, 1, true), 0.7f);
  const int stamp = config.ChangeStamp();
  EXPECT_FLOAT_EQ(config.VDProbability(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(config.VDProbability(1, 0, true), 0.5f);
  EXPECT_FLOAT_EQ(config.VDProbability(1, 1, true), 0.5f);
  EXPECT_FLOAT_EQ(config.VDProbability(1, 2, true), 0);
  EXPECT_EQ(config.ChangeStamp(), stamp);
  // An all-zero row gives everything to the last driver type.
  EXPECT_FLOAT_EQ(config.VDProbability(0, 2), 1);
  EXPECT_FLOAT_EQ(config.VDProbability(0, 0), 0);
  EXPECT_EQ(config.VDProbability(2, 0), 0);
  EXPECT_EQ(config.VDProbability(0, 3), 0);
  EXPECT_EQ(config.VDProbability(-1, 0), 0);
}

TEST(KDConfigParamDovel, VehicleDistributionStaysADistribution) {
  KDConfig config;
  AddDovelTypes(config, 1, 1);
  auto dist = [&config] {
    std::vector<float> values(3);
    for (int p = 0; p < 3; ++p) config.GetVDCParam(VDC_DOVELVEHICLEDIST, 0, p, &values[p]);
    return values;
  };
  // Stored one by one, a distribution arrives as given.
  config.SetVDCParam(VDC_DOVELVEHICLEDIST, 0, 0, 0.2f);
  config.SetVDCParam(VDC_DOVELVEHICLEDIST, 0, 1, 0.3f);
  config.SetVDCParam(VDC_DOVELVEHICLEDIST, 0, 2, 0.5f);
  EXPECT_EQ(dist(), (std::vector<float>{0.2f, 0.3f, 0.5f}));
  // Raising one value takes the room from the others, in order, the last one first to fill.
  config.SetVDCParam(VDC_DOVELVEHICLEDIST, 0, 1, 0.9f);
  std::vector<float> values = dist();
  EXPECT_FLOAT_EQ(values[0], 0.1f);
  EXPECT_FLOAT_EQ(values[1], 0.9f);
  EXPECT_NEAR(values[2], 0, 1e-6);
  config.SetVDCParam(VDC_DOVELVEHICLEDIST, 0, 2, 0.4f);
  values = dist();
  EXPECT_FLOAT_EQ(values[0], 0.1f);
  EXPECT_FLOAT_EQ(values[1], 0.5f);
  EXPECT_FLOAT_EQ(values[2], 0.4f);
}

// Installs a fake model-info source that records the class and id asked for, and restores the
// previous source at the end. Vehicle parameter 0 asks for class 3, id 2. Its range 0..10 with
// step 0.5 gives (10 - 0) / 0.5 = 20 steps. Driver type 1 does not exist, and the ICC set takes
// type -1.
TEST(KDConfigParamDovel, MetadataComeFromTheExternalModel) {
  struct Asked {
    int cls = 0, id = 0;
  } asked;
  ModelParamInfoSource previous =
      SetModelParamInfoSource([&asked](int cls, int id, ModelParamInfo& info) {
        asked = {cls, id};
        info.name = "Max speed";
        info.format = "%5.1f";
        // Id 6 gets an empty range and a zero step, which is the case the fallback below checks.
        info.minimum = id == 6 ? 5 : 0;
        info.maximum = id == 6 ? 5 : 10;
        info.step = id == 6 ? 0 : 0.5f;
        return true;
      });
  KDConfig config;
  AddDovelTypes(config, 1, 1);
  VDCParamInfo info;
  float value = -1;
  EXPECT_TRUE(config.GetVDCParam(VDC_DOVELVEHICLE, 0, 0, &value, &info));
  EXPECT_EQ(asked.cls, 3);
  EXPECT_EQ(asked.id, 2);
  EXPECT_EQ(info.displayName, "Max speed");
  EXPECT_FLOAT_EQ(info.high, 10);
  EXPECT_EQ(info.steps, 20);
  EXPECT_EQ(value, 0);
  // Without a step or a range the slider gets 100 units and 1000 positions.
  EXPECT_TRUE(config.GetVDCParam(VDC_DOVELVEHICLE, 0, 3, &value, &info));
  EXPECT_EQ(asked.id, 6);
  EXPECT_FLOAT_EQ(info.low, 5);
  EXPECT_FLOAT_EQ(info.high, 105);
  EXPECT_EQ(info.steps, 1000);
  EXPECT_FALSE(config.GetVDCParam(VDC_DOVELDRIVER, 1, 0, &value, &info));
  EXPECT_TRUE(config.GetVDCParam(VDC_DOVELICC, -1, 4, &value, &info));
  // Puts the earlier source back so that later tests see the original metadata.
  SetModelParamInfoSource(std::move(previous));
}

// The general and driver sets map to id = parameter + 2, and the ICC set to id = parameter + 1.
// Vehicle parameters skip ids 5 and 26, which belong to the sub-parameter kind (any index, for
// example 7) and to distribution parameter 2. So vehicle parameter 3 maps to 6, and 23 maps to 27.
// KAVRO parameters have no address.
TEST(DovelParamAddress, KindsMapToTheModelsClassesAndIds) {
  struct Row {
    int kind, param, cls, id;
  };
  const Row rows[] = {{VDC_DOVELGENERAL, 0, 1, 2},    {VDC_DOVELGENERAL, 22, 1, 24},
                      {VDC_DOVELVEHICLE, 0, 3, 2},    {VDC_DOVELVEHICLE, 2, 3, 4},
                      {VDC_DOVELVEHICLE, 3, 3, 6},    {VDC_DOVELVEHICLE, 22, 3, 25},
                      {VDC_DOVELVEHICLE, 23, 3, 27},  {VDC_DOVELVEHICLE, 33, 3, 37},
                      {VDC_DOVELVEHICLESUB, 7, 3, 5}, {VDC_DOVELVEHICLEDIST, 2, 3, 26},
                      {VDC_DOVELDRIVER, 0, 4, 2},     {VDC_DOVELDRIVER, 8, 4, 10},
                      {VDC_DOVELICC, 0, 6, 1},        {VDC_DOVELICC, 4, 6, 5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << "/" << r.param);
    int cls = 0, id = 0;
    EXPECT_TRUE(DovelParamAddress(r.kind, r.param, cls, id));
    EXPECT_EQ(cls, r.cls);
    EXPECT_EQ(id, r.id);
  }
  int cls = 0, id = 0;
  EXPECT_FALSE(DovelParamAddress(VDC_KAVRO, 0, cls, id));
}
