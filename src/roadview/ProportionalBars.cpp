/*
 * Lays out, drags and edits one bar per row, whose segments are the column shares read through a
 * BarEditorSource's callbacks. LayoutBars turns normalised shares into pixel segments. A press
 * starts a BarDrag through StartBarDrag, BarDragDelta turns mouse movement into a percent change,
 * and BarDragRow or ApplyBarDrag build the new row of whole percentages that StoreBarRow writes.
 * Typed or pasted shares go through ParseShareBlock and RowWithTypedShares instead.
 * WholePercentRow's largest-remainder rounding gives rows that add up to 100 or are all 0, and
 * drags only move share between two columns, so the total is kept.
 */
#include "roadview/ProportionalBars.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "config/NumberEntry.h"
#include "config/TextChars.h"

std::string FormatBarText(const std::string& format, const std::string& rowName,
                          const std::string& columnName, float share) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    size_t j = i + 1;
    std::string width;
    while (j < format.size() && (IsDigit(format[j]) || format[j] == '.')) width += format[j++];
    // A '%' at the end, or one followed only by digits and dots, ends the text there.
    if (j >= format.size()) break;
    const char letter = format[j];
    i = j;
    if (letter == '%') {
      out += '%';
    } else if (letter == 'C' || letter == 'R') {
      const std::string& name = letter == 'C' ? columnName : rowName;
      const int minWidth = width.empty() ? 0 : std::atoi(width.c_str());
      // Shorter names are padded on the left, so "%6C" with "Car" gives three blanks and then
      // "Car".
      if (static_cast<int>(name.size()) < minWidth) out.append(minWidth - name.size(), ' ');
      out += name;
    } else if (letter == 'P') {
      // Only the width counts: a share is always shown with one decimal.
      const int minWidth = width.empty() ? 0 : std::atoi(width.c_str());
      char text[64];
      // A share of 0.253 with "%5P" prints " 25.3".
      std::snprintf(text, sizeof text, "%*.1f", minWidth, static_cast<double>(share) * 100);
      out += text;
    }
  }
  return out;
}

std::string BarRowHeader(const BarEditorSource& source, int row) {
  // Without a header format the rowName callback supplies the text, and without that callback the
  // header is empty.
  if (source.rowHeaderFormat.empty()) return source.rowName ? source.rowName(row) : "";
  char text[64];
  // Rows are numbered from 1, so row 0 fills "%d" with 1.
  std::snprintf(text, sizeof text, source.rowHeaderFormat.c_str(), row + 1);
  return text;
}

int BarNeighbour(const BarEditorSource& source, int row, int column, int step) {
  // Columns whose normalised share is 0 are skipped, so a neighbour is always the next segment
  // that has width.
  for (int c = column + step; c >= 0 && c < source.columns; c += step)
    if (source.get(row, c, true) > 0) return c;
  return -1;
}

std::vector<BarSegment> LayoutBars(const BarEditorSource& source, int width) {
  std::vector<BarSegment> segments;
  for (int r = 0; r < source.rows; ++r) {
    float cumulative = 0;
    int left = 0;
    for (int c = 0; c < source.columns; ++c) {
      cumulative += source.get(r, c, true);
      BarSegment segment;
      segment.row = r;
      segment.column = c;
      segment.left = left;
      // The last segment always ends at width, so rounding never leaves a gap at the right, and
      // 0.01 lifts a sum a hair below a pixel onto it. Example: width 200 with shares 0.25, 0.5
      // and 0.25 gives 0-50, 50-150 and 150-200.
      segment.right = c == source.columns - 1
                          ? width
                          : static_cast<int>(static_cast<float>(width) * cumulative + 0.01f);
      // Keeps segments ordered and inside the bar, and a zero share becomes an empty segment with
      // left equal to right.
      segment.right = std::clamp(segment.right, left, width);
      segment.first = BarNeighbour(source, r, c, -1) < 0;
      segment.last = BarNeighbour(source, r, c, +1) < 0;
      left = segment.right;
      segments.push_back(segment);
    }
  }
  return segments;
}

bool OnDraggableBorder(int x, int width, bool first, bool last) {
  // Each border zone is three pixels wide: in a 40-pixel segment, x 0..2 grabs the left border and
  // 37..39 the right, unless that side has no neighbour.
  return (x <= 2 && !first) || (x >= width - 3 && !last);
}

