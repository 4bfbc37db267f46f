// The analysis windows, the messages window and the batch page with the shipped German patch
// file: walking every widget shown finds no built-in English text where the file has German
// wording for it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "config/ConfigRW.h"
#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "kernel/Kernel.h"
#include "kernel/RoadObject.h"
#include "patches/Tree.h"
#include "patches/ui/PatchForm.h"
#include "roadview/ui/PageFurniture.h"
#include "roadview/ui/PageODNames.h"
#include "roadview/ui/PageParameters.h"
#include "shell/DetectorValues.h"
#include "shell/KernelSimulation.h"
#include "shell/RunController.h"
#include "shell/TextPatches.h"
#include "shell/TextTable.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/FormMessages.h"
#include "shell/ui/MainRun.h"
#include "shell/ui/PageBatch.h"
#include "shell/ui/PageSettings.h"
#include "shell/ui/QtText.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"
#include "views/ui/FormCapacity.h"
#include "views/ui/FormContours.h"
#include "views/ui/FormGraph.h"
#include "views/ui/FormObjectList.h"
#include "views/ui/FormTrajectories.h"
#include "views/ui/FormVehicleData.h"

namespace {

const std::string kGerman = std::string(KAVRO_SOURCE_DIR) + "/examples/kavro-de.tre";

// One minute of the on-ramp example: vehicles on the road and detector data.
struct ShortRun {
  std::unique_ptr<KDConfig> config;
  OutputFileSettings outputs;
  std::unique_ptr<RunController> run;
  KernelSimulation* simulation = nullptr;
  ShortRun() {
    EXPECT_TRUE(
        LoadConfig(std::string(KAVRO_SOURCE_DIR) + "/examples/on-ramp-taper.kav", config).ok);
    config->SetMaxTime(240);
    auto kernel = std::make_unique<KernelSimulation>();
    simulation = kernel.get();
    run = std::make_unique<RunController>(std::move(kernel), outputs);
    run->SetConfiguration(config.get());
    run->Continue();
    for (int i = 0; i < 100000 && run->State().Running; ++i) run->RunOneStep();
  }
  const Kernel& TheKernel() const { return simulation->GetKernel(); }
};

ShortRun& OnRamp() {
  static ShortRun run;
  return run;
}

QString Plain(QString text) { return text.remove('&').trimmed(); }

// The texts a reader sees in `window`: its caption, the shown labels, buttons and check boxes,
// the menus and their entries, tool tips, list entries, table headers and the cells of the
// first twenty rows, the status bar.
QStringList ShownTexts(QWidget* window) {
  QStringList texts{window->windowTitle()};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) && !qobject_cast<QMenu*>(w)) continue;
    texts << w->toolTip();
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    if (auto* menu = qobject_cast<QMenu*>(w)) texts << menu->title();
    if (auto* box = qobject_cast<QGroupBox*>(w)) texts << box->title();
    if (auto* list = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    if (auto* bar = qobject_cast<QStatusBar*>(w)) texts << bar->currentMessage();
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
      for (int c = 0; c < table->columnCount(); ++c)
        if (QTableWidgetItem* item = table->horizontalHeaderItem(c)) texts << item->text();
      for (int r = 0; r < std::min(table->rowCount(), 20); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
          if (QTableWidgetItem* item = table->item(r, c)) texts << item->text();
    }
  }
  for (QAction* action : window->findChildren<QAction*>()) texts << action->text();
  for (QString& text : texts) text = Plain(text);
  return texts;
}

// A text cut to its words before the first format directive or "|" (the vehicle data window's
// "name|format"); empty when fewer than three letters are left.
QString Words(const QString& text) {
  const QString cut = Plain(text.left(text.indexOf(QRegularExpression("[%|]"))));
  int letters = 0;
  for (QChar c : cut) letters += c.isLetter();
  return letters >= 3 ? cut : QString();
}

