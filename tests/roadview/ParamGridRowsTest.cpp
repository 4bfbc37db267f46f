/*
 * Tests the parameter grid helpers without a window. The conversion letter of a parameter's format
 * string decides its value type and how it is printed. Slider helpers map between slider steps and
 * values. BuildParamGridRows makes one row per parameter of a vehicle type kind. ParseParamValue
 * checks typed text against a row's limits and its whole-number rule, and returns a message built
 * from the row's name and format.
 */
#include <gtest/gtest.h>

#include "config/KDConfig.h"
#include "config/VDCTypes.h"
#include "config/fs_params.h"
#include "roadview/ParamGridRows.h"

TEST(ParamGridFormat, TypeFollowsTheConversion) {
  // The conversion letter decides: f and g are real, d and u are integers, and s or no conversion
  // at all is unknown.
  EXPECT_EQ(ParamFormatType("%4.1f m/s\xB3"), ParamValueType::Real);
  EXPECT_EQ(ParamFormatType("%d kW/ton"), ParamValueType::Integer);
  EXPECT_EQ(ParamFormatType("%3u"), ParamValueType::Integer);
  EXPECT_EQ(ParamFormatType("%g"), ParamValueType::Real);
  EXPECT_EQ(ParamFormatType("%s"), ParamValueType::Unknown);
  EXPECT_EQ(ParamFormatType("none"), ParamValueType::Unknown);
  // An integer format truncates 12.9 to 12.
  EXPECT_EQ(FormatParamValue("%d kW/ton", 12.9f), "12 kW/ton");
}

TEST(ParamGridSlider, NinetyNineStepsBetweenATenthAndTenMoveByATenth) {
  // The page size grows with the number of steps: 50, 99, 501 and 500001 steps give 2, 10, 100 and
  // 100000.
  EXPECT_EQ(SliderPageSize(99), 10);
  EXPECT_EQ(SliderPageSize(50), 2);
  EXPECT_EQ(SliderPageSize(501), 100);
  EXPECT_EQ(SliderPageSize(500001), 100000);
  // 99 steps from 0.1 to 10 are (10 - 0.1) / 99 = 0.1 each.
  EXPECT_NEAR(SliderValue(0.1f, 10, 99, 1) - SliderValue(0.1f, 10, 99, 0), 0.1f, 1e-6);
  // Positions round to the nearest step: (0.6 - 0.1) / 0.1 = 5, 0.64 gives 5.4 and so 5, 0.66
  // gives 5.6 and so 6, and 10 is the last step, 99.
  EXPECT_EQ(SliderPosition(0.1f, 10, 99, 0.6f), 5);
  EXPECT_EQ(SliderPosition(0.1f, 10, 99, 0.64f), 5);
  EXPECT_EQ(SliderPosition(0.1f, 10, 99, 0.66f), 6);
  EXPECT_EQ(SliderPosition(0.1f, 10, 99, 10), 99);
  // The model's values land on their decimals: 0.3 .. 3 in 27 steps, 11 steps up is 1.4.
  EXPECT_NE(SliderValue(0.3f, 3, 27, 11), 1.4f);
  // 0.3 + 11 × 0.1 computed in plain float arithmetic misses 1.4; the model variant lands exactly
  // on it and on the end value 3.0.
  EXPECT_EQ(ModelSliderValue(0.3f, 3, 27, 11), 1.4f);
  EXPECT_EQ(ModelSliderValue(0.3f, 3, 27, 27), 3.0f);
}

TEST(ParamGridRows, FifteenRowsPerVehicleTypeAndThreeGeneral) {
  KDConfig config;
  // Rows are indexed by parameter constant, so rows[FS_length] is the length row.
  const auto rows = BuildParamGridRows(config, VDC_KAVRO, 3);
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[FS_length].name, "length ");
  EXPECT_EQ(rows[FS_length].ValueText(), " 8.0 m");
  // The general kind with index -1 gives three rows.
  EXPECT_EQ(BuildParamGridRows(config, kGeneralParamKind, -1).size(), 3u);
  // The external model's kinds have more parameters than fit the page: all get a row.
  EXPECT_EQ(BuildParamGridRows(config, VDC_DOVELGENERAL, -1).size(),
            static_cast<size_t>(DOVEL_GENERAL_PARAMS));
  // A type of this kind is added to the config before its vehicle rows are built at index 0.
  config.AddVDCType(VDC_DOVELVEHICLE);
  EXPECT_EQ(BuildParamGridRows(config, VDC_DOVELVEHICLE, 0).size(),
            static_cast<size_t>(DOVEL_VEHICLE_PARAMS));
}

TEST(ParamGridValue, TypedValuesOutsideTheLimitsNameThem) {
  KDConfig config;
  const auto rows = BuildParamGridRows(config, VDC_KAVRO, 0);
  float value = 0;
  std::string message;
  // Surrounding blanks are ignored.
  EXPECT_TRUE(ParseParamValue(rows[FS_length], " 12.5 ", value, message));
  EXPECT_FLOAT_EQ(value, 12.5f);
  // 19 lies above the 18.0 m limit; the message gives both limits in the row's own format.
  EXPECT_FALSE(ParseParamValue(rows[FS_length], "19", value, message));
  EXPECT_EQ(message, "length must be a number from 3.0 m to 18.0 m");
  // A decimal comma is refused.
  EXPECT_FALSE(ParseParamValue(rows[FS_length], "4,5", value, message));
  // The parameter's integer format refuses 12.5.
  EXPECT_FALSE(ParseParamValue(rows[FS_specific_power], "12.5", value, message));
  EXPECT_EQ(message, "specific power avg must be a whole number from 5 kW/ton to 100 kW/ton");
  EXPECT_FALSE(ParseParamValue(rows[FS_length], "abc", value, message));
}
