/*
 * Shows the configuration's origin and destination names in two grids, each with a read-only
 * location column and an editable name column, and writes edited names back when a grid loses
 * focus or the page is hidden. FillGrid and ShowValues load both grids with filling_ set, so the
 * selection signals and commits that the load itself raises are ignored. Choosing a row, either in
 * a grid or by clicking a glyph on the road, asks the host to highlight that origin or
 * destination. A commit trims, validates and de-duplicates the names, then records one undo point
 * and stores them all.
 */
#include "roadview/ui/PageODNames.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "roadview/DemandShares.h"
#include "roadview/RoadDrawFlags.h"
#include "shell/ui/QtText.h"

namespace {

// Column 0 holds the location and column 1 the name; a cell is edited by typing into it, by
// double-clicking it or by pressing the edit key.
QTableWidget* NameGrid(const char* name, QWidget* parent) {
  auto* grid = new QTableWidget(0, 2, parent);
  grid->setObjectName(name);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setColumnWidth(0, 170);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
  return grid;
}

}  // namespace

TPageODNames::TPageODNames(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("TabSheetSourceSinkNames");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  StringGridSourceNames = NameGrid("StringGridSourceNames", this);
  StringGridSinkNames = NameGrid("StringGridSinkNames", this);
  const QString name = FromText(host_.text("LabelGridName"));
  StringGridSourceNames->setHorizontalHeaderLabels(
      {FromText(host_.text("LabelGridOriginLocation")), name});
  StringGridSinkNames->setHorizontalHeaderLabels(
      {FromText(host_.text("LabelGridDestinationLocation")), name});
  layout->addWidget(StringGridSourceNames);
  layout->addWidget(StringGridSinkNames);
  setMinimumHeight(160);
  for (QTableWidget* grid : {StringGridSourceNames, StringGridSinkNames}) {
    // The lambda keeps only the new current row, so moving to another column of the same row
    // highlights that row again.
    connect(grid, &QTableWidget::currentCellChanged, this,
            [this, grid](int row) { CellSelected(grid, row); });
  }
  // Focus is watched across the whole application because leaving a grid for any widget is the
  // moment its names are committed; the destructor removes this connection so that no call reaches
  // a destroyed page.
  connect(qApp, &QApplication::focusChanged, this, &TPageODNames::FocusChanged);
}

TPageODNames::~TPageODNames() { disconnect(qApp, nullptr, this, nullptr); }

void TPageODNames::FillGrid(QTableWidget* grid, bool sources) {
  KDConfig& config = host_.config();
  const int count = sources ? config.SourceCount() : config.SinkCount();
  grid->setRowCount(count);
  for (int r = 0; r < count; ++r) {
    const std::string location =
        sources ? SourceSinkLocationText(config.SourceSection(r), config.SourceFromLane(r),
                                         config.SourceToLane(r))
                : SourceSinkLocationText(config.SinkSection(r), config.SinkFromLane(r),
                                         config.SinkToLane(r));
    auto* place = new QTableWidgetItem(FromText(location));
    // The location is worked out from the section and lanes, so only column 1 can be edited.
    place->setFlags(place->flags() & ~Qt::ItemIsEditable);
    grid->setItem(r, 0, place);
    grid->setItem(
        r, 1, new QTableWidgetItem(FromText(sources ? config.SourceName(r) : config.SinkName(r))));
  }
  // An empty list hides its grid; with no sinks, for example, only the origin grid is shown.
  grid->setVisible(count > 0);
}

void TPageODNames::ShowValues() {
  // filling_ stops setRowCount and setItem from triggering highlights and commits while rows are
  // only half built.
  filling_ = true;
  FillGrid(StringGridSourceNames, true);
  FillGrid(StringGridSinkNames, false);
  filling_ = false;
  // The first origin name gets the focus, or the first destination name when there are no origins;
  // this runs after filling_ is cleared so the row is highlighted.
  QTableWidget* first =
      StringGridSourceNames->rowCount() > 0 ? StringGridSourceNames : StringGridSinkNames;
  if (first->rowCount() > 0) {
    first->setCurrentCell(0, 1);
    first->setFocus();
  }
}

void TPageODNames::CellSelected(QTableWidget* grid, int row) {
  // Row -1 arrives when a grid has no current cell, for example after it has been emptied.
  if (filling_ || row < 0) return;
  const bool sources = grid == StringGridSourceNames;
  // Destination rows are highlighted only while their grid has focus, origin rows always. The draw
  // flags count from 1, so row 0 of the origin grid highlights origin 1.
  if (!sources && !grid->hasFocus()) return;
  host_.highlight(MakeRoadDrawFlags(sources ? RoadDrawKind::Origin : RoadDrawKind::Destination,
                                    static_cast<std::uint32_t>(row + 1)));
}