// The built-in text a patch line of the file replaces in `window` (shown as it is without
// patches), cut to its words before the first format directive or "|" (the vehicle data
// window's "name|format"); empty when the line keeps the wording or names no text.
QString Replaced(QWidget* window, const std::string& line) {
  const ParsedPatch patch = ParsePatchLine(line);
  if (!patch.PathError.empty() || patch.Path.empty() || patch.Property == PatchProperty::Left)
    return {};
  QObject* component = window->findChild<QObject*>(QString::fromStdString(patch.Path.back()));
  if (!component) return {};
  QString text;
  const bool hint = patch.Property == PatchProperty::Hint;
  if (auto* action = qobject_cast<QAction*>(component))
    text = hint ? action->statusTip() : action->text();
  else if (auto* menu = qobject_cast<QMenu*>(component))
    text = hint ? menu->toolTip() : menu->title();
  else if (auto* label = qobject_cast<QLabel*>(component))
    text = hint ? label->toolTip() : label->text();
  else if (auto* button = qobject_cast<QAbstractButton*>(component))
    text = hint ? button->toolTip() : button->text();
  else if (auto* widget = qobject_cast<QWidget*>(component))
    text = hint ? widget->toolTip() : QString();
  if (Plain(text) == Plain(FromText(patch.Value))) return {};
  return Words(text);
}

// The built-in texts of the table's labels that begin with one of `prefixes` and that `german`
// words otherwise, cut to their words.
QStringList TableTexts(const TextTable& german, const QStringList& prefixes) {
  QStringList words;
  for (const auto& [label, text] : TextTable().Entries())
    for (const QString& prefix : prefixes)
      if (QString::fromStdString(label).startsWith(prefix) && german.Text(label) != text)
        if (QString cut = Words(FromText(text)); !cut.isEmpty()) words << cut;
  return words;
}

// The table of the main window as the German file patches it.
TextTable GermanTable(const Tree& tree) {
  TextTable texts;
  for (const PatchLine& line : tree.LinesFor("FormMain")) {
    const ParsedPatch patch = ParsePatchLine(line.Text);
    if (patch.PathError.empty() && !patch.Path.empty() && patch.Property == PatchProperty::Caption)
      SetPatchedText(texts, patch.Path.back(), patch.Value);
  }
  return texts;
}

// No built-in text shows as a word or words of its own in any of the texts shown.
void ExpectNoneShown(const QStringList& builtIn, const QStringList& shown) {
  for (const QString& text : builtIn) {
    // Word boundaries where the text begins or ends with a letter.
    const QString before = text.front().isLetterOrNumber() ? "\\b" : "";
    const QString after = text.back().isLetterOrNumber() ? "\\b" : "";
    const QRegularExpression word(before + QRegularExpression::escape(text) + after);
    for (const QString& seen : shown)
      EXPECT_FALSE(seen.contains(word))
          << text.toStdString() << " in \"" << seen.toStdString() << "\"";
  }
}

// Builds the window twice, without and with the German file, and compares.
void ExpectGerman(const char* windowName, const std::function<QWidget*()>& make) {
  SCOPED_TRACE(windowName);
  Tree tree;
  ASSERT_TRUE(tree.ReadFile(kGerman));
  SetPatchFile("");
  std::unique_ptr<QWidget> english(make());
  QStringList replaced;
  for (const PatchLine& line : tree.LinesFor(windowName))
    if (QString text = Replaced(english.get(), line.Text); !text.isEmpty()) replaced << text;
  ASSERT_FALSE(replaced.isEmpty());
  SetPatchFile(kGerman);
  ReportCapture capture;
  std::unique_ptr<QWidget> german(make());
  EXPECT_TRUE(capture.Empty()) << capture.Reports().front().text;
  ExpectNoneShown(replaced, ShownTexts(german.get()));
  SetPatchFile("");
}

