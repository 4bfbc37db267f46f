// The analysis windows, the messages window and the batch page with the shipped German patch
// file: walking every widget shown finds no built-in English text where the file has German
// wording for it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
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
#include "shell/DetectorValues.h"
#include "shell/KernelSimulation.h"
#include "shell/RunController.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/FormMessages.h"
#include "shell/ui/MainRun.h"
#include "shell/ui/PageBatch.h"
#include "shell/ui/QtText.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"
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
// the menus and their entries, tool tips, list entries, table headers and the cells of small
// tables, the status bar.
QStringList ShownTexts(QWidget* window) {
  QStringList texts{window->windowTitle()};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) && !qobject_cast<QMenu*>(w)) continue;
    // The capacity warnings are composed by the batch engine in English; the patch file does
    // not reach them yet.
    if (w->objectName() == "LabelCapacityWarnings") continue;
    texts << w->toolTip();
    if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
    if (auto* menu = qobject_cast<QMenu*>(w)) texts << menu->title();
    if (auto* list = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    if (auto* bar = qobject_cast<QStatusBar*>(w)) texts << bar->currentMessage();
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
      for (int c = 0; c < table->columnCount(); ++c)
        if (QTableWidgetItem* item = table->horizontalHeaderItem(c)) texts << item->text();
      if (table->rowCount() <= 20)
        for (int r = 0; r < table->rowCount(); ++r)
          for (int c = 0; c < table->columnCount(); ++c)
            if (QTableWidgetItem* item = table->item(r, c)) texts << item->text();
    }
  }
  for (QAction* action : window->findChildren<QAction*>()) texts << action->text();
  for (QString& text : texts) text = Plain(text);
  return texts;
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
  text = Plain(text.left(text.indexOf(QRegularExpression("[%|]"))));
  int letters = 0;
  for (QChar c : text) letters += c.isLetter();
  return letters >= 3 ? text : QString();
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
  for (const char* label : {"LabelAnyDetector", "LabelBatchRunNumber", "LabelTimeLeftEstimating",
                            "LabelRun", "LabelSeed", "LabelStarted", "LabelFinished"})
    replaced << Plain(FromText(english.Texts().Text(label)).section('%', 0, 0));
  ASSERT_GE(replaced.size(), 12);

  // The program installed with the German file as its kavro.tre.
  const std::filesystem::path folder = FreshTestFolder("german-batch-page");
  std::filesystem::copy_file(kGerman, folder / "kavro.tre");
  ReportCapture capture;
  TFormMain german(StartupInfo{(folder / "kavro").string(), folder.string() + "/", {example}});
  german.show();
  EXPECT_TRUE(capture.Empty()) << capture.Reports().front().text;
  TPageBatch* germanPage = page(german);
  QStringList shown = ShownTexts(germanPage);
  for (int c = 0; c < germanPage->StringGridBatch->columnCount(); ++c)
    shown << germanPage->StringGridBatch->horizontalHeaderItem(c)->text();
  ExpectNoneShown(replaced, shown);
}

}  // namespace
