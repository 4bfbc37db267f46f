#include "shell/ui/FormMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <cmath>
#include <optional>

#include "config/DovelLink.h"
#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramFiles.h"
#include "config/ProgramMode.h"
#include "config/VDCEntry.h"
#include "extmodel/DovelCalls.h"
#include "extmodel/UdovLibrary.h"
#include "extmodel/UdovMessages.h"
#include "kernel/Kernel.h"
#include "patches/ui/PatchForm.h"
#include "roadview/SurfaceDetailLabels.h"
#include "roadview/ui/RoadView.h"
#include "shell/KernelSimulation.h"
#include "shell/ModelSimulation.h"
#include "shell/PageChange.h"
#include "shell/RunController.h"
#include "shell/RunObserverFanOut.h"
#include "shell/TextPatches.h"
#include "shell/ui/AnalysisWindows.h"
#include "shell/ui/DesktopProgram.h"
#include "shell/ui/FormMessages.h"
#include "shell/ui/FormSplash.h"
#include "shell/ui/MainPages.h"
#include "shell/ui/MainRun.h"
#include "shell/ui/QtText.h"
#include "shell/ui/RoadEditing.h"
#include "views/ui/FormCapacity.h"

namespace {

// The external model's speed limit parameter.
constexpr int kSpeedLimitClass = 2;
constexpr int kSpeedLimitId = 2;

// The parameter tables take their names and descriptions from a text table.
LabelCaptionLookup TextLookup(const TextTable& texts) {
  return [texts](const std::string& label) -> std::optional<std::string> {
    if (!texts.Has(label)) return std::nullopt;
    return texts.Text(label);
  };
}

}  // namespace

TFormMain::TFormMain(const StartupInfo& startup, TFormSplash* splash, QWidget* parent)
    : QMainWindow(parent), splash_(splash) {
  setObjectName("FormMain");
  FormCreate(startup);
}

TFormMain::~TFormMain() {
  // The parameter names are the program's: a window built after this one, in the same process,
  // begins from the built-in wording again.
  SetupParamTables(TextLookup(TextTable()));
  if (settingsRead_) WriteSettings();
  if (pages_) pages_->Close();
  SetRunControl(nullptr);
  if (runs_) runs_->Close();
  if (udov_) {
    udov_->Calls().SetErrorHandler(nullptr);
    SetModelMessageSink(nullptr);
    Dovel::SetLogSink(nullptr);
    Dovel::Connect(nullptr);
  }
}

