/*
 * Tests of the main window's start-up and menus. The executable's name selects KAVRO or DOVEL
 * mode, and DOVEL loads libudov.so from beside the program or from ../lib/kavro. They also check
 * where the help file is looked for, page stepping with Next and Previous, command-line arguments
 * checked once the event loop goes idle, and the Help and About actions. Each test builds a
 * TFormMain from a StartupInfo made by Startup, and a ReportCapture collects the messages the form
 * reports.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "config/ConfigRW.h"
#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "extmodel/UdovLibrary.h"
#include "shell/PageCatalogue.h"
#include "shell/ProgramIdentity.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/FormSplash.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"

namespace {

// Builds the start-up record from the program path, the fixed second field "/unused/" and the
// arguments; only the path and the arguments vary between tests.
StartupInfo Startup(const std::string& path, std::vector<std::string> parameters = {}) {
  return {path, "/unused/", std::move(parameters)};
}

// Lets the event loop reach its idle moments until `done` holds (bounded).
template <typename Condition>
void RunIdle(Condition done) {
  // The bound of 100 rounds ends the loop even if `done` never holds, so a broken form fails the
  // test's later expectations instead of hanging it.
  for (int i = 0; i < 100 && !done(); ++i) QApplication::processEvents();
}

class FormMainTest : public ::testing::Test {
 protected:
  // A DOVEL form switches the process-wide program mode, so each test puts KAVRO back for the
  // tests that follow.
  void TearDown() override { SetProgramMode(KAVRO); }
};

TEST_F(FormMainTest, KavroModeBuildsMenusAndShowsTheFirstPage) {
  // Created before the form so that anything reported while the constructor runs is collected.
  ReportCapture capture;
  // The upper-case ".EXE" suffix still yields KAVRO mode and the application name "kavro", so the
  // name check accepts it.
  TFormMain form(Startup("/opt/kavro/kavro.EXE"));
  form.show();
  EXPECT_TRUE(capture.Empty());
  EXPECT_EQ(form.Mode(), KAVRO);
  EXPECT_EQ(ProgramMode(), KAVRO);
  EXPECT_EQ(QCoreApplication::applicationName(), "kavro");
  QStringList titles;
  for (QAction* menu : form.menuBar()->actions()) titles << menu->text();
  // Menu titles keep their '&' accelerator markers, and "Debu&g" comes last.
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Road design", "&Traffic", "&Simulate", "&View",
                                 "&Help", "Debu&g"}));
  // The external model's call log is an entry of DOVEL mode only.
  EXPECT_FALSE(form.findChild<QAction*>("ItemDovelCalls")->isVisible());
  // The start page is the physical road layout page, and its page entry is checked in the next
  // line.
  EXPECT_EQ(form.CurrentPage(), kPhysicalRoadLayoutPage);
  EXPECT_TRUE(form.PageItem("ItemPhysicalRoadLayout")->isChecked());
  // ItemComposition and ItemSettings are checked at start as well as the entry of the current
  // page.
  EXPECT_TRUE(form.PageItem("ItemComposition")->isChecked());
  EXPECT_TRUE(form.PageItem("ItemSettings")->isChecked());
  EXPECT_FALSE(form.PageItem("ItemSpeedLimit")->isVisible());
  EXPECT_FALSE(form.PageItem("ItemLinkTeleports")->isVisible());
  EXPECT_TRUE(form.PageItem("ItemBatch")->isVisible());
  // The help name is the program's folder plus "kavro.html", even though nothing exists under
  // /opt/kavro.
  EXPECT_EQ(form.HelpFileName(), "/opt/kavro/kavro.html");
  // KAVRO mode loads no external model library.
  EXPECT_EQ(form.ModelLibrary(), nullptr);
}

TEST_F(FormMainTest, NextWalksEveryVisiblePageUpToBatch) {
  TFormMain form(Startup("/x/kavro"));
  auto* next = form.findChild<QPushButton*>("BitBtnNext");
  auto* previous = form.findChild<QPushButton*>("BitBtnPrev");
  ASSERT_TRUE(next && previous);
  EXPECT_FALSE(previous->isEnabled());
  // Collects the start page and then the page reached after each click on Next.
  std::vector<int> pages{form.CurrentPage()};
  // The limit of 30 ends the walk if Next never becomes disabled.
  while (next->isEnabled() && pages.size() < 30) {
    next->click();
    pages.push_back(form.CurrentPage());
  }
  // Page numbers 3, 9, 10 and 15 to 20 are never reached, and the walk stops at 23, the Batch
  // page, where Next turns disabled.
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 11, 12, 13, 14, 21, 22, 23}));
  EXPECT_EQ(form.CurrentPageItem(), form.PageItem("ItemBatch"));
  previous->click();
  // One step back from Batch (23) lands on 22, which is kRunPage.
  EXPECT_EQ(form.CurrentPage(), kRunPage);
}

TEST_F(FormMainTest, WrongExecutableNameIsReportedAndEnds) {
  ReportCapture capture;
  // "other" is neither of the two accepted program names.
  TFormMain form(Startup("/x/other"));
  ASSERT_EQ(capture.Reports().size(), 1u);
  EXPECT_EQ(capture.Reports()[0].text, "Please rename the EXE-file to Kavro.exe or Dovel.exe");
  EXPECT_EQ(capture.Reports()[0].caption, "Error");
  EXPECT_TRUE(TerminateRequested());
  // The mode stays 0 because neither name matched.
  EXPECT_EQ(form.Mode(), 0);
}

TEST_F(FormMainTest, DovelWithoutModelLibraryIsReportedAndEnds) {
  ReportCapture capture;
  // The model library is looked for in the program's own folder, which here does not exist.
  TFormMain form(Startup("/nonexistent-kavro-dir/Dovel"));
  ASSERT_EQ(capture.Reports().size(), 1u);
  // rfind with position 0 only tests for a prefix, so whatever text follows the quoted path does
  // not matter.
  EXPECT_EQ(capture.Reports()[0].text.rfind("Cannot load the external vehicle model library "
                                            "\"/nonexistent-kavro-dir/libudov.so\"",
                                            0),
            0u);
  // The report is marked to stop the program.
  EXPECT_TRUE(capture.Reports()[0].stop);
  EXPECT_EQ(form.ModelLibrary(), nullptr);
}

TEST_F(FormMainTest, DovelModeLoadsTheModelNextToTheProgram) {
  std::filesystem::path dir = FreshTestFolder("dovel-ui");
  // create_symlink fails when the name already exists, so any earlier link is removed first.
  std::filesystem::remove(dir / "libudov.so");
  std::filesystem::create_symlink(FAKE_UDOV_LIBRARY, dir / "libudov.so");
  ReportCapture capture;
  {
    // The arguments name a configuration that does not exist, followed by an option that KAVRO
    // mode would reject.
    TFormMain form(Startup((dir / "dovel").string(), {"model.dov", "foo=1"}));
    // The configuration named first is opened in both modes; this one does not exist.
    EXPECT_EQ(capture.OnlyText().rfind("Cannot open file \"model.dov\" for reading: ", 0), 0u);
    // Clears the expected open error so that the check after the idle wait only sees later
    // reports.
    capture.Clear();
    EXPECT_EQ(form.Mode(), DOVEL);
    ASSERT_NE(form.ModelLibrary(), nullptr);
    EXPECT_TRUE(form.PageItem("ItemSpeedLimit")->isVisible());
    EXPECT_FALSE(form.PageItem("ItemBatch")->isVisible());
    EXPECT_TRUE(form.PageItem("ItemSettingsDOVEL")->isChecked());
    // Without a dovel.html the program's help serves both modes.
    EXPECT_EQ(form.HelpFileName(), (dir / "kavro.html").string());
    // The handler is registered after the test file was opened, so only later messages arrive;
    // the stand-in model reports each test file it opens.
    EXPECT_TRUE(form.MessageLines().empty());
    // The model's test file goes to the user's data folder, not next to the program.
    void* fake = dlopen(FAKE_UDOV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fake, nullptr);
    // Opening the same library file again gives the copy the form already loaded, so the exported
    // function reads the path that load chose; dlclose only drops this extra reference.
    auto testFile = reinterpret_cast<const char* (*)()>(dlsym(fake, "FakeUdov_TestFile"));
    ASSERT_NE(testFile, nullptr);
    const std::string test = testFile();
    dlclose(fake);
    EXPECT_EQ(std::filesystem::path(test).filename(), "TestFile.txt");
    EXPECT_NE(std::filesystem::path(test).parent_path(), dir);
    form.ModelLibrary()->Calls().OpenTestFile("/later.txt");
    EXPECT_EQ(form.MessageLines(), std::vector<std::string>{"time 1.5 s: /later.txt"});
    // Arguments are handled when the event loop first goes idle, so the test waits until that has
    // started before checking that "foo=1" drew no report.
    RunIdle([&] { return form.CommandLine().Started(); });
    EXPECT_TRUE(capture.Empty()) << "options are not read in DOVEL mode";
  }
  std::filesystem::remove_all(dir);
}

TEST_F(FormMainTest, InstalledProgramFindsItsHelpAndModelBesideBin) {
  // PREFIX/bin holds the programs, PREFIX/share/kavro the help, PREFIX/lib/kavro the model.
  std::filesystem::path prefix = FreshTestFolder("installed-ui");
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "share/kavro");
  std::filesystem::create_directories(prefix / "lib/kavro");
  std::ofstream(prefix / "share/kavro/kavro.html") << "<html>\n";
  std::filesystem::create_symlink(FAKE_UDOV_LIBRARY, prefix / "lib/kavro/libudov.so");
  // The trailing slash matters because the expected help name is built by appending to it.
  const std::string bin = (prefix / "bin").string() + "/";
  ReportCapture capture;
  {
    TFormMain form(Startup(bin + "kavro"));
    // The help path is reported as bin plus "../share/kavro/kavro.html", without the ".." being
    // resolved.
    EXPECT_EQ(form.HelpFileName(), bin + "../share/kavro/kavro.html");
  }
  {
    TFormMain form(Startup(bin + "dovel"));
    // The model under lib/kavro is found, so DOVEL starts without any report.
    EXPECT_TRUE(capture.Empty()) << capture.OnlyText();
    EXPECT_EQ(form.Mode(), DOVEL);
    EXPECT_NE(form.ModelLibrary(), nullptr);
  }
  std::filesystem::remove_all(prefix);
}

TEST_F(FormMainTest, BadCommandLineArgumentIsReportedAtTheFirstIdleMoment) {
  // The configuration is named relative to the working directory.
  QTemporaryDir dir;
  QString previous = QDir::currentPath();
  // The configuration is written into the temporary folder by making it the working directory; the
  // old one is restored right after the form is built so later tests are unaffected.
  QDir::setCurrent(dir.path());
  std::unique_ptr<KDConfig> config = std::make_unique<KDConfig>();
  ASSERT_TRUE(WriteKavroConfig(*config, "model.kav"));
  ReportCapture capture;
  TFormMain form(Startup("/x/kavro", {"model.kav", "foo=1"}));
  QDir::setCurrent(previous);
  // Nothing is reported during construction; the bad argument only surfaces once the loop goes
  // idle.
  EXPECT_TRUE(capture.Empty());
  RunIdle([&] { return form.CommandLine().Started(); });
  EXPECT_EQ(capture.OnlyText(), "Bad program argument: \"foo=1\"");
  EXPECT_TRUE(TerminateRequested());
  // The loaded file keeps its ".kav" name, and the check for "/model.kav" shows the name now
  // carries a folder.
  EXPECT_EQ(form.CurrentFileName().back(), 'v');
  EXPECT_NE(form.CurrentFileName().find("/model.kav"), std::string::npos);
}

TEST_F(FormMainTest, TextTableLabelsAreHiddenNamedLabels) {
  TFormMain form(Startup("/x/kavro"));
  // Texts are kept in hidden child labels looked up by object name; they may hold printf
  // placeholders such as %s.
  auto* label = form.findChild<QLabel*>("LabelBadArgument");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Bad program argument: \"%s\"");
  EXPECT_FALSE(label->isVisibleTo(&form));
  EXPECT_EQ(form.Text("LabelBatchOff"), "BatchMode switched off");
}

TEST_F(FormMainTest, HelpContentsOpensTheHelpFileAndAboutShowsModally) {
  // As the program starts: the start-up window exists before the main window.
  TFormSplash splash;
  const std::filesystem::path dir = FreshTestFolder("help-ui");
  std::ofstream(dir / "kavro.html") << "<html></html>\n";
  TFormMain form(Startup((dir / "kavro").string()), &splash);
  std::vector<QUrl> opened;
  // Replaces the browser call; returning true tells the form the file was opened.
  form.SetHelpOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  form.findChild<QAction*>("ItemContents")->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString((dir / "kavro.html").string())));

  bool sawModal = false;
  QWidget* parent = nullptr;
  // About runs a modal loop and does not return until the dialog closes, so this zero-delay timer
  // fires inside that loop, records the modal window and its parent, and then closes it.
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    sawModal = modal && modal->objectName() == "FormSplash";
    if (modal) parent = modal->parentWidget();
    if (modal) modal->close();
  });
  form.findChild<QAction*>("ItemAbout")->trigger();
  EXPECT_TRUE(sawModal);
  // Over the main window, also without a window manager to raise it.
  EXPECT_EQ(parent, &form);
}

TEST_F(FormMainTest, HelpContentsNamesTheHelpFileWhenNoBrowserStartsOrItIsMissing) {
  const std::filesystem::path dir = FreshTestFolder("help-missing-ui");
  std::ofstream(dir / "kavro.html") << "<html></html>\n";
  for (const std::string& program : {(dir / "kavro").string(), std::string("/opt/kavro/kavro")}) {
    SCOPED_TRACE(program);
    TFormMain form(Startup(program));
    int asked = 0;
    // The comma expression counts the call and then returns false, which makes the form treat the
    // browser as having failed to start.
    form.SetHelpOpener([&](const QUrl&) { return ++asked, false; });
    ReportCapture capture;
    form.findChild<QAction*>("ItemContents")->trigger();
    // In both cases the report names the full help path: the program's folder plus "kavro.html".
    EXPECT_NE(capture.OnlyText().find(DirectoryPart(program) + "kavro.html"), std::string::npos);
    // A missing file is said so; no browser is asked to show it.
    EXPECT_EQ(asked, program.rfind("/opt", 0) == 0 ? 0 : 1);
    EXPECT_FALSE(TerminateRequested());
  }
}

}  // namespace
