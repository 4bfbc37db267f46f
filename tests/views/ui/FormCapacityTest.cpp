// The capacity distribution window, checked on its rendered picture: axes, markers, the
// summary and the overlay of the estimate with runs without breakdown.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <filesystem>

#include "support/FileText.h"
#include "support/TestFolder.h"
#include "views/CapacityPicture.h"
#include "views/ui/FormCapacity.h"

namespace {

// Builds a status line like the one a run reports. The form plots the flow after "Q[1]=", for
// example Report(4100) reads "... Q[1]=4100 veh/h {}".
std::string Report(int flow) {
  return "Time 1800: U[1]=35.2 km/h, Time 1500: Q[1]=" + std::to_string(flow) + " veh/h {}";
}

// The colour of the report markers, counted pixel by pixel in the tests.
const QRgb kNavy = qRgb(0, 0, 128);

class FormCapacityPicture : public ::testing::Test {
 protected:
  // The three sources are lambdas over the members, so a test sets statuses, observations or facts
  // first and the form reads them when it draws. Showing the form and processing events gives the
  // picture its laid-out size before the first draw.
  FormCapacityPicture() {
    form.resize(700, 500);
    form.SetStatusSource([this] { return statuses; });
    form.SetObservationSource([this] { return observations; });
    form.SetBatchFactsSource([this] { return facts; });
    form.show();
    QApplication::processEvents();
  }
  // Forces a redraw so that members changed since the last one are read again.
  const QImage& Draw() {
    form.Redraw();
    return form.Picture();
  }
  // Mirrors the form's own axis for a flow range from min to max, so a test can find the pixel of
  // a flow and probability. The range must be the one the form chooses for the data.
  CapacityMapping Map(int min, int max) {
    return {form.Picture().width(), form.Picture().height(), min, max};
  }
  // Navy marker pixels in the picture.
  int NavyPixels() {
    const QImage& image = form.Picture();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == kNavy;
    return count;
  }
  // Tests only the centre pixel of a marker, where its fill is solid.
  bool NavyAt(const CapacityMapping& map, int flow, double probability) {
    return form.Picture().pixel(map.X(flow), map.Y(probability)) == kNavy;
  }

  int Pixels(QRgb colour) {
    const QImage& image = form.Picture();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
    return count;
  }

