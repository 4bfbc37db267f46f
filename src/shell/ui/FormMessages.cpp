/*
 * Collects message lines in a tool window, one per line, and saves them to a log file. A new line
 * shows the window without taking the focus. The window's texts are kept as hidden labels, so
 * PatchForm can change them, and Text reads them back by object name. On the first show the form
 * is patched, the file filter is read and the window is placed beside the main window. In KAVRO
 * mode every show sets the title from the patched label. Saving asks the chooser for a name,
 * remembers it for the next save, and reports a failure as an error message.
 */
#include "shell/ui/FormMessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "config/ProgramError.h"
#include "config/ProgramMode.h"
#include "patches/ui/PatchForm.h"
#include "shell/MessageLog.h"
#include "shell/TextTable.h"
#include "shell/ui/QtText.h"

TFormMessages::TFormMessages(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("FormMessages");
  setWindowTitle("DOVEL messages");
  // New lines show the window; the keyboard stays where the user works.
  setAttribute(Qt::WA_ShowWithoutActivating);

  texts_ = new QWidget(this);
  texts_->setObjectName("PanelTexts");
  // The panel is never shown; its labels only hold texts that patching can replace.
  texts_->setVisible(false);
  auto addText = [this](const char* name, const char* text) {
    auto* label = new QLabel(text, texts_);
    label->setObjectName(name);
  };
  addText("LabelKavroMessages", "KAVRO messages");
  addText("LabelFilter", "Log files (*.log)|*.log|All files (*.*)|*.*");
  addText("LabelCannotSave", "Cannot save the messages to %s: %s");
  addText("LabelError", "Error");

  MemoMessages = new QPlainTextEdit(this);
  MemoMessages->setObjectName("MemoMessages");
  MemoMessages->setReadOnly(true);
  MemoMessages->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MemoMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MemoMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BitBtnErase = new QPushButton("Erase messages", this);
  BitBtnErase->setObjectName("BitBtnErase");
  BitBtnSaveMessages = new QPushButton("Save messages", this);
  BitBtnSaveMessages->setObjectName("BitBtnSaveMessages");
  connect(BitBtnErase, &QPushButton::clicked, this, &TFormMessages::BitBtnEraseClick);
  connect(BitBtnSaveMessages, &QPushButton::clicked, this, &TFormMessages::BitBtnSaveMessagesClick);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtnErase);
  buttons->addWidget(BitBtnSaveMessages);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MemoMessages, 1);
  layout->addLayout(buttons);
  resize(640, 240);
}

std::string TFormMessages::Text(const char* label) const {
  auto* widget = texts_->findChild<QLabel*>(label);
  // An unknown label name gives an empty string.
  return widget ? ToText(widget->text()) : std::string();
}

void TFormMessages::showEvent(QShowEvent* event) {
  if (!shownOnce_) {
    shownOnce_ = true;
    // Patching comes first so that the stored filter is the patched text.
    PatchForm(this);
    filter_ = Text("LabelFilter");
    PlaceBesideParent();
  }
  if (mode_ == KAVRO) setWindowTitle(FromText(Text("LabelKavroMessages")));
  QWidget::showEvent(event);
}

void TFormMessages::PlaceBesideParent() {
  QWidget* main = parentWidget();
  if (!main) return;
  const QRect frame = main->frameGeometry();
  const QRect screen = main->screen() ? main->screen()->availableGeometry() : QRect();
  const QSize size = frameGeometry().size();
  // Right of the main window, else left of it, else below it, else at the screen's right edge:
  // never over the run controls at its top left.
  const QPoint places[] = {{frame.right() + 1, frame.top()},
                           {frame.left() - size.width(), frame.top()},
                           {frame.left(), frame.bottom() + 1}};
  for (const QPoint& at : places) {
    // When no screen is known, the rectangle is empty and the first place is taken.
    if (screen.isEmpty() || screen.contains(QRect(at, size))) {
      move(at);
      return;
    }
  }
  // The bottom right corner of the screen, clamped so that a window larger than the screen keeps
  // its left and top edges on it. For example, a 640-wide window on a screen 1920 wide goes to x =
  // 1280.
  move(std::max(screen.left(), screen.right() + 1 - size.width()),
       std::max(screen.top(), screen.bottom() + 1 - size.height()));
}

void TFormMessages::AddLine(const std::string& line) {
  MemoMessages->appendPlainText(FromText(line));
  // The newest line in view, from its start.
  QScrollBar* bar = MemoMessages->verticalScrollBar();
  bar->setValue(bar->maximum());
  MemoMessages->horizontalScrollBar()->setValue(0);
  if (!isVisible()) show();
}

std::vector<std::string> TFormMessages::Lines() const {
  std::vector<std::string> lines;
  // An empty memo gives no lines, not the single empty line that splitting an empty text would
  // give.
  if (MemoMessages->document()->isEmpty()) return lines;
  const QStringList parts = MemoMessages->toPlainText().split('\n');
  lines.reserve(static_cast<size_t>(parts.size()));
  for (const QString& part : parts) lines.push_back(ToText(part));
  return lines;
}

void TFormMessages::BitBtnEraseClick() { MemoMessages->clear(); }

void TFormMessages::BitBtnSaveMessagesClick() {
  FileDialogRequest request;
  request.Save = true;
  // Before the first show filter_ is still empty, so the label is read directly.
  request.Filter = filter_.empty() ? Text("LabelFilter") : filter_;
  request.DefaultExtension = "log";
  std::string name = lastFile_;
  // Nothing is saved when there is no chooser or the dialog is cancelled.
  if (!chooser_ || !chooser_(request, name)) return;
  lastFile_ = name;
  std::string error;
  if (!SaveMessageLog(name, Lines(), error))
    UserMessage(ReportKind::Error, Text("LabelError"),
                FillStringDirectives(Text("LabelCannotSave"), {name, error}));
}
