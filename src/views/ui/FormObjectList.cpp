/*
 * Shows a snapshot of the kernel's objects as a read-only table with a menu bar and a status bar.
 * The rows are taken once, in the constructor. The grid shows a unit-converted copy of each row,
 * while rows_ keeps the raw values that are saved to file and searched. Texts are hidden labels
 * that are patched and reapplied on the first show. A right click records the row in a static
 * shared by all instances, and the goto and find actions work from that row. The last searched
 * vehicle number is also static, so it carries over between windows.
 */
#include "views/ui/FormObjectList.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/ProgramError.h"
#include "patches/ui/PatchForm.h"
#include "shell/MessageLog.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"

// -1 means no row. GridRightClick stores any row it is given, including ones out of range.
int TFormObjectList::RightClickRow = -1;
// This is raised to the lowest vehicle number in the list before the search dialog opens.
int TFormObjectList::LastSearchedVehicle = -1;

namespace {

// Label name and default text for each column in column order. Header() and the saved file use
// these, while the grid swaps in the unit headers for some columns.
const char* const kHeaderLabels[OBJECT_LIST_COLUMNS][2] = {
    {"LabelNumber", "Number"},      {"LabelType", "Type"},
    {"LabelLeader", "Leader"},      {"LabelFollower", "Follower"},
    {"LabelLane", "Lane"},          {"LabelDestination", "Destination"},
    {"LabelState", "State"},        {"LabelPosition", "Position"},
    {"LabelSpeed", "Speed"},        {"LabelAcceleration", "Acceleration"},
    {"LabelPrevPos", "Prev. pos."}, {"LabelPrevSpeed", "Prev. speed"}};

// The headers the grid shows where its cells differ from the saved file's: the unit of the
// shown values in brackets.
const char* const kShownHeaderLabels[][3] = {
    {"7", "LabelPositionM", "Position [m]"},
    {"8", "LabelSpeedKmH", "Speed [km/h]"},
    {"9", "LabelAccelerationMS2", "Acceleration [m/s\xb2]"},
    {"10", "LabelPrevPosM", "Prev. pos. [m]"},
    {"11", "LabelPrevSpeedKmH", "Prev. speed [km/h]"}};

// What the Type column shows of each kind of object.
const char* const kTypeLabels[][2] = {
    {"LabelTypeSink", "sink %s"},
    {"LabelTypeSource", "source %s"},
    {"LabelTypeDetector", "detector %s"},
    {"LabelTypeTeleport", "teleport to %s m, lane %s"},
    {"LabelTypeReverseTeleport", "reverse teleport to %s m, lane %s"},
    {"LabelTypeBoundary", "lane boundary %s"},
    {"LabelTypeTrafficLight", "traffic light %s"},
    {"LabelTypeLaneDetector", "lane detector %s"},
    {"LabelTypeEndOfRoad", "end of road"},
    {"LabelTypeDummy", "placeholder %s"},
    {"LabelTypeVehicle", "vehicle type %s"}};

// Number columns are right-aligned, and every column from OL_POSITION onward counts as a number
// column.
bool IsNumberColumn(int column) {
  return column == OL_NUMBER || column == OL_LEADER || column == OL_FOLLOWER || column == OL_LANE ||
         column == OL_STATE || column >= OL_POSITION;
}

}  // namespace

