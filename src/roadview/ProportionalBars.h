#pragma once

#include <functional>
#include <string>
#include <vector>

// The proportional bar editor without a window: one horizontal bar per row, cut into segments
// whose widths are the shares of the columns (vehicle types, classes or destinations). The
// user drags the border between two segments, or a middle segment as a whole; the shares of
// the neighbours change by the same amount.

struct BarEditorSource {
  int rows = 0;
  int columns = 0;
  std::function<std::string(int row)> rowName;
  std::function<std::string(int column)> columnName;
  std::string rowHeaderFormat;  // "%d"-style, filled with row + 1; empty: the row name
  std::string captionFormat;
  std::string hintFormat;
  std::function<bool(int row, int column)> warn;  // drawn red (OD: unreachable)
  std::function<float(int row, int column, bool normalised)> get;
  std::function<void(int row, int column, float share)> set;
  /// Stores a whole row of whole percentages that add up to 100 (or are all 0); without it
  /// every column goes through `set`.
  std::function<void(int row, const std::vector<int>& percents)> setRow;
};

/// Fills a caption or hint format: "%C" column name, "%R" row name, "%P" the share in percent
/// with one decimal (digits and dots before the letter give a width), "%%" a percent sign; an
/// unknown letter prints nothing.
std::string FormatBarText(const std::string& format, const std::string& rowName,
                          const std::string& columnName, float share);

/// The text of the row's header cell.
std::string BarRowHeader(const BarEditorSource& source, int row);

struct BarSegment {
  int row = 0;
  int column = 0;
  int left = 0;   // [px] within the bar area
  int right = 0;  // [px], exclusive
  bool first = false;
  bool last = false;
};

/// The segments of every row over a bar area `width` pixels wide, from the normalised shares,
/// so that the widths are what the captions say. A segment is first (last) when no segment
/// with a share lies before (after) it: a zero-width segment is no neighbour.
std::vector<BarSegment> LayoutBars(const BarEditorSource& source, int width);

enum class BarDragKind { None = 0, LeftBorder = 1, RightBorder = 2, Whole = 3 };

struct BarDrag {
  BarDragKind kind = BarDragKind::None;
  int low = 0;  // allowed mouse x within the segment [px]
  int high = 0;
};

/// Which drag a left-button press at x within a segment `width` pixels wide starts; the
/// neighbours' shares (0 .. 1) limit how far it may go in an area `barWidth` pixels wide.
BarDrag StartBarDrag(int x, int width, bool first, bool last, float previousShare, float nextShare,
                     int barWidth);

/// Whether x within a segment lies on a border that can be dragged.
bool OnDraggableBorder(int x, int width, bool first, bool last);

/// The share change [%] of a drag from pressX to x (limited to the drag's range).
float BarDragDelta(const BarDrag& drag, int pressX, int x, int barWidth);

/// The share [%] the status bar shows for the dragged segment while dragging.
int ShownDragShare(BarDragKind kind, float share, float delta);

/// The nearest column from `column` in `step` (-1 left, +1 right) whose normalised share is
/// above 0; -1 when there is none.
int BarNeighbour(const BarEditorSource& source, int row, int column, int step);

/// The row as whole percentages after a drag of `delta` percent of segment (row, column): the
/// dragged segment takes exactly the share the status bar showed and its neighbour the rest of
/// what the two held (a whole-segment drag moves share between its two neighbours); the other
/// columns keep their shares. Empty when the drag changes nothing.
std::vector<int> BarDragRow(const BarEditorSource& source, int row, int column, BarDragKind kind,
                            float delta);

/// The row's normalised shares as whole percentages that add up to 100: each rounded down, the
/// missing percents going to the largest remainders (left first on a tie). All 0 stays 0.
std::vector<int> WholePercentRow(const std::vector<double>& percents);

/// The row after typing (or pasting) whole percentages `typed` into the columns from `column`
/// on: the typed columns take exactly what was typed, the other columns share the rest in
/// proportion to what they hold (equally when they hold nothing). Empty, with `problem` set,
/// when the typed shares cannot be taken: above 100 together, or a whole row not adding up to
/// 100, or beyond the last column.
std::vector<int> RowWithTypedShares(const std::vector<int>& current, int column,
                                    const std::vector<int>& typed, std::string& problem);

/// A tab-separated block of whole percentages as a spreadsheet copies it: one line per row,
/// values separated by tabs. Empty, with `problem` naming the line, the value and the reason,
/// when a value is not a whole number from 0 to 100 or a line is empty.
std::vector<std::vector<int>> ParseShareBlock(const std::string& text, std::string& problem);

/// The row's normalised shares as whole percentages.
std::vector<int> BarRowPercents(const BarEditorSource& source, int row);

/// Stores a row of whole percentages through `setRow` (or `set` per column).
void StoreBarRow(const BarEditorSource& source, int row, const std::vector<int>& percents);

/// Stores the shares of the dragged segment (row, column) and its neighbours after a drag of
/// `delta` percent (BarDragRow); false when nothing changes.
bool ApplyBarDrag(const BarEditorSource& source, int row, int column, BarDragKind kind,
                  float delta);
