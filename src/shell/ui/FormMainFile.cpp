// The File menu of the main window: configuration documents, printing, the last used files and
// the settings store.

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

#include "config/ProgramMode.h"
#include "shell/DocumentSettings.h"
#include "shell/PageChange.h"
#include "shell/RunController.h"
#include "shell/ui/FormMain.h"
#include "shell/ui/MainRun.h"
#include "shell/ui/QtText.h"

namespace {

// The settings key of the current user, "Software\Marvenk\<program><major>.<minor>": the
// platform adds the "Software" level itself.
class QtSettingsStore : public SettingsStore {
 public:
  // Values are kept per user in the platform's native format under a fixed organization name and
  // the given application name.
  explicit QtSettingsStore(const QString& application)
      : settings_(QSettings::NativeFormat, QSettings::UserScope, "Marvenk", application) {}

  bool ReadInteger(const std::string& name, int& value) override {
    QVariant stored = settings_.value(QString::fromStdString(name));
    bool ok = false;
    int read = stored.toInt(&ok);
    // A missing or non-integer value returns false and leaves `value` unchanged; a stored "abc"
    // fails toInt.
    if (!stored.isValid() || !ok) return false;
    value = read;
    return true;
  }
  bool ReadText(const std::string& name, std::string& value) override {
    QVariant stored = settings_.value(QString::fromStdString(name));
    // Any stored value is read as text; only a missing key returns false.
    if (!stored.isValid()) return false;
    value = ToText(stored.toString());
    return true;
  }
  void WriteInteger(const std::string& name, int value) override {
    settings_.setValue(QString::fromStdString(name), value);
  }
  void WriteText(const std::string& name, const std::string& value) override {
    settings_.setValue(QString::fromStdString(name), FromText(value));
  }
  bool Flush() override {
    // sync writes pending changes; the status then tells whether access to the store failed.
    settings_.sync();
    return settings_.status() == QSettings::NoError;
  }

 private:
  QSettings settings_;
};

SettingsStoreOpener& StoreOpener() {
  // Empty until SetSettingsStoreOpener installs one; while empty, OpenSettingsStore uses the
  // native store.
  static SettingsStoreOpener opener;
  return opener;
}

QString QtFilter(const std::string& filter) { return FromText(DialogFilterText(filter)); }

// Maps the question's button set to message box buttons; an unmatched value falls back to Ok
// alone.
QMessageBox::StandardButtons ButtonsOf(QuestionButtons buttons) {
  switch (buttons) {
    case QuestionButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case QuestionButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case QuestionButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
  }
  return QMessageBox::Ok;
}

}  // namespace