// The start-up work of the main window, in the order the program has always followed.
void TFormMain::FormCreate(const StartupInfo& startup) {
  version_ = BuiltProgramVersion();
  CreateMenus();
  CreateFileMenu();
  CreateEditMenu();
  CreateDebugMenu();
  CreatePages();
  CreateLowerArea();

  idleTimer_ = new QTimer(this);
  idleTimer_->setInterval(0);  // fires whenever the event queue has run empty
  connect(idleTimer_, &QTimer::timeout, this, &TFormMain::CommandLineIdleTick);

  ModeDecision decision = DecideProgramMode(startup.ExecutablePath);
  programName_ = decision.ProgramName;
  programDirectory_ =
      decision.ProgramDirectory.empty() ? startup.ExecutableDirectory : decision.ProgramDirectory;
  setWindowTitle(FromText(programName_));
  QCoreApplication::setApplicationName(FromText(programName_));

  CreateTextLabels();
  FormMessages = new TFormMessages(this);
  FormMessages->SetFileChooser([this](const FileDialogRequest& request, std::string& name) {
    return ChooseFile(request, name);
  });
  // Interface text patches: the hidden text labels first, whose captions become the texts the
  // pages below are built with; the rest of the window once all its pages exist. The file
  // beside the program wins over an installed one.
  SetPatchFile(FindProgramFile(programDirectory_, programName_ + ".tre", ProgramFileKind::Data));
  InstallPatchOnShow();
  const std::vector<int> patchedTexts = PatchFormPart(this, textLabels_);
  CopyPatchedTexts();
  SetupParamTables(TextLookup(texts_));
  CreateRunPages();
  CreateViewWindows();

  // The default configuration is built before the mode is known, under KAVRO rules.
  SetProgramMode(KAVRO);
  startedWithoutParameters_ = startup.Parameters.empty();
  document_ = std::make_unique<ConfigDocument>(texts_, *this);
  AttachConfiguration();

  if (decision.Mode == 0) {
    Deliver({ReportKind::Error, Text("LabelError"), kRenameMessage, true});
    return;
  }
  mode_ = decision.Mode;
  SetProgramMode(mode_);
  FormMessages->SetProgramMode(mode_);
  // Both modes have their help: "dovel.html" or, as its fallback, "kavro.html".
  helpFileName_ = FindHelpFile(programDirectory_, programName_);
  if (mode_ == DOVEL && !StartExternalModel()) return;
  // The document gives its configurations the mode, and in DOVEL mode the model.
  document_->SetMode(mode_, mode_ == DOVEL ? &Dovel::ConfigLink() : nullptr);
  ShowModeEntries();
  if (splash_) splash_->SetProgram(FromText(programName_), version_);
  // Every page of the window exists from here on.
  PatchForm(this, patchedTexts);

  if (!startup.Parameters.empty())
    OpenConfigurationFromCommandLine(startup.Parameters[0]);
  else if (mode_ == DOVEL)
    document_->New();  // shows the first page of the mode
  document_->SetDocumentName(document_->CurrentFileName());

  commandLine_ =
      std::make_unique<CommandLineIdle>(startup.Parameters, mode_, texts_, outputs_, *this, batch_);
  idleTimer_->start();
}

// The View menu's windows follow the run after the batch page.
void TFormMain::CreateViewWindows() {
  AnalysisHost host;
  host.parent = this;
  host.viewMenu = findChild<QMenu*>("MenuView");
  host.run = &runs_->Run();
  host.config = [this]() -> const KDConfig& { return Config(); };
  host.simulation = [this] { return runs_->Simulation(); };
  host.mode = [this] { return mode_; };
  host.currentPage = [this] { return CurrentPage(); };
  host.viewport = [this] { return RoadViewMain->Viewport(); };
  host.chooseFile = [this](const FileDialogRequest& request, std::string& name) {
    return ChooseFile(request, name);
  };
  host.redrawVehicles = [this] { runs_->RedrawVehicles(); };
  host.fitRoad = [this] { RoadViewMain->FitRoad(); };
  views_ = new AnalysisWindows(std::move(host));
  views_->SetCapacityWindow(runs_->CapacityWindow(), [this] { return runs_->BatchResultsExist(); });
  views_->ViewMenuOpened();
  connect(RoadViewMain->ImageRoad(), &TRoadImage::MouseDown, views_,
          [this](int x, int y, Qt::MouseButton button, Qt::KeyboardModifiers) {
            views_->RoadMouseDown(x, y, button);
          });
  runs_->Followers().Add(views_);
}

bool TFormMain::StartExternalModel() {
  std::string error;
  udov_ = UdovLibrary::Load(UdovLibraryPath(programDirectory_), error);
  if (!udov_) {
    Deliver({ReportKind::Error, Text("LabelError"), error, true});
    return false;
  }
  // The document's configuration forwards its changes to the model and reads .dov files
  // through it.
  Dovel::Connect(&udov_->Calls());
  ShowModelSurfaceDetails();
  SetDovelDefaultFile(FindProgramFile(programDirectory_, "New.dov", ProgramFileKind::Data));
  // The model's test file goes where the user may write, not next to an installed program.
  QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (data.isEmpty() || !QDir().mkpath(data)) data = QDir::tempPath();
  Dovel::Open_test_file(ToText(QDir(data).filePath("TestFile.txt")));
  Dovel::Set_errorhandler(
      [this](int severity, const std::string& text, const std::string& caption) {
        ReportModelMessage(*this, severity, text, caption);
      });
  // Runs drive the model instead of the kernel.
  runs_->UseModel();
  return true;
}