void TPageODNames::FocusChanged(QWidget* old, QWidget* now) {
  // Either widget can be null when focus comes from or goes to another window, which leaves
  // nothing to compare.
  if (!now || !old) return;
  for (QTableWidget* grid : {StringGridSourceNames, StringGridSinkNames}) {
    const bool wasIn = old == grid || grid->isAncestorOf(old);
    const bool isIn = now == grid || grid->isAncestorOf(now);
    if (wasIn && !isIn) StringGridSourceSinkNamesExit(grid);
    // Entering a grid selects its current cell again.
    if (!wasIn && isIn && grid->currentRow() >= 0) CellSelected(grid, grid->currentRow());
  }
}

void TPageODNames::hideEvent(QHideEvent* event) {
  // Edits that were typed but never confirmed by leaving the grid are stored before the page
  // disappears.
  CommitPendingNames();
  QWidget::hideEvent(event);
}

void TPageODNames::CommitPendingNames() {
  StringGridSourceSinkNamesExit(StringGridSourceNames);
  StringGridSourceSinkNamesExit(StringGridSinkNames);
}

void TPageODNames::StringGridSourceSinkNamesExit(QTableWidget* grid) {
  if (filling_) return;
  KDConfig& config = host_.config();
  const bool sources = grid == StringGridSourceNames;
  // Taking the smaller count means a grid that is out of step with the configuration never reads
  // or writes an entry that does not exist.
  const int count = std::min(grid->rowCount(), sources ? config.SourceCount() : config.SinkCount());
  std::vector<std::string> stored, names;
  for (int r = 0; r < count; ++r) {
    stored.push_back(sources ? config.SourceName(r) : config.SinkName(r));
    // A missing item reads as an empty name, which is invalid and so keeps the stored name.
    std::string name = grid->item(r, 1) ? ToText(grid->item(r, 1)->text()) : std::string();
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    // A name the file cannot hold (empty, or starting with a blank) keeps the stored one.
    if (!KDConfig::ValidSourceSinkName(name)) name = stored.back();
    names.push_back(name);
  }
  // AdjustDuplicateNames changes the vector in place; its result only decides whether the warning
  // below is shown.
  const bool adjusted = AdjustDuplicateNames(names);
  // The grid shows the names as stored: refused names revert, duplicates get their suffix.
  filling_ = true;
  for (int r = 0; r < count; ++r)
    if (grid->item(r, 1) && ToText(grid->item(r, 1)->text()) != names[r])
      grid->item(r, 1)->setText(FromText(names[r]));
  filling_ = false;
  // When every name matches the stored one, nothing is stored and no undo point is recorded.
  if (names == stored) return;
  host_.recordUndo(sources ? "change source name" : "change sink name");
  // Each name is first set to a blank followed by its index, e.g. " 3". No valid name starts with
  // a blank, so these placeholders differ from one another and from every final name, and the
  // second pass never sets a name that another entry still holds, for example when A and B are
  // swapped.
  for (int r = 0; r < count; ++r) {
    if (sources)
      config.SetSourceName(r, " " + std::to_string(r));
    else
      config.SetSinkName(r, " " + std::to_string(r));
  }
  for (int r = 0; r < count; ++r) {
    if (sources)
      config.SetSourceName(r, names[r]);
    else
      config.SetSinkName(r, names[r]);
  }
  host_.changed();
  if (adjusted)
    UserMessage(ReportKind::Information, "Warning",
                "One or more names have been adjusted to remove duplicates");
}

// A destination glyph chooses its row of the destination grid, else an origin glyph its row of
// the origin grid.
bool TPageODNames::RoadMouseDown(int x, int y, Qt::MouseButton, QPoint) {
  // The destination glyph is looked up first, so a point over both kinds of glyph chooses the
  // destination.
  const int destination = DestinationGlyphAt(host_.areas(), x, y);
  const int origin = OriginGlyphAt(host_.areas(), x, y);
  QTableWidget* grid = nullptr;
  int row = -1;
  if (destination >= 0) {
    grid = StringGridSinkNames;
    row = destination;
  } else if (origin >= 0) {
    grid = StringGridSourceNames;
    row = origin;
  }
  // False, meaning the click was not handled, when no glyph was hit or the glyph's index has no
  // row in its grid.
  if (!grid || row >= grid->rowCount()) return false;
  // Focus is set first so that CellSelected passes the destination grid's focus check for the new
  // row.
  grid->setFocus();
  grid->setCurrentCell(row, 1);
  return true;
}
