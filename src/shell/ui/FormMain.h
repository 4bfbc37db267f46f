#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QPrinter>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "roadview/RoadEditing.h"
#include "roadview/ui/TrafficPageHost.h"
#include "shell/CommandLine.h"
#include "shell/CommandLineIdle.h"
#include "shell/ConfigDocument.h"
#include "shell/ModelMessages.h"
#include "shell/PageCatalogue.h"
#include "shell/ProgramIdentity.h"
#include "shell/TextTable.h"
#include "shell/UndoHistory.h"
#include "shell/UndoRecorder.h"

class AnalysisWindows;
class MainPages;
class MainRun;
class RoadEditing;
class TRoadView;
class KDConfig;
class PageRunControl;
class RunController;
class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class QStackedWidget;
class QPlainTextEdit;
class QTimer;
class QUrl;
class TFormMessages;
class TFormSplash;
class UdovLibrary;

/// What the program was started with.
struct StartupInfo {
  std::string ExecutablePath;           // as started (argv[0]): decides the mode
  std::string ExecutableDirectory;      // folder of the real executable, with a final "/"
  std::vector<std::string> Parameters;  // the command-line parameters after the program name
};

/// Where every main window keeps its settings from here on; an empty opener gives the
/// platform's store. Tests give each test a store of its own.
using SettingsStoreOpener = std::function<std::unique_ptr<class SettingsStore>()>;
void SetSettingsStoreOpener(SettingsStoreOpener opener);

