// The program's side of the external model, against the real libudov.so: the typed wrappers,
// the call log, the messages, reading .dov files into the mirror, forwarding every change and
// saving through the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/ConfigCopyTestSupport.h"
#include "config/ConfigRW.h"
#include "config/DovelConfig.h"
#include "config/DovelLink.h"
#include "config/KDConfig.h"
#include "config/ProgramMode.h"
#include "extmodel/DovelCalls.h"
#include "shell/BatchExecutable.h"
#include "shell/ConfigDocument.h"
#include "shell/ModelSimulation.h"
#include "shell/ResultsFile.h"
#include "shell/RunController.h"
#include "shell/TextTable.h"
#include "shell/UndoHistory.h"
#include "support/FakeHosts.h"
#include "support/FileText.h"
#include "support/ReportCapture.h"
#include "support/TestFolder.h"

namespace {

struct Message {
  int severity;
  std::string text;
  std::string caption;
};

class DovelModel : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    library = UdovLibrary::Load(UDOV_LIBRARY, error);
    ASSERT_NE(library, nullptr) << error;
    Dovel::Connect(&library->Calls());
    Dovel::Set_errorhandler(
        [this](int severity, const std::string& text, const std::string& caption) {
          messages.push_back({severity, text, caption});
        });
    ASSERT_TRUE(Dovel::Read_config(Example("two-lane-icc.dov")));
  }
  void TearDown() override {
    Dovel::SetLogSink(nullptr);
    Dovel::Set_errorhandler(nullptr);
    Dovel::Connect(nullptr);
  }
  static std::string Example(const std::string& name) {
    return std::string(KAVRO_SOURCE_DIR "/examples/") + name;
  }
  // A DOVEL configuration that the model mirrors, as the document's current one is.
  static std::unique_ptr<KDConfig> Current() {
    auto config = std::make_unique<KDConfig>(DOVEL);
    config->AttachModel(&Dovel::ConfigLink());
    return config;
  }
  // Opens a .dov file as the program does and makes it the current configuration.
  std::unique_ptr<KDConfig> Open(const std::string& name) {
    std::unique_ptr<KDConfig> config = Current();
    if (!ReadConfig(name, config)) return nullptr;
    config->AttachModel(&Dovel::ConfigLink());
    return config;
  }

  std::unique_ptr<UdovLibrary> library;
  std::vector<Message> messages;
};

TEST_F(DovelModel, TypeMismatchIsRefusedBeforeTheLibraryReads) {
  float value = 12345;
  EXPECT_EQ(Dovel::Get_param_value(UDOV_REAL, 2, 1, -1, -1, &value), -999);
  EXPECT_EQ(value, 12345.0f);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].severity, 999);
  EXPECT_EQ(messages[0].caption, "Program Error");
  EXPECT_EQ(messages[0].text, "Parameter (Class=2, ParamID=1) is of type 2, not 1");
  EXPECT_EQ(Dovel::Get_param_realvalue(77, 1, -1, -1, -1), -999.0f);
  EXPECT_EQ(messages.back().text, "Nonexistent parameter");
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 2, -1, -1, -1), -1.0f);
  EXPECT_EQ(messages.back().text, "Get_param_realvalue failed: can't convert to real");
}

TEST_F(DovelModel, UnsignedValuesReadAsLargePositiveNumbers) {
  uint32_t seed = 4000000000u;
  ASSERT_EQ(Dovel::Set_param_value(UDOV_UNSIGNED, 1, 1, -1, -1, &seed), 0);
  EXPECT_EQ(Dovel::Get_param_realvalue(1, 1, -1, -1, -1), 4e9f);
}

TEST_F(DovelModel, IndexCountFollowsTheLeadingIndices) {
  // Link 2 exists; an index 2 of -1 sends one index, so (2, 3) of link 2 reads its length.
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 3, 2, -1, 99), 1500.0f);
  // Index 1 of -1 sends none: a link parameter then has no link and the read fails.
  Dovel::Get_param_realvalue(2, 3, -1, 5, 5);
  EXPECT_EQ(messages.back().text, "Get_param_realvalue failed");
}

