/*
 * Builds the main window's stacked sheets, one for each number in kPageNumbers, each titled in
 * bold, and places the road design and traffic pages on them. Host inserts a page's controls
 * between the title and the trailing stretch, and records by page number which RoadPageGestures
 * takes the road's presses; ShownGestures reads that table back for the current sheet. ShowValues
 * and BeforeRoadRedraw dispatch on the page number to the page pointers that CreateEditingPages
 * fills, so it must run before them for any editing page. Close stops the lane change commits and
 * deletes the names page while the configuration still exists.
 */
#include "shell/ui/MainPages.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "roadview/RoadDrawFlags.h"
#include "roadview/SurfaceDetailEditing.h"
#include "roadview/ui/PageDemandBars.h"
#include "roadview/ui/PageFlowPerOrigin.h"
#include "roadview/ui/PageFrequencies.h"
#include "roadview/ui/PageFurniture.h"
#include "roadview/ui/PageLaneChangeAreas.h"
#include "roadview/ui/PageLaneChangeBehavior.h"
#include "roadview/ui/PageODNames.h"
#include "roadview/ui/PageParameters.h"
#include "roadview/ui/PageRoadLayout.h"
#include "roadview/ui/PageSurfaceDetails.h"
#include "shell/ui/QtText.h"

namespace {

// Dynamic property under which each sheet keeps its page number; SheetOf and CurrentPage read it
// back.
const char* const kPageProperty = "page";

}  // namespace

MainPages::MainPages(QWidget* parent) : QObject(parent) {
  sheets_ = new QStackedWidget(parent);
  sheets_->setObjectName("PageControl");
  // kPageNumbers is walked up to its zero terminator, so no sheet carries page number 0 and
  // CurrentPage can use 0 for no sheet.
  for (const int* page = kPageNumbers; *page != 0; ++page) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QString("TabSheet%1").arg(*page));
    sheet->setProperty(kPageProperty, *page);
    auto* layout = new QVBoxLayout(sheet);
    // Each sheet's layout holds the title at index 0 and a stretch after it; Host relies on this
    // by inserting the content at index 1.
    auto* title = new QLabel(FromText(PageTitle(*page)), sheet);
    title->setObjectName(QString("LabelPageTitle%1").arg(*page));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addStretch();
    sheets_->addWidget(sheet);
    // titles_ grows in sheet order, so the index from sheets_->indexOf(sheet) selects that sheet's
    // title label.
    titles_.push_back(title);
  }
}

MainPages::~MainPages() = default;

QWidget* MainPages::SheetOf(int page) const {
  // Searching from the last sheet means a later sheet wins if two carried the same number; an
  // unknown number gives null.
  for (int i = sheets_->count() - 1; i >= 0; --i)
    if (sheets_->widget(i)->property(kPageProperty).toInt() == page) return sheets_->widget(i);
  return nullptr;
}

// The page's own controls go above the stretch below the page title.
void MainPages::Host(int page, QWidget* content, RoadPageGestures* gestures) {
  // gestures_ has kBatchPage + 1 slots, so other page numbers are not recorded, yet they still get
  // content if a sheet has the number. Hosting again with no gestures clears the slot.
  if (page >= 0 && page <= kBatchPage) gestures_[page] = gestures;
  QWidget* sheet = SheetOf(page);
  if (!sheet) return;
  auto* layout = qobject_cast<QVBoxLayout*>(sheet->layout());
  // A sheet without its QVBoxLayout gets no content when the check fails.
  if (!KAVRO_ASSERT(layout != nullptr)) return;
  layout->insertWidget(1, content);
}

