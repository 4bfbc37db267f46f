// The run of the main window: the run and settings pages, the traffic over the road view, and
// the screen dumps with their File menu entry.

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "kernel/Kernel.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/ui/RoadView.h"
#include "shell/KernelSimulation.h"
#include "shell/ModelSimulation.h"
#include "shell/PageCatalogue.h"
#include "shell/PageChange.h"
#include "shell/RunController.h"
#include "shell/TextPatches.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/FormSetupScreenDumps.h"
#include "shell/ui/MainPages.h"
#include "shell/ui/PageBatch.h"
#include "shell/ui/PageGeneration.h"
#include "shell/ui/PageRun.h"
#include "shell/ui/PageSettings.h"
#include "shell/ui/QtText.h"
#include "shell/ui/RunLegends.h"

namespace {

const char* const kCalibrationQuestion =
    "Only the original values are calibrated and validated.\r\n"
    "Changing these values is not recommended.\r\n"
    "Do you want to continue ?";

bool RunPages(int page) { return page == kRunPage || page == kSettingsPage; }

}  // namespace

// One run controller over the program's kernel; the run page drives it and follows it.
void TFormMain::CreateRunPages() {
  // Warnings and errors of a run (causes 3 and 4) go to the messages window.
  kernelMessages_ = std::make_unique<LineKernelMessageSink>(
      [this](const std::string& line) { AppendMessageLine(line); });
  auto simulation = std::make_unique<KernelSimulation>();
  simulation->GetKernel().SetMessageSink(kernelMessages_.get());
  simulation->GetKernel().SetTexts(KernelTextsFrom(texts_));
  simulation_ = simulation.get();
  run_ = std::make_unique<RunController>(std::move(simulation), outputs_);
  // The run keeps the lamps and lane detectors; the road view shows them.
  simulation_->GetKernel().SetFurnitureObserver(&run_->Furniture());
  if (RoadViewMain) RoadViewMain->SetFurniture(&run_->Furniture());
  runPages_ = std::make_unique<RunControllerPages>(*run_);
  SetRunControl(runPages_.get());

  PageRun = new TPageRun(*run_, texts_);
  pages_->Host(kRunPage, PageRun);
  PageRun->SetTrafficDrawer([this] { return RedrawVehicles(); });
  PageRun->SetRoadDrawer([this] { RedrawRoad(); });
  PageRun->SetRoadPicture([this] { return RoadPicture(); });
  PageRun->SetStatusClearer([this] { statusBar()->clearMessage(); });
  PageRun->SetTerminateTimeShower([this](int seconds) { PageSettings->ShowStopTime(seconds); });

  PageSettings = new TPageSettings;
  pages_->Host(kSettingsPage, PageSettings);
  PageSettings->SetCalibrationQuestion([this] {
    return Ask({"Are you sure ?", kCalibrationQuestion, QuestionButtons::OkCancel}) == Answer::Ok;
  });
  PageSettings->SetChanged([this] { RunSettingChanged(); });
  PageSettings->SetUndoRecorder([this](const std::string& label) { RecordUndo(label); });

  PageGeneration = new TPageGeneration;
  pages_->Host(kGenerationPage, PageGeneration);
  PageGeneration->SetUndoRecorder([this](const std::string& label) { RecordUndo(label); });
  PageGeneration->SetChanged([this] { ConfigurationChanged(); });
  PageGeneration->SetFileChooser([this](std::string& name) {
    return ChooseFile({false, "Dovel injection files (*.inj)|*.inj|All files (*.*)|*.*", ""}, name);
  });

  connect(RoadViewMain, &TRoadView::RoadRedrawn, this, &TFormMain::RoadRedrawn);
  CreateEditing();

  FormSetupScreenDumps = new TFormSetupScreenDumps(this);
  FormSetupScreenDumps->SetCurrentDirectory([this] { return CurrentDirectory(); });
  ItemWriteScreenDumpFiles = new QAction("&Write Screen Dump Files ...", MenuFile);
  ItemWriteScreenDumpFiles->setObjectName("ItemWriteScreenDumpFiles");
  ItemWriteScreenDumpFiles->setCheckable(true);
  QAction* print = nullptr;
  for (QAction* action : MenuFile->actions())
    if (action->objectName() == "ItemPrint") print = action;
  MenuFile->insertAction(print, ItemWriteScreenDumpFiles);
  connect(ItemWriteScreenDumpFiles, &QAction::triggered, this,
          &TFormMain::ItemWriteScreenDumpFilesClick);
  CreateBatchPage();
}

void TFormMain::ShowPageValues(int page) {
  if (page == kSettingsPage) PageSettings->ShowValues();
  if (page == kBatchPage && PageBatch) PageBatch->ShowValues();
  if (page == kGenerationPage) PageGeneration->ShowValues();
  pages_->ShowValues(page, currentPageItem_ ? ToText(currentPageItem_->objectName()) : "");
  if (page == kRunPage) PageRun->ShowValues(Config());
}

int TFormMain::RedrawVehicles() {
  if (!RunPages(CurrentPage())) return -1;
  ++trafficRedraws_;
  TrafficDrawSettings settings;
  PageRun->TrafficColors(settings);
  settings.flags = RoadViewMain->DrawFlags();
  if (mode_ == DOVEL) {
    // The external model's vehicles, read through the wrappers.
    ModelWrapperVehicles model;
    const RunState& state = run_->State();
    return RoadViewMain->RedrawModelVehicles(
        model, state.StepCount / std::max(state.StepsPerSecond, 1), settings);
  }
  if (!simulation_) return -1;
  return RoadViewMain->RedrawVehicles(simulation_->GetKernel(), settings);
}

void TFormMain::RoadRedrawn() {
  if (run_ && RunPages(CurrentPage()) && run_->State().StepCount >= 1)
    PageRun->RedrawVehicles();
  else
    RoadViewMain->HideVehicles();
}

QImage TFormMain::RoadPicture() const {
  QImage picture = RoadViewMain->RoadBitmap().convertToFormat(QImage::Format_RGB32);
  if (RoadViewMain->ImageRoad()->TrafficVisible()) {
    QPainter painter(&picture);
    painter.drawImage(0, 0, RoadViewMain->TrafficBitmap());
  }
  return picture;
}

void TFormMain::RunSettingChanged() {
  ConfigurationChanged();
  PageRun->RefreshControls();
}

void TFormMain::ItemWriteScreenDumpFilesClick() {
  std::string pattern = PageRun->ScreenDumpPattern();
  run_->SetScreenDumpEvery(
      ToggleScreenDumps(run_->State().ScreenDumpEvery, *FormSetupScreenDumps, pattern));
  PageRun->SetScreenDumpPattern(pattern);
  ItemWriteScreenDumpFiles->setChecked(run_->State().ScreenDumpEvery > 0);
}
