// The run of the main window: the run glue gets what it asks of the window, the page
// navigation stops and resets its run, and the batch grid takes its place below the pages.

#include <QAction>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>

#include "shell/DocumentSettings.h"
#include "shell/PageCatalogue.h"
#include "shell/RunController.h"
#include "shell/ui/AnalysisWindows.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/MainPages.h"
#include "shell/ui/MainRun.h"
#include "shell/ui/PageBatch.h"
#include "shell/ui/QtText.h"

void TFormMain::CreateRunPages() {
  MainRunHost host;
  host.parent = this;
  host.fileMenu = MenuFile;
  host.view = RoadViewMain;
  host.pages = pages_;
  host.texts = &texts_;
  host.outputs = &outputs_;
  host.document = this;
  host.config = [this]() -> KDConfig& { return Config(); };
  host.recordUndo = [this](const std::string& label) { RecordUndo(label); };
  host.changed = [this] { ConfigurationChanged(); };
  host.redrawRoad = [this] { RedrawRoad(); };
  host.currentPage = [this] { return CurrentPage(); };
  host.mode = [this] { return mode_; };
  host.currentFileName = [this] { return document_ ? document_->CurrentFileName() : ""; };
  host.currentDirectory = [this] { return CurrentDirectory(); };
  host.message = [this](const std::string& line) { AppendMessageLine(line); };
  host.clearStatus = [this] { statusBar()->clearMessage(); };
  host.status = [this](const std::string& text) { SetStatusText(text); };
  host.showDetectorsPage = [this] { ItemSetModeClick(PageItem("ItemDetectors")); };
  runs_ = std::make_unique<MainRun>(std::move(host));
  SetRunControl(runs_->Control());
  TPageBatch* batch = runs_->BatchPage();
  batch->SetTexts(&texts_);
  batch->SetSettingsStore([this] { return OpenSettingsStore(); });
  // A batch draws no diagrams: their windows go out of the way while it runs.
  batch->SetBatchStarting([this] {
    if (views_) views_->HideDiagrams();
  });
  // The grid of runs takes the place of the batch grid panel below the page area.
  PanelLower->removeWidget(PanelBatchGrid);
  delete PanelBatchGrid;
  PanelBatchGrid = runs_->BatchPage()->Grid();
  PanelLower->addWidget(PanelBatchGrid);
  CreateEditing();
}

RunController& TFormMain::Run() const { return runs_->Run(); }

void TFormMain::ShowPageValues(int page) {
  runs_->ShowValues(page);
  pages_->ShowValues(page, currentPageItem_ ? ToText(currentPageItem_->objectName()) : "");
}
