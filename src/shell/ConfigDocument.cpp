/*
 * Keeps the current configuration as a document. ConfigDocument owns one KDConfig and treats it as
 * modified whenever its change stamp differs from the one recorded at the last save, open or new.
 * It runs New, Open, Save and Save As through a DocumentHost, which asks the questions, shows the
 * file dialogs and displays the caption. Install is the one place where the configuration object
 * changes hands, so the DOVEL model always leaves the old object before the new one takes it. The
 * free functions build the caption, the file dialogs of each mode and their filters, the
 * recent-file list and the print scale.
 */
#include "shell/ConfigDocument.h"

#include <algorithm>

#include "config/ConfigRW.h"
#include "config/DovelConfig.h"
#include "config/DovelLink.h"
#include "config/KDConfig.h"
#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "shell/ConfigLoading.h"
#include "shell/TextTable.h"

namespace {

// Only ASCII A to Z are lowered; every other byte passes through unchanged, so the result does not
// depend on the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
  return text;
}

}  // namespace

// ---- Last used files ---------------------------------------------------------------------

bool SameFileName(const std::string& a, const std::string& b) {
  // The size check skips both lowercase copies when the lengths differ; "A.KAV" and "a.kav" count
  // as the same file.
  return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

void LastUsedFiles::Add(const std::string& name) {
  // Removing a matching entry first keeps a re-added name from taking two slots; trimming then
  // leaves room for the new name, so at most kMaxEntries remain, newest at index 0.
  std::erase_if(entries_, [&](const std::string& entry) { return SameFileName(entry, name); });
  while (static_cast<int>(entries_.size()) >= kMaxEntries) entries_.pop_back();
  entries_.insert(entries_.begin(), name);
}

// Returns indexes into Entries(), skipping the open file and stopping at kMaxShown. For example,
// six entries with the open file at index 1 give 0, 2, 3, 4.
std::vector<int> LastUsedFiles::ShownEntries(const std::string& currentFileName) const {
  std::vector<int> shown;
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
    if (static_cast<int>(shown.size()) >= kMaxShown) break;
    if (!SameFileName(entries_[i], currentFileName)) shown.push_back(i);
  }
  return shown;
}

// ---- Caption and dialogs -----------------------------------------------------------------

std::string ModeBanner(int programMode) {
  return programMode == DOVEL ? "DOVEL - user interface of the external vehicle model"
                              : "KAVRO - microscopic freeway traffic simulator";
}

std::string DocumentCaption(const TextTable& texts, int programMode, const std::string& fileName,
                            bool modified) {
  std::string caption;
  // An unnamed, unmodified document shows the mode banner; a name or an edit switches to the
  // labelled form from the text table.
  if (modified || !fileName.empty()) {
    caption = texts.Text(programMode == DOVEL ? "LabelDovel" : "LabelKavro");
    caption += fileName.empty() ? texts.Text("LabelUnnamedConfig") : ": " + fileName;
    if (modified) caption += texts.Text("LabelModified");
  } else {
    caption = ModeBanner(programMode);
  }
  return caption + " - " + kAppTitle;
}

FileDialogRequest ConfigFileDialog(const TextTable& texts, int programMode, bool save) {
  if (programMode == DOVEL) {
    if (save) return {true, "DOVEL configuration files (*.dov)|*.DOV|All files (*.*)|*.*", "dov"};
    return {false, "DOVEL configuration files (*.dov)|*.dov|All files (*.*)|*.*", ""};
  }
  return {save, texts.Text("LabelKavroFilter"), save ? "kav" : ".kav"};
}