void MainPages::CreateEditingPages(const TrafficPageHost& host,
                                   std::function<bool(int&, int&)> speedLimitRange) {
  // The configuration function is kept so BeforeRoadRedraw fetches the current configuration at
  // each redraw.
  config_ = host.config;
  roadLayout_ = new TPageRoadLayout;
  Host(kPhysicalRoadLayoutPage, roadLayout_);

  std::vector<SurfaceDetailRow> rows;
  const char* const captions[kKavroSurfaceRows] = {"LabelSpeedSuppression", "LabelTrucksAllowed",
                                                   "LabelSpeedLimit"};
  // Row i is captioned by captions[i] from the host's text table, in row order.
  for (int i = 0; i < kKavroSurfaceRows; ++i)
    rows.push_back(KavroSurfaceRow(i, host.text(captions[i])));
  kavroSurface_ = new TPageKAVROSurfaceDetails(host, std::move(rows));
  Host(kSurfaceDetailsPage, kavroSurface_, kavroSurface_);
  speedLimit_ = new TPageSpeedLimit(host);
  Host(kSpeedLimitPage, speedLimit_, speedLimit_);
  speedLimit_->SetRange(std::move(speedLimitRange));
  dovelSurface_ = new TPageDOVELSurfaceDetails(host);
  Host(kDovelSurfaceDetailsPage, dovelSurface_);

  detectors_ = new TPageDetectors(host);
  Host(kDetectorsPage, detectors_, detectors_);
  trafficControl_ = new TPageTrafficControl(host);
  Host(kTrafficControlPage, trafficControl_, trafficControl_);
  laneChangeAreas_ = new TPageLaneChangeAreas(host);
  // Both lane change pages exist before either is hosted, because the behaviour page's sheet takes
  // the areas page as its gestures.
  laneChangeBehavior_ = new TPageLaneChangeBehavior(host);
  // A destination glyph chooses the destination on both pages.
  Host(kLaneChangeBehaviorPage, laneChangeBehavior_, laneChangeAreas_);
  Host(kLaneChangeAreasPage, laneChangeAreas_, laneChangeAreas_);

  odNames_ = new TPageODNames(host);
  Host(kODNamesPage, odNames_, odNames_);
  composition_ = new TPageComposition(host);
  // Composition, OD matrix, parameters and frequencies are hosted without gestures, so
  // ShownGestures gives null on them.
  Host(kCompositionPage, composition_);
  odMatrix_ = new TPageODMatrix(host);
  Host(kODMatrixPage, odMatrix_);
  flowPerOrigin_ = new TPageFlowPerOrigin(host);
  Host(kFlowPerOriginPage, flowPerOrigin_, flowPerOrigin_);
  parameters_ = new TPageParameters(host);
  Host(kParameterPage, parameters_);
  frequencies_ = new TPageFrequencies(host);
  Host(kFrequenciesPage, frequencies_);
}

int MainPages::CurrentPage() const {
  QWidget* sheet = sheets_->currentWidget();
  // 0 when no sheet is current, a number no sheet carries.
  return sheet ? sheet->property(kPageProperty).toInt() : 0;
}

bool MainPages::ShowSheet(int page) {
  QWidget* sheet = SheetOf(page);
  if (!sheet) return false;
  sheets_->setCurrentWidget(sheet);
  return true;
}

RoadPageGestures* MainPages::ShownGestures() const {
  const int page = CurrentPage();
  // Null for page numbers outside 0 .. kBatchPage and for pages hosted without gestures.
  return page >= 0 && page <= kBatchPage ? gestures_[page] : nullptr;
}

void MainPages::SetProgramMode(int mode) {
  // The mode is also kept for ShowValues, which hands it to the detectors, composition and
  // parameter pages.
  mode_ = mode;
  if (roadLayout_) roadLayout_->SetProgramMode(mode);
}