void TFormMain::CreateFileMenu() {
  MenuFile = new QMenu("&File", this);
  MenuFile->setObjectName("MenuFile");
  QList<QAction*> bar = menuBar()->actions();
  // File goes first on the menu bar; on an empty bar the null position appends it.
  menuBar()->insertMenu(bar.isEmpty() ? nullptr : bar.first(), MenuFile);
  // Adds an entry with its object name and handler; an empty key sequence sets no shortcut.
  auto add = [this](const char* name, const char* caption, QKeySequence shortcut,
                    void (TFormMain::*handler)()) {
    QAction* action = MenuFile->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  add("ItemNew", "&New", QKeySequence("Ctrl+N"), &TFormMain::ItemNewClick);
  add("ItemOpen", "&Open ...", QKeySequence("Ctrl+O"), &TFormMain::ItemOpenClick);
  add("ItemSave", "&Save Configuration", QKeySequence("Ctrl+S"), &TFormMain::ItemSaveClick);
  add("ItemSaveAs", "Save Configuration &As ...", QKeySequence(), &TFormMain::ItemSaveAsClick);
  MenuFile->addSeparator()->setObjectName("SeparatorFileOutputs");
  add("ItemPrint", "&Print ...", QKeySequence("Ctrl+P"), &TFormMain::ItemPrintClick);
  add("ItemPrintSetup", "Print Set&up ...", QKeySequence(), &TFormMain::ItemPrintSetupClick);
  // The setup flag is ignored: Print Setup and Print show the same dialog, and only acceptance
  // returns true.
  printDialog_ = [this](QPrinter& printer, bool) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  MenuFile->addSeparator()->setObjectName("SeparatorLastFilesTop");
  // The last used file entries go between the two separators.
  separatorLastFiles_ = MenuFile->addSeparator();
  separatorLastFiles_->setObjectName("SeparatorLastFiles");
  add("ItemExit", "E&xit", QKeySequence(), &TFormMain::ItemExitClick);
  // Each opening recomputes which last used entries are shown.
  connect(MenuFile, &QMenu::aboutToShow, this, &TFormMain::ItemFileClick);
  asker_ = [this](const Question& question) {
    QMessageBox box(QMessageBox::Question, FromText(question.Caption), FromText(question.Text),
                    ButtonsOf(question.Buttons), this);
    // Any close other than Yes, No or Ok, such as Escape, counts as Cancel.
    switch (box.exec()) {
      case QMessageBox::Yes:
        return Answer::Yes;
      case QMessageBox::No:
        return Answer::No;
      case QMessageBox::Ok:
        return Answer::Ok;
      default:
        return Answer::Cancel;
    }
  };
  chooser_ = [this](const FileDialogRequest& request, std::string& name) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QtFilter(request.Filter));
    QString extension = FromText(request.DefaultExtension);
    // setDefaultSuffix takes the extension without its dot, so ".kbr" becomes "kbr".
    if (extension.startsWith('.')) extension.remove(0, 1);
    dialog.setDefaultSuffix(extension);
    if (!name.empty()) dialog.selectFile(FromText(name));
    // Cancelling or selecting nothing returns false and leaves `name` as it was; a non-empty name
    // preselects the file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    name = ToText(dialog.selectedFiles().first());
    return true;
  };
}

Answer TFormMain::Ask(const Question& question) {
  // Before CreateFileMenu sets the asker, every question is answered Cancel.
  return asker_ ? asker_(question) : Answer::Cancel;
}

bool TFormMain::ChooseFile(const FileDialogRequest& dialog, std::string& name) {
  // Before CreateFileMenu sets the chooser, no file is ever chosen.
  return chooser_ && chooser_(dialog, name);
}

// Moving the focus to Next (or Previous) makes a grid or field commit what is being typed.
void TFormMain::CommitPendingEntry() {
  // Next wins over Previous; with neither visible and enabled the focus stays put and nothing is
  // committed.
  if (BitBtnNext && BitBtnNext->isVisible() && BitBtnNext->isEnabled())
    BitBtnNext->setFocus();
  else if (BitBtnPrev && BitBtnPrev->isVisible() && BitBtnPrev->isEnabled())
    BitBtnPrev->setFocus();
}

void TFormMain::ShowCaption(const std::string& caption) {
  setWindowTitle(FromText(caption));
  // Screen dumps name the current file.
  if (runs_ && document_) runs_->Run().SetCurrentFileName(document_->CurrentFileName());
}

void TFormMain::ItemNewClick() { document_->New(); }
void TFormMain::ItemOpenClick() { document_->Open(); }
void TFormMain::ItemSaveClick() { document_->Save(); }
void TFormMain::ItemSaveAsClick() { document_->SaveAs(); }
void TFormMain::ItemExitClick() { close(); }

void TFormMain::LastUsedFilesChanged() {
  // The entries are rebuilt from scratch; deleteLater defers deletion to the event loop, so an
  // entry whose own trigger led here is not deleted while its signal runs.
  for (QAction* entry : lastFileEntries_) {
    MenuFile->removeAction(entry);
    entry->deleteLater();
  }
  lastFileEntries_.clear();
  for (const std::string& name : document_->LastUsed().Entries()) {
    auto* entry = new QAction(FromText(name), MenuFile);
    entry->setObjectName("ItemLastFile");
    // Inserting before the separator keeps the entries in list order between the two separators.
    MenuFile->insertAction(separatorLastFiles_, entry);
    connect(entry, &QAction::triggered, this, [this, name] { document_->OpenLastFile(name); });
    lastFileEntries_.push_back(entry);
  }
  // The visibility rules apply at once, not only at the next opening of the menu.
  ItemFileClick();
}