std::vector<std::pair<std::string, std::string>> SplitDialogFilter(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The <= test still pushes the piece after the last '|'. For example, "A|*.a" gives "A" and
  // "*.a", and an empty filter gives one empty part.
  while (start <= filter.size()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string::npos) bar = filter.size();
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> result;
  // Parts pair up as description and pattern list; a last description without a list is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    size_t from = 0;
    const std::string& list = parts[i + 1];
    // Empty pieces from doubled ';' are skipped. Each pattern is followed by its lowercase copy
    // only when that differs, so "*.DOV" becomes "*.DOV *.dov".
    while (from < list.size()) {
      size_t semicolon = list.find(';', from);
      if (semicolon == std::string::npos) semicolon = list.size();
      std::string pattern = list.substr(from, semicolon - from);
      from = semicolon + 1;
      if (pattern.empty()) continue;
      if (pattern == "*.*") pattern = "*";
      if (!patterns.empty()) patterns += ' ';
      patterns += pattern;
      std::string lower = LowerCase(pattern);
      if (lower != pattern) patterns += ' ' + lower;
    }
    result.emplace_back(parts[i], patterns);
  }
  return result;
}

std::string DialogFilterText(const std::string& filter) {
  std::string text;
  for (auto [description, patterns] : SplitDialogFilter(filter)) {
    // The description loses its own parenthesised list and trailing blanks. For example, "Files
    // (*.KAV)" becomes "Files (*.KAV *.kav)".
    if (!description.empty() && description.back() == ')') {
      const size_t open = description.rfind('(');
      if (open != std::string::npos) description.erase(open);
      while (!description.empty() && description.back() == ' ') description.pop_back();
    }
    if (!text.empty()) text += ";;";
    text += description + " (" + patterns + ")";
  }
  return text;
}

// ---- The document ------------------------------------------------------------------------

ConfigDocument::ConfigDocument(const TextTable& texts, DocumentHost& host)
    : texts_(texts), host_(host), mode_(KAVRO), config_(std::make_unique<KDConfig>(KAVRO)) {
  savedChangeStamp_ = config_->ChangeStamp();
}

ConfigDocument::~ConfigDocument() {
  // Detaching first leaves the model with no pointer to the configuration the unique_ptr is about
  // to destroy.
  if (config_) config_->AttachModel(nullptr);
}

void ConfigDocument::Install(std::unique_ptr<KDConfig> config) {
  if (config_) config_->AttachModel(nullptr);
  config_ = std::move(config);
  // The model is attached only in DOVEL mode, so a KAVRO configuration never mirrors into a model.
  config_->AttachModel(mode_ == DOVEL ? model_ : nullptr);
}

void ConfigDocument::SetMode(int mode, DovelModelLink* model) {
  // Any value but DOVEL counts as KAVRO, and KAVRO drops the model pointer. A call that differs
  // only in that pointer therefore returns early.
  mode = mode == DOVEL ? DOVEL : KAVRO;
  if (mode == KAVRO) model = nullptr;
  if (mode == mode_ && model == model_) return;
  mode_ = mode;
  model_ = model;
  // A mode or model change discards the configuration without asking to save; the new default is
  // marked saved before the caption is drawn.
  Install(NewConfiguration(mode_, model_));
  MarkSaved();
  host_.ConfigurationSwapped();
  SetDocumentName("");
}

void ConfigDocument::ReplaceConfig(std::unique_ptr<KDConfig> config) {
  // A null configuration, or one of another mode, is refused and the current one stays.
  if (!KAVRO_ASSERT(config != nullptr && config->Mode() == mode_)) return;
  Install(std::move(config));
  // An undo copy was never attached: the model takes all of it.
  config_->PushAllToModel();
  host_.ConfigurationSwapped();
  SetDocumentName(currentFileName_);
}

bool ConfigDocument::Modified() const { return config_->ChangeStamp() != savedChangeStamp_; }

void ConfigDocument::MarkSaved() { savedChangeStamp_ = config_->ChangeStamp(); }

void ConfigDocument::SetDocumentName(const std::string& name) {
  currentFileName_ = name;
  host_.ShowCaption(DocumentCaption(texts_, mode_, currentFileName_, Modified()));
}

void ConfigDocument::AddLastUsedFile(const std::string& name) {
  lastUsed_.Add(name);
  host_.LastUsedFilesChanged();
}

