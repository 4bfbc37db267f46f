#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "udov/udov.h"

// The C interface of the external vehicle model library libudov.so is declared once, in
// udov/udov.h; the program loads the calls by name into pointers of the types below.

/// Parameter types of the model.
enum UdovParamType : int16_t {
  UDOV_REAL = UDOV_TYPE_REAL,          // float32
  UDOV_INTEGER = UDOV_TYPE_INTEGER,    // int32
  UDOV_UNSIGNED = UDOV_TYPE_UNSIGNED,  // uint32
  UDOV_TEXT = UDOV_TYPE_TEXT,          // zero-terminated text
};

using UdovReadConfigFn = decltype(&Read_config);    // 0 = read
using UdovWriteConfigFn = decltype(&Write_config);  // 0 = written
using UdovSetErrorHandlerFn = decltype(&Set_errorhandler);
using UdovGetParamInfoFn = decltype(&Get_param_info);  // 0 = exists
using UdovParamValueFn = decltype(&Get_param_value);   // 0 = stored/accepted
static_assert(std::is_same_v<UdovParamValueFn, decltype(&Set_param_value)>);
using UdovPrepareSimulationFn = decltype(&Prepare_simulation);  // 0 = run may start
using UdovResetSimulationFn = decltype(&Reset_simulation);
using UdovSimulateStepFn = decltype(&Simulate_step);  // 1 or 2
using UdovAfterStepFn = decltype(&After_step);
static_assert(std::is_same_v<UdovAfterStepFn, decltype(&After_step_detectors)>);
using UdovNextVehicleFn = decltype(&Next_vehicle);  // < 1 = none left
using UdovOpenTestFileFn = decltype(&Open_test_file);

// The first fields keep the byte offsets of the model's record; the pointer fields follow with
// the alignment of this platform's pointers.
static_assert(offsetof(UdovParamInfo, Minimum) == 12);
static_assert(offsetof(UdovParamInfo, Maximum) == 16);
static_assert(offsetof(UdovParamInfo, Unused) == 20);
static_assert(offsetof(UdovParamInfo, Step) == 24);

/// Capacity of every text buffer handed to Get_param_info [bytes].
constexpr int16_t kUdovInfoBufferSize = 2048;
/// Size of the buffer a text parameter value is read into [bytes].
constexpr int kUdovTextValueSize = 10000;