TEST_F(DovelModel, CallLogWritesStartValueAndEndAsLines) {
  std::vector<std::string> lines;
  int32_t links = 0;
  Dovel::Get_param_value(UDOV_INTEGER, 2, 1, -1, -1, &links);
  EXPECT_TRUE(lines.empty());
  Dovel::SetLogSink([&](const std::string& line) { lines.push_back(line); });
  Dovel::Get_param_value(UDOV_INTEGER, 2, 1, -1, -1, &links);
  EXPECT_EQ(
      lines,
      (std::vector<std::string>{
          "Get_param_value (Type=2, Class=2, ParamID=1, Index1=-1, Index2=-1, *Value=", "3", ")"}));
}

TEST_F(DovelModel, ModelMessagesCarryTheirTime) {
  UdovMessage(2, "with time", 12.34f);
  UdovMessage(3, "no time", -1);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "time 12.3 s: with time\n");
  EXPECT_EQ(messages[0].caption, "Message severity 2");
  EXPECT_EQ(messages[1].text, "no time\n");
  SetSuppressModelMessages(true);
  UdovMessage(3, "quiet", -1);
  SetSuppressModelMessages(false);
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(DovelModel, ReadingFillsTheMirror) {
  auto config = Open(Example("two-lane-icc.dov"));
  ASSERT_NE(config, nullptr);
  // Links 2000, 1500 and 2000 m from upstream: section 2 is the first link.
  ASSERT_EQ(config->Boundaries(), 2);
  EXPECT_EQ(config->SectionLength(2), 2000);
  EXPECT_EQ(config->SectionLength(1), 1500);
  EXPECT_EQ(config->SectionLength(0), 2000);
  EXPECT_EQ(config->PhysicalSectionProperty(1, 0, PP_SPEEDLIMIT), 100.0f);
  // Two lanes: model lanes 4 and 5; lane 2 (model lane 4) is an ICC lane.
  EXPECT_EQ(config->IntPhysicalSectionProperty(2, 3, PP_LANETYPE), 0);
  EXPECT_TRUE(config->IntPhysicalSectionProperty(2, 4, PP_LANETYPE) & LANE_ICC);
  EXPECT_TRUE(config->IntPhysicalSectionProperty(2, 5, PP_LANETYPE) & LANE_PAVED);
  EXPECT_FALSE(config->IntPhysicalSectionProperty(2, 5, PP_LANETYPE) & LANE_ICC);
  // One detector 200 m before the end of each link.
  ASSERT_EQ(config->DetectorCount(), 3);
  EXPECT_EQ(config->DetectorPosition(0), 5300);
  EXPECT_EQ(config->DetectorPosition(2), 1800);
  EXPECT_EQ(config->PhysicalSectionProperty(1, 0, 5), 2.5f);  // slope of the middle link
  EXPECT_EQ(config->DovelFlow(), 3200.0f);
}

TEST_F(DovelModel, CorruptFileKeepsTheCurrentConfigurationAndNamesTheLine) {
  auto folder = FreshTestFolder("dovel-corrupt");
  const std::string name = (folder / "bad.dov").string();
  std::ofstream(name) << "UDOV 1\nlinks 2\nlength 2 -5\n";
  std::unique_ptr<KDConfig> current = Current();
  KDConfig* before = current.get();
  ReportCapture reports;
  EXPECT_FALSE(ReadConfig(name, current));
  EXPECT_EQ(current.get(), before);
  ASSERT_EQ(reports.Reports().size(), 1u);
  EXPECT_EQ(reports.Reports()[0].caption, "Error in Dovel configuration file");
  EXPECT_NE(reports.Reports()[0].text.find(name + "(3): Link 2: bad length (-5)"),
            std::string::npos)
      << reports.Reports()[0].text;
  // The model keeps what it had.
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 1, -1, -1, -1), 3.0f);
}