// Opening the File menu: the current file and entries beyond the fourth shown are hidden.
void TFormMain::ItemFileClick() {
  // ShownEntries returns indices into the entry list; shown {0, 2} hides entry 1, and with none
  // shown the separator hides too.
  std::vector<int> shown = document_->LastUsed().ShownEntries(document_->CurrentFileName());
  for (size_t i = 0; i < lastFileEntries_.size(); ++i)
    lastFileEntries_[i]->setVisible(std::find(shown.begin(), shown.end(), static_cast<int>(i)) !=
                                    shown.end());
  separatorLastFiles_->setVisible(!shown.empty());
}

// The printer Print Setup and Print share: landscape until the user chooses otherwise.
static QPrinter& SharedPrinter(std::unique_ptr<QPrinter>& printer) {
  // The printer is created on first use, so settings from Print Setup carry over to Print.
  if (!printer) {
    printer = std::make_unique<QPrinter>();
    printer->setPageOrientation(QPageLayout::Landscape);
  }
  return *printer;
}

void TFormMain::ItemPrintSetupClick() {
  if (printDialog_) printDialog_(SharedPrinter(printer_), true);
}

void TFormMain::ItemPrintClick() {
  QPrinter& printer = SharedPrinter(printer_);
  if (!printDialog_ || !printDialog_(printer, false)) return;
  QPixmap picture = centralWidget()->grab();
  QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
  // The central widget's picture is enlarged by the whole factor from PrintScale and centered:
  // page 4000x3000, picture 1000x600 and scale 3 give 3000x1800 at (500, 600).
  int scale = PrintScale(page.width(), page.height(), picture.width(), picture.height());
  QSize size = picture.size() * scale;
  QPainter painter(&printer);
  painter.drawPixmap(
      QRect(QPoint((page.width() - size.width()) / 2, (page.height() - size.height()) / 2), size),
      picture);
}

void TFormMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Settings are read once, at the first show; in mode 0 they are never read.
  if (settingsRead_ || mode_ == 0) return;
  settingsRead_ = true;
  ReadSettings();
}

void TFormMain::closeEvent(QCloseEvent* event) {
  // In mode 0 the window closes without asking; otherwise a refused save query keeps it open, and
  // a running simulation is stopped before closing.
  if (mode_ != 0 && !document_->QuerySaveModified()) {
    event->ignore();
    return;
  }
  if (runControl_) runControl_->StopRunning();
  event->accept();
}

void SetSettingsStoreOpener(SettingsStoreOpener opener) { StoreOpener() = std::move(opener); }

std::unique_ptr<SettingsStore> TFormMain::OpenSettingsStore() const {
  // An installed opener takes precedence; otherwise the native store is named from program name
  // and version.
  if (StoreOpener()) return StoreOpener()();
  return std::make_unique<QtSettingsStore>(
      FromText(SettingsApplicationName(programName_, version_)));
}

void TFormMain::ReadSettings() {
  std::unique_ptr<SettingsStore> opened = OpenSettingsStore();
  SettingsStore& store = *opened;
  StoredSettings stored =
      ReadStoredSettings(store, StartedWithoutParameters(), document_->LastUsed());
  // Only position and width are restored; the height stays as it is.
  if (stored.HasPlacement) {
    move(stored.Placement.Left, stored.Placement.Top);
    resize(stored.Placement.Width, height());
  }
  // The entries are rebuilt from the list ReadStoredSettings has just filled.
  LastUsedFilesChanged();
  // An empty stored directory leaves the current directory unchanged.
  if (!stored.CurrentDir.empty()) QDir::setCurrent(FromText(stored.CurrentDir));
}

void TFormMain::WriteSettings() {
  std::unique_ptr<SettingsStore> opened = OpenSettingsStore();
  SettingsStore& store = *opened;
  // Only x, y and width are written, matching what ReadSettings restores.
  WindowPlacement placement{x(), y(), width()};
  if (!WriteStoredSettings(store, placement, document_->LastUsed(), StartedWithoutParameters(),
                           ToText(QDir::currentPath())))
    QMessageBox::information(nullptr, QString(), kSettingsWriteError);
}
