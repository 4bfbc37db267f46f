/*
 * These tests drive the main window's File menu, its last-used files, its page navigation and its
 * status bar with scripted dialogs in place of real ones. MakeForm installs a question asker that
 * records each question and pops the next scripted answer, giving Cancel once the script runs out.
 * It also installs a file chooser that pops the next name, declining when none is left. Each test
 * keeps its settings in a fresh folder and works in another one. TearDown restores the working
 * directory and the KAVRO mode, which a form started as dovel changes. A disabled test at the end
 * writes pictures of the window in both modes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>

#include "config/ConfigRW.h"
#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "roadview/ui/RoadView.h"
#include "shell/PageCatalogue.h"
#include "shell/PageChange.h"
#include "shell/ui/FormMain.h"
#include "support/ReportCapture.h"

namespace {

namespace fs = std::filesystem;

// Builds a left-button press at (5, 5) and sends it straight to the status bar, so no window
// placement or real mouse is needed; the modifiers decide whether Alt is held.
void ClickStatusBar(TFormMain& form, Qt::KeyboardModifiers modifiers) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                    Qt::LeftButton, modifiers);
  QApplication::sendEvent(form.statusBar(), &press);
}

// Every test keeps its settings in the platform's store, in a fresh folder of its own.
class FormMainFileTest : public ::testing::Test {
 protected:
  // Redirects user-scope settings to this test's folder and records the working directory so
  // TearDown can restore it.
  void SetUp() override {
    ASSERT_TRUE(settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    SetSettingsStoreOpener({});
    savedDir = QDir::currentPath();
  }
  void TearDown() override {
    QDir::setCurrent(savedDir);
    SetProgramMode(KAVRO);
  }

  // The program path and the parameters reach the form as its startup information; a test that
  // does not say otherwise gets the default program path.
  std::unique_ptr<TFormMain> MakeForm(const char* program = "/opt/kavro/kavro",
                                      std::vector<std::string> parameters = {}) {
    auto form = std::make_unique<TFormMain>(StartupInfo{program, "/unused/", parameters});
    form->SetQuestionAsker([this](const Question& question) {
      asked.push_back(question);
      // With no answer scripted the asker says Cancel, so a question a test did not expect stops
      // the action instead of going ahead.
      Answer answer = answers.empty() ? Answer::Cancel : answers.front();
      if (!answers.empty()) answers.pop_front();
      return answer;
    });
    form->SetFileChooser([this](const FileDialogRequest&, std::string& name) {
      // An empty queue returns false, as a cancelled dialog would; otherwise the front name is
      // handed over and removed.
      if (files.empty()) return false;
      name = files.front();
      files.pop_front();
      return true;
    });
    return form;
  }
  std::string File(const char* name) const {
    // Absolute path of a name inside this test's working folder.
    return (fs::path(workDir.path().toStdString()) / name).string();
  }
  // Captions of the last-used entries, in menu order.
  static QStringList LastFileCaptions(TFormMain& form) {
    QStringList captions;
    for (QAction* entry : form.LastFileEntries()) captions << entry->text();
    return captions;
  }

  QTemporaryDir settingsDir;
  QTemporaryDir workDir;
  QString savedDir;
  // Scripted answers, used front first.
  std::deque<Answer> answers;
  // Names the file chooser returns, front first.
  std::deque<std::string> files;
  // Every question asked, in order, for the tests to inspect.
  std::vector<Question> asked;
};

TEST_F(FormMainFileTest, NewEditSaveAsAndReopenGiveTheSameConfiguration) {
  auto form = MakeForm();
  form->show();
  form->findChild<QAction*>("ItemNew")->trigger();
  EXPECT_EQ(form->windowTitle().toStdString(), ModeBanner(KAVRO) + " - U-KA-DOV");

  form->Config().SetLength(6500);
  form->Config().InsertBoundary(2000);
  // Direct changes to Config() are followed by ConfigurationChanged, which is what makes the title
  // show "(modified)".
  form->ConfigurationChanged();
  EXPECT_EQ(form->windowTitle(), "KAVRO (unnamed configuration) (modified) - U-KA-DOV");

  files = {File("road.kav")};
  form->findChild<QAction*>("ItemSaveAs")->trigger();
  EXPECT_EQ(form->windowTitle().toStdString(), "KAVRO: " + File("road.kav") + " - U-KA-DOV");
  // The same fixed date line on both sides lets the reopened configuration be compared with this
  // text.
  std::string saved = KavroConfigText(form->Config(), "date\n");

  form->findChild<QAction*>("ItemNew")->trigger();
  // After Save As nothing is modified, so New replaces the configuration without asking.
  EXPECT_TRUE(asked.empty()) << "a saved configuration is not questioned";
  EXPECT_EQ(form->Config().Boundaries(), 0);

  files = {File("road.kav")};
  form->findChild<QAction*>("ItemOpen")->trigger();
  EXPECT_EQ(KavroConfigText(form->Config(), "date\n"), saved);
  EXPECT_EQ(form->statusBar()->currentMessage().toStdString(), "Loaded file " + File("road.kav"));
  // Open shows the ticked page of the Simulate menu again.
  EXPECT_EQ(form->CurrentPage(), 21);
  EXPECT_TRUE(form->RoadView()->isVisible());
}

TEST_F(FormMainFileTest, CancelOnTheSaveQuestionKeepsTheWindowOpen) {
  auto form = MakeForm();
  form->show();
  form->Config().SetLength(6000);
  form->ConfigurationChanged();
  answers = {Answer::Cancel};
  // With Cancel scripted, close returns false, the window stays, and the edited length is kept.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, "Save modified configuration ?");
  EXPECT_EQ(asked[0].Buttons, QuestionButtons::YesNoCancel);
  EXPECT_EQ(form->Config().Length(), 6000);

  answers = {Answer::No};
  // No discards the change and lets the window close.
  EXPECT_TRUE(form->close());
}

TEST_F(FormMainFileTest, LastUsedFilesKeepOrderAndLengthAcrossRestarts) {
  std::vector<std::string> names;
  {
    auto form = MakeForm();
    form->show();
    for (const char* name : {"1.kav", "2.kav", "3.kav", "4.kav", "5.kav", "6.kav", "7.kav"}) {
      files = {File(name)};
      // Each Save As puts its name at the front of the last-used list; after seven saves the list
      // holds six entries, 7.kav first.
      form->ItemSaveAsClick();
    }
    EXPECT_EQ(form->LastFileEntries().size(), 6u);
    // Opening the File menu sets which entries are visible: the first entry, the open file, is
    // hidden, and four of the rest are shown.
    form->ItemFileClick();
    int shown = 0;
    for (QAction* entry : form->LastFileEntries()) shown += entry->isVisible();
    EXPECT_EQ(shown, 4) << "the open file is hidden and at most four are shown";
    EXPECT_FALSE(form->LastFileEntries()[0]->isVisible());
    // Nothing is modified after the saves, so closing asks no question and succeeds even though no
    // answer is scripted.
    EXPECT_TRUE(form->close());
  }
  // Reads the settings the first window wrote, under the same redirected user scope, with an
  // application name built from the built program's major and minor version.
  QSettings stored(
      QSettings::NativeFormat, QSettings::UserScope, "Marvenk",
      QString("kavro%1.%2").arg(BuiltProgramVersion().Major).arg(BuiltProgramVersion().Minor));
  // LastFile_0 holds the most recent file; Width shows the window's size was stored as well.
  EXPECT_EQ(stored.value("LastFile_0").toString().toStdString(), File("7.kav"));
  EXPECT_TRUE(stored.contains("Width"));
  {
    auto form = MakeForm();
    form->show();
    // After the restart the list shows five entries, newest first.
    EXPECT_EQ(LastFileCaptions(*form),
              (QStringList{File("7.kav").c_str(), File("6.kav").c_str(), File("5.kav").c_str(),
                           File("4.kav").c_str(), File("3.kav").c_str()}));
    // A last used entry opens its file.
    form->LastFileEntries()[2]->trigger();
    EXPECT_EQ(form->CurrentFileName(), File("5.kav"));
    EXPECT_EQ(LastFileCaptions(*form).first().toStdString(), File("5.kav"));
    EXPECT_EQ(LastFileCaptions(*form).size(), 5);
  }
}

TEST_F(FormMainFileTest, FailedOpenKeepsTheCurrentConfigurationAndName) {
  auto form = MakeForm();
  files = {File("a.kav")};
  // Save As first gives the window a current name that the failed open must keep.
  form->ItemSaveAsClick();
  // The address is kept to check that the failed open leaves the same configuration object in
  // place.
  KDConfig* before = &form->Config();
  QString caption = form->windowTitle();
  ReportCapture capture;
  files = {File("missing.kav")};
  form->ItemOpenClick();
  EXPECT_EQ(
      capture.OnlyText().rfind("Cannot open file \"" + File("missing.kav") + "\" for reading: ", 0),
      0u);
  EXPECT_EQ(&form->Config(), before);
  EXPECT_EQ(form->CurrentFileName(), File("a.kav"));
  EXPECT_EQ(form->windowTitle(), caption);
}

TEST_F(FormMainFileTest, CommandLineConfigurationOpensAtStartUp) {
  {
    // The file is written from a separate configuration in an inner scope, before the form exists.
    std::unique_ptr<KDConfig> config = std::make_unique<KDConfig>();
    config->SetLength(4321);
    ASSERT_TRUE(WriteKavroConfig(*config, File("start.kav")));
  }
  // The form opens the file given as a parameter while it is being built, so no show or menu
  // action is needed.
  auto form = MakeForm("/opt/kavro/kavro", {File("start.kav")});
  EXPECT_EQ(form->Config().Length(), 4321);
  EXPECT_EQ(form->CurrentFileName(), File("start.kav"));
  EXPECT_EQ(form->windowTitle().toStdString(), "KAVRO: " + File("start.kav") + " - U-KA-DOV");
}

// Next and Previous walk the visible entries of both modes, crossing menus.
TEST_F(FormMainFileTest, NextAndPreviousWalkTheVisibleEntriesOfBothModes) {
  fs::path dir = fs::path(workDir.path().toStdString());
  // The fake library is linked beside a program named dovel, and the form started from that path
  // walks the second list of pages.
  fs::create_symlink(FAKE_UDOV_LIBRARY, dir / "libudov.so");
  struct Case {
    std::string program;
    std::vector<std::string> entries;
  } cases[] = {
      {"/opt/kavro/kavro",
       {"ItemPhysicalRoadLayout", "ItemODNames", "ItemKAVROSurfaceDetails", "ItemTrafficControl",
        "ItemLaneChangeBehavior", "ItemEditLaneChangeAreas", "ItemDetectors", "ItemComposition",
        "ItemFlowPerOrigin", "ItemOriginDestinationMatrix", "ItemVehicleDriverProperties",
        "ItemSettings", "ItemRun", "ItemBatch"}},
      {(dir / "dovel").string(),
       {"ItemPhysicalRoadLayout", "ItemODNames", "ItemEditLaneChangeAreas", "ItemDetectors",
        "ItemSpeedLimit", "ItemDOVELSurfaceDetails", "ItemComposition", "ItemVehicleProperties",
        "ItemDriverProperties", "ItemGeneration", "ItemVehicleDriverFrequencies",
        "ItemICCParameters", "ItemSettingsDOVEL", "ItemRun"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    auto form = MakeForm(c.program.c_str());
    ReportCapture capture;
    auto* next = form->findChild<QPushButton*>("BitBtnNext");
    auto* previous = form->findChild<QPushButton*>("BitBtnPrev");
    // The walk starts at the current page; Previous must be disabled there.
    std::vector<std::string> walked{form->CurrentPageItem()->objectName().toStdString()};
    EXPECT_FALSE(previous->isEnabled());
    // Next is clicked until it disables itself; the 30-step limit stops the loop if the navigation
    // never ends.
    while (next->isEnabled() && walked.size() < 30) {
      next->click();
      walked.push_back(form->CurrentPageItem()->objectName().toStdString());
    }
    EXPECT_EQ(walked, c.entries);
    std::vector<std::string> back{walked.back()};
    while (previous->isEnabled() && back.size() < 30) {
      previous->click();
      back.push_back(form->CurrentPageItem()->objectName().toStdString());
    }
    // Walking back with Previous from the last page must give the same list reversed.
    EXPECT_EQ(std::vector<std::string>(back.rbegin(), back.rend()), c.entries);
    EXPECT_TRUE(capture.Empty()) << capture.Reports().front().text;
  }
}

// A run the page navigation can stop; counts what it was asked.
class FakeRun : public PageRunControl {
 public:
  int steps = 0;
  int stopped = 0;
  int stops = 0;
  int resets = 0;
  int StepCount() const override { return steps; }
  void StopRunning() override { ++stopped; }
  void Stop() override { ++stops; }
  void ResetModelRun() override {
    ++resets;
    steps = 0;
  }
  void RefreshStepCount() override {}
  bool BatchResumable() const override { return false; }
  void ConfigurationReplaced(const KDConfig&) override {}
};

TEST_F(FormMainFileTest, PageChangesStopTheRunAndDovelAsksBeforeLeavingIt) {
  fs::path dir = fs::path(workDir.path().toStdString());
  fs::create_symlink(FAKE_UDOV_LIBRARY, dir / "libudov.so");
  auto form = MakeForm((dir / "dovel").string().c_str());
  FakeRun run;
  form->SetRunControl(&run);
  // Moving to the run page makes the form call StopRunning at least once.
  form->PageItem("ItemRun")->trigger();
  EXPECT_GE(run.stopped, 1);
  // Ten steps make the run count as under way, so leaving the page now asks first.
  run.steps = 10;
  answers = {Answer::Cancel};
  form->PageItem("ItemComposition")->trigger();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, "This requires terminating the current simulation\r\nProceed ?");
  EXPECT_EQ(asked[0].Buttons, QuestionButtons::OkCancel);
  // Cancel keeps the run page and leaves the step count untouched.
  EXPECT_EQ(form->CurrentPage(), kRunPage);
  EXPECT_EQ(run.steps, 10);

  answers = {Answer::Ok};
  form->PageItem("ItemComposition")->trigger();
  // Ok leaves the page and resets the run once.
  EXPECT_EQ(form->CurrentPage(), 11);
  EXPECT_EQ(run.resets, 1);
  // The run is destroyed before the form, so the form is detached from it first.
  form->SetRunControl(nullptr);
}

TEST_F(FormMainFileTest, AltClickOnTheStatusBarShowsTheDebugMenu) {
  auto form = MakeForm();
  form->show();
  QAction* debug = form->DebugMenu()->menuAction();
  // The debug menu stays hidden until an Alt-click on the status bar.
  EXPECT_FALSE(debug->isVisible());
  ClickStatusBar(*form, Qt::AltModifier);
  EXPECT_TRUE(debug->isVisible());
  // A plain click neither shows nor hides the menu again.
  ClickStatusBar(*form, Qt::NoModifier);
  EXPECT_TRUE(debug->isVisible()) << "a plain click does nothing";
  form->findChild<QAction*>("ItemDebugToggle")->trigger();
  EXPECT_TRUE(form->DebugOutput()->isVisible());
  form->DebugWrite("line");
  // Clear empties the debug output after a line has been written to it.
  form->findChild<QAction*>("ItemDebugClear")->trigger();
  EXPECT_TRUE(form->DebugOutput()->toPlainText().isEmpty());
}

}  // namespace

namespace {

// Not part of the suite: writes pictures of the main window in both modes for a look by eye.
//   QT_QPA_PLATFORM=offscreen KAVRO_SCREENSHOT_DIR=/tmp build/tests/kavro_ui_tests
//     --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
TEST(FormMainScreenshot, DISABLED_WritesBothModes) {
  // The test has no fixture, so it redirects the settings to its own temporary folder here.
  QTemporaryDir settingsDir;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
  QByteArray target = qgetenv("KAVRO_SCREENSHOT_DIR");
  // Pictures go to the folder named in KAVRO_SCREENSHOT_DIR, or to the system temporary folder
  // when it is unset.
  fs::path out = target.isEmpty() ? fs::temp_directory_path() : fs::path(target.toStdString());
  QTemporaryDir programDir;
  fs::path dir(programDir.path().toStdString());
  fs::create_symlink(FAKE_UDOV_LIBRARY, dir / "libudov.so");
  std::string example = std::string(KAVRO_SOURCE_DIR) + "/examples/on-ramp-taper.kav";
  for (const char* program : {"kavro", "dovel"}) {
    std::vector<std::string> parameters;
    // Only the kavro window opens the example configuration; the dovel window starts without one.
    if (std::string(program) == "kavro") parameters.push_back(example);
    TFormMain form(StartupInfo{(dir / program).string(), "/unused/", parameters});
    form.resize(1000, 640);
    form.show();
    // Twenty rounds of pending events let the window lay out and paint before it is grabbed.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    fs::path file = out / (std::string("kavro-screenshot-") + program + ".png");
    EXPECT_TRUE(form.grab().save(QString::fromStdString(file.string())));
    // The dovel form changes the global mode, so it is put back after each picture.
    SetProgramMode(KAVRO);
  }
}

}  // namespace