TEST_F(DovelModel, RefusedOpenLeavesWindowAndModelAndSaveWritesTheGoodFile) {
  auto folder = FreshTestFolder("dovel-refused");
  const std::string goodText = ReadWholeFile(Example("two-lane-icc.dov"));
  const std::string good = (folder / "good.dov").string();
  std::ofstream(good, std::ios::binary) << goodText;
  TextTable texts;
  ScriptedDocumentHost host;
  ConfigDocument document(texts, host);
  document.SetMode(DOVEL, &Dovel::ConfigLink());
  document.SetOpenDialogName(good);
  ASSERT_TRUE(document.OpenConfiguration());
  // What the model accepts or refuses, the program refuses each of these.
  const struct {
    const char* what;
    std::string from, to;
  } bad[] = {
      {"32 links", "links 3\n", "links 32\n"},
      {"detector beyond its link", "detectoroffset 1 1 200", "detectoroffset 1 1 2500"},
      {"link of length 0", "length 2 1500", "length 2 0"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    std::string text = goodText;
    ASSERT_NE(text.find(b.from), std::string::npos);
    text.replace(text.find(b.from), b.from.size(), b.to);
    const std::string name = (folder / "bad.dov").string();
    std::ofstream(name, std::ios::binary) << text;
    const KDConfig* shown = &document.Config();
    const int stamp = shown->ChangeStamp();
    ReportCapture reports;
    document.SetOpenDialogName(name);
    EXPECT_FALSE(document.OpenConfiguration());
    EXPECT_FALSE(reports.Empty());
    EXPECT_EQ(&document.Config(), shown);
    EXPECT_EQ(shown->ChangeStamp(), stamp);
    EXPECT_EQ(document.CurrentFileName(), good);
    EXPECT_EQ(Dovel::Get_param_realvalue(2, 1, -1, -1, -1), 3.0f);
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadWholeFile(good), goodText);
  }
}

// Every part of a configuration changed through its setter, then saved: its copy and an undo
// round trip save the same bytes. A member of KDConfig left out of the copy shows here.
TEST_F(DovelModel, CopiesAndUndoKeepEveryMemberInBothModes) {
  auto folder = FreshTestFolder("dovel-copies");
  const std::string file = (folder / "saved.dov").string();
  // A DOVEL configuration is saved by the model from what it was sent: the model first reads
  // another road, so whatever a copy does not send shows in the file.
  auto saved = [&](KDConfig& config) {
    if (config.Mode() == KAVRO) return SavedText(config);
    EXPECT_TRUE(Dovel::Read_config(KAVRO_SOURCE_DIR "/udov/New.dov"));
    config.AttachModel(&Dovel::ConfigLink());
    config.PushAllToModel();
    EXPECT_TRUE(WriteConfig(config, file));
    config.AttachModel(nullptr);
    return ReadWholeFile(file);
  };
  std::unique_ptr<KDConfig> kavro = LoadSourceConfig("tests/golden/config-every-keyword.kav");
  std::unique_ptr<KDConfig> dovel = Open(Example("two-lane-icc.dov"));
  ASSERT_TRUE(kavro && dovel);
  KDConfig& d = *dovel;
  ReportCapture reports;
  d.SetPhysicalSectionProperty(1, 0, PP_SPEEDLIMIT, 90);
  d.SetSectionLength(0, 2100);
  d.SetPhysicalSectionProperty(2, 3, PP_LANETYPE, LANETYPE_DOVEL_ICC);
  d.SetPhysicalSectionProperty(1, 5, 0, 3.25f);
  const float details[] = {0, 0.8f, 0.9f, 10, 5, 1.5f, 100, 1.6f, 120};
  for (int detail = 1; detail < DOVEL_SURFACE_DETAILS; ++detail)
    d.SetPhysicalSectionProperty(0, 0, detail, details[detail]);
  d.AddDetector(3000);
  d.SetSeed(4711);
  d.AddVDCType(VDC_DOVELDRIVER);
  for (int kind : {VDC_DOVELGENERAL, VDC_DOVELICC, VDC_DOVELVEHICLE, VDC_DOVELDRIVER,
                   VDC_DOVELVEHICLESUB, VDC_DOVELVEHICLEDIST}) {
    const int type = kind == VDC_DOVELGENERAL || kind == VDC_DOVELICC ? -1 : 1;
    float value = 0;
    VDCParamInfo info;
    ASSERT_TRUE(d.GetVDCParam(kind, type, 0, &value, &info)) << kind;
    d.SetVDCParam(kind, type, 0, value == info.high ? info.low : info.high);
  }
  d.SetVDCParam(VDC_DOVELGENERAL, -1, DOVEL_GENERAL_TIMESTEP, 0.25f);
  d.SetVDProbability(0, 0, 0.45f);
  d.SetOVProbability(0, 1, 0.3f);
  d.SetUseInjectionFile(true);
  d.SetInjectionFileName("cars.inj");
  d.SetDovelFlow(1234);
  EXPECT_TRUE(reports.Empty()) << reports.Reports()[0].text;
  d.AttachModel(nullptr);

  for (KDConfig* config : {kavro.get(), dovel.get()}) {
    SCOPED_TRACE(config->Mode() == KAVRO ? "KAVRO" : "DOVEL");
    const std::string original = saved(*config);
    std::unique_ptr<KDConfig> copy = config->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Mode(), config->Mode());
    EXPECT_EQ(saved(*copy), original);
    EXPECT_EQ(copy->DovelFlow(), config->DovelFlow());
    EXPECT_EQ(copy->InjectionFileName(), config->InjectionFileName());
    EXPECT_EQ(copy->UseInjectionFile(), config->UseInjectionFile());
    UndoHistory history;
    history.Record("set seed", *config);
    config->SetSeed(config->Seed() + 2);
    std::unique_ptr<KDConfig> restored = history.Undo(*config);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(saved(*restored), original);
    EXPECT_FLOAT_EQ(restored->VDProbability(0, 0, true), config->VDProbability(0, 0, true));
  }
  EXPECT_NE(ReadWholeFile(file).find("cars.inj"), std::string::npos);
}

