/*
 * Edits the traffic flow of each origin over time. A table holds one time column per point, with
 * the times in row 0, the origin names in column 0, and origin r - 1 on row r. Beside it is a
 * chart of every origin's flow with the selected origin emphasised. Flow cells are checked by
 * FlowCellDelegate, and a finished edit is queued to StringGridOFExit. That method reads the table
 * into a FlowGrid, writes it back with an undo point if it differs from the configuration, and
 * rebuilds the table from the configuration. Times after column 1 are typed in EditOF, a line edit
 * laid over the row 0 cell. rebuilding_ keeps selection and change handlers quiet while the table
 * is refilled.
 */
#include "roadview/ui/PageFlowPerOrigin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "roadview/FlowChart.h"
#include "roadview/RoadDrawFlags.h"
#include "shell/ui/QtText.h"

namespace {

// Flow cells take a whole number of vehicles per hour in range, read whole: a cell editor
// with another text stays open on Enter and Tab with the reason in the status bar, and a
// refused text never reaches the table.
class FlowCellDelegate : public QStyledItemDelegate {
 public:
  // status_ receives each refusal reason so it can be shown in the status bar.
  FlowCellDelegate(std::function<void(const std::string&)> status, QObject* parent)
      : QStyledItemDelegate(parent), status_(std::move(status)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      line->setObjectName("EditOFCell");
      // textEdited fires only on typing, so each keystroke re-checks the text and toggles the red
      // border, reporting the reason when it is refused.
      connect(line, &QLineEdit::textEdited, line, [this, line](const QString& text) {
        const std::string problem = FlowCellProblem(ToText(text));
        Mark(line, !problem.empty());
        if (!problem.empty()) status_(problem);
      });
    }
    return editor;
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Editors other than a line edit keep the default behaviour.
    if (!line) return QStyledItemDelegate::setModelData(editor, model, index);
    const std::string text = ToText(line->text());
    // A refused text returns before setData, so the table keeps its previous value.
    if (const std::string problem = FlowCellProblem(text); !problem.empty()) {
      status_(problem);
      return;
    }
    int flow = 0;
    // Text that FlowCellProblem accepts but that does not scan as a whole number is stored as an
    // empty cell.
    model->setData(index, ScanWholeNumber(text, flow) ? QString::number(flow) : QString());
  }

 protected:
  // The delegate also filters its editor's events. On Enter, Enter (keypad), Tab or Backtab with a
  // refused text, returning true swallows the key so the editor stays open.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* line = qobject_cast<QLineEdit*>(object);
    if (line && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      const bool finishing = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                             key == Qt::Key_Backtab;
      if (finishing) {
        if (const std::string problem = FlowCellProblem(ToText(line->text())); !problem.empty()) {
          Mark(line, true);
          status_(problem);
          return true;
        }
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  static void Mark(QLineEdit* line, bool refused) {
    line->setProperty("refused", refused);
    // The "refused" property and the red border are set and cleared together.
    line->setStyleSheet(refused ? "QLineEdit { border: 2px solid red; }" : "");
  }
  std::function<void(const std::string&)> status_;
};

// Delete takes a time column after the first; its tooltip says so while it cannot.
void EnableDeleteButton(QPushButton* button, int column) {
  // Column 0 holds the names and column 1 time 0, so only columns 2 and up can be deleted.
  button->setEnabled(column > 1);
  button->setToolTip(column > 1 ? "Delete the current time column"
                                : "Choose a cell of a time column after time 0");
}

QTableWidgetItem* FixedItem(const QString& text, const QPalette& palette) {
  auto* item = new QTableWidgetItem(text);
  // Without ItemIsEditable the time row and the name column cannot be edited in place; the button
  // colour sets them apart.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setBackground(palette.color(QPalette::Button));
  return item;
}

}  // namespace

// ---- Chart ---------------------------------------------------------------------------------

TFlowChart::TFlowChart(QWidget* parent) : QWidget(parent) {
  setObjectName("ImageOF");
  setMouseTracking(true);
  setMinimumSize(200, 150);
}

void TFlowChart::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  update();
}

void TFlowChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // White fill covers any area the picture does not reach, such as after a resize before the next
  // redraw.
  painter.fillRect(rect(), Qt::white);
  painter.drawImage(0, 0, picture_);
}

void TFlowChart::mouseMoveEvent(QMouseEvent* event) {
  if (MouseMoved) MouseMoved(event->position().toPoint().x(), event->position().toPoint().y());
}

void TFlowChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Resized) Resized();
}

// Draws axes at x = 35 and y = height - 16, then time ticks, flow ticks, a red capacity line, and
// every origin's graph in grey. The current origin is drawn again in black at 2 px.
void DrawFlowChart(QImage& picture, const KDConfig& config, int currentOrigin) {
  const int width = picture.width();
  const int height = picture.height();
  const FlowChartScale scale = MakeFlowChartScale(config, currentOrigin, width, height);
  QPainter painter(&picture);
  painter.fillRect(picture.rect(), Qt::white);
  const QFontMetrics metrics = painter.fontMetrics();
  const int axisY = height - 16;
  painter.setPen(Qt::black);
  painter.drawLine(width - 1, axisY, 35, axisY);
  painter.drawLine(35, axisY, 35, 0);

  // The time step is chosen so that labels about as wide as "00000 " do not overlap.
  const int timeStep = FlowChartTimeStep(scale, metrics.horizontalAdvance("00000 "));
  // Ticks start at the largest multiple of the step not above the range and walk down to 0. Range
  // 250 with step 100 gives 200, 100 and 0. Ticks past the right edge are skipped.
  for (int t = (scale.timeRange / timeStep) * timeStep; t >= 0; t -= timeStep) {
    const int x = scale.TimeX(t);
    if (x >= width) continue;
    painter.drawLine(x, axisY, x, axisY + 3);
    const QString label = QString::number(t);
    painter.drawText(x - metrics.horizontalAdvance(label) / 2, height - 2, label);
  }
  const int flowStep = FlowChartFlowStep(scale, metrics.height());
  for (int q = 0; q <= scale.flowRange; q += flowStep) {
    const int y = scale.FlowY(q);
    painter.drawLine(32, y, 35, y);
    const QString label = QString::number(q);
    // Flow labels are right-aligned in the 31 px left of the tick marks, centred on each tick.
    painter.drawText(QRect(0, y - metrics.height() / 2, 31, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }
  painter.setPen(Qt::red);
  const int capacityY = scale.FlowY(scale.capacity);
  painter.drawLine(35, capacityY, width - 1, capacityY);
  painter.setPen(Qt::black);
  painter.drawText(40, metrics.ascent(), "q [veh/h]");
  const QString timeLabel = "t [s]";
  painter.drawText(width - metrics.horizontalAdvance(timeLabel) - 2, axisY - 3, timeLabel);

  auto drawGraph = [&](int origin) {
    const std::vector<ChartPoint> line = FlowChartLine(config, origin, scale);
    for (size_t i = 1; i < line.size(); ++i)
      painter.drawLine(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
  };
  painter.setPen(QPen(QColor(128, 128, 128), 1));
  for (int o = 0; o < config.SourceCount(); ++o) drawGraph(o);
  // An out-of-range origin, such as -1 when the time row is selected, leaves only the grey graphs.
  if (currentOrigin >= 0 && currentOrigin < config.SourceCount()) {
    painter.setPen(QPen(Qt::black, 2));
    drawGraph(currentOrigin);
  }
}

// ---- Page ----------------------------------------------------------------------------------

TPageFlowPerOrigin::TPageFlowPerOrigin(TrafficPageHost host, QWidget* parent)
    : QWidget(parent), host_(std::move(host)) {
  setObjectName("TabSheetFlowPerOrigin");
  // Clipboard text is read through clipboard_, which PasteFlowValues and the menu both use.
  clipboard_ = [] { return ToText(QApplication::clipboard()->text()); };
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  StringGridOF = new QTableWidget(this);
  StringGridOF->setObjectName("StringGridOF");
  StringGridOF->horizontalHeader()->hide();
  StringGridOF->verticalHeader()->hide();
  StringGridOF->setItemDelegate(
      new FlowCellDelegate([this](const std::string& text) { host_.status(text); }, StringGridOF));
  StringGridOF->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGridOF->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::DoubleClicked |
                                QAbstractItemView::EditKeyPressed);
  StringGridOF->setContextMenuPolicy(Qt::CustomContextMenu);
  // Filters sit on the table for keys and on its viewport for mouse releases; both are handled in
  // eventFilter.
  StringGridOF->installEventFilter(this);
  StringGridOF->viewport()->installEventFilter(this);
  left->addWidget(StringGridOF, 1);
  auto* buttons = new QHBoxLayout;
  BitBtnAddPoint = new QPushButton("Add", this);
  BitBtnAddPoint->setObjectName("BitBtnAddPoint");
  BitBtnAddPoint->setToolTip("Add a time column after the current one");
  BitBtnDeletePoint = new QPushButton("Delete", this);
  BitBtnDeletePoint->setObjectName("BitBtnDeletePoint");
  BitBtnDeletePoint->setToolTip("Delete the current time column");
  buttons->addWidget(BitBtnAddPoint);
  buttons->addWidget(BitBtnDeletePoint);
  buttons->addStretch();
  left->addLayout(buttons);
  layout->addLayout(left, 3);
  PanelOFGraph = new QWidget(this);
  PanelOFGraph->setObjectName("PanelOFGraph");
  auto* chartLayout = new QVBoxLayout(PanelOFGraph);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  ImageOF = new TFlowChart(PanelOFGraph);
  chartLayout->addWidget(ImageOF);
  layout->addWidget(PanelOFGraph, 2);
  setMinimumHeight(220);

  // As a child of the viewport, EditOF can take the geometry of a cell's visualRect directly.
  EditOF = new QLineEdit(StringGridOF->viewport());
  EditOF->setObjectName("EditOF");
  EditOF->hide();
  EditOF->installEventFilter(this);
  // timeTyped_ is set only by typing, so losing focus without typing does not accept the time.
  connect(EditOF, &QLineEdit::textEdited, this, [this] { timeTyped_ = true; });

  PopupMenuOF = new QMenu(this);
  PopupMenuOF->setObjectName("PopupMenuOF");
  ItemAddColumn = PopupMenuOF->addAction("&Add Column");
  ItemAddColumn->setObjectName("ItemAddColumn");
  ItemDeleteColumn = PopupMenuOF->addAction("&Delete Column");
  ItemDeleteColumn->setObjectName("ItemDeleteColumn");
  ItemPasteFlow = PopupMenuOF->addAction("&Paste");
  ItemPasteFlow->setObjectName("ItemPasteFlow");
  connect(ItemAddColumn, &QAction::triggered, this, &TPageFlowPerOrigin::BitBtnAddPointClick);
  connect(ItemDeleteColumn, &QAction::triggered, this, &TPageFlowPerOrigin::BitBtnDeletePointClick);
  connect(ItemPasteFlow, &QAction::triggered, this, &TPageFlowPerOrigin::ItemPasteFlowClick);
  connect(StringGridOF, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The enabled state of the menu items is refreshed from the current cell before the menu
    // opens.
    PopupMenuOFPopup();
    PopupMenuOF->popup(StringGridOF->viewport()->mapToGlobal(at));
  });
  connect(PopupMenuOF, &QMenu::aboutToShow, this, &TPageFlowPerOrigin::PopupMenuOFPopup);

  connect(BitBtnAddPoint, &QPushButton::clicked, this, &TPageFlowPerOrigin::BitBtnAddPointClick);
  connect(BitBtnDeletePoint, &QPushButton::clicked, this,
          &TPageFlowPerOrigin::BitBtnDeletePointClick);
  connect(StringGridOF, &QTableWidget::currentCellChanged, this,
          [this](int row, int column) { CellSelected(row, column); });
  // A finished cell edit is written back at once: the table never holds values the
  // configuration lacks for longer than one edit.
  connect(StringGridOF, &QTableWidget::itemChanged, this, [this] {
    // After the edit has finished: the rebuild replaces the edited item.
    if (!rebuilding_)
      QMetaObject::invokeMethod(
          this, [this] { StringGridOFExit(); }, Qt::QueuedConnection);
  });
  ImageOF->Resized = [this] { RedrawChart(); };
  ImageOF->MouseMoved = [this](int x, int y) {
    // The hover readout builds the same scale as RedrawChart, using the selected row minus one as
    // the origin.
    const FlowChartScale scale =
        MakeFlowChartScale(host_.config(), currentRow_ - 1, ImageOF->width(), ImageOF->height());
    host_.status("Time " + std::to_string(scale.TimeAt(x)) + ", Flow " +
                 std::to_string(scale.FlowAt(y)));
  };
}

// The grid gets one row per origin (rowCount - 1, never below 0) and one column per table column
// past column 0. It then copies every present item's text, including the time row and the name
// column. Cells without an item keep the grid's default. The grid is indexed column first.
FlowGrid TPageFlowPerOrigin::TableGrid() const {
  FlowGrid grid(std::max(0, StringGridOF->rowCount() - 1));
  for (int c = 1; c < StringGridOF->columnCount(); ++c) grid.InsertColumn(c);
  for (int c = 0; c < StringGridOF->columnCount(); ++c)
    for (int r = 0; r < StringGridOF->rowCount(); ++r)
      if (QTableWidgetItem* item = StringGridOF->item(r, c)) grid.Cell(c, r) = ToText(item->text());
  return grid;
}

void TPageFlowPerOrigin::ShowGrid(const FlowGrid& grid) {
  // The flag is saved and restored, so a call from RebuildFlowPage, where it is already set,
  // leaves it set until that caller clears it.
  const bool wasRebuilding = rebuilding_;
  rebuilding_ = true;
  StringGridOF->setRowCount(grid.Rows());
  StringGridOF->setColumnCount(grid.Columns());
  const QPalette& colors = palette();
  for (int c = 0; c < grid.Columns(); ++c) {
    for (int r = 0; r < grid.Rows(); ++r) {
      const QString text = FromText(grid.Cell(c, r));
      if (c == 0 || r == 0) {
        QTableWidgetItem* item = FixedItem(text, colors);
        if (r == 0) item->setTextAlignment(Qt::AlignCenter);
        StringGridOF->setItem(r, c, item);
      } else {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StringGridOF->setItem(r, c, item);
      }
    }
  }
  StringGridOF->setColumnWidth(0, 100);
  for (int c = 1; c < grid.Columns(); ++c) StringGridOF->setColumnWidth(c, 56);
  // The current cell is clamped into the refilled table, so deleting the last column moves it to
  // the new last column. An empty table gives -1 and sets no current cell.
  currentColumn_ = std::min(currentColumn_, grid.Columns() - 1);
  currentRow_ = std::min(currentRow_, grid.Rows() - 1);
  if (currentColumn_ >= 0 && currentRow_ >= 0)
    StringGridOF->setCurrentCell(currentRow_, currentColumn_);
  rebuilding_ = wasRebuilding;
}

void TPageFlowPerOrigin::RedrawChart() {
  // Below 100 px width the chart keeps its previous picture.
  if (ImageOF->width() < 100) return;
  QImage picture(ImageOF->size(), QImage::Format_RGB32);
  DrawFlowChart(picture, host_.config(), currentRow_ - 1);
  ImageOF->SetPicture(std::move(picture));
}

void TPageFlowPerOrigin::RebuildFlowPage() {
  if (rebuilding_) return;
  rebuilding_ = true;
  // The table is refilled from the configuration, not from the table, so it shows exactly what was
  // stored.
  ShowGrid(BuildFlowGrid(host_.config()));
  rebuilding_ = false;
  RedrawChart();
  EnableDeleteButton(BitBtnDeletePoint, currentColumn_);
}

void TPageFlowPerOrigin::WriteBack(const FlowGrid& grid, const std::string& undoLabel) {
  host_.debug("SendToKDC");
  // The undo point is recorded before WriteFlowGrid changes the configuration.
  host_.recordUndo(undoLabel);
  WriteFlowGrid(grid, host_.config());
  host_.changed();
}

void TPageFlowPerOrigin::StringGridOFExit() {
  host_.debug("StringGridOFExit");
  const FlowGrid grid = TableGrid();
  // Only a grid that differs is written, so leaving an unchanged cell adds no undo point. The
  // table is rebuilt either way.
  if (FlowGridDiffers(grid, host_.config())) WriteBack(grid, "flow change");
  RebuildFlowPage();
}

void TPageFlowPerOrigin::CellSelected(int row, int column) {
  // During a rebuild, setCurrentCell in ShowGrid would otherwise reset the selection state and
  // redraw mid-refill.
  if (rebuilding_ || row < 0 || column < 0) return;
  host_.debug("OFSelectCell(" + std::to_string(column) + "," + std::to_string(row) + ")");
  currentColumn_ = column;
  currentRow_ = row;
  // Row 0 holds the times and highlights nothing; row r highlights origin r with 1-based flags.
  if (row >= 1)
    host_.highlight(MakeRoadDrawFlags(RoadDrawKind::Origin, static_cast<std::uint32_t>(row)));
  RedrawChart();
  EnableDeleteButton(BitBtnDeletePoint, column);
}

void TPageFlowPerOrigin::BitBtnAddPointClick() {
  FlowGrid grid = TableGrid();
  // AddFlowColumn returns the new column's index, or a negative value when no column can be added.
  const int column = AddFlowColumn(grid, currentColumn_);
  if (column < 0) {
    host_.beep();
    // Columns() - 1 counts the time columns, since column 0 holds the names; this chooses which
    // reason is shown.
    host_.status(grid.Columns() - 1 >= kMaxFlowPoints
                     ? "A flow graph holds at most 99 points"
                     : "No whole second lies between this time and the next");
    return;
  }
  currentColumn_ = column;
  WriteBack(grid, "flow change");
  RebuildFlowPage();
}

void TPageFlowPerOrigin::BitBtnDeletePointClick() {
  FlowGrid grid = TableGrid();
  // When DeleteFlowColumn refuses, nothing is written and the page stays as it is.
  if (!DeleteFlowColumn(grid, currentColumn_)) return;
  currentColumn_ = std::min(currentColumn_, grid.Columns() - 1);
  WriteBack(grid, "flow change");
  RebuildFlowPage();
}

// With apply false the paste goes only into a discarded copy of the grid, and the result tells
// whether the clipboard text fits at the current cell.
bool TPageFlowPerOrigin::PasteFlowValues(bool apply) {
  FlowGrid grid = TableGrid();
  const FlowPasteResult result =
      ::PasteFlowValues(grid, currentColumn_, currentRow_, clipboard_(), apply);
  if (!apply) return result.fits;
  if (!result.fits) {
    UserMessage(ReportKind::Error, "Error",
                "The clipboard text cannot be pasted here.\r\n" + result.message);
    return false;
  }
  if (FlowGridDiffers(grid, host_.config())) WriteBack(grid, "flow change");
  RebuildFlowPage();
  return true;
}

void TPageFlowPerOrigin::ItemPasteFlowClick() {
  // The time editor is hidden and any pending cell edit committed and rebuilt before the paste
  // reads the table again.
  EditOF->hide();
  StringGridOFExit();
  PasteFlowValues(true);
}

void TPageFlowPerOrigin::PopupMenuOFPopup() {
  const int columns = StringGridOF->columnCount();
  const FlowGrid grid = TableGrid();
  // Add is offered at a time column when it is the last one or a whole second lies before the
  // next. Times 10 and 12 allow it (11); times 10 and 11 do not.
  ItemAddColumn->setEnabled(currentColumn_ >= 1 &&
                            (currentColumn_ == columns - 1 ||
                             grid.Time(currentColumn_ + 1) - grid.Time(currentColumn_) >= 2));
  ItemDeleteColumn->setEnabled(currentColumn_ > 1);
  ItemPasteFlow->setEnabled(!clipboard_().empty());
}

void TPageFlowPerOrigin::OpenTimeEditor() {
  // Only time columns after time 0 can have their time edited; other columns beep.
  if (currentColumn_ <= 1 || currentColumn_ >= StringGridOF->columnCount()) {
    host_.beep();
    return;
  }
  // The editor covers the row 0 cell of the current column and starts with its text selected.
  const QRect cell = StringGridOF->visualRect(StringGridOF->model()->index(0, currentColumn_));
  EditOF->setGeometry(cell);
  EditOF->setText(StringGridOF->item(0, currentColumn_)->text());
  timeTyped_ = false;
  EditOF->show();
  EditOF->selectAll();
  EditOF->setFocus();
}

void TPageFlowPerOrigin::TimeEditorAccept() {
  int time = 0;
  // A text that is not a whole number, or is 0 or less, is ignored and the editor stays open.
  if (!ScanWholeNumber(ToText(EditOF->text()), time) || time <= 0) return;
  FlowGrid grid = TableGrid();
  int column = currentColumn_;
  // SetFlowColumnTime may move the column to keep times in order and updates column through its
  // reference. A duplicate time shows an error and leaves the editor open.
  switch (SetFlowColumnTime(grid, column, time)) {
    case FlowTimeEdit::Unchanged:
      break;
    case FlowTimeEdit::Duplicate:
      UserMessage(ReportKind::Error, "Error", "All times must be distinct");
      return;
    case FlowTimeEdit::Moved:
      currentColumn_ = column;
      WriteBack(grid, "change flow time");
      break;
  }
  timeTyped_ = false;
  EditOF->hide();
  StringGridOF->setFocus();
  RebuildFlowPage();
}

// Keys of the time editor: Escape closes it, Enter takes the time, and no key may make the
// time larger than the editor takes.
bool TPageFlowPerOrigin::TimeEditorKey(int key, const QString& typed) {
  if (key == Qt::Key_Escape) {
    EditOF->hide();
    timeTyped_ = false;
    StringGridOF->setFocus();
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    TimeEditorAccept();
    return true;
  }
  // Non-printing keys such as arrows and Backspace return false so the line edit handles them.
  if (typed.isEmpty() || !typed[0].isPrint()) return false;
  if (!typed[0].isDigit()) {
    host_.beep();
    return true;
  }
  QString text = EditOF->text();
  // This builds the text the key would produce by replacing the selection, or inserting at the
  // cursor when there is none. For "120" with "1" selected, typing "9" gives "920", which is
  // refused if above kMaxFlowTime.
  text.replace(EditOF->selectionStart() >= 0 ? EditOF->selectionStart() : EditOF->cursorPosition(),
               EditOF->selectedText().size(), typed);
  if (text.toLongLong() > kMaxFlowTime) {
    host_.beep();
    return true;
  }
  return false;
}

void TPageFlowPerOrigin::TableEnter() {
  const int column = currentColumn_;
  const int row = currentRow_;
  // The cell position is saved first, because committing rebuilds the table.
  StringGridOFExit();
  // The top-left cell, in both the time row and the name column, does not move.
  if (column < 1 && row < 1) return;
  // Enter moves down a row, wrapping to row 1 of the next column, and stops past the last column.
  // With 3 rows, row 2 of column 1 goes to row 1 of column 2. Column 0 is lifted to column 1.
  int nextRow = row + 1, nextColumn = column;
  if (nextRow >= StringGridOF->rowCount()) {
    nextRow = 1;
    ++nextColumn;
  }
  if (nextColumn >= StringGridOF->columnCount()) return;
  StringGridOF->setCurrentCell(nextRow, std::max(1, nextColumn));
}

bool TPageFlowPerOrigin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EditOF) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Every key press in the time editor goes through TimeEditorKey; true swallows the key.
      return TimeEditorKey(key->key(), key->text());
    }
    if (event->type() == QEvent::FocusOut && EditOF->isVisible()) {
      // On focus loss a typed time is accepted first. The editor is then hidden and the table edit
      // committed.
      if (timeTyped_) TimeEditorAccept();
      EditOF->hide();
      StringGridOFExit();
    }
    return false;
  }
  if (watched == StringGridOF && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in an open cell editor reaches the table too; the editor keeps it.
    const bool editing = QApplication::focusWidget() != StringGridOF;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !editing) {
      TableEnter();
      return true;
    }
    // The paste shortcut on the table uses the flow paste rather than the table's default
    // handling.
    if (key->matches(QKeySequence::Paste)) {
      ItemPasteFlowClick();
      return true;
    }
  }
  if (watched == StringGridOF->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = StringGridOF->indexAt(mouse->position().toPoint());
    // A left click on a cell makes it current. A time cell past column 1 opens the time editor;
    // other time-row cells and name cells beep.
    if (index.isValid() && mouse->button() == Qt::LeftButton) {
      currentColumn_ = index.column();
      currentRow_ = index.row();
      EnableDeleteButton(BitBtnDeletePoint, currentColumn_);
      if (index.row() == 0 && index.column() > 1)
        OpenTimeEditor();
      else if (index.row() == 0 || index.column() == 0)
        host_.beep();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TPageFlowPerOrigin::ShowValues() {
  RebuildFlowPage();
  // Focus goes to the table so keys such as Enter and Paste reach its filter at once.
  StringGridOF->setFocus();
}

bool TPageFlowPerOrigin::RoadMouseDown(int x, int y, Qt::MouseButton, QPoint) {
  // A negative origin means no origin glyph is at the point. Returning false tells the caller the
  // click was not taken.
  const int origin = OriginGlyphAt(host_.areas(), x, y);
  // Row 0 of the flow table holds the times; origin r is row r + 1.
  if (origin < 0 || origin + 1 >= StringGridOF->rowCount()) return false;
  StringGridOF->setFocus();
  // The selected time column is kept, but at least column 1, so the name column is never selected.
  StringGridOF->setCurrentCell(origin + 1, std::max(StringGridOF->currentColumn(), 1));
  return true;
}
