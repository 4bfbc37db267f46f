/*
 * Tests the configuration document of the shell: the last-used file list and which of its entries
 * are shown, the window caption, the translation of file dialog filters, the new/save/open flow,
 * the stored settings and the plan for changing pages. The document tests run against a scripted
 * host. The host is loaded beforehand with file names for the file dialogs and answers for the
 * save question, and afterwards its caption, status, questions and dialog records are checked,
 * with error reports caught by ReportCapture. Settings go to an in-memory store, which can be made
 * to fail its flush.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "config/ConfigRW.h"
#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "shell/ConfigDocument.h"
#include "shell/DocumentSettings.h"
#include "shell/PageCatalogue.h"
#include "shell/PageChange.h"
#include "shell/TextTable.h"
#include "support/FakeHosts.h"
#include "support/MemorySettingsStore.h"
#include "support/ReportCapture.h"

namespace {

namespace fs = std::filesystem;

class ConfigDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mode is set again before each test, because the captions checked below start with this
    // mode's banner.
    SetProgramMode(KAVRO);
    // Each test works in its own folder named after the test. Leftovers from an earlier run are
    // removed first.
    dir = fs::temp_directory_path() /
          ("kavro_document_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const char* name) const { return (dir / name).string(); }

  fs::path dir;
  TextTable texts;
  ScriptedDocumentHost host;
};

// Names are compared without regard to letter case, and the newest name comes first. Adding d, e,
// f and g to A.KAV, c.kav, b.kav makes seven entries, so the oldest, b.kav, is dropped to keep
// six.
TEST(LastUsedFilesOrder, KeepsNewestFirstWithoutDuplicatesAndAtMostSix) {
  LastUsedFiles files;
  for (const char* name : {"a.kav", "b.kav", "c.kav"}) files.Add(name);
  files.Add("A.KAV");  // the same file in other letters moves to the top
  EXPECT_EQ(files.Entries(), (std::vector<std::string>{"A.KAV", "c.kav", "b.kav"}));
  files.Add("A.KAV");
  EXPECT_EQ(files.Entries().size(), 3u) << "reopening the top file leaves the list";
  for (const char* name : {"d", "e", "f", "g"}) files.Add(name);
  EXPECT_EQ(files.Entries(), (std::vector<std::string>{"g", "f", "e", "d", "A.KAV", "c.kav"}));
}

// The list is a, b, c, d, e, f, newest first, and the shown entries are indices into it. "A"
// matches index 0 regardless of case and is skipped, giving 1-4. "c" is index 2, giving 0, 1, 3,
// 4. "f" is index 5, beyond the first four, so nothing changes.
TEST(LastUsedFilesShown, HidesTheOpenFileAndShowsAtMostFour) {
  LastUsedFiles files;
  for (const char* name : {"f", "e", "d", "c", "b", "a"}) files.Add(name);
  struct Case {
    const char* current;
    std::vector<int> shown;
  } cases[] = {{"", {0, 1, 2, 3}}, {"A", {1, 2, 3, 4}}, {"c", {0, 1, 3, 4}}, {"f", {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    EXPECT_EQ(files.ShownEntries(c.current), c.shown);
  }
}

// An unnamed document that has not been modified shows only the mode banner. A named one shows
// mode, path and, when modified, "(modified)".
TEST(DocumentCaptionRule, NamesModeFileAndModification) {
  TextTable texts;
  struct Case {
    int mode;
    const char* file;
    bool modified;
    std::string caption;
  } cases[] = {
      {KAVRO, "", false, ModeBanner(KAVRO) + " - U-KA-DOV"},
      {DOVEL, "", false, ModeBanner(DOVEL) + " - U-KA-DOV"},
      {KAVRO, "", true, "KAVRO (unnamed configuration) (modified) - U-KA-DOV"},
      {KAVRO, "/c/a.kav", false, "KAVRO: /c/a.kav - U-KA-DOV"},
      {DOVEL, "/c/a.dov", true, "DOVEL: /c/a.dov (modified) - U-KA-DOV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(DocumentCaption(texts, c.mode, c.file, c.modified), c.caption);
  }
  EXPECT_NE(ModeBanner(KAVRO), ModeBanner(DOVEL));
}

// The description's own pattern in parentheses is replaced by the real pattern list, "*.*" becomes
// "*", and entries are joined with ";;".
TEST(DialogFilterText, EachEntryShowsOnePatternList) {
  EXPECT_EQ(DialogFilterText("Kavro configuration files (*.kav)|*.KAV|All files (*.*)|*.*"),
            "Kavro configuration files (*.KAV *.kav);;All files (*)");
  EXPECT_EQ(DialogFilterText("Traces|*.trc"), "Traces (*.trc)");
}

TEST(DialogFilterSplit, PairsDescriptionsWithBothLetterCases) {
  auto parts = SplitDialogFilter("Kavro configuration files (*.kav)|*.KAV|All files (*.*)|*.*");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].first, "Kavro configuration files (*.kav)");
  EXPECT_EQ(parts[0].second, "*.KAV *.kav");
  EXPECT_EQ(parts[1].second, "*");
  // Within one entry, ';' separates the patterns.
  EXPECT_EQ(SplitDialogFilter("Traces|*.trc;*.TRC")[0].second, "*.trc *.TRC *.trc");
}

// New starts unmodified. Changing the length marks the document modified, and setting the name
// again refreshes the caption. Comparing the texts written with a fixed date line checks that the
// reopened configuration equals the saved one. New is expected to restore the length of 5000.
TEST_F(ConfigDocumentTest, EditShowsModifiedAndSaveAsReopensTheSameConfiguration) {
  ConfigDocument doc(texts, host);
  doc.New();
  EXPECT_FALSE(doc.Modified());
  doc.Config().SetLength(7000);
  doc.SetDocumentName(doc.CurrentFileName());
  EXPECT_EQ(host.caption, "KAVRO (unnamed configuration) (modified) - U-KA-DOV");

  host.files = {File("road.kav")};
  ASSERT_TRUE(doc.Save()) << "an unnamed configuration is saved through Save As";
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(host.caption, "KAVRO: " + File("road.kav") + " - U-KA-DOV");
  EXPECT_EQ(host.dialogs.back().DefaultExtension, "kav");
  EXPECT_TRUE(host.dialogs.back().Save);
  std::string saved = KavroConfigText(doc.Config(), "date\n");

  doc.New();
  EXPECT_EQ(doc.Config().Length(), 5000);
  ASSERT_TRUE(doc.OpenLastFile(File("road.kav")));
  EXPECT_EQ(doc.Config().Length(), 7000);
  EXPECT_EQ(KavroConfigText(doc.Config(), "date\n"), saved);
  EXPECT_EQ(host.status, "Loaded file " + File("road.kav"));
  EXPECT_EQ(host.opened, 1);
}

// The answer Cancel makes New fail. The same configuration object is kept, since its address is
// unchanged, and nothing is replaced.
TEST_F(ConfigDocumentTest, CancelOnTheSaveQuestionKeepsTheModifiedDocument) {
  ConfigDocument doc(texts, host);
  doc.Config().SetLength(6000);
  KDConfig* before = &doc.Config();
  host.answers = {Answer::Cancel};
  EXPECT_FALSE(doc.New());
  ASSERT_EQ(host.asked.size(), 1u);
  EXPECT_EQ(host.asked[0].Text, "Save modified configuration ?");
  EXPECT_EQ(host.asked[0].Caption, "Warning");
  EXPECT_EQ(&doc.Config(), before);
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(host.replaced, 0);
}

// Yes leads to Save As, and the host supplies a path in a folder that does not exist. The write
// fails with an error report, New returns false, and the modified configuration stays.
TEST_F(ConfigDocumentTest, YesWithAFailingSaveKeepsTheUserInTheDocument) {
  ConfigDocument doc(texts, host);
  doc.Config().SetLength(6000);
  host.answers = {Answer::Yes};
  host.files = {File("missing-folder/road.kav")};
  ReportCapture capture;
  EXPECT_FALSE(doc.New());
  EXPECT_EQ(capture.Reports().at(0).caption, "Error");
  EXPECT_EQ(capture.Reports().at(0).text.rfind(
                "Cannot write to file \"" + File("missing-folder/road.kav") + "\": ", 0),
            0u);
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(doc.Config().Length(), 6000);
  // The failed name is still remembered as a file the user worked with.
  EXPECT_EQ(doc.LastUsed().Entries().at(0), File("missing-folder/road.kav"));
}

// No replaces the document without saving. The second New finds an untouched document and asks
// nothing, so only one question was asked.
TEST_F(ConfigDocumentTest, NoDiscardsTheChangesAndUntouchedDocumentsAreNotQuestioned) {
  ConfigDocument doc(texts, host);
  doc.Config().SetLength(6000);
  host.answers = {Answer::No};
  EXPECT_TRUE(doc.New());
  EXPECT_EQ(doc.Config().Length(), 5000);
  EXPECT_TRUE(doc.New());
  EXPECT_EQ(host.asked.size(), 1u);
}

// SaveAs first gives the document a name and a list entry. Each of the three failing opens must
// leave the object, its change stamp, the name and the list as they were. The answer No covers the
// save question raised by the modified length.
TEST_F(ConfigDocumentTest, FailedOpenKeepsConfigurationNameAndList) {
  ConfigDocument doc(texts, host);
  host.files = {File("a.kav")};
  ASSERT_TRUE(doc.SaveAs());
  doc.Config().SetLength(6500);
  const KDConfig* before = &doc.Config();
  int stamp = doc.Config().ChangeStamp();
  std::ofstream(File("bad.kav")) << "this is no configuration\n";
  // mkfifo creates a named pipe, which the open must refuse before reading from it.
  ASSERT_EQ(::mkfifo(File("pipe.kav").c_str(), 0600), 0);
  struct Case {
    const char* file;
    std::string start;
  } cases[] = {{"bad.kav", File("bad.kav") + "(line 1)"},
               {"none.kav", "Cannot open file \"" + File("none.kav") + "\" for reading: "},
               // A pipe would wait for a writer that never comes.
               {"pipe.kav", "Cannot open file \"" + File("pipe.kav") +
                                "\" for reading: it is not a regular file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ReportCapture capture;
    host.answers = {Answer::No};
    EXPECT_FALSE(doc.OpenLastFile(File(c.file)));
    ASSERT_FALSE(capture.Empty());
    EXPECT_EQ(capture.Reports().back().text.rfind(c.start, 0), 0u) << capture.Reports().back().text;
    EXPECT_EQ(&doc.Config(), before);
    EXPECT_EQ(doc.Config().ChangeStamp(), stamp);
    EXPECT_EQ(doc.CurrentFileName(), File("a.kav"));
    EXPECT_EQ(doc.LastUsed().Entries(), std::vector<std::string>{File("a.kav")});
  }
}

// An empty file name from the host stands for a dialog the user cancelled. The document stays
// unnamed and modified, and nothing is added to the list.
TEST_F(ConfigDocumentTest, CancelledSaveDialogChangesNothing) {
  ConfigDocument doc(texts, host);
  doc.Config().SetLength(6000);
  doc.SetDocumentName("");
  host.files = {""};
  EXPECT_FALSE(doc.Save());
  EXPECT_EQ(doc.CurrentFileName(), "");
  EXPECT_TRUE(doc.Modified());
  EXPECT_TRUE(doc.LastUsed().Entries().empty());
  EXPECT_EQ(host.caption, "KAVRO (unnamed configuration) (modified) - U-KA-DOV");
}

using MemoryStore = MemorySettingsStore;

// Only the first two parts of the version, 5 and 1, appear in the key path.
TEST(DocumentSettingsStore, KeyPathNamesProgramAndVersion) {
  EXPECT_EQ(SettingsKeyPath("Kavro", {5, 1, 7}), "Software\\Marvenk\\Kavro5.1");
}

// Of the six names written, only the five newest come back, in order.
TEST(DocumentSettingsStore, ListSurvivesARestartInOrderAndLength) {
  MemoryStore store;
  LastUsedFiles files;
  for (const char* name : {"1", "2", "3", "4", "5", "6"}) files.Add(name);
  EXPECT_TRUE(WriteStoredSettings(store, {10, 20, 800}, files, true, "/work"));
  LastUsedFiles restored;
  StoredSettings read = ReadStoredSettings(store, true, restored);
  EXPECT_EQ(restored.Entries(), (std::vector<std::string>{"6", "5", "4", "3", "2"}));
  EXPECT_TRUE(read.HasPlacement);
  EXPECT_EQ(read.Placement.Width, 800);
  EXPECT_EQ(read.CurrentDir, "/work");

  // A shorter list later must not bring back the older names.
  LastUsedFiles two;
  two.Add("x");
  two.Add("y");
  // Writing two names must clear the entries stored before, or old names would follow "y" and "x".
  WriteStoredSettings(store, {0, 0, 1}, two, true, "");
  LastUsedFiles again;
  ReadStoredSettings(store, true, again);
  EXPECT_EQ(again.Entries(), (std::vector<std::string>{"y", "x"}));
}

// Without a stored Width the placement is incomplete and reading stops there, so neither files nor
// the directory are read.
TEST(DocumentSettingsStore, MissingPlacementEndsReadingAndParametersKeepTheDirectory) {
  MemoryStore store;
  store.values = {{"Left", "1"}, {"Top", "2"}, {"LastFile_0", "a"}, {"CurrentDir", "/d"}};
  LastUsedFiles files;
  StoredSettings read = ReadStoredSettings(store, true, files);
  EXPECT_FALSE(read.HasPlacement);
  EXPECT_TRUE(files.Entries().empty());
  EXPECT_EQ(read.CurrentDir, "");

  store.values["Width"] = "3";
  // An entry stored as "0" counts as empty and is skipped, so only "a" comes back.
  store.values["LastFile_1"] = "0";  // written by old versions for an empty entry
  read = ReadStoredSettings(store, false, files);
  EXPECT_EQ(files.Entries(), std::vector<std::string>{"a"});
  EXPECT_EQ(read.CurrentDir, "") << "a program started with a file keeps its directory";
  // When the store's flush fails, the write reports false.
  store.failFlush = true;
  EXPECT_FALSE(WriteStoredSettings(store, {}, files, false, ""));
}

// Each case gives the mode, the shown page, the chosen page, whether another page was chosen and
// the step count. The expected plan says whether to ask about terminating the run, stop first,
// reset the model run, and which lower area to show. Leaving a run page after steps asks and
// resets in only one mode; page 17 is no known page and keeps the batch grid.
TEST(PageChangePlanRules, StopsResetsAndChoosesTheLowerArea) {
  struct Case {
    const char* name;
    int mode, shown, page;
    bool other;
    int steps;
    bool ask, stop, reset;
    LowerArea lower;
  } cases[] = {
      {"dovel run page left after steps", DOVEL, kRunPage, 1, true, 5, true, false, true,
       LowerArea::RoadView},
      {"dovel run page chosen again", DOVEL, kRunPage, kRunPage, false, 5, false, false, false,
       LowerArea::RoadView},
      {"dovel before any step", DOVEL, kRunPage, 1, true, 0, false, false, false,
       LowerArea::RoadView},
      {"kavro run page left", KAVRO, kRunPage, kParameterPage, true, 5, false, false, false,
       LowerArea::ParameterGrid},
      {"batch page left", KAVRO, kBatchPage, kRunPage, true, 5, false, true, false,
       LowerArea::RoadView},
      {"batch page shown", KAVRO, kRunPage, kBatchPage, true, 5, false, false, false,
       LowerArea::BatchGrid},
      {"entry without page keeps the batch page", DOVEL, kBatchPage, 17, true, 0, false, false,
       false, LowerArea::BatchGrid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageChangePlan plan = PlanPageChange(c.mode, c.shown, c.page, c.other, c.steps);
    EXPECT_EQ(plan.AskToTerminate, c.ask);
    EXPECT_EQ(plan.StopFirst, c.stop);
    EXPECT_EQ(plan.ResetModelRun, c.reset);
    EXPECT_EQ(plan.Lower, c.lower);
  }
}

}  // namespace