TEST_F(DovelModel, SavedReopenedSavedIsByteIdentical) {
  auto folder = FreshTestFolder("dovel-save");
  auto config = Open(Example("two-lane-icc.dov"));
  ASSERT_NE(config, nullptr);
  const std::string first = (folder / "a.dov").string();
  const std::string second = (folder / "b.dov").string();
  ASSERT_TRUE(WriteConfig(*config, first));
  auto reopened = Open(first);
  ASSERT_NE(reopened, nullptr);
  ASSERT_TRUE(WriteConfig(*reopened, second));
  EXPECT_EQ(ReadWholeFile(first), ReadWholeFile(second));
  EXPECT_EQ(ReadWholeFile(first), ReadWholeFile(Example("two-lane-icc.dov")));
  // Undo sends the whole configuration again: the model keeps its own frequencies (0.45 of
  // 0.85, which the window shows as 53 %), so the file comes back unchanged.
  UndoHistory history;
  history.Record("random seed", *reopened);
  reopened->SetSeed(3);
  std::unique_ptr<KDConfig> restored = history.Undo(*reopened);
  ASSERT_NE(restored, nullptr);
  restored->AttachModel(&Dovel::ConfigLink());
  restored->PushAllToModel();
  ASSERT_TRUE(WriteConfig(*restored, second));
  EXPECT_EQ(ReadWholeFile(second), ReadWholeFile(first));
}

TEST_F(DovelModel, EveryChangeOfTheCurrentConfigurationReachesTheModel) {
  auto config = Open(Example("two-lane-icc.dov"));
  ASSERT_NE(config, nullptr);
  ReportCapture reports;
  config->SetPhysicalSectionProperty(1, 0, PP_SPEEDLIMIT, 90);
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 2, 2, -1, -1), 90.0f);
  config->SetSectionLength(0, 2500);
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 3, 3, -1, -1), 2500.0f);
  // A third lane on the first link; making it an ICC lane.
  config->SetPhysicalSectionProperty(2, 3, PP_LANETYPE, LANETYPE_DOVEL_ICC);
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 4, 1, -1, -1), 3.0f);
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 10, 1, 3, -1), 2.0f);
  config->SetPhysicalSectionProperty(2, 4, 0, 3.25f);  // lane width of external lane 2
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 9, 1, 2, -1), 3.25f);
  config->SetPhysicalSectionProperty(0, 0, 7, 1.8f);  // ICC headway tau of the last link
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 27, 3, -1, -1), 1.8f);
  config->InsertBoundary(1000);
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 1, -1, -1, -1), 4.0f);
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 3, 1, -1, -1), 1000.0f);
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 3, 2, -1, -1), 1000.0f);
  config->AddDetector(500);
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 23, 1, -1, -1), 1.0f);
  EXPECT_EQ(Dovel::Get_param_realvalue(2, 24, 1, 1, -1), 500.0f);
  config->SetSeed(4711);
  EXPECT_EQ(Dovel::Get_param_realvalue(1, 1, -1, -1, -1), 4711.0f);
  config->SetVDCParam(VDC_DOVELVEHICLE, 1, 5, 1.7f);  // time headway of the truck
  EXPECT_EQ(Dovel::Get_param_realvalue(3, 8, 2, -1, -1), 1.7f);
  config->SetVDCParam(VDC_DOVELICC, -1, 2, 0.5f);
  EXPECT_EQ(Dovel::Get_param_realvalue(6, 3, -1, -1, -1), 0.5f);
  config->SetDovelFlow(1234);
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 3, -1, -1, -1), 1234.0f);
  // 60 % of the cars' 0.85 is 0.51, as the model saves it (the float product is 0.51000005).
  config->SetVDProbability(0, 0, 0.6f);
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 4, 1, 1, -1), 0.51f);
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 4, 1, 2, -1), 0.34f);
  // A composition stored type by type keeps what was stored: sending the rows in between does
  // not normalise the shares half way (before, 80 and 20 % became 80.8 and 19.2 %).
  config->SetOVProbability(0, 0, 0.8f);
  config->SetOVProbability(0, 1, 0.2f);
  EXPECT_EQ(config->OVProbability(0, 0, false), 0.8f);
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 4, 2, 1, -1), 0.134f);  // 67 % of 0.2
  config->SetUseInjectionFile(true);
  config->SetInjectionFileName("some file.inj");
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 1, -1, -1, -1), 1.0f);
  EXPECT_EQ(Dovel::ConfigLink().TextValue(5, 2), "some file.inj");
  EXPECT_TRUE(reports.Empty());
  EXPECT_TRUE(messages.empty()) << messages[0].text;
}