template <class Window>
Window* Shown(Window* window) {
  window->show();
  QApplication::processEvents();
  return window;
}

class GermanWording : public ::testing::Test {
 protected:
  ~GermanWording() override { SetPatchFile(""); }
};

TEST_F(GermanWording, ReachesTheDetectorGraph) {
  const DetectorSampleStore& store = OnRamp().run->Samples();
  ExpectGerman("FormGraph", [&] {
    auto* graph = new TFormGraph;
    graph->SetSource(&store, [](int d) { return DetectorContext(*OnRamp().config, d); });
    graph->SetupGraph(OnRamp().config->LanesUsed(), 0, 60, 60, 't', 'T');
    graph->CheckBoxAggregateClick();
    graph->DrawGraph(store.PeriodCount());
    return Shown(graph);
  });
}

TEST_F(GermanWording, ReachesTheTrajectoryAndContourDiagrams) {
  auto data = [] {
    DiagramData data;
    data.tracks = &OnRamp().run->Tracks().Tracks();
    data.stepsPerSecond = OnRamp().run->State().StepsPerSecond;
    data.stepCount = OnRamp().run->State().StepCount;
    data.length = OnRamp().config->Length();
    data.maxTime = OnRamp().config->MaxTime();
    data.laneCount = OnRamp().config->LanesUsed();
    return data;
  };
  auto drawn = [&](TFormDiagram* form) {
    form->TimerStartDrawContents->stop();
    form->SetSource(data);
    form->resize(800, 600);
    Shown(form);
    form->SetRedrawCountdown(9);
    form->TimerStartDrawContentsTimer();  // "Update pending ..."
    return form;
  };
  ExpectGerman("FormTrajectories", [&] { return drawn(new TFormTrajectories); });
  ExpectGerman("FormContours", [&] {
    auto* contours = new TFormContours;
    contours->SetDiagramType('u');
    return drawn(contours);
  });
}

TEST_F(GermanWording, ReachesTheObjectListAndTheVehicleData) {
  const Kernel& kernel = OnRamp().TheKernel();
  ExpectGerman("FormObjectList", [&] {
    auto* list = new TFormObjectList(kernel, 2400, 10);
    Shown(list);
    list->SetCurrentRow(1);
    return list;
  });
  const RoadObject* vehicle = kernel.FirstObject();
  while (vehicle && !vehicle->IsVehicle()) vehicle = vehicle->Next();
  ASSERT_NE(vehicle, nullptr);
  ExpectGerman("FormVehicleData", [&] {
    auto* window = new TFormVehicleData;
    window->ShowVehicleData(*vehicle, 240);
    return Shown(window);
  });
}

// A batch of twelve runs that stopped at detector 2 and reported at detector 3, two of them at
// an origin that held vehicles back: the window shows its warnings and both estimates.
TEST_F(GermanWording, ReachesTheCapacityWindow) {
  Tree tree;
  ASSERT_TRUE(tree.ReadFile(kGerman));
  const TextTable german = GermanTable(tree);
  const TextTable builtIn;
  std::vector<CapacityObservation> rows;
  std::vector<std::string> statuses;
  for (int run = 1; run <= 12; ++run) {
    for (int p = 0; p < 4; ++p)
      rows.push_back({run, 1, 300 * (p + 1), 3000 + 150 * p + run, p == 3});
    statuses.push_back(Format(", Time 1200: Q[3]=%d veh/h", 3450 + run));
  }
  CapacityBatchFacts facts;
  facts.BatchKnown = true;
  facts.StopDetector = 2;
  facts.ReportDetector = 3;
  facts.HeldBackRuns = {4, 7};
  facts.HeldBackOrigins = {"ramp", "ramp"};
  const TextTable* table = &builtIn;
  std::string estimate;
  auto make = [&] {
    auto* window = new TFormCapacity;
    window->SetStatusSource([&] { return statuses; });
    window->SetObservationSource([&] { return rows; });
    window->SetBatchFactsSource([&] { return facts; });
    window->SetTexts(table);
    window->ItemShowEstimate->setChecked(true);
    Shown(window);
    estimate = window->EstimateText();
    return window;
  };
  ExpectGerman("FormCapacity", make);
  // The warnings and the estimate's numbers come from the main window's table.
  table = &german;
  std::unique_ptr<QWidget> window(make());
  QStringList shown = ShownTexts(window.get());
  shown << FromText(estimate).split('\n');
  ASSERT_TRUE(window->findChild<QLabel*>("LabelWarnings")->isVisible());
  ExpectNoneShown(TableTexts(german, {"LabelCapacity", "LabelFit"}), shown);
}

