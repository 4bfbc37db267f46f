/*
 * Drives the trajectory and contour windows with data from one shared run. Metered() builds a
 * single MeteredRun on first use: it loads the example, runs it through a RunController until it
 * stops at 600 s and hands its tracks and run figures to the forms as DiagramData through a source
 * lambda. Shown creates a form, stops its real draw timer and shows it, so each test advances the
 * redraw countdown itself with Tick, and the contents appear only when the countdown reaches zero.
 * Mouse helpers send presses and releases to the image frame to exercise the read-out and the zoom
 * rectangle, and the save test writes PNG and SVG files into a fresh folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "config/ConfigRW.h"
#include "config/KDConfig.h"
#include "roadview/RoadColors.h"
#include "roadview/ui/QtColor.h"
#include "shell/KernelSimulation.h"
#include "shell/RunController.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"
#include "views/LaneColors.h"
#include "views/ui/FormContours.h"
#include "views/ui/FormTrajectories.h"

// The trajectory and contour windows over ten minutes of the ramp metering example.

namespace {

// Holds the configuration, the output settings and the controller, and keeps them alive because
// the data handed to the forms points into the controller.
struct MeteredRun {
  std::unique_ptr<KDConfig> config;
  OutputFileSettings outputs;
  std::unique_ptr<RunController> run;
  MeteredRun() {
    // KAVRO_SOURCE_DIR gives the source tree, so the example is found wherever the tests run.
    EXPECT_TRUE(
        LoadConfig(std::string(KAVRO_SOURCE_DIR) + "/examples/ramp-metering.kav", config).ok);
    // With the end time set, the run stops by itself and Running turns false.
    config->SetMaxTime(600);
    run = std::make_unique<RunController>(std::make_unique<KernelSimulation>(), outputs);
    run->SetConfiguration(config.get());
    run->Continue();
    // The step cap ends the loop even if the run never stops.
    for (int i = 0; i < 100000 && run->State().Running; ++i) run->RunOneStep();
  }
  DiagramData Data() const {
    DiagramData data;
    // A pointer into the controller's tracks, not a copy, so it is valid only while the run
    // exists.
    data.tracks = &run->Tracks().Tracks();
    data.stepsPerSecond = run->State().StepsPerSecond;
    data.stepCount = run->State().StepCount;
    data.length = config->Length();
    data.maxTime = config->MaxTime();
    data.laneCount = config->LanesUsed();
    return data;
  }
};

MeteredRun& Metered() {
  // A function-local static is built on the first call and shared by every later test, so the
  // ten-minute run is done only once.
  static MeteredRun run;
  return run;
}

// A mouse button pressed or released at a point of the diagram's image.
void Mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint at) {
  // A press reports its button as held; a release reports no buttons held. The global point is
  // mapped from the widget point.
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                    type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
void Press(QWidget* widget, Qt::MouseButton button, QPoint at) {
  Mouse(widget, QEvent::MouseButtonPress, button, at);
}
void Release(QWidget* widget, Qt::MouseButton button, QPoint at) {
  Mouse(widget, QEvent::MouseButtonRelease, button, at);
}

// Ten ticks of the 100 ms timer: the contents are drawn.
void Tick(TFormDiagram& form, int ticks = 10) {
  // Calls the timer's handler directly; each call stands for one 100 ms tick of the countdown.
  for (int i = 0; i < ticks; ++i) form.TimerStartDrawContentsTimer();
}

template <class Form>
std::unique_ptr<Form> Shown() {
  auto form = std::make_unique<Form>();
  // The test ticks the countdown itself: a slow machine must not let the real timer tick.
  form->TimerStartDrawContents->stop();
  // Each time the form reads its data it calls Metered(), so all forms share the one run.
  form->SetSource([] { return Metered().Data(); });
  // A contour form draws nothing without a diagram type; 'u' gives the "U contour graph" title.
  if constexpr (std::is_same_v<Form, TFormContours>) form->SetDiagramType('u');
  form->resize(900, 650);
  form->show();
  QApplication::processEvents();
  return form;
}

TEST(FormTrajectories, ContentsFollowOneSecondOfQuiet) {
  auto form = Shown<TFormTrajectories>();
  EXPECT_EQ(form->windowTitle().toStdString(), "Trajectories");
  // Showing the form starts the countdown at 10 ticks.
  EXPECT_EQ(form->RedrawCountdown(), 10);
  EXPECT_TRUE(form->ImageTimeOut->isVisibleTo(form.get()));
  // Nine ticks leave one to go, so nothing is drawn yet and the status bar reports the pending
  // update.
  Tick(*form, 9);
  EXPECT_FALSE(form->ContentsVisible());
  EXPECT_EQ(form->StatusBar->currentMessage().toStdString(), "Update pending ...");
  Tick(*form, 1);
  EXPECT_TRUE(form->ContentsVisible());
  EXPECT_GT(form->PointsDrawn(), 10000);
  EXPECT_FALSE(form->ImageTimeOut->isVisibleTo(form.get()));
  // One lane box per lane used, each with the lane's hint.
  ASSERT_EQ(form->CheckBoxLanes.size(), static_cast<size_t>(Metered().config->LanesUsed()));
  EXPECT_EQ(form->CheckBoxLanes[2]->toolTip().toStdString(),
            "Show or hide trajectories for lane 3");
}

TEST(FormTrajectories, OneLaneShownColoursByFollowStateWithLegend) {
  auto form = Shown<TFormTrajectories>();
  // Clicking the first two boxes hides lanes 1 and 2 and leaves a single lane. Each change starts
  // the countdown again at 10.
  form->CheckBoxLanes[0]->click();
  form->CheckBoxLanes[1]->click();
  EXPECT_FALSE(form->Lanes().Shown(0));
  EXPECT_EQ(form->RedrawCountdown(), 10);
  Tick(*form);
  ASSERT_TRUE(form->ContentsVisible());
  EXPECT_TRUE(form->PanelColorFollowStateFree->isVisibleTo(form.get()));
  const QImage picture = form->Picture();
  int follow = 0, lane = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      QRgb p = picture.pixel(x, y);
      // With one lane shown, points are coloured yellow or red by follow state instead of by lane
      // colour, and the legend panel appears.
      if (p == qRgb(255, 255, 0) || p == qRgb(255, 0, 0)) ++follow;
      if (p == ToQColor(LaneSeriesColor(0)).rgb()) ++lane;
    }
  EXPECT_GT(follow, 100);
  EXPECT_EQ(lane, 0);
}

TEST(FormTrajectories, ClickReadsOutPositionAndTime) {
  auto form = Shown<TFormTrajectories>();
  Tick(*form);
  const DiagramMapping* m = form->Mapping();
  ASSERT_NE(m, nullptr);
  // The pixel of position 2000 m at time 300 s. The read-out, "position, time", may differ by 10 m
  // and 3 s because of pixel rounding.
  QPoint at(m->X(2000), m->Y(300));
  Press(form->ImageFrame, Qt::LeftButton, at);
  ASSERT_TRUE(form->PanelCursorPos->isVisible());
  const QStringList parts = form->PanelCursorPos->text().split(", ");
  ASSERT_EQ(parts.size(), 2);
  EXPECT_NEAR(parts[0].toInt(), 2000, 10);
  EXPECT_NEAR(parts[1].toInt(), 300, 3);
  Release(form->ImageFrame, Qt::LeftButton, at);
  // The read-out is shown only while the button is held.
  EXPECT_FALSE(form->PanelCursorPos->isVisible());
}

TEST(FormTrajectories, RightButtonRectangleZoomsIntoIt) {
  auto form = Shown<TFormTrajectories>();
  Tick(*form);
  const DiagramMapping* m = form->Mapping();
  // The rectangle spans 1200 to 1500 m and 100 to 200 s. It is dragged with the right button, so
  // the move event reports that button as held.
  QPoint from(m->X(1200), m->Y(200)), to(m->X(1500), m->Y(100));
  Press(form->ImageFrame, Qt::RightButton, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), form->ImageFrame->mapToGlobal(QPointF(to)),
                   Qt::NoButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(form->ImageFrame, &move);
  EXPECT_FALSE(form->Selection().isEmpty());
  Release(form->ImageFrame, Qt::RightButton, to);
  // Zooming moves both sliders off their limits and enables horizontal scrolling, since the plot
  // is now wider than the view.
  EXPECT_GT(form->TrackBarZoomX->value(), 0);
  EXPECT_LT(form->TrackBarZoomY->value(), DIAGRAM_ZOOM_Y_MAX);
  EXPECT_TRUE(form->ScrollBarScrollX->isEnabled());
  m = form->Mapping();
  // The new view covers the rectangle to within about a metre or a second. Time grows upwards,
  // from AxisY at the bottom to AxisY minus the plot height at the top.
  EXPECT_LE(m->PositionAt(m->Margins().left), 1201);
  EXPECT_GE(m->PositionAt(m->Width() - m->Margins().right), 1499);
  EXPECT_LE(m->TimeAt(m->AxisY()), 101);
  EXPECT_GE(m->TimeAt(m->AxisY() - m->PlotHeight()), 199);
  // The zoom asks for a fresh drawing, so the countdown starts again at 10.
  EXPECT_EQ(form->RedrawCountdown(), 10);
}

// A step arriving while the trajectories are drawn abandons the drawing; the countdown draws
// them anew.
TEST(FormTrajectories, AChangeDuringTheRedrawInterruptsIt) {
  auto form = Shown<TFormTrajectories>();
  Tick(*form, 9);
  bool fired = false;
  // A zero-delay timer fires only when the drawing lets the event loop run. There it resets the
  // countdown as a new step would, which abandons the drawing.
  QTimer::singleShot(0, form.get(), [&] {
    fired = true;
    form->SetRedrawCountdown(10);
  });
  Tick(*form, 1);
  EXPECT_TRUE(fired);
  EXPECT_FALSE(form->ContentsVisible());
  EXPECT_EQ(form->RedrawCountdown(), 10);
  Tick(*form);
  EXPECT_TRUE(form->ContentsVisible());
}

TEST(FormTrajectories, PressWhilePendingDrawsAtOnce) {
  auto form = Shown<TFormTrajectories>();
  const DiagramMapping* m = form->Mapping();
  // A press before any tick draws at once and clears the countdown. The mapping already exists
  // before the first drawing.
  Press(form->ImageFrame, Qt::LeftButton, QPoint(m->X(100), m->Y(100)));
  EXPECT_TRUE(form->ContentsVisible());
  EXPECT_EQ(form->RedrawCountdown(), 0);
}

TEST(FormTrajectories, SavesThePictureAsPngAndSvg) {
  std::filesystem::path dir = FreshTestFolder("diagram-pictures");
  auto form = Shown<TFormTrajectories>();
  Tick(*form);
  // Collects reports; only the failed save over a folder below adds one.
  ReportCapture capture;
  ASSERT_TRUE(form->SavePicture((dir / "t.png").string()));
  QImage png((dir / "t.png").c_str());
  // The PNG has the image frame's size, and its centre pixel matches the picture on screen.
  EXPECT_EQ(png.size(), form->ImageFrame->size());
  EXPECT_EQ(png.pixel(png.width() / 2, png.height() / 2),
            form->Picture().pixel(png.width() / 2, png.height() / 2));
  form->SetFileChooser([&](const std::string& filter, std::string& name) {
    EXPECT_NE(filter.find("*.svg"), std::string::npos);
    name = (dir / "t.svg").string();
    return true;
  });
  // The menu handler asks the chooser for a name, offering SVG among the formats.
  form->ItemSavePictureAsClick();
  std::string svg;
  {
    std::ifstream in(dir / "t.svg");
    std::stringstream text;
    text << in.rdbuf();
    svg = text.str();
  }
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The drawing's viewBox takes the frame's width and height.
  EXPECT_NE(svg.find(QString("viewBox=\"0 0 %1 %2\"")
                         .arg(form->ImageFrame->width())
                         .arg(form->ImageFrame->height())
                         .toStdString()),
            std::string::npos)
      << svg.substr(0, 600);
  // A folder cannot be written over.
  EXPECT_FALSE(form->SavePicture(dir.string()));
  EXPECT_EQ(capture.Reports().size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST(FormContours, ReadOutAddsTheCellSpeed) {
  auto form = Shown<TFormContours>();
  EXPECT_EQ(form->windowTitle().toStdString(), "U contour graph");
  // Contour lane boxes carry no colour icon, and their tooltip speaks of including data rather
  // than showing lines.
  EXPECT_TRUE(form->CheckBoxLanes[0]->icon().isNull());
  EXPECT_EQ(form->CheckBoxLanes[0]->toolTip().toStdString(), "Include or exclude data of lane 1");
  Tick(*form);
  ASSERT_TRUE(form->ContentsVisible());
  const DiagramMapping* m = form->Mapping();
  QPoint at(m->X(3000), m->Y(400));
  Press(form->ImageFrame, Qt::LeftButton, at);
  const std::string text = form->PanelCursorPos->text().toStdString();
  // Contours add the speed of the cell under the cursor to the position and time.
  EXPECT_NE(text.find(", v = "), std::string::npos) << text;
  EXPECT_NE(text.find(" km/h"), std::string::npos) << text;
  Release(form->ImageFrame, Qt::LeftButton, at);
}

// The speed scale stands beside the plot and goes into the saved picture: lime at the top
// (150 km/h), red at the time axis (0 km/h).
TEST(FormContours, PictureHasItsSpeedScale) {
  auto form = Shown<TFormContours>();
  Tick(*form);
  ASSERT_TRUE(form->ImageScale->isVisible());
  const QImage picture = form->Picture();
  // The scale lies to the right of the frame; the column 8 pixels past the frame's width runs
  // through its bar.
  const int frameWidth = form->FrameBitmap().width();
  ASSERT_GT(picture.width(), frameWidth + 20);
  auto barColumn = [&](RgbColor colour) {
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y)
      rows += picture.pixel(frameWidth + 8, y) == ToQColor(colour).rgb();
    return rows;
  };
  // The bar must contain both end colours of the scale.
  EXPECT_GE(barColumn(ContourColor(1)), 1);
  EXPECT_GE(barColumn(ContourColor(0)), 1);
  // The trajectory window has none.
  auto trajectories = Shown<TFormTrajectories>();
  EXPECT_FALSE(trajectories->ImageScale->isVisible());
  // Without a scale, the trajectory picture is exactly as wide as its frame.
  EXPECT_EQ(trajectories->Picture().width(), trajectories->FrameBitmap().width());
}

TEST(FormContours, NoFrameWithoutADiagramType) {
  TFormContours form;
  form.SetSource([] { return Metered().Data(); });
  form.resize(600, 400);
  form.show();
  QApplication::processEvents();
  // Without a diagram type no mapping is made and no redraw is pending.
  EXPECT_EQ(form.Mapping(), nullptr);
  EXPECT_EQ(form.RedrawCountdown(), 0);
}

}  // namespace