TEST_F(DovelModel, CopiesThatAreNotCurrentSendNothing) {
  auto config = Open(Example("two-lane-icc.dov"));
  ASSERT_NE(config, nullptr);
  auto copy = config->Duplicate();
  copy->SetDovelFlow(60);
  config->AttachModel(nullptr);
  config->SetDovelFlow(50);
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 3, -1, -1, -1), 3200.0f);
  // Made current again, it sends everything.
  config->AttachModel(&Dovel::ConfigLink());
  config->PushAllToModel();
  EXPECT_EQ(Dovel::Get_param_realvalue(5, 3, -1, -1, -1), 50.0f);
}

TEST_F(DovelModel, SurfaceDetailOutsideTheModelsRangeIsRefused) {
  auto config = Open(Example("two-lane-icc.dov"));
  ASSERT_NE(config, nullptr);
  const int stamp = config->ChangeStamp();
  ReportCapture reports;
  config->SetPhysicalSectionProperty(0, 0, 1, 7.5f);  // bottom factor 0.3 .. 1
  EXPECT_EQ(reports.OnlyText(),
            "KDConfig::SetPhysicalSectionProperty\r\nBad NewValue (7.500000) for surface detail 1");
  EXPECT_EQ(config->ChangeStamp(), stamp);
  EXPECT_TRUE(messages.empty());
}

TEST_F(DovelModel, SurfaceDetailsAreDescribedByTheModel) {
  SurfaceDetailInfo info;
  EXPECT_EQ(KDConfig::GetSurfaceDetailInfo(5, info), DOVEL_SURFACE_DETAILS);
  EXPECT_EQ(info.caption, "Slope");
  EXPECT_FALSE(info.perLane);
  EXPECT_EQ(info.type, 1);
  EXPECT_FLOAT_EQ(info.minimum, -8);
  EXPECT_FLOAT_EQ(info.maximum, 8);
  EXPECT_FLOAT_EQ(info.step, 0.5f);
  EXPECT_EQ(info.format, "%.1f %%");
  EXPECT_NE(info.description.find("uphill"), std::string::npos);
  KDConfig::GetSurfaceDetailInfo(0, info);
  EXPECT_EQ(info.caption, "Lane width");
  EXPECT_TRUE(info.perLane);
  EXPECT_FLOAT_EQ(info.minimum, 2.5f);
  KDConfig::GetSurfaceDetailInfo(8, info);
  EXPECT_EQ(info.caption, "Pre warning distance");

  ReportCapture reports;
  info.caption = "kept";
  EXPECT_EQ(KDConfig::GetSurfaceDetailInfo(9, info), DOVEL_SURFACE_DETAILS);
  EXPECT_EQ(reports.OnlyText(), "KDConfig::GetSurfaceDetailInfo: PIndex=9");
  EXPECT_EQ(info.caption, "kept");
  reports.Clear();
  KDConfig::GetSurfaceDetailInfo(-1, info);
  EXPECT_EQ(reports.OnlyText(), "KDConfig::GetSurfaceDetailInfo: PIndex=-1");

  // Without the model only the program's own table answers.
  Dovel::Connect(nullptr);
  reports.Clear();
  KDConfig::GetSurfaceDetailInfo(5, info);
  EXPECT_TRUE(reports.Empty());
  EXPECT_EQ(info.caption, "Slope");
  EXPECT_EQ(info.type, -1);
  EXPECT_EQ(info.step, 0.0f);
  EXPECT_TRUE(info.format.empty());
}

