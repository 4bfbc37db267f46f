/*
 * Checks the generation page of a DOVEL configuration: the fixed flow shown on a scroll bar in
 * steps of 10 veh/h, switching to an injection file and back, and the undo points and file dialogs
 * that each action causes. GenerationPage connects the page's undo recorder and file chooser to
 * its own fields before giving the page the configuration, so every test starts with no undo point
 * recorded.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>

#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "shell/ui/PageGeneration.h"

namespace {

// The generation page over a DOVEL configuration, recording undo points and dialog requests.
struct GenerationPage {
  KDConfig config{DOVEL};
  TPageGeneration page;
  std::vector<std::string> undo;
  std::string chosen;  // what the open dialog returns; empty = cancelled
  // Counts every dialog, including cancelled ones.
  int dialogs = 0;

  // The hooks are set before SetConfig, so anything the page does while taking the configuration
  // already reaches them.
  GenerationPage() {
    config.SetInjectionFileName("old.inj");
    config.SetDovelFlow(1500);
    page.SetUndoRecorder([this](const std::string& label) { undo.push_back(label); });
    // Returning false leaves `name` untouched and tells the page the dialog was cancelled.
    page.SetFileChooser([this](std::string& name) {
      ++dialogs;
      if (chosen.empty()) return false;
      name = chosen;
      return true;
    });
    page.SetConfig(&config);
    page.ShowValues();
    page.show();
  }
};

class PageGenerationTest : public ::testing::Test {};

TEST_F(PageGenerationTest, ShowsTheFixedFlowWithItsScrollBar) {
  GenerationPage g;
  EXPECT_TRUE(g.page.RadioButtonFixedFlow->isChecked());
  EXPECT_TRUE(g.page.ScrollBarCurrentFlow->isVisible());
  EXPECT_FALSE(g.page.LabelInjectionFileName->isVisible());
  // The bar counts in steps of 10 veh/h, so 1500 veh/h shows as 150.
  EXPECT_EQ(g.page.ScrollBarCurrentFlow->value(), 150);
  EXPECT_EQ(g.page.LabelCurrentFlow->text(), "1500 veh/h");
  EXPECT_TRUE(g.undo.empty());
}

TEST_F(PageGenerationTest, ScrollBarEndSetsTenThousandVehiclesPerHour) {
  GenerationPage g;
  // Moving the bar to its end stores 10000 veh/h and records a single undo point.
  g.page.ScrollBarCurrentFlow->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(g.config.DovelFlow(), 10000.0f);
  EXPECT_EQ(g.page.LabelCurrentFlow->text(), "10000 veh/h");
  EXPECT_EQ(g.undo, (std::vector<std::string>{"change flow"}));
}

TEST_F(PageGenerationTest, SwitchingBackAndForthRecordsEachChange) {
  GenerationPage g;
  g.chosen = "new.inj";
  // Choosing the injection file asks for a file once and records two undo points, one for the
  // switch and one for the name. Going back to the fixed flow adds a third point without opening a
  // dialog.
  g.page.RadioButtonInjectionFile->click();
  EXPECT_TRUE(g.config.UseInjectionFile());
  EXPECT_EQ(g.config.InjectionFileName(), "new.inj");
  EXPECT_EQ(g.page.LabelInjectionFileName->text(), "new.inj");
  EXPECT_FALSE(g.page.ScrollBarCurrentFlow->isVisible());
  g.page.RadioButtonFixedFlow->click();
  EXPECT_FALSE(g.config.UseInjectionFile());
  EXPECT_EQ(g.dialogs, 1);  // the fixed flow asks for no file
  EXPECT_EQ(g.undo,
            (std::vector<std::string>{"change use of injection file", "change injection file name",
                                      "change use of injection file"}));
}

TEST_F(PageGenerationTest, CancelledDialogKeepsTheFileName) {
  GenerationPage g;
  g.config.SetUseInjectionFile(true);
  g.page.ShowValues();
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  // The label reacts to a left-button release. sendEvent delivers the event at once, so the
  // cancelled dialog has already happened by the next line.
  QCoreApplication::sendEvent(g.page.LabelInjectionFileName, &release);
  EXPECT_EQ(g.dialogs, 1);
  EXPECT_EQ(g.config.InjectionFileName(), "old.inj");
  EXPECT_TRUE(g.undo.empty());
}

}  // namespace