BarDrag StartBarDrag(int x, int width, bool first, bool last, float previousShare, float nextShare,
                     int barWidth) {
  BarDrag drag;
  const float w = static_cast<float>(barWidth);
  // A lone segment holding the whole row cannot be dragged.
  if (first && last) return drag;
  if (x <= 2 && !first) {
    drag.kind = BarDragKind::LeftBorder;
    // The mouse may go left by the previous neighbour's width and right by this segment's own
    // width. Example: barWidth 400, previousShare 0.1, x 1 and width 80 give the range -39..81.
    drag.low = x - static_cast<int>(previousShare * w + 0.5f);
    drag.high = x + width;
  } else if (x >= width - 3 && !last) {
    drag.kind = BarDragKind::RightBorder;
    drag.low = x - width;
    drag.high = x + static_cast<int>(nextShare * w + 0.5f);
  } else if (!first && !last) {
    // A press inside a middle segment drags it whole; inside the first or last segment away from a
    // border, kind stays None.
    drag.kind = BarDragKind::Whole;
    drag.low = x - static_cast<int>(previousShare * w);
    drag.high = x + static_cast<int>(nextShare * w + 0.5f);
  }
  return drag;
}

float BarDragDelta(const BarDrag& drag, int pressX, int x, int barWidth) {
  if (barWidth <= 0) return 0;
  // Clamping stops a border passing a neighbour's far edge. Example: barWidth 400, pressX 10 and x
  // 30 give 20 * 100 / 400 = 5 percent, plus the nudge.
  x = std::clamp(x, drag.low, drag.high);
  float delta = static_cast<float>(x - pressX) * 100.0f / static_cast<float>(barWidth);
  // Away from zero, so that a whole number of percent is not rounded down by float noise.
  delta += delta < 0 ? -0.0001f : 0.0001f;
  return delta;
}

int ShownDragShare(BarDragKind kind, float share, float delta) {
  // Takes the 0..1 share to whole percent, and the 0.05 absorbs float noise, so 0.3 gives 30.
  const int s = std::max(0, static_cast<int>(share * 100 + 0.05f));
  switch (kind) {
    case BarDragKind::LeftBorder:
      // Dragging the left border right shrinks the segment: share 0.3 with delta 5 shows 25 here
      // and 35 for a right border. A whole drag keeps the segment's width, so its share is shown
      // unchanged.
      return static_cast<int>(static_cast<float>(s) - delta + 0.0004f);
    case BarDragKind::RightBorder:
      return static_cast<int>(static_cast<float>(s) + delta + 0.0004f);
    default:
      return s;
  }
}

std::vector<int> WholePercentRow(const std::vector<double>& percents) {
  std::vector<int> whole(percents.size(), 0);
  double total = 0;
  // Negative entries count as 0, both in the total and in the result.
  for (double p : percents) total += std::max(p, 0.0);
  if (total <= 0) return whole;
  std::vector<double> rest(percents.size());
  int sum = 0;
  for (size_t c = 0; c < percents.size(); ++c) {
    const double p = std::max(percents[c], 0.0) * 100.0 / total;
    // A share a hair below a whole percent is that percent, not one less.
    whole[c] = static_cast<int>(p + 1e-6);
    rest[c] = p - whole[c];
    sum += whole[c];
  }
  // Each pass gives one percent to the largest remainder and marks it -1, and the strict > keeps
  // the leftmost on a tie. Example: [1, 1, 1] gives 33.33 each, floored to 33 with a sum of 99,
  // and the first column gets 34.
  while (sum < 100) {
    size_t best = 0;
    for (size_t c = 1; c < rest.size(); ++c)
      if (rest[c] > rest[best]) best = c;
    whole[best]++;
    rest[best] = -1;
    sum++;
  }
  return whole;
}

std::vector<int> BarRowPercents(const BarEditorSource& source, int row) {
  std::vector<double> percents(source.columns);
  for (int c = 0; c < source.columns; ++c) percents[c] = source.get(row, c, true) * 100.0;
  return WholePercentRow(percents);
}

std::vector<int> BarDragRow(const BarEditorSource& source, int row, int column, BarDragKind kind,
                            float delta) {
  std::vector<int> percents = BarRowPercents(source, row);
  const int left = BarNeighbour(source, row, column, -1);
  const int right = BarNeighbour(source, row, column, +1);
  // The segment that changes with the dragged one, and the share both hold together.
  int moved = column;
  int other = -1;
  int shown = 0;
  switch (kind) {
    case BarDragKind::LeftBorder:
      other = left;
      shown = ShownDragShare(kind, source.get(row, column, true), delta);
      break;
    case BarDragKind::RightBorder:
      other = right;
      shown = ShownDragShare(kind, source.get(row, column, true), delta);
      break;
    // The dragged segment keeps its share and slides; its left neighbour grows by delta and the
    // right one gives up the same.
    case BarDragKind::Whole:
      if (left < 0) return {};
      moved = left;
      other = right;
      shown = static_cast<int>(static_cast<float>(percents[left]) + delta + 0.0004f);
      break;
    case BarDragKind::None:
      return {};
  }
  if (other < 0) return {};
  // Only the paired columns change and their total is kept. Example: [20, 30, 50] with column 0's
  // right border dragged by 5 gives shown 25, together 50, and the row [25, 25, 50].
  const int together = percents[moved] + percents[other];
  shown = std::clamp(shown, 0, together);
  // When rounding leaves the share as it was, the empty result tells callers there is nothing to
  // store.
  if (shown == percents[moved]) return {};
  percents[moved] = shown;
  percents[other] = together - shown;
  return percents;
}

