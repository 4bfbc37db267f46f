// The pages of the main window: choosing a page, the area below the page area, and the hidden
// Debug menu with its output area.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "extmodel/DovelCalls.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/ui/PageParameters.h"
#include "roadview/ui/PageRoadLayout.h"
#include "roadview/ui/RoadView.h"
#include "shell/PageCatalogue.h"
#include "shell/PageChange.h"
#include "shell/RunController.h"
#include "shell/ui/AnalysisWindows.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/FormValue.h"
#include "shell/ui/MainPages.h"
#include "shell/ui/MainRun.h"
#include "shell/ui/QtText.h"
#include "shell/ui/RoadEditing.h"

namespace {

const char* const kPageProperty = "page";

QWidget* PlaceholderPanel(const char* name, const char* title) {
  auto* panel = new QWidget;
  panel->setObjectName(name);
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(new QLabel(title, panel));
  layout->addStretch();
  return panel;
}

}  // namespace

// Below the page area: the road view, the parameter grid or the batch grid; the debug output
// sits at the right of the page area, hidden until the Debug menu shows it.
void TFormMain::CreateLowerArea() {
  auto* layout = qobject_cast<QVBoxLayout*>(centralWidget()->layout());
  if (!KAVRO_ASSERT(layout != nullptr)) return;
  auto* top = new QWidget(centralWidget());
  top->setObjectName("PanelPages");
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(0, 0, 0, 0);
  delete layout->replaceWidget(pages_->Sheets(), top);  // the layout item of the page control
  row->addWidget(pages_->Sheets(), 1);
  MemoDebug = new QPlainTextEdit(top);
  MemoDebug->setObjectName("MemoDebug");
  MemoDebug->setReadOnly(true);
  MemoDebug->setVisible(false);
  row->addWidget(MemoDebug);
  layout->setStretchFactor(top, 0);

  PanelLower = new QStackedWidget(centralWidget());
  PanelLower->setObjectName("PanelLower");
  RoadViewMain = new TRoadView(PanelLower);
  RoadViewMain->setObjectName("RoadView");
  RoadViewMain->SetDrawFlags(RDF_DRAW_TAPERS);
  PanelParameterGrid = PlaceholderPanel("PanelParameterGrid", "Vehicle and driver parameters");
  PanelBatchGrid = PlaceholderPanel("PanelBatchGrid", "Batch runs");
  PanelLower->addWidget(RoadViewMain);
  PanelLower->addWidget(PanelParameterGrid);
  PanelLower->addWidget(PanelBatchGrid);
  layout->addWidget(PanelLower, 1);
  statusBar()->installEventFilter(this);
}

void TFormMain::CreateDebugMenu() {
  MenuDebug = menuBar()->addMenu("Debu&g");
  MenuDebug->setObjectName("MenuDebug");
  MenuDebug->menuAction()->setVisible(false);
  QAction* clear = MenuDebug->addAction("&Clear");
  clear->setObjectName("ItemDebugClear");
  connect(clear, &QAction::triggered, this, [this] { MemoDebug->clear(); });
  ItemDebugToggle = MenuDebug->addAction("Toggle visibility");
  ItemDebugToggle->setObjectName("ItemDebugToggle");
  ItemDebugToggle->setCheckable(true);
  connect(ItemDebugToggle, &QAction::toggled, this,
          [this](bool shown) { MemoDebug->setVisible(shown); });
  ItemDovelCalls = MenuDebug->addAction("&DOVEL DLL calls");
  ItemDovelCalls->setObjectName("ItemDovelCalls");
  ItemDovelCalls->setCheckable(true);
  // While ticked, every call into the external model is logged into the debug output.
  connect(ItemDovelCalls, &QAction::toggled, this, [this](bool logging) {
    if (logging && mode_ == DOVEL)
      Dovel::SetLogSink([this](const std::string& line) { DebugWrite(line); });
    else
      Dovel::SetLogSink(nullptr);
  });
  ItemDrawTapers = MenuDebug->addAction("&Draw tapers");
  ItemDrawTapers->setObjectName("ItemDrawTapers");
  ItemDrawTapers->setCheckable(true);
  ItemDrawTapers->setChecked(true);
  connect(ItemDrawTapers, &QAction::toggled, this, [this] { RedrawRoad(); });
}

bool TFormMain::ModelCallLogging() const {
  return ItemDovelCalls && mode_ == DOVEL && ItemDovelCalls->isChecked();
}