void MainPages::ShowValues(int page, const std::string& entry) {
  // Pages with nothing to load fall to default; the page pointers are used without a null check.
  switch (page) {
    case kDetectorsPage:
      // The detector page takes the mode before the detector it already has chosen is chosen
      // again.
      detectors_->SetProgramMode(mode_);
      detectors_->ChooseDetector(detectors_->Chosen());
      break;
    case kTrafficControlPage:
      trafficControl_->ChooseLight(trafficControl_->Chosen());
      break;
    case kLaneChangeBehaviorPage:
      // Both lane change pages show the destination list of the area page.
      laneChangeBehavior_->HostSinkList(laneChangeAreas_->SinkList());
      laneChangeAreas_->Show(false);
      break;
    case kLaneChangeAreasPage:
      // The areas page takes the destination list back from the behaviour page before it shows
      // itself.
      laneChangeAreas_->ReclaimSinkList();
      laneChangeAreas_->Show(true);
      break;
    case kODNamesPage:
      odNames_->ShowValues();
      break;
    case kCompositionPage:
      composition_->SetProgramMode(mode_);
      composition_->ShowValues();
      break;
    case kODMatrixPage:
      odMatrix_->ShowValues();
      break;
    case kFlowPerOriginPage:
      flowPerOrigin_->ShowValues();
      break;
    case kFrequenciesPage:
      frequencies_->ShowValues();
      break;
    case kParameterPage:
      // SetEntry comes first so Title() already names the entry's parameters when the sheet's
      // title is set; the title is found through the sheet index because titles_ is by sheet, not
      // by page number.
      parameters_->SetEntry(entry, mode_);
      if (QWidget* sheet = SheetOf(kParameterPage))
        titles_[sheets_->indexOf(sheet)]->setText(FromText(parameters_->Title()));
      parameters_->RebuildParamGrid();
      break;
    default:
      break;
  }
}

std::uint32_t MainPages::BeforeRoadRedraw(int page, std::uint32_t flags,
                                          const RoadEditSelection& selection) {
  // Before CreateEditingPages no page exists and the flags pass through unchanged.
  if (!roadLayout_) return flags;
  const KDConfig& config = config_();
  switch (page) {
    case kSurfaceDetailsPage:
      // The page shows the stored values; the road shows the chosen detail.
      kavroSurface_->Refresh(config, selection);
      // Only the selection field is cleared by ~RDF_SELECTION_MASK; the other bits stay and the
      // chosen row's aspect with value 1 goes in.
      flags = (flags & ~RDF_SELECTION_MASK) | MakeRoadDrawFlags(kavroSurface_->Row().aspect, 1);
      break;
    case kSpeedLimitPage:
      speedLimit_->ShowSpeedLimit(SectionSpeedLimit(config, selection));
      break;
    case kDovelSurfaceDetailsPage:
      dovelSurface_->Refresh(config, selection);
      // The detail index is sent plus one: detail 2 is drawn as selection value 3.
      flags = (flags & ~RDF_SELECTION_MASK) |
              MakeRoadDrawFlags(RoadDrawKind::SurfaceDetail,
                                static_cast<std::uint32_t>(dovelSurface_->Detail() + 1));
      break;
    case kDetectorsPage:
      detectors_->RebuildList();
      break;
    case kLaneChangeBehaviorPage:
    // Both lane change pages refresh the areas page that they share.
    case kLaneChangeAreasPage:
      laneChangeAreas_->Refresh(config);
      break;
    case kTrafficControlPage:
      trafficControl_->RebuildList();
      trafficControl_->TrafficLightChange();
      break;
    default:
      break;
  }
  return flags;
}

bool MainPages::FlowPaste(bool paste) {
  if (CurrentPage() != kFlowPerOriginPage || !flowPerOrigin_) return false;
  // With paste false the page's check result is returned; with true the paste's own result is
  // dropped and true is returned.
  if (!paste) return flowPerOrigin_->PasteFlowValues(false);
  flowPerOrigin_->PasteFlowValues(true);
  return true;
}

void MainPages::SelectionDragged(int section, int lane) {
  // Only the lane change behaviour page reacts to drags.
  if (CurrentPage() == kLaneChangeBehaviorPage)
    laneChangeBehavior_->ToggleAllLaneChange(section, lane);
}

void MainPages::ConfigurationReplaced() {
  if (parameters_) parameters_->ClearCalibration();
  // A new road starts with no traffic light chosen.
  if (trafficControl_) {
    // The list is rebuilt from the new configuration before ShowLight(-1) shows no light.
    trafficControl_->RebuildList();
    trafficControl_->ShowLight(-1);
  }
}

void MainPages::Close() {
  // The lane change area fields commit when they lose the focus, which closing does too.
  if (laneChangeAreas_) laneChangeAreas_->StopCommits();
  // The names page stores pending names when it goes, while the configuration still exists.
  delete odNames_;
  // ODNamesPage() gives null afterwards, and a second Close deletes nothing.
  odNames_ = nullptr;
}