TEST_F(DovelModel, RunsWalkTheModelsVehiclesAndSplitDetectorCountsIntoPeriods) {
  auto config = Open(Example("two-lane-icc.dov"));
  ASSERT_NE(config, nullptr);
  ModelSimulation simulation([] { return std::string(); });
  ASSERT_TRUE(simulation.Setup(*config, 1, ""));
  for (int step = 0; step < 2 * 180; ++step) simulation.Step();  // 3 minutes
  std::vector<VehicleSnapshot> vehicles = simulation.Vehicles(config->LanesUsed(), false);
  ASSERT_FALSE(vehicles.empty());
  for (const VehicleSnapshot& v : vehicles) {
    EXPECT_GE(v.Position, 0.0f);
    EXPECT_LE(v.Position, static_cast<float>(config->Length()));
    // Two lanes from the right: lane indices 4 and 5, minus the first lane used (4).
    EXPECT_TRUE(v.Lane == 0 || v.Lane == 1) << v.Lane;
    EXPECT_TRUE(v.Type == 0 || v.Type == 1) << v.Type;
  }
  // The most upstream detector (number 2, at 1800 m) has been passed by the first vehicles.
  const DetectorQueries* detector = simulation.Detector(2);
  ASSERT_NE(detector, nullptr);
  const int first = detector->VehicleCount(0, -1, -1);
  EXPECT_GT(first, 10);
  const float speed = detector->HarmonicSpeed(0, 1, -1);
  EXPECT_GT(speed, 30.0f);
  EXPECT_LT(speed, 160.0f);
  for (int step = 0; step < 2 * 60; ++step) simulation.Step();
  // The second period counts only what passed since the first.
  const int second = detector->VehicleCount(1, -1, -1);
  EXPECT_GT(second, 0);
  EXPECT_LT(second, first);
  EXPECT_TRUE(messages.empty() || messages[0].severity == 2);
}

// A desktop run of a .dov file gives the results of the first run of kavro-batch on it; both
// end at the model's simulation time, also at a fraction of a minute (12.5 min: 1500 steps of
// 0.5 s, detector periods at 300 and 600 s).
TEST_F(DovelModel, DesktopRunGivesTheResultsOfTheBatchsFirstRun) {
  const std::filesystem::path folder = FreshTestFolder("dovel-desktop-batch");
  const std::string file = (folder / "icc.dov").string();
  std::string text = ReadWholeFile(Example("two-lane-icc.dov"));
  const std::string minutes = "simulationtime 60\n";
  ASSERT_NE(text.find(minutes), std::string::npos);
  text.replace(text.find(minutes), minutes.size(), "simulationtime 12.5\n");
  std::ofstream(file) << text;
  auto config = Open(file);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->MaxTime(), 750);
  OutputFileSettings outputs;
  auto* simulation = new ModelSimulation([file] { return file; });
  RunController run{std::unique_ptr<RunSimulation>(simulation), outputs};
  run.SetConfiguration(config.get());
  run.Continue();
  for (int i = 0; i < 100000 && run.State().Running; ++i) run.RunOneStep();
  EXPECT_EQ(run.State().StepCount, 1500);
  EXPECT_EQ(run.State().PeriodCount, 2);
  const std::string desktop = (folder / "desktop.ksr").string();
  ASSERT_TRUE(WriteSimulationResults(desktop, false, *config, run.Samples(), simulation));
  ExeResult batch = RunKavroBatch({file, "batch=1,0,0,0", "simulationresults=batch.ksr"}, folder);
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(ReadWholeFile(desktop), ReadWholeFile(folder / "batch.ksr"));
}

}  // namespace