  TFormCapacity form;
  std::vector<std::string> statuses;
  std::vector<CapacityObservation> observations;
  CapacityBatchFacts facts;
};

TEST_F(FormCapacityPicture, NoReportDrawsAxesOnly) {
  // Lines without a "Q[1]=" flow are not reports, so no marker is drawn.
  statuses = {"Maximum simulation time reached", "Aborted by user"};
  const QImage& image = Draw();
  EXPECT_EQ(NavyPixels(), 0);
  // The plot height; the axes and ticks below are placed from it.
  const int hp = image.height() - 60;
  // The axes meet at (40, Hp + 20); the probability ticks run left to x = 35.
  EXPECT_EQ(image.pixel(40, hp + 20), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(36, 20), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(image.width() - 25, hp + 20), qRgb(0, 0, 0));
  // The 1500 veh/h grid line of an axis from 1000 to 2000 is gray.
  const CapacityMapping map = Map(1000, 2000);
  // Half the plot height lies on the grid line and away from any marker.
  EXPECT_EQ(image.pixel(map.X(1500), hp / 2), qRgb(128, 128, 128));
}

TEST_F(FormCapacityPicture, OneReportStandsAtHalf) {
  statuses = {Report(4100)};
  Draw();
  const CapacityMapping map = Map(4000, 5000);
  // With n reports, the i-th lowest flow is plotted at probability i/(n+1), so a single report
  // stands at 0.5.
  EXPECT_TRUE(NavyAt(map, 4100, 0.5));
  // One rounded square of about 9 x 9 pixels.
  EXPECT_GT(NavyPixels(), 50);
  // A 9 x 9 square has 81 pixels; the bounds leave room for the rounded corners.
  EXPECT_LT(NavyPixels(), 130);
}

TEST_F(FormCapacityPicture, ThreeReportsAtQuarters) {
  // "Running ..." is skipped. The flows sorted are 3900, 4100 and 4300, which stand at 1/4, 2/4
  // and 3/4.
  statuses = {Report(4300), "Running ...", Report(3900), Report(4100)};
  Draw();
  const CapacityMapping map = Map(3000, 5000);
  EXPECT_TRUE(NavyAt(map, 3900, 0.25));
  EXPECT_TRUE(NavyAt(map, 4100, 0.5));
  EXPECT_TRUE(NavyAt(map, 4300, 0.75));
  // The 4300 report came first in the list but still stands at 0.75, so markers follow the sorted
  // flows and not the order of the statuses.
  EXPECT_FALSE(NavyAt(map, 4300, 0.25));
  // The summary right-aligned above the plot: dark text pixels just left of W - 25.
  const QImage& image = form.Picture();
  int ink = 0;
  // Scans the top 20 rows between W - 120 and W - 25, where the right-aligned summary ends.
  for (int y = 0; y < 20; ++y)
    for (int x = image.width() - 120; x < image.width() - 25; ++x)
      ink += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(ink, 20);
}

TEST_F(FormCapacityPicture, OverlayIsOffByDefaultAndAddsTheEstimate) {
  statuses = {Report(3900), Report(4100), Report(4300)};
  // Seven observations over four runs. The last field marks a breakdown; the warnings test below
  // counts it that way.
  observations = {{1, 1, 300, 3000, false}, {1, 1, 600, 3800, true},  {2, 3, 300, 3200, false},
                  {2, 3, 600, 4200, true},  {3, 5, 300, 3500, false}, {3, 5, 600, 4300, false},
                  {4, 7, 300, 4050, true}};
  // A copy of the picture, since Picture() shows whatever the latest redraw produced.
  const QImage plain = Draw();
  EXPECT_FALSE(form.ItemShowEstimate->isChecked());
  EXPECT_TRUE(form.EstimateText().empty());
  form.ItemShowEstimate->setChecked(true);  // redraws
  const QImage overlay = form.Picture();
  EXPECT_NE(plain, overlay);
  // The summary starts with the pooled median and, further down, adds a line per period.
  EXPECT_EQ(form.EstimateText().find("Median capacity "), 0u) << form.EstimateText();
  // Per period the product-limit steps are green, per run the self-consistent steps purple.
  EXPECT_GT(Pixels(qRgb(0, 128, 0)), 50);
  EXPECT_GT(Pixels(qRgb(96, 0, 160)), 50);
  EXPECT_NE(form.EstimateText().find("\nMedian capacity per period"), std::string::npos)
      << form.EstimateText();
  form.ItemShowEstimate->setChecked(false);
  // Unticking gives back exactly the plain picture, so the overlay leaves nothing behind in the
  // base drawing.
  EXPECT_EQ(form.Picture(), plain) << "unticked, the picture is the plain one again";
}

TEST_F(FormCapacityPicture, RefreshReadsTheGridAgainAndCopyTakesThePicture) {
  statuses = {};
  Draw();
  EXPECT_EQ(NavyPixels(), 0);
  statuses = {Report(4100)};
  // Refresh reads the sources again, so the report added after the first draw now shows its
  // marker.
  form.ItemRefresh->trigger();
  EXPECT_GT(NavyPixels(), 50);
  EXPECT_EQ(form.ItemRefresh->shortcut(), QKeySequence(Qt::Key_F5));
  form.ItemCopy->trigger();
  // Copy puts the picture itself on the clipboard; matching sizes show the whole image was taken.
  EXPECT_EQ(QApplication::clipboard()->image().size(), form.Picture().size());
}

TEST_F(FormCapacityPicture, WarningsStandUnderThePicture) {
  facts.BatchKnown = true;
  // Differing stop and report detectors, one breakdown and one run held back give the three
  // warnings checked below.
  facts.StopDetector = 0;
  facts.ReportDetector = 1;
  facts.HeldBackRuns = {2};
  facts.HeldBackOrigins = {"on-ramp"};
  observations = {{1, 1, 300, 3000, false}, {1, 1, 600, 3800, true}, {2, 3, 300, 3900, false}};
  Draw();
  const std::string text = form.LabelWarnings->text().toStdString();
  EXPECT_TRUE(form.LabelWarnings->isVisible());
  for (const char* part : {"Warning: the breakdown is looked for at any detector",
                           "\nWarning: 1 breakdowns: fewer than 10",
                           "\nWarning: origin \"on-ramp\" held vehicles back"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  // Warnings are joined with newlines, so their count is the number of newlines plus one.
  EXPECT_EQ(form.Warnings().size(),
            static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + 1));
  facts.StopDetector = 1;
  facts.HeldBackRuns.clear();
  facts.HeldBackOrigins.clear();
  observations.clear();
  // The second draw has equal detectors, nothing held back and twelve breakdowns, at least ten, so
  // no warning remains.
  for (int run = 1; run <= 12; ++run) {
    // Run 1 gives flows 3280 and 3480, and run 12 gives 3720 and 3920.
    observations.push_back({run, 1, 300, 3240 + 40 * run, false});
    observations.push_back({run, 1, 600, 3440 + 40 * run, true});
  }
  Draw();
  EXPECT_FALSE(form.LabelWarnings->isVisible()) << form.LabelWarnings->text().toStdString();
}

TEST_F(FormCapacityPicture, SavesThePictureAsPngOrTheReportAsSvg) {
  observations = {{1, 1, 300, 3000, false}, {1, 1, 600, 3800, true},  {2, 3, 300, 3200, false},
                  {2, 3, 600, 4200, true},  {3, 5, 300, 3500, false}, {4, 7, 300, 4050, true}};
  form.ItemShowEstimate->setChecked(true);
  const std::filesystem::path folder = FreshTestFolder("capacity-window");
  const std::string png = (folder / "capacity.png").string();
  std::string asked;
  // An injected chooser replaces the file dialog. It records the offered filter and answers with
  // the PNG name.
  form.SetFileChooser([&](const std::string& filter, std::string& name) {
    asked = filter;
    name = png;
    return true;
  });
  form.ItemSavePictureAs->trigger();
  // The filter lists label and pattern pairs separated by bars, PNG first.
  EXPECT_EQ(asked.find("PNG pictures (*.png)|*.png|SVG drawings (*.svg)|*.svg"), 0u);
  QImage saved(QString::fromStdString(png));
  EXPECT_EQ(saved.size(), form.Picture().size());
  const std::string svg = (folder / "capacity.svg").string();
  // Saving picks the format from the extension. An .svg name writes a drawing that carries the
  // estimate's legend text.
  ASSERT_TRUE(form.SavePicture(svg));
  const std::string drawing = ReadWholeFile(svg);
  EXPECT_EQ(drawing.rfind("<svg ", 0), 0u);
  EXPECT_NE(drawing.find("per run: self-consistent estimate"), std::string::npos);
  // Removes the folder so later runs start from an empty one.
  std::filesystem::remove_all(folder);
}

}  // namespace
