/*
 * Shows whole-number percentage shares in a grid, one row per row of a BarEditorSource and one
 * column per share kind, and turns edits and pastes into row updates handed to the Store callback.
 * Rebuild fills the grid and keeps the stored values in percents_. Edits never write to the grid
 * directly: they reach TakeCell through a queued call, while clipboard pastes go through
 * PasteBlock. Both consult the Locked hook and RowWithTypedShares before storing, and on refusal
 * report through Status and store nothing. The grid shows new shares only after the next Rebuild.
 */
#include "roadview/ui/ShareTable.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>

#include "config/NumberEntry.h"
#include "shell/ui/QtText.h"

namespace {

// A cell editor hands its text to the table as it is: the table reads it whole and refuses
// it whole, so nothing is cut on the way.
class ShareCellDelegate : public QStyledItemDelegate {
 public:
  explicit ShareCellDelegate(TShareTable* table) : QStyledItemDelegate(table), table_(table) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // The default editor, given a name so it can be found by name.
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setObjectName("EditShareCell");
    return editor;
  }
  // The model is never written here, so the cell keeps its old text until TakeCell or Rebuild
  // changes it.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Editors that are not line edits are ignored.
    if (!line) return;
    const std::string text = ToText(line->text());
    const int row = index.row();
    const int column = index.column();
    // The table is rebuilt by the store: after the editor has gone.
    QMetaObject::invokeMethod(
        table_, [table = table_, row, column, text] { table->TakeCell(row, column, text); },
        Qt::QueuedConnection);
  }

 private:
  TShareTable* table_;
};

}  // namespace

TShareTable::TShareTable(const QString& name, QWidget* parent) : QTableWidget(parent) {
  setObjectName(name);
  setItemDelegate(new ShareCellDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed);
  horizontalHeader()->setDefaultSectionSize(64);
  Clipboard = [] { return ToText(QApplication::clipboard()->text()); };
}

void TShareTable::Rebuild(const BarEditorSource& source) {
  // Blocked so that filling the items emits no change signals.
  const QSignalBlocker block(this);
  percents_.clear();
  setRowCount(source.rows);
  setColumnCount(source.columns);
  QStringList columns;
  for (int c = 0; c < source.columns; ++c)
    columns << FromText(source.columnName ? source.columnName(c) : std::to_string(c + 1)) + " %";
  setHorizontalHeaderLabels(columns);
  QStringList rows;
  for (int r = 0; r < source.rows; ++r) {
    rows << FromText(source.rowName ? source.rowName(r) : std::to_string(r + 1));
    // percents_ keeps the shown values per row; TakeCell compares against them and builds new rows
    // from them.
    percents_.push_back(BarRowPercents(source, r));
    for (int c = 0; c < source.columns; ++c) {
      auto* item = new QTableWidgetItem(QString::number(percents_[r][c]));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      setItem(r, c, item);
    }
  }
  setVerticalHeaderLabels(rows);
  // Each column as wide as its header ("passenger cars %") and its shares.
  resizeColumnsToContents();
  for (int c = 0; c < source.columns; ++c)
    setColumnWidth(c, std::max(columnWidth(c), horizontalHeader()->defaultSectionSize()));
}

bool TShareTable::Refuse(const std::string& problem) {
  if (Status) Status(problem);
  return false;
}

bool TShareTable::TakeCell(int row, int column, const std::string& text) {
  // A queued edit whose row is not in percents_ is dropped without a message.
  if (row < 0 || row >= static_cast<int>(percents_.size())) return false;
  // A refused text stays in its cell, marked, until the next rebuild.
  auto refuse = [&](const std::string& problem) {
    if (QTableWidgetItem* cell = item(row, column)) {
      const QSignalBlocker block(this);
      cell->setText(FromText(text));
      cell->setBackground(QColor(255, 200, 200));
      // UserRole marks the cell as holding refused text.
      cell->setData(Qt::UserRole, true);
    }
    return Refuse(problem);
  };
  // An emptied cell, or the stored share typed again, changes nothing: the cell shows the
  // stored share, and an earlier refusal no longer stands.
  auto unchanged = [&] {
    if (QTableWidgetItem* cell = item(row, column)) {
      const QSignalBlocker block(this);
      cell->setText(QString::number(percents_[row][column]));
      cell->setBackground(QBrush());
      cell->setData(Qt::UserRole, false);
    }
    if (Status) Status("");
  };
  const NumberEntry entry = ReadNumberEntry(text, Range);
  if (!entry.Accepted()) {
    // Empty text is not a refusal: the stored share comes back.
    if (entry.problem != NumberProblem::Empty)
      return refuse(NumberRefusalText("Share", text, Range, entry.problem));
    unchanged();
    return false;
  }
  if (entry.Whole() == percents_[row][column]) {
    unchanged();
    return true;
  }
  // The lock is checked only after the value is known to change, so retyping the stored share
  // works even while locked.
  if (const std::string locked = Locked ? Locked() : ""; !locked.empty()) return refuse(locked);
  std::string problem;
  const std::vector<int> shares =
      RowWithTypedShares(percents_[row], column, {entry.Whole()}, problem);
  // An empty result means the row could not take the share; problem then says why.
  if (shares.empty()) return refuse(ValueRefusalText("Share", text, problem));
  // The edit becomes a single row update.
  if (Store) Store({{row, shares}});
  if (Status) Status("");  // an earlier refusal no longer stands
  return true;
}

bool TShareTable::PasteBlock(const std::string& text) {
  std::string problem;
  const std::vector<std::vector<int>> block = ParseShareBlock(text, problem);
  if (block.empty()) return Refuse("Paste: " + problem);
  if (const std::string locked = Locked ? Locked() : ""; !locked.empty()) return Refuse(locked);
  // With no current cell (-1) the block starts at the top-left cell.
  const int row = std::max(currentRow(), 0);
  const int column = std::max(currentColumn(), 0);
  RowPercents rows;
  for (size_t i = 0; i < block.size(); ++i) {
    const int r = row + static_cast<int>(i);
    for (const int share : block[i])
      if (share < Range.minimum || share > Range.maximum)
        return Refuse("Paste: line " + std::to_string(i + 1) + ": " + std::to_string(share) +
                      " is outside the range; allowed is " + NumberRangeText(Range));
    if (r >= static_cast<int>(percents_.size()))
      return Refuse("Paste: line " + std::to_string(i + 1) + " has no row of the table");
    const std::vector<int> shares = RowWithTypedShares(percents_[r], column, block[i], problem);
    if (shares.empty()) return Refuse("Paste: line " + std::to_string(i + 1) + ": " + problem);
    rows.emplace_back(r, shares);
  }
  // Store is reached only after every line passed, so a paste is stored whole or not at all.
  if (Store) Store(rows);
  return true;
}

void TShareTable::keyPressEvent(QKeyEvent* event) {
  // The paste shortcut is handled here and not passed on; all other keys go to the table as usual.
  if (event->matches(QKeySequence::Paste)) {
    PasteBlock(Clipboard ? Clipboard() : "");
    return;
  }
  QTableWidget::keyPressEvent(event);
}
