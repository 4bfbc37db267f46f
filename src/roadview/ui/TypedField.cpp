/*
 * Wraps a line edit, or an editable combo box's line edit, so that a typed number takes effect
 * only when editing ends. The event filter sends Escape to Restore and sends Enter and leaving the
 * field to Finish, while textEdited re-checks each change and sets the red frame through Mark.
 * Finish compares the text with shown_, the text last shown by the program or taken by a commit.
 * An unchanged text is taken without any check; otherwise the range, then the optional check, then
 * the commit decide. A refusal goes to the refusal callback when one is set, otherwise to the
 * status bar.
 */
#include "roadview/ui/TypedField.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "shell/ui/QtText.h"

// With the edit as its parent, the field is deleted along with the edit.
TypedField::TypedField(QLineEdit* edit, std::string what, NumberRange range, Status status)
    : QObject(edit),
      edit_(edit),
      framed_(edit),
      what_(std::move(what)),
      range_(std::move(range)),
      status_(std::move(status)) {
  // A length limit would cut what is typed; the range refuses long numbers whole instead.
  edit_->setMaxLength(32767);
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textEdited, this, &TypedField::TextEdited);
  // Whatever the edit holds now counts as shown, so untouched text is never checked.
  shown_ = edit_->text();
}

TypedField::TypedField(QComboBox* combo, std::string what, NumberRange range, Status status)
    : TypedField(combo->lineEdit(), std::move(what), std::move(range), std::move(status)) {
  // The combo box, not its inner line edit, gets the red frame.
  framed_ = combo;
  // The combo box has the focus and hands keys to its line edit directly: it is watched too.
  combo->installEventFilter(this);
  combo->setInsertPolicy(QComboBox::NoInsert);
  edit_->setCompleter(nullptr);  // "9" must stay 9, not become 90 or 900
  // Picking an entry from the list counts as an edit and is finished at once.
  connect(combo, &QComboBox::activated, this, [this] {
    emit Edited();
    Finish();
  });
}

QString TypedField::Text() const { return edit_->text(); }

void TypedField::Show(const QString& text) {
  shown_ = text;
  edit_->setText(text);
  Mark(false);
}

void TypedField::Show(int value) { Show(QString::number(value)); }

NumberEntry TypedField::Entry() const { return ReadNumberEntry(ToText(Text()), range_); }

std::string TypedField::Problem() const {
  const std::string text = ToText(Text());
  const NumberEntry entry = ReadNumberEntry(text, range_);
  // The range comes first; the extra check only ever sees a number the range accepted.
  if (!entry.Accepted()) return NumberRefusalText(what_, text, range_, entry.problem);
  if (check_) {
    const std::string reason = check_(entry);
    if (!reason.empty()) return ValueRefusalText(what_, text, reason);
  }
  return "";
}

bool TypedField::Finish() {
  // While a commit runs, a nested Finish, for example from focus leaving during the commit,
  // returns false without committing twice.
  if (finishing_) return false;
  // The shown text is taken even if it lies outside the current range.
  if (Text() == shown_) {
    Mark(false);
    return true;
  }
  const std::string problem = Problem();
  if (!problem.empty()) {
    Refuse(problem);
    return false;
  }
  if (commit_) {
    finishing_ = true;
    // The text is read before the commit, so a refusal names what was typed even if the commit
    // changes the field.
    const std::string text = ToText(Text());
    const std::string reason = commit_(Entry());
    finishing_ = false;
    if (!reason.empty()) {
      Refuse(ValueRefusalText(what_, text, reason));
      return false;
    }
  }
  // A field taken by a button keeps the old shown value, so Escape still restores what is stored.
  if (!takenByButton_) shown_ = Text();
  Mark(false);
  return true;
}

void TypedField::Refuse(const std::string& why) {
  Mark(true);
  if (refusal_)
    refusal_(why);
  else if (status_)
    status_(why);
}

void TypedField::Restore() {
  edit_->setText(shown_);
  Mark(false);
  // Edited lets buttons that depend on the field re-check the restored text.
  emit Edited();
}

void TypedField::TextEdited() {
  // Typing back the shown text clears the frame without any check.
  const std::string problem = Text() == shown_ ? std::string() : Problem();
  Mark(!problem.empty());
  if (!problem.empty() && status_) status_(problem);
  emit Edited();
}

void TypedField::Mark(bool refused) {
  // Only a change of state touches the style sheet and clears the status bar.
  if (refused == refused_) return;
  refused_ = refused;
  framed_->setProperty("refused", refused);
  framed_->setStyleSheet(
      refused ? QString("%1 { border: 2px solid red; }").arg(framed_->metaObject()->className())
              : QString());
  // Lifting the frame also clears the reason from the status bar.
  if (!refused && status_) status_("");
}

bool TypedField::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_ && watched != framed_) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      Restore();
      // The key is consumed, so nothing beyond the field sees it.
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Entered is emitted only when Finish took the text.
      if (Finish()) emit Entered();
      return true;
    }
  } else if (event->type() == QEvent::ShortcutOverride) {
    // With nothing typed since the field showed its value, Undo and Redo are the window's: the
    // last edit is undone, not the field's text (which has no history then).
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) && Text() == shown_)
      return true;
  } else if (event->type() == QEvent::FocusOut) {
    // Opening the list of a combo box is not leaving the field.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) Finish();
  }
  return QObject::eventFilter(watched, event);
}

void EnableWithReason(QWidget* button, const std::string& missing) {
  // An empty reason enables the button and clears its tooltip.
  button->setEnabled(missing.empty());
  button->setToolTip(FromText(missing));
}