TFormObjectList::TFormObjectList(const Kernel& kernel, int stepCount, int stepsPerSecond,
                                 QWidget* parent)
    // At step 0 nothing has been simulated: after a rewind the kernel still holds the finished
    // run, which is not on the road at that time.
    : QWidget(parent, Qt::Window),
      rows_(stepCount > 0 ? ObjectListRows(kernel, &types_) : std::vector<ObjectListRow>{}),
      stepCount_(stepCount) {
  setObjectName("FormObjectList");
  // Closing only hides the window, so the object and its rows stay alive and can be shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  texts_ = new QWidget(this);
  texts_->setObjectName("PanelTexts");
  texts_->setVisible(false);
  auto addText = [this](const char* name, const char* text) {
    auto* label = new QLabel(FromText(text), texts_);
    label->setObjectName(name);
  };
  for (const auto& [name, text] : kHeaderLabels) addText(name, text);
  // The first field is the column index as text; ShowTexts turns it into a number with atoi.
  for (const auto& [column, name, text] : kShownHeaderLabels) addText(name, text);
  addText("LabelObjectList", "Object list");
  addText("LabelTime", "Time");
  addText("LabelS", "s,");
  addText("LabelObjectsUsed", "objects used");
  addText("LabelObject", ", object");
  addText("LabelSelected", "selected");
  addText("LabelEnterVehicleNumber", "Enter vehicle number");
  addText("LabelSearchVehicleByNumber", "Search vehicle by number");
  addText("LabelCouldNotFindVehicle", "Vehicle %d has driven out of the simulation");
  addText("LabelCouldNotFindCaption", "Vehicle not found");
  addText("LabelCannotOpenFile", "Cannot open file %s for writing, error code: %s");
  addText("LabelError", "Error");
  addText("LabelFilter", "Object lists (*.lst)|*.lst|All files (*.*)|*.*");
  for (const auto& [name, text] : kTypeLabels) addText(name, text);

  auto* menu = new QMenuBar(this);
  menu->setObjectName("MainMenu");
  QMenu* file = menu->addMenu("&File");
  file->setObjectName("MenuFile");
  QAction* saveAs = file->addAction("Save &As ...");
  saveAs->setObjectName("ItemSaveAs");
  connect(saveAs, &QAction::triggered, this, &TFormObjectList::ItemSaveAsClick);
  QAction* close = file->addAction("&Close");
  close->setObjectName("ItemClose");
  connect(close, &QAction::triggered, this, &QWidget::close);

  // One table row per object, and no rows when the list was built at step 0.
  StringGridObjects = new QTableWidget(static_cast<int>(rows_.size()), OBJECT_LIST_COLUMNS, this);
  StringGridObjects->setObjectName("StringGridObjects");
  StringGridObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGridObjects->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGridObjects->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGridObjects->verticalHeader()->setVisible(false);
  StringGridObjects->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  StringGridObjects->setContextMenuPolicy(Qt::CustomContextMenu);
  for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
    // The grid gets the converted row; rows_ keeps the raw values.
    const ObjectListRow shown = ObjectListShownRow(rows_[r]);
    for (int c = 0; c < OBJECT_LIST_COLUMNS; ++c) {
      auto* item = new QTableWidgetItem(FromText(shown[c]));
      if (IsNumberColumn(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      StringGridObjects->setItem(r, c, item);
    }
  }
  connect(StringGridObjects, &QTableWidget::currentCellChanged, this, [this] { CellSelected(); });
  // rowAt gives -1 below the last row. The point is mapped to global coordinates because the popup
  // is opened there.
  connect(StringGridObjects, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    const int row = StringGridObjects->rowAt(at.y());
    GridRightClick(row, StringGridObjects->viewport()->mapToGlobal(at));
  });

  PopupMenuGoto = new QMenu(this);
  PopupMenuGoto->setObjectName("PopupMenuGoto");
  ItemGotoLeader = PopupMenuGoto->addAction("Goto leader object in lane");
  ItemGotoLeader->setObjectName("ItemGotoLeader");
  ItemGotoFollower = PopupMenuGoto->addAction("Goto follower object in lane");
  ItemGotoFollower->setObjectName("ItemGotoFollower");
  ItemFindVehicle = PopupMenuGoto->addAction("Find vehicle ...");
  ItemFindVehicle->setObjectName("ItemFindVehicle");
  connect(ItemGotoLeader, &QAction::triggered, this, &TFormObjectList::ItemGotoLeaderClick);
  connect(ItemGotoFollower, &QAction::triggered, this, &TFormObjectList::ItemGotoFollowerClick);
  connect(ItemFindVehicle, &QAction::triggered, this, &TFormObjectList::ItemFindVehicleClick);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setMenuBar(menu);
  layout->addWidget(StringGridObjects, 1);
  layout->addWidget(StatusBar);

  // Example: 1200 steps at 10 steps per second give 120 s. A rate of 0 or less gives 0.
  time_ = stepsPerSecond > 0 ? static_cast<double>(stepCount) / stepsPerSecond : 0;
  // Called here so the grid is filled at once. showEvent calls it again after patching.
  ShowTexts();
  resize(900, 480);
}

std::string TFormObjectList::Text(const char* label) const {
  auto* widget = texts_->findChild<QLabel*>(label);
  return widget ? ToText(widget->text()) : std::string();
}

std::vector<std::string> TFormObjectList::Header() const {
  std::vector<std::string> header;
  for (const auto& entry : kHeaderLabels) header.push_back(Text(entry[0]));
  return header;
}

// The headers, the caption and the status from the window's texts, and columns as wide as
// their headers and values.
void TFormObjectList::ShowTexts() {
  // The status reads as time, "s,", the row count and "objects used". CellSelected appends the
  // selected object to it.
  baseStatus_ = Text("LabelTime") + " " + GeneralFormat(time_) + " " + Text("LabelS") + " " +
                std::to_string(rows_.size()) + " " + Text("LabelObjectsUsed");
  QStringList headers;
  for (const std::string& text : Header()) headers << FromText(text);
  for (const auto& [column, name, text] : kShownHeaderLabels)
    headers[std::atoi(column)] = FromText(Text(name));
  StringGridObjects->setHorizontalHeaderLabels(headers);
  // The Type cell uses the label name stored for its row. The looked-up pattern's %s directives
  // are filled with that row's values, as in "teleport to %s m, lane %s".
  for (int r = 0; r < static_cast<int>(types_.size()); ++r) {
    QTableWidgetItem* item = StringGridObjects->item(r, OL_TYPE);
    if (!item) continue;
    const std::string& label = types_[r].Label;
    item->setText(FromText(FillStringDirectives(Text(label.c_str()), types_[r].Values)));
  }
  // Columns are sized again because the header and Type texts may have changed length.
  StringGridObjects->resizeColumnsToContents();
  setWindowTitle(FromText(Text("LabelObjectList")));
  StatusBar->showMessage(FromText(baseStatus_ + "."));
}