TEST_F(GermanWording, ReachesTheMessagesWindow) {
  ExpectGerman("FormMessages", [] {
    auto* messages = new TFormMessages;
    messages->SetProgramMode(KAVRO);
    return Shown(messages);
  });
}

// The batch page lies in the main window: its part of the main window's lines is checked on
// the page, its progress panel shown.
TEST_F(GermanWording, ReachesTheBatchPage) {
  Tree tree;
  ASSERT_TRUE(tree.ReadFile(kGerman));
  auto page = [](TFormMain& form) {
    form.ItemSetModeClick(form.PageItem("ItemBatch"));
    TPageBatch* batch = form.Runs().BatchPage();
    batch->PanelProgress->show();
    batch->BatchProgress(2);
    return batch;
  };
  const std::string example = std::string(KAVRO_SOURCE_DIR) + "/examples/on-ramp-taper.kav";
  TFormMain english(StartupInfo{"/x/kavro", "/unused/", {example}});
  english.show();
  TPageBatch* englishPage = page(english);
  QStringList replaced;
  for (const PatchLine& line : tree.LinesFor("FormMain"))
    if (QString text = Replaced(englishPage, line.Text); !text.isEmpty()) replaced << text;
  // The lists, the grid's headers and the progress come from the text table.
  for (const char* label :
       {"LabelAnyDetector", "LabelBatchRunNumber", "LabelTimeLeftEstimating", "LabelRun",
        "LabelSeed", "LabelStarted", "LabelFinished", "LabelDetectorsOffWarning"})
    replaced << Plain(FromText(english.Texts().Text(label)).section('%', 0, 0));
  // So do the capacity warnings under the grid.
  replaced << TableTexts(GermanTable(tree), {"LabelCapacity", "LabelFit"});
  ASSERT_GE(replaced.size(), 12);

  // The program installed with the German file as its kavro.tre.
  const std::filesystem::path folder = FreshTestFolder("german-batch-page");
  std::filesystem::copy_file(kGerman, folder / "kavro.tre");
  ReportCapture capture;
  TFormMain german(StartupInfo{(folder / "kavro").string(), folder.string() + "/", {example}});
  german.show();
  EXPECT_TRUE(capture.Empty()) << capture.Reports().front().text;
  TPageBatch* germanPage = page(german);
  germanPage->LabelDetectorsOff->show();
  QStringList shown = ShownTexts(germanPage);
  for (int c = 0; c < germanPage->StringGridBatch->columnCount(); ++c)
    shown << germanPage->StringGridBatch->horizontalHeaderItem(c)->text();
  ASSERT_TRUE(germanPage->LabelCapacityWarnings->isVisibleTo(germanPage));
  ExpectNoneShown(replaced, shown);
}