std::vector<int> RowWithTypedShares(const std::vector<int>& current, int column,
                                    const std::vector<int>& typed, std::string& problem) {
  const int columns = static_cast<int>(current.size());
  const int count = static_cast<int>(typed.size());
  if (column < 0 || column + count > columns) {
    problem = "more shares than columns";
    return {};
  }
  int typedSum = 0;
  for (int v : typed) typedSum += v;
  if (typedSum > 100) {
    problem = "the shares add up to " + std::to_string(typedSum) + " %, more than 100 %";
    return {};
  }
  if (count == columns && typedSum != 100) {
    problem = "the shares of the whole row add up to " + std::to_string(typedSum) + " %, not 100 %";
    return {};
  }
  std::vector<double> others(columns, 0);
  double otherSum = 0;
  for (int c = 0; c < columns; ++c)
    if (c < column || c >= column + count) {
      others[c] = current[c];
      otherSum += current[c];
    }
  // When the other columns hold nothing, each counts as 1, so they split the rest equally.
  if (otherSum <= 0)
    for (int c = 0; c < columns; ++c)
      if (c < column || c >= column + count) others[c] = 1, otherSum += 1;
  std::vector<int> rest(columns, 0);
  if (otherSum > 0 && typedSum < 100) {
    std::vector<double> scaled(others);
    // Example: current [50, 30, 20], column 0 and typed [40] scale the others 30 and 20 to fill
    // 60, giving [40, 36, 24].
    for (double& v : scaled) v = v * (100 - typedSum) / otherSum;
    // Rounds the others among themselves so that they fill exactly what is left.
    std::vector<int> whole(columns, 0);
    int sum = 0;
    std::vector<double> remainder(columns, -1);
    for (int c = 0; c < columns; ++c) {
      // A column holding 0 stays 0 and takes no rounding percent.
      if (others[c] <= 0) continue;
      whole[c] = static_cast<int>(scaled[c] + 1e-6);
      remainder[c] = scaled[c] - whole[c];
      sum += whole[c];
    }
    while (sum < 100 - typedSum) {
      int best = -1;
      for (int c = 0; c < columns; ++c)
        if (others[c] > 0 && (best < 0 || remainder[c] > remainder[best])) best = c;
      if (best < 0) break;
      whole[best]++;
      // -2 keeps a column from getting a second extra percent.
      remainder[best] = -2;
      sum++;
    }
    rest = whole;
  } else if (typedSum < 100) {
    problem = "the shares add up to " + std::to_string(typedSum) + " %, not 100 %";
    return {};
  }
  // Typed columns overwrite rest, and when the typed shares make 100 the others stay 0.
  for (int k = 0; k < count; ++k) rest[column + k] = typed[k];
  return rest;
}

void StoreBarRow(const BarEditorSource& source, int row, const std::vector<int>& percents) {
  if (source.setRow) {
    source.setRow(row, percents);
    return;
  }
  // Each column gets its fraction, so 25 is stored as 0.25, and percents beyond the column count
  // are ignored.
  for (int c = 0; c < source.columns && c < static_cast<int>(percents.size()); ++c)
    source.set(row, c, static_cast<float>(percents[c]) / 100.0f);
}

bool ApplyBarDrag(const BarEditorSource& source, int row, int column, BarDragKind kind,
                  float delta) {
  const std::vector<int> percents = BarDragRow(source, row, column, kind, delta);
  // Nothing is stored when the drag changes nothing.
  if (percents.empty()) return false;
  StoreBarRow(source, row, percents);
  return true;
}

std::vector<std::vector<int>> ParseShareBlock(const std::string& text, std::string& problem) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      // The loop runs one past the end so that the last line is kept without a final break, and
      // "\r\n" counts as a single break.
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  // A copied block ends with a line break.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) {
    problem = "The clipboard holds no shares";
    return {};
  }
  const NumberRange range{0, 100, 0, "%"};
  std::vector<std::vector<int>> rows;
  for (size_t l = 0; l < lines.size(); ++l) {
    std::vector<int> values;
    size_t from = 0;
    for (int v = 1;; ++v) {
      const size_t tab = lines[l].find('\t', from);
      // Without another tab, the field runs to the end of the line.
      const std::string field = lines[l].substr(from, tab == std::string::npos ? tab : tab - from);
      const NumberEntry entry = ReadNumberEntry(field, range);
      if (!entry.Accepted()) {
        problem =
            NumberRefusalText("Line " + std::to_string(l + 1) + ", value " + std::to_string(v),
                              field, range, entry.problem);
        return {};
      }
      values.push_back(entry.Whole());
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    // Lines may hold different numbers of values, and nothing here checks that they match.
    rows.push_back(values);
  }
  return rows;
}