void TFormMain::ShowModelSurfaceDetails() {
  std::vector<SurfaceDetailView> views;
  for (int d = 0; d < DOVEL_SURFACE_DETAILS; ++d) {
    SurfaceDetailInfo info;
    KDConfig::GetSurfaceDetailInfo(d, info);
    views.push_back({info.perLane, info.type == 1, info.format});
  }
  RoadViewMain->SetSurfaceDetails(views);
}

bool TFormMain::ModelSpeedLimitRange(int& low, int& high) const {
  if (mode_ != DOVEL || !udov_) return false;
  float minimum = 0.0f;
  float maximum = 0.0f;
  if (Dovel::Get_param_info(kSpeedLimitClass, kSpeedLimitId, &minimum, &maximum, nullptr, nullptr,
                            0, nullptr, 0, nullptr, 0) < 0)
    return false;
  low = static_cast<int>(std::ceil(minimum));
  high = static_cast<int>(std::floor(maximum));
  return true;
}

void TFormMain::OpenConfigurationFromCommandLine(const std::string& fileName) {
  document_->SetOpenDialogName(fileName);
  document_->OpenConfiguration();
}

void TFormMain::SetBatchEngine(BatchEngine* batch) {
  batch_ = batch;
  if (commandLine_) commandLine_->SetBatchEngine(batch);
}

void TFormMain::CreateTextLabels() {
  textLabels_ = new QWidget(this);
  textLabels_->setObjectName("PanelTexts");
  textLabels_->setVisible(false);
  for (const auto& [label, text] : texts_.Entries()) {
    auto* widget = new QLabel(FromText(text), textLabels_);
    widget->setObjectName(QString::fromLatin1(label.c_str()));
  }
}

void TFormMain::CopyPatchedTexts() {
  for (QLabel* label : textLabels_->findChildren<QLabel*>()) {
    const std::string name = ToText(label->objectName());
    const std::string text = ToText(label->text());
    if (!texts_.Has(name) || text == texts_.Text(name)) continue;
    if (SetPatchedText(texts_, name, text)) continue;
    Deliver({ReportKind::Error, "Error",
             Format("The patched text of %s, \"%s\", must hold the same %% directives as the "
                    "program's own text, \"%s\", which is used instead.",
                    name.c_str(), text.c_str(), texts_.Text(name).c_str()),
             false});
    label->setText(FromText(texts_.Text(name)));
  }
}

void TFormMain::CommandLineIdleTick() {
  if (!commandLine_) return;
  commandLine_->OnIdle();
  if (TerminateRequested()) RequestApplicationExit(1);
  if (!commandLine_->WantsIdle()) idleTimer_->stop();
}

void TFormMain::HideSplash() {
  if (splash_) splash_->hide();
}

std::string TFormMain::CurrentDirectory() const { return ToText(QDir::currentPath()); }

void TFormMain::Terminate() { RequestApplicationExit(0); }

void TFormMain::AppendMessageLine(const std::string& line) {
  if (FormMessages) FormMessages->AddLine(line);
}

std::vector<std::string> TFormMain::MessageLines() const {
  return FormMessages ? FormMessages->Lines() : std::vector<std::string>();
}

void TFormMain::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste) && editing_ && editing_->PasteKeyPressed()) return;
  QMainWindow::keyPressEvent(event);
}

void TFormMain::SetStatusText(const std::string& text) { statusBar()->showMessage(FromText(text)); }

void TFormMain::ProcessEvents() {
  // A message can arrive while an earlier one still lets events run.
  if (processingEvents_) return;
  processingEvents_ = true;
  QCoreApplication::processEvents();
  processingEvents_ = false;
}

void TFormMain::FatalStop() { RequestApplicationExit(1); }