// The traffic control page with a light and a lane detector, the settings page, the name grids
// and the parameter grid with its parameter names take their texts from the main window's table
// and its lines.
TEST_F(GermanWording, ReachesTheTrafficControlSettingsAndGridPages) {
  const std::string example = std::string(KAVRO_SOURCE_DIR) + "/examples/ramp-metering.kav";
  auto addLaneDetector = [](TFormMain& form) {
    KDConfig& config = form.Config();
    ASSERT_GE(config.TrafficLightCount(), 1);
    config.AddLaneDetector("metering", config.TrafficLightPosition(0) - 50, 5,
                           config.TrafficLightLane(0), 1);
  };
  TFormMain english(StartupInfo{"/x/kavro", "/unused/", {example}});
  addLaneDetector(english);
  const std::filesystem::path folder = FreshTestFolder("german-grids");
  std::filesystem::copy_file(kGerman, folder / "kavro.tre");
  ReportCapture capture;
  TFormMain german(StartupInfo{(folder / "kavro").string(), folder.string() + "/", {example}});
  german.show();
  EXPECT_TRUE(capture.Empty()) << capture.Reports().front().text;
  addLaneDetector(german);
  Tree tree;
  ASSERT_TRUE(tree.ReadFile(kGerman));
  const TextTable table = GermanTable(tree);
  // The captions, buttons and titles the file words otherwise on the English page.
  auto patched = [&](QWidget* englishPage, QStringList texts) {
    for (const PatchLine& line : tree.LinesFor("FormMain"))
      if (QString text = Replaced(englishPage, line.Text); !text.isEmpty()) texts << text;
    return texts;
  };
  const QStringList names =
      TableTexts(table, {"LabelGrid", "Label0", "Label1", "Label2", "Label3", "Label4", "Label5",
                         "Label6", "Label7", "Label8", "Label9", "LabelLaneChangeT", "LabelTReac"});
  ASSERT_GE(names.size(), 20);
  const QStringList traffic =
      patched(english.findChild<TPageTrafficControl*>(),
              TableTexts(table, {"LabelTrafficLightLane", "LabelNoTrafficLight",
                                 "LabelTrafficLightAsItIs", "LabelNoLaneDetector",
                                 "LabelLaneDetectorAsItIs", "LabelChooseTrafficLight"})
                  << "length");
  ASSERT_GE(traffic.size(), 12);
  const QStringList detectors =
      patched(english.findChild<TPageDetectors*>(),
              TableTexts(table, {"LabelDetectorListEntry", "LabelNoDetector"}));
  ASSERT_GE(detectors.size(), 6);
  const QStringList settings =
      patched(english.findChild<TPageSettings*>(), TableTexts(table, {"LabelDetectorsOffNote"}));
  ASSERT_GE(settings.size(), 5);
  // Each page with the texts it shows, after the entry that shows it.
  const std::tuple<const char*, QWidget*, QStringList> pages[] = {
      {"ItemDetectors", german.findChild<TPageDetectors*>(), detectors},
      {"ItemTrafficControl", german.findChild<TPageTrafficControl*>(), traffic},
      {"ItemSettings", german.findChild<TPageSettings*>(), settings},
      {"ItemODNames", german.findChild<TPageODNames*>(), names},
      {"ItemVehicleDriverProperties", german.findChild<TPageParameters*>(), names}};
  for (const auto& [item, page, replaced] : pages) {
    SCOPED_TRACE(item);
    ASSERT_NE(page, nullptr);
    german.ItemSetModeClick(german.PageItem(item));
    QApplication::processEvents();
    QStringList shown = ShownTexts(page);
    for (auto* grid : page->findChildren<QTableWidget*>())
      for (int r = 0; r < grid->rowCount(); ++r)
        if (QTableWidgetItem* cell = grid->item(r, 0)) shown << cell->text();
    ExpectNoneShown(replaced, shown);
  }
  // The lane detector list shows the one added, in German.
  auto* laneDetectors = german.findChild<QComboBox*>("ComboBoxCurrentLaneDetector");
  ASSERT_EQ(laneDetectors->count(), 1);
  EXPECT_TRUE(laneDetectors->itemText(0).contains("Fahrstreifen"))
      << laneDetectors->itemText(0).toStdString();
}

}  // namespace