void TFormMain::DebugWrite(const std::string& text) {
  if (MemoDebug) MemoDebug->appendPlainText(FromText(text));
}

// A click on the status bar with Alt held shows or hides the Debug menu.
bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == statusBar() && event->type() == QEvent::MouseButtonPress &&
      (static_cast<QMouseEvent*>(event)->modifiers() & Qt::AltModifier)) {
    QAction* menu = MenuDebug->menuAction();
    menu->setVisible(!menu->isVisible());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFormMain::AttachConfiguration() {
  if (RoadViewMain) {
    RoadViewMain->SetConfig(&document_->Config());
    RedrawRoad();
  }
  if (runControl_) runControl_->ConfigurationReplaced(document_->Config());
  if (runs_) runs_->AttachConfiguration();
}

void TFormMain::ConfigurationSwapped() { AttachConfiguration(); }

// A new configuration shows the physical road layout page; an opened one chooses the ticked
// entry of the Simulate menu again, so its page shows the new values.
void TFormMain::DocumentReplaced(bool opened) {
  ClearUndoHistory();
  AttachConfiguration();
  runs_->DocumentReplaced();
  pages_->ConfigurationReplaced();
  // The old road's detector graphs close; the road view shows the whole new road.
  if (views_) views_->ItemDeleteAllDetectorGraphsClick();
  if (RoadViewMain) RoadViewMain->SetZoomIndex(0);
  if (mode_ == 0) return;
  // A new road starts with no selection.
  editing_->ClearSelection();
  if (!opened) {
    ItemSetModeClick(EntryAction(InitialEntry(PageMenu::RoadDesign, mode_)));
  } else if (QAction* ticked = pageGroups_[static_cast<int>(PageMenu::Simulate)]->checkedAction()) {
    ItemSetModeClick(ticked);
  }
}

void TFormMain::ItemSetModeClick(QAction* entry) {
  if (!entry) return;
  int stepCount = runControl_ ? runControl_->StepCount() : 0;
  PageChangePlan plan = PlanPageChange(mode_, CurrentPage(), entry->property(kPageProperty).toInt(),
                                       entry != currentPageItem_, stepCount);
  if (plan.AskToTerminate &&
      Ask({"Warning", kTerminateSimulationQuestion, QuestionButtons::OkCancel}) != Answer::Ok) {
    // The menu ticked the entry already; the shown page keeps its tick.
    if (currentPageItem_) currentPageItem_->setChecked(true);
    return;
  }

  currentPageItem_ = entry;
  entry->setChecked(true);
  int current = FindPageEntry(entry->objectName().toStdString());
  BitBtnNext->setEnabled(NextEnabled(current, mode_));
  BitBtnPrev->setEnabled(PreviousEnabled(current, mode_));
  PanelNextPrev->setVisible(BitBtnNext->isEnabled() || BitBtnPrev->isEnabled());
  statusBar()->clearMessage();
  editing_->SetCurrentSelection(0);

  const int page = entry->property(kPageProperty).toInt();
  if (pages_->HasSheet(page)) {
    // A batch run stops while its page still shows.
    if (plan.StopFirst && runControl_) runControl_->Stop();
    pages_->ShowSheet(page);
    ShowPageValues(page);
  }
  // The page area is as tall as its tallest page, whose contents may have grown while hidden,
  // so that the road view below stays in its place from page to page.
  QStackedWidget* sheets = pages_->Sheets();
  int tallest = 0;
  for (int i = 0; i < sheets->count(); ++i)
    tallest = std::max(tallest, sheets->widget(i)->sizeHint().height());
  sheets->setMinimumHeight(tallest);
  if (plan.ResetModelRun && runControl_) runControl_->ResetModelRun();

  if (PanelLower) {
    switch (plan.Lower) {
      case LowerArea::RoadView:
        PanelLower->setCurrentWidget(RoadViewMain);
        RoadViewMain->SetHeaderEnabled(current >= 0 &&
                                       kPageEntries[current].Menu == PageMenu::RoadDesign);
        RedrawRoad();
        break;
      case LowerArea::ParameterGrid:
        PanelLower->setCurrentWidget(PanelParameterGrid);
        statusBar()->clearMessage();
        break;
      case LowerArea::BatchGrid:
        PanelLower->setCurrentWidget(PanelBatchGrid);
        statusBar()->clearMessage();
        break;
    }
  }
  // Any page change stops a running simulation between two steps.
  if (runControl_) runControl_->StopRunning();
  if (plan.RefreshStepCount && runControl_) runControl_->RefreshStepCount();
}

TrafficPageHost TFormMain::TrafficHost() {
  TrafficPageHost host;
  host.config = [this]() -> KDConfig& { return Config(); };
  host.recordUndo = [this](const std::string& label) { RecordUndo(label); };
  host.changed = [this] {
    ConfigurationChanged();
    RedrawRoad();
  };
  host.highlight = [this](std::uint32_t selection) {
    editing_->SetCurrentSelection(selection);
    RedrawRoad();
  };
  host.status = [this](const std::string& text) { SetStatusText(text); };
  host.ask = [this](const std::string& caption, const std::string& text, bool yesNo) {
    const Answer answer =
        Ask({caption, text, yesNo ? QuestionButtons::YesNo : QuestionButtons::OkCancel});
    return answer == Answer::Ok || answer == Answer::Yes;
  };
  host.debug = [this](const std::string& line) { DebugWrite(line); };
  host.beep = [] { QApplication::beep(); };
  host.redraw = [this] { RedrawRoad(); };
  host.pointer = [this](int& sx, int& sy) {
    sx = editing_->LastScreenPoint().x();
    sy = editing_->LastScreenPoint().y();
  };
  host.text = [this](const std::string& label) { return Text(label); };
  host.viewport = [this] { return RoadViewMain->Viewport(); };
  host.areas = [this]() -> const RoadDisplayAreas& { return RoadViewMain->DisplayAreas(); };
  host.selection = [this]() -> const RoadEditSelection& { return editing_->Selection(); };
  host.askValue = [this](int sx, int sy, int current, int minimum, int maximum,
                         const std::string& prompt, const std::string& caption, int& value) {
    return AskValue(this, sx, sy, current, minimum, maximum, prompt, caption, value);
  };
  return host;
}

// The road design and traffic pages commit their own edits through the host; the road editing
// takes the road view's presses and gives the shown page the first go at them.
void TFormMain::CreateEditing() {
  RoadEditingHost host;
  host.parent = this;
  host.view = RoadViewMain;
  host.editMenu = MenuEdit;
  host.config = [this]() -> KDConfig& { return Config(); };
  host.recordUndo = [this](const std::string& label) { RecordUndo(label); };
  host.changed = [this] { ConfigurationChanged(); };
  host.text = [this](const std::string& label) { return Text(label); };
  host.status = [this](const std::string& text) { SetStatusText(text); };
  host.debug = [this](const std::string& text) { DebugWrite(text); };
  host.mode = [this] { return mode_; };
  host.currentPage = [this] { return CurrentPage(); };
  host.roadDesignShown = [this] {
    const int entry = currentPageItem_ ? FindPageEntry(ToText(currentPageItem_->objectName())) : -1;
    return entry >= 0 && kPageEntries[entry].Menu == PageMenu::RoadDesign;
  };
  host.gestures = [this] { return pages_->ShownGestures(); };
  host.pageDrawFlags = [this](int page, std::uint32_t flags) {
    return pages_->BeforeRoadRedraw(page, flags, editing_->Selection());
  };
  host.laneTypesAvailable = [this](const std::array<std::string, kLaneTypeCommands>& refusals) {
    pages_->RoadLayoutPage()->SetAvailability(refusals);
  };
  host.drawTapers = [this] { return ItemDrawTapers && ItemDrawTapers->isChecked(); };
  host.flowPaste = [this](bool paste) { return pages_->FlowPaste(paste); };
  host.detectorGraph = [this](int detector, const std::string& kind) {
    if (views_) views_->ItemDetectorGraphClick(detector, kind);
  };
  host.selectionDragged = [this](int section, int lane) {
    pages_->SelectionDragged(section, lane);
  };
  editing_ = new RoadEditing(std::move(host));

  pages_->CreateEditingPages(
      TrafficHost(), [this](int& low, int& high) { return ModelSpeedLimitRange(low, high); });
  connect(pages_->RoadLayoutPage(), &TPageRoadLayout::SetLaneTypeClick, editing_,
          &RoadEditing::SetLaneTypeClick);
  // The parameter grid takes the place of the placeholder below the page area.
  PanelLower->removeWidget(PanelParameterGrid);
  delete PanelParameterGrid;
  PanelParameterGrid = pages_->ParametersPage()->GridPanel();
  PanelLower->addWidget(PanelParameterGrid);
}

void TFormMain::RedrawRoad() {
  if (editing_ && document_) editing_->RedrawRoad();
}