// The main window: the menus that choose the pages, the page area, and the status bar. It owns
// the program's text table, output file settings and the command-line machine, which it drives
// from the event loop's idle moments.
class TFormMain : public QMainWindow,
                  public CommandLineHost,
                  public ModelMessageView,
                  public DocumentHost,
                  public UndoRecorder {
  Q_OBJECT

 public:
  /// Runs the start-up work of the main window. When the executable has a wrong name or the
  /// external model library cannot be loaded, the window reports it and asks to terminate.
  explicit TFormMain(const StartupInfo& startup, TFormSplash* splash = nullptr,
                     QWidget* parent = nullptr);
  ~TFormMain() override;

  const std::string& ProgramName() const { return programName_; }
  const ProgramVersion& Version() const { return version_; }
  int Mode() const { return mode_; }
  const std::string& HelpFileName() const { return helpFileName_; }
  const TextTable& Texts() const { return texts_; }
  /// A text of the text table, as patched.
  const std::string& Text(const std::string& label) const { return texts_.Text(label); }
  OutputFileSettings& OutputFiles() { return outputs_; }
  UdovLibrary* ModelLibrary() const { return udov_.get(); }
  CommandLineIdle& CommandLine() { return *commandLine_; }

  /// The batch engine the command line drives; null until batch runs are built in.
  void SetBatchEngine(BatchEngine* batch);
  /// Replaces how Help Contents opens the help file (tests).
  void SetHelpOpener(std::function<bool(const QUrl&)> opener) { helpOpener_ = std::move(opener); }

  /// The handler of every page entry: ticks it and shows its page.
  void ItemSetModeClick(QAction* entry);
  QAction* PageItem(const char* item) const;
  int CurrentPage() const;
  QAction* CurrentPageItem() const { return currentPageItem_; }

  // Documents and settings (FormMainFile.cpp)
  ConfigDocument& Document() { return *document_; }
  /// The current configuration.
  KDConfig& Config() { return document_->Config(); }
  /// An edit changed the configuration: the caption follows the modified state.
  void ConfigurationChanged() { document_->SetDocumentName(document_->CurrentFileName()); }
  using QuestionAsker = std::function<Answer(const Question&)>;
  using FileChooser = std::function<bool(const FileDialogRequest&, std::string&)>;
  /// Replace the message box questions and the file dialogs (tests answer them).
  void SetQuestionAsker(QuestionAsker asker) { asker_ = std::move(asker); }
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  bool QuerySaveModified() { return document_->QuerySaveModified(); }
  /// The last used file entries of the File menu, in menu order.
  std::vector<QAction*> LastFileEntries() const { return lastFileEntries_; }
  void ItemNewClick();
  void ItemOpenClick();
  void ItemSaveClick();
  void ItemSaveAsClick();
  void ItemFileClick();
  void ItemPrintClick();
  void ItemPrintSetupClick();
  void ItemExitClick();
  /// The print and printer set-up dialogs over the one printer both use; true for OK. Tests
  /// answer them.
  using PrintDialogRunner = std::function<bool(QPrinter& printer, bool setup)>;
  void SetPrintDialogRunner(PrintDialogRunner runner) { printDialog_ = std::move(runner); }
  /// The per-user settings store of the program and its version.
  std::unique_ptr<class SettingsStore> OpenSettingsStore() const;

  // Undo and redo (FormMainEdit.cpp). Every editing command calls RecordUndo(label) before
  // it changes the configuration (see shell/UndoRecorder.h).
  void RecordUndo(const std::string& label) override;
  void ItemUndoClick();
  void ItemRedoClick();
  /// Captions and enabled state of Edit > Undo and Edit > Redo.
  void UpdateUndoMenu();
  const UndoHistory& Undo() const { return undo_; }
  QMenu* EditMenu() const { return MenuEdit; }

  /// Redraws the road with the drawing flags of the shown page and the selection.
  void RedrawRoad();
  /// The selection on the road view, the road's pop-up menus and the road pieces of Edit.
  RoadEditing& Editing() const { return *editing_; }
  /// The page area: the sheets and the road design and traffic pages on them.
  MainPages& Pages() const { return *pages_; }
  /// The run the page navigation stops and resets; none before a run controller exists.
  void SetRunControl(PageRunControl* run) { runControl_ = run; }
  /// The debug output area at the right of the page area.
  QPlainTextEdit* DebugOutput() const { return MemoDebug; }
  void DebugWrite(const std::string& text);
  QMenu* DebugMenu() const { return MenuDebug; }
  /// "&DOVEL DLL calls" is ticked: every external model call is logged in the debug output.
  bool ModelCallLogging() const;
  TRoadView* RoadView() const { return RoadViewMain; }

  /// The run with its pages, the traffic over the road view and the File menu's run entries.
  MainRun& Runs() const { return *runs_; }
  RunController& Run() const;
  /// Kernel warnings and errors of a run and the external model's reports.
  TFormMessages* Messages() const { return FormMessages; }
  /// The View menu and the analysis windows.
  AnalysisWindows& Views() const { return *views_; }

  // DocumentHost
  Answer Ask(const Question& question) override;
  bool ChooseFile(const FileDialogRequest& dialog, std::string& name) override;
  void CommitPendingEntry() override;
  void DocumentReplaced(bool opened) override;
  /// Undo or redo made a copy current: in DOVEL mode the model takes it over completely.
  void ConfigurationSwapped() override;
  void ShowCaption(const std::string& caption) override;
  void ShowStatus(const std::string& text) override { SetStatusText(text); }
  void LastUsedFilesChanged() override;

  // CommandLineHost
  void HideSplash() override;
  std::string CurrentFileName() const override { return document_->CurrentFileName(); }
  void SetCurrentFileName(const std::string& name) override { document_->SetDocumentName(name); }
  void AddLastUsedFile(const std::string& name) override { document_->AddLastUsedFile(name); }
  std::string CurrentDirectory() const override;
  /// The lines of the messages window.
  std::vector<std::string> MessageLines() const override;
  void Terminate() override;

  // ModelMessageView
  void AppendMessageLine(const std::string& line) override;
  void SetStatusText(const std::string& text) override;
  void ProcessEvents() override;
  void FatalStop() override;

 public slots:
  void BitBtnNextClick();
  void BitBtnPrevClick();
  void ItemContentsClick();
  void ItemAboutClick();

 private slots:
  void CommandLineIdleTick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  /// Ctrl+V reaches the window only while Paste is disabled: it says why nothing is pasted.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const StartupInfo& startup);
  void CreateMenus();
  void CreatePages();
  void CreateTextLabels();
  void CopyPatchedTexts();
  void ShowModeEntries();
  bool StartExternalModel();
  /// Opens the configuration named first on the command line; reading configuration files comes
  /// with the document commands, so for now the name is only taken as the current file.
  void OpenConfigurationFromCommandLine(const std::string& fileName);
  QAction* EntryAction(int entry) const;
  void CreateFileMenu();
  void CreateEditMenu();
  /// The road view labels the external model's details as the model describes them.
  void ShowModelSurfaceDetails();
  /// The external model's range of speed limits [km/h]; false outside DOVEL mode.
  bool ModelSpeedLimitRange(int& low, int& high) const;
  /// The calls through which a page edits the current configuration.
  TrafficPageHost TrafficHost();
  /// The road design and traffic pages and the road editing.
  void CreateEditing();
  void ConfigurationRestored(std::unique_ptr<KDConfig> restored);
  void ClearUndoHistory();
  void CreateLowerArea();
  /// Shows the current configuration in the road view and the pages.
  void AttachConfiguration();
  void CreateDebugMenu();
  void CreateRunPages();
  void CreateViewWindows();
  /// The newly shown page takes the configuration's values.
  void ShowPageValues(int page);
  void ReadSettings();
  void WriteSettings();
  bool StartedWithoutParameters() const { return startedWithoutParameters_; }

  int mode_ = 0;
  std::string programName_;
  std::string programDirectory_;
  ProgramVersion version_;
  std::string helpFileName_;
  std::unique_ptr<ConfigDocument> document_;
  // Declared after the document, so it goes first: its kernel and pages use the configuration.
  std::unique_ptr<MainRun> runs_;
  QuestionAsker asker_;
  FileChooser chooser_;
  // Print Setup chooses on the printer Print then prints with.
  std::unique_ptr<QPrinter> printer_;
  PrintDialogRunner printDialog_;
  PageRunControl* runControl_ = nullptr;
  bool startedWithoutParameters_ = true;
  bool settingsRead_ = false;
  bool processingEvents_ = false;

  TextTable texts_;
  OutputFileSettings outputs_;
  BatchEngine* batch_ = nullptr;
  std::unique_ptr<CommandLineIdle> commandLine_;
  std::unique_ptr<UdovLibrary> udov_;
  std::function<bool(const QUrl&)> helpOpener_;

  TFormSplash* splash_;
  TFormSplash* aboutBox_ = nullptr;
  QTimer* idleTimer_ = nullptr;
  QMenu* pageMenus_[3] = {};
  AnalysisWindows* views_ = nullptr;
  MainPages* pages_ = nullptr;
  RoadEditing* editing_ = nullptr;
  QMenu* MenuHelp = nullptr;
  QMenu* MenuFile = nullptr;
  QMenu* MenuEdit = nullptr;
  QAction* ItemUndo = nullptr;
  QAction* ItemRedo = nullptr;
  UndoHistory undo_;

  QMenu* MenuDebug = nullptr;
  QAction* separatorLastFiles_ = nullptr;
  std::vector<QAction*> lastFileEntries_;
  QPlainTextEdit* MemoDebug = nullptr;
  QStackedWidget* PanelLower = nullptr;
  class TRoadView* RoadViewMain = nullptr;
  QWidget* PanelParameterGrid = nullptr;
  QWidget* PanelBatchGrid = nullptr;
  QAction* ItemDebugToggle = nullptr;
  QAction* ItemDovelCalls = nullptr;
  QAction* ItemDrawTapers = nullptr;
  QActionGroup* pageGroups_[3] = {};
  std::vector<QAction*> entryActions_;
  QAction* currentPageItem_ = nullptr;
  QWidget* textLabels_ = nullptr;
  QPushButton* BitBtnNext = nullptr;
  QPushButton* BitBtnPrev = nullptr;
  QWidget* PanelNextPrev = nullptr;

  TFormMessages* FormMessages = nullptr;
};
