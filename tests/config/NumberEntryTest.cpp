/*
 * Checks the number parser and the refusal messages built from its verdicts. ReadNumberEntry reads
 * a text against a NumberRange and either accepts it or names one problem. NumberRefusalText turns
 * such a problem into a message with the field caption, the quoted text, the reason and the
 * allowed range. ValueRefusalText does the same for a value refused for a reason of its own.
 */
#include <gtest/gtest.h>

#include "config/NumberEntry.h"

TEST(NumberEntry, ReadsTheWholeTextOrRefusesIt) {
  // Going by the refusal texts below, the braces give minimum, maximum, allowed decimals and unit:
  // 0 decimals reads as a whole number, 1 as a number with bounds printed as 0.0 and 100.0.
  const NumberRange whole{1, 99999, 0, "s"};
  const NumberRange percent{0, 100, 1, "%"};
  struct Case {
    const char* text;
    // A reference, so each case must refer to one of the two ranges above, which outlive the loop.
    const NumberRange& range;
    NumberProblem problem;
    // Checked only when the text parsed as a number: for the out-of-range problems it is the
    // parsed value, such as -5 or 1e20.
    double value;
  } cases[] = {
      {"1800", whole, NumberProblem::None, 1800},
      {" 1800 ", whole, NumberProblem::None, 1800},
      {"+7", whole, NumberProblem::None, 7},
      {"abc", whole, NumberProblem::NotANumber, 0},
      {"180a", whole, NumberProblem::NotANumber, 0},
      {"1 800", whole, NumberProblem::NotANumber, 0},
      {"--5", whole, NumberProblem::NotANumber, 0},
      {"-", whole, NumberProblem::NotANumber, 0},
      {"1,5", whole, NumberProblem::DecimalComma, 0},
      {"1.5", whole, NumberProblem::TooManyDecimals, 0},
      {"15.", whole, NumberProblem::TooManyDecimals, 0},
      {"-5", whole, NumberProblem::BelowMinimum, -5},
      {"0", whole, NumberProblem::BelowMinimum, 0},
      {"100000", whole, NumberProblem::AboveMaximum, 100000},
      {"99999999999999999999", whole, NumberProblem::AboveMaximum, 1e20},
      {"", whole, NumberProblem::Empty, 0},
      {"   ", whole, NumberProblem::Empty, 0},
      {"12.5", percent, NumberProblem::None, 12.5},
      {".5", percent, NumberProblem::None, 0.5},
      {"12.25", percent, NumberProblem::TooManyDecimals, 0},
      {"12,5", percent, NumberProblem::DecimalComma, 0},
      {"100.1", percent, NumberProblem::AboveMaximum, 100.1},
      {"-0", percent, NumberProblem::None, 0},
      {"1e3", percent, NumberProblem::NotANumber, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberEntry entry = ReadNumberEntry(c.text, c.range);
    EXPECT_EQ(entry.problem, c.problem);
    // For the other problems nothing was read as a number, so the value is left unchecked.
    if (c.problem == NumberProblem::None || c.problem == NumberProblem::BelowMinimum ||
        c.problem == NumberProblem::AboveMaximum) {
      EXPECT_DOUBLE_EQ(entry.value, c.value);
    }
  }
}

TEST(NumberEntry, RefusalNamesFieldValueReasonAndRange) {
  const NumberRange whole{1, 99999, 0, "s"};
  EXPECT_EQ(NumberRefusalText("Stop simulation at", "123456", whole, NumberProblem::AboveMaximum),
            "Stop simulation at: \"123456\" is above the maximum; allowed is a whole number from 1 "
            "to 99999 s");
  EXPECT_EQ(
      NumberRefusalText("Flow", "1.5", {0, 20000, 0, "veh/h"}, NumberProblem::TooManyDecimals),
      "Flow: \"1.5\" is not a whole number; allowed is a whole number from 0 to 20000 veh/h");
  // With one decimal allowed, the range reads as "a number" and its bounds are printed with one
  // decimal.
  EXPECT_EQ(NumberRefusalText("Share", "", {0, 100, 1, "%"}, NumberProblem::Empty),
            "Share: the field is empty; allowed is a number from 0.0 to 100.0 %");
  EXPECT_EQ(ValueRefusalText("Position", "700", "a detector stands there"),
            "Position: \"700\" is refused: a detector stands there");
}