void TFormObjectList::showEvent(QShowEvent* event) {
  // Patching and reapplying texts happen on the first show only; later shows keep the patched
  // texts.
  if (!shownOnce_) {
    shownOnce_ = true;
    PatchForm(this);
    ShowTexts();
  }
  QWidget::showEvent(event);
}

QString TFormObjectList::StatusText() const { return StatusBar->currentMessage(); }

int TFormObjectList::CurrentRow() const { return StringGridObjects->currentRow(); }

void TFormObjectList::SetCurrentRow(int row) {
  // Negative or too-large rows are ignored. The current column is kept, with column 0 when there
  // is none.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  StringGridObjects->setCurrentCell(row, std::max(0, StringGridObjects->currentColumn()));
  StringGridObjects->scrollToItem(StringGridObjects->item(row, 0));
}

void TFormObjectList::CellSelected() {
  const int row = CurrentRow();
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  StatusBar->showMessage(FromText(baseStatus_ + Text("LabelObject") + rows_[row][OL_NUMBER] + " " +
                                  Text("LabelSelected")));
}

void TFormObjectList::GridRightClick(int row, QPoint at, bool openMenu) {
  RightClickRow = row;
  rightClickPoint_ = at;
  // The row and point are stored before the range check, so a click below the rows leaves
  // RightClickRow at -1. The menu items are enabled only when the row's leader or follower cell is
  // non-empty.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  ItemGotoLeader->setEnabled(!rows_[row][OL_LEADER].empty());
  ItemGotoFollower->setEnabled(!rows_[row][OL_FOLLOWER].empty());
  ItemFindVehicle->setEnabled(true);
  // With openMenu false, the row state is set up without opening the popup.
  if (openMenu) PopupMenuGoto->popup(at);
}

// Uses the static RightClickRow, which any window may have set last.
void TFormObjectList::ItemGotoLeaderClick() { SetCurrentRow(GotoLeaderRow(rows_, RightClickRow)); }

void TFormObjectList::ItemGotoFollowerClick() {
  SetCurrentRow(GotoFollowerRow(rows_, RightClickRow, 0));
}

void TFormObjectList::ItemFindVehicleClick() {
  auto [low, high] = VehicleNumberRange(rows_);
  if (LastSearchedVehicle < low) LastSearchedVehicle = low;
  std::optional<int> number;
  // A supplied asker is used instead of the Qt integer dialog. Either way, a cancel leaves number
  // empty and nothing happens.
  if (asker_) {
    number = asker_(Text("LabelSearchVehicleByNumber"), Text("LabelEnterVehicleNumber"),
                    LastSearchedVehicle, low, high, rightClickPoint_);
  } else {
    bool ok = false;
    int value = QInputDialog::getInt(this, FromText(Text("LabelSearchVehicleByNumber")),
                                     FromText(Text("LabelEnterVehicleNumber")), LastSearchedVehicle,
                                     low, high, 1, &ok);
    if (ok) number = value;
  }
  if (!number) return;
  // The number is remembered even when no row holds it.
  LastSearchedVehicle = *number;
  const int row = FindVehicleRow(rows_, *number);
  if (row >= 0) {
    SetCurrentRow(row);
    return;
  }
  // The text's "%d" takes the number; "%%" is a percent sign.
  const std::string format = Text("LabelCouldNotFindVehicle");
  std::string text;
  bool filled = false;
  // Only the first %d is filled. Example: "Vehicle %d left, 100%%" with 42 gives "Vehicle 42 left,
  // 100%".
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "%%") == 0) {
      text += '%';
      ++i;
    } else if (!filled && format.compare(i, 2, "%d") == 0) {
      text += std::to_string(*number);
      filled = true;
      ++i;
    } else {
      text += format[i];
    }
  }
  UserMessage(ReportKind::Warning, Text("LabelCouldNotFindCaption"), text);
}

bool TFormObjectList::SaveTo(const std::string& fileName) {
  std::vector<ObjectListRow> all;
  // The file gets the unconverted column headers first, then every raw row, not the converted grid
  // text.
  all.push_back(Header());
  all.insert(all.end(), rows_.begin(), rows_.end());
  std::string error;
  if (SaveTextFile(fileName, ObjectListText(all), error)) return true;
  UserMessage(ReportKind::Warning, Text("LabelError"),
              FillStringDirectives(Text("LabelCannotOpenFile"), {fileName, error}));
  return false;
}

void TFormObjectList::ItemSaveAsClick() {
  // The default name comes from the step count. The chooser may change it, and returning false
  // cancels the save.
  std::string name = ObjectListFileName(stepCount_);
  if (!chooser_ || !chooser_(Text("LabelFilter"), name)) return;
  SaveTo(name);
}
