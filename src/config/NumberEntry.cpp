/*
 * Reads a typed number only as a whole: it trims blanks, allows one sign, digits and a single
 * decimal point, checks the decimals against the range, converts with std::from_chars and checks
 * the bounds. The problem found is turned into status messages by NumberProblemText,
 * NumberRangeText and NumberRefusalText.
 */
#include "config/NumberEntry.h"

#include <charconv>
#include <cstdio>

#include "config/TextChars.h"

namespace {

// Only spaces and tabs count as blanks, so a trailing newline makes the text not a number.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

size_t DigitsFrom(std::string_view text, size_t pos) {
  size_t end = pos;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - pos;
}

// Numbers in messages: whole numbers without decimals, others with the field's decimals.
std::string FormatNumber(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

NumberEntry ReadNumberEntry(std::string_view text, const NumberRange& range) {
  NumberEntry entry;
  const std::string_view number = WithoutBlanks(text);
  if (number.empty()) {
    entry.problem = NumberProblem::Empty;
    return entry;
  }
  size_t pos = 0;
  // One sign at most: in "+-1" the digit count stops at the minus, and the text is refused.
  if (number[0] == '-' || number[0] == '+') ++pos;
  const size_t whole = DigitsFrom(number, pos);
  pos += whole;
  size_t fraction = 0;
  bool separator = false;
  if (pos < number.size() && (number[pos] == '.' || number[pos] == ',')) {
    separator = true;
    fraction = DigitsFrom(number, pos + 1);
    // A comma followed only by digits up to the end, with at least one digit, reads as a decimal
    // comma ("1,5", ",5"); "1,5x" and "1,2,3" are not numbers.
    if (number[pos] == ',' && whole + fraction > 0 && pos + 1 + fraction == number.size()) {
      entry.problem = NumberProblem::DecimalComma;
      return entry;
    }
    if (number[pos] == ',') {
      entry.problem = NumberProblem::NotANumber;
      return entry;
    }
    pos += 1 + fraction;
  }
  // "-" or "." have no digits and are refused; "5." passes this check.
  if (pos != number.size() || whole + fraction == 0) {
    entry.problem = NumberProblem::NotANumber;
    return entry;
  }
  // Any separator refuses the text in a whole-number field, so "5." is not a whole number even
  // with no digits after the point.
  if (static_cast<int>(fraction) > range.decimals || (separator && range.decimals == 0)) {
    entry.problem = NumberProblem::TooManyDecimals;
    return entry;
  }
  // std::from_chars does not accept a leading plus, so it is skipped.
  const char* first = number.data() + (number[0] == '+' ? 1 : 0);
  double value = 0;
  auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
  // An out-of-range conversion leaves value unset, and the sign decides which bound is reported.
  if (error == std::errc::result_out_of_range) {
    entry.problem = number[0] == '-' ? NumberProblem::BelowMinimum : NumberProblem::AboveMaximum;
    return entry;
  }
  if (error != std::errc() || end != number.data() + number.size()) {
    entry.problem = NumberProblem::NotANumber;
    return entry;
  }
  // -0.0 compares equal to 0, so "-0" is stored as plain 0.
  entry.value = value == 0 ? 0 : value;  // no "-0"
  // The value is kept for both range problems, so a caller can still show it.
  if (value < range.minimum)
    entry.problem = NumberProblem::BelowMinimum;
  else if (value > range.maximum)
    entry.problem = NumberProblem::AboveMaximum;
  return entry;
}

std::string NumberRangeText(const NumberRange& range) {
  std::string text = range.decimals == 0 ? "a whole number from " : "a number from ";
  text += FormatNumber(range.minimum, range.decimals) + " to " +
          FormatNumber(range.maximum, range.decimals);
  if (!range.unit.empty()) text += " " + range.unit;
  return text;
}

std::string NumberProblemText(NumberProblem problem, int decimals) {
  switch (problem) {
    case NumberProblem::None:
      return "";
    case NumberProblem::Empty:
      return "is empty";
    case NumberProblem::NotANumber:
      return "is not a number";
    case NumberProblem::DecimalComma:
      return "has a decimal comma (write a decimal point)";
    case NumberProblem::TooManyDecimals:
      // For example 1 gives "has more than 1 decimal" and 2 gives "has more than 2 decimals".
      return decimals == 0 ? "is not a whole number"
                           : "has more than " + std::to_string(decimals) + " decimal" +
                                 (decimals == 1 ? "" : "s");
    case NumberProblem::BelowMinimum:
      return "is below the minimum";
    case NumberProblem::AboveMaximum:
      return "is above the maximum";
  }
  return "";
}

std::string NumberRefusalText(const std::string& what, std::string_view text,
                              const NumberRange& range, NumberProblem problem) {
  std::string message = what + ": \"" + std::string(WithoutBlanks(text)) + "\" " +
                        NumberProblemText(problem, range.decimals);
  // For an empty field the quoted text would be blank, so the whole phrase is replaced.
  if (problem == NumberProblem::Empty) message = what + ": the field is empty";
  return message + "; allowed is " + NumberRangeText(range);
}

std::string ValueRefusalText(const std::string& what, std::string_view text,
                             const std::string& reason) {
  return what + ": \"" + std::string(WithoutBlanks(text)) + "\" is refused: " + reason;
}