bool ConfigDocument::QuerySaveModified() {
  // The pending entry is committed first, so an edit still in a control raises the change stamp
  // before Modified is read.
  host_.CommitPendingEntry();
  if (!Modified()) return true;
  switch (host_.Ask({"Warning", "Save modified configuration ?", QuestionButtons::YesNoCancel})) {
    case Answer::Yes:
      // Yes may go through Save As; the caller proceeds only if nothing is left modified, so a
      // cancelled dialog or a failed write gives false.
      Save();
      return !Modified();
    case Answer::No:
    case Answer::Ok:
      return true;
    case Answer::Cancel:
      break;
  }
  return false;
}

bool ConfigDocument::New() {
  if (!QuerySaveModified()) return false;
  host_.CommitPendingEntry();
  Install(NewConfiguration(mode_, model_));
  MarkSaved();
  openDialogName_.clear();
  host_.DocumentReplaced(false);
  // MarkSaved is repeated after DocumentReplaced, so stamp changes made during the host's reset
  // still leave the document unmodified.
  MarkSaved();
  SetDocumentName("");
  return true;
}

bool ConfigDocument::Open() {
  host_.CommitPendingEntry();
  std::string name = openDialogName_;
  // The dialog starts at the last chosen name. That name is stored before the save question, so a
  // later Open starts there even after a cancel.
  if (!host_.ChooseFile(ConfigFileDialog(texts_, mode_, false), name)) return false;
  openDialogName_ = name;
  if (!QuerySaveModified()) return false;
  return OpenConfiguration();
}

bool ConfigDocument::OpenConfiguration() {
  const std::string name = openDialogName_;
  // The reader shows what went wrong; the current configuration is replaced only on success,
  // and the model keeps mirroring it after a refusal. The model follows the new one.
  if (!ReadCompleteConfig(name, config_)) return false;
  // The model is attached to whatever config_ holds after the read.
  config_->AttachModel(mode_ == DOVEL ? model_ : nullptr);
  MarkSaved();
  host_.DocumentReplaced(true);
  MarkSaved();
  SetDocumentName(name);
  host_.ShowStatus(texts_.Text("LabelLoadedFile") + " " + name);
  AddLastUsedFile(name);
  return true;
}

bool ConfigDocument::Save() {
  if (currentFileName_.empty()) return SaveAs();
  std::string systemError;
  // Only a successful write records the saved stamp; on failure the document stays modified and
  // the system error is shown with the file name.
  bool saved = WriteConfig(*config_, currentFileName_, &systemError);
  if (saved) {
    MarkSaved();
  } else {
    UserMessage(
        ReportKind::Error, "Error",
        FillStringDirectives(texts_.Text("LabelCannotWrite"), {currentFileName_, systemError}));
  }
  // A failed save still lists the file: the user meant to work with it.
  AddLastUsedFile(currentFileName_);
  SetDocumentName(currentFileName_);
  return saved;
}

bool ConfigDocument::SaveAs() {
  std::string name = currentFileName_;
  if (!host_.ChooseFile(ConfigFileDialog(texts_, mode_, true), name)) return false;
  // The chosen name becomes the document name before the write, so it stays even if the write
  // fails.
  currentFileName_ = name;
  openDialogName_ = name;
  return Save();
}

bool ConfigDocument::OpenLastFile(const std::string& name) {
  if (!QuerySaveModified()) return false;
  openDialogName_ = name;
  return OpenConfiguration();
}

int PrintScale(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight) {
  // A picture with no size prints at scale 1 rather than dividing by zero.
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
  // Compared crosswise in 64 bits: page height / page width > picture height / picture width.
  bool pageTaller = static_cast<long long>(pageHeight) * pictureWidth >
                    static_cast<long long>(pictureHeight) * pageWidth;
  // Page 600x800 and picture 200x100: 800*200 > 100*600, so the width decides, giving 600/200 = 3.
  // Integer division rounds down, and a scale below 1 becomes 1.
  int scale = pageTaller ? pageWidth / pictureWidth : pageHeight / pictureHeight;
  return scale < 1 ? 1 : scale;
}
