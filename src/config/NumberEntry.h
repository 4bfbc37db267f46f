#pragma once

#include <string>
#include <string_view>

// A number as the engineer types it into a field, a table cell or a pasted block: read whole or
// refused whole, never trimmed to a prefix that happens to be a number. Blanks around the
// number are allowed; anything else that is not part of it refuses the text.

/// What a field accepts: a number in minimum .. maximum with at most `decimals` digits after
/// a decimal point (0: whole numbers), in `unit` (shown after the range, may be empty).
struct NumberRange {
  double minimum = 0;
  double maximum = 0;
  int decimals = 0;
  std::string unit;
};

enum class NumberProblem {
  None,
  Empty,
  NotANumber,    // letters, a trailing letter, two signs, ...
  DecimalComma,  // "1,5": the program writes and reads a decimal point
  TooManyDecimals,
  BelowMinimum,
  AboveMaximum,
};

struct NumberEntry {
  NumberProblem problem = NumberProblem::None;
  double value = 0;  // the number read; meaningful for None and the two range problems
  bool Accepted() const { return problem == NumberProblem::None; }
  /// The value of an accepted whole-number field.
  int Whole() const { return static_cast<int>(value); }
};

/// Reads `text` whole against `range`.
NumberEntry ReadNumberEntry(std::string_view text, const NumberRange& range);

/// "a whole number from 1 to 99999 s" / "a number from 0.0 to 100.0 %" (decimals shown).
std::string NumberRangeText(const NumberRange& range);

/// Why a text is refused, without the range: "not a number", "is below the minimum", ...
std::string NumberProblemText(NumberProblem problem, int decimals);

/// The whole refusal as a status bar shows it: "Stop simulation at: \"123456\" is above the
/// maximum; allowed is a whole number from 1 to 99999 s". `what` names the field.
std::string NumberRefusalText(const std::string& what, std::string_view text,
                              const NumberRange& range, NumberProblem problem);

/// A value refused for a reason of its own (an occupied position, an unpaved lane): "what:
/// \"text\" is refused: reason".
std::string ValueRefusalText(const std::string& what, std::string_view text,
                             const std::string& reason);
