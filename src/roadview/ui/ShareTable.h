#pragma once

#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

#include "config/NumberEntry.h"
#include "roadview/ProportionalBars.h"

// The shares of a proportional bar editor as a table of whole percentages, one row per bar:
// a typed cell takes exactly what was typed and the other columns of its row share the rest;
// Ctrl+V takes a tab-separated block from the current cell. A text that is not a whole number
// from 0 to 100, or a row that cannot add up to 100 %, is refused with the reason in the
// status bar and nothing is stored. Each edit or paste is one store (one undo point).
class TShareTable : public QTableWidget {
  Q_OBJECT

 public:
  /// The rows a store changes, each with its new whole percentages.
  using RowPercents = std::vector<std::pair<int, std::vector<int>>>;

  TShareTable(const QString& name, QWidget* parent = nullptr);
  /// Shows the source's shares (after every change and every rebuild of the bars).
  void Rebuild(const BarEditorSource& source);

  /// What one cell takes (a model may allow less than 0 .. 100 %).
  NumberRange Range{0, 100, 0, "%"};
  /// Stores changed rows as one edit.
  std::function<void(const RowPercents& rows)> Store;
  std::function<void(const std::string&)> Status;
  /// Why the table cannot be edited now (empty when it can): OD shares of all types at once.
  std::function<std::string()> Locked;
  /// The clipboard's text (tests give their own).
  std::function<std::string()> Clipboard;

  /// Takes a typed cell; false, with the reason in the status bar, when it is refused.
  bool TakeCell(int row, int column, const std::string& text);
  /// Takes a tab-separated block at the current cell.
  bool PasteBlock(const std::string& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Refuse(const std::string& problem);
  std::vector<std::vector<int>> percents_;
};
