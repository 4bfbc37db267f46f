/*
 * A modal dialog that asks for a whole number within a range, placed at a given screen point.
 * Prepare must be called before exec. It stores the range and current value, fills the field and
 * runs the check once, so the OK button and the reason label match the starting text. Each edit is
 * checked by ValueFieldAccepts against the same range. OK is enabled only for an accepted entry,
 * and value_ keeps the last accepted one. AskValue does the whole round trip and leaves its output
 * unchanged on cancel.
 */
#include "shell/ui/FormValue.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "config/NumberEntry.h"
#include "shell/ui/QtText.h"

namespace {

NumberRange ValueRange(int minimum, int maximum) {
  return {static_cast<double>(minimum), static_cast<double>(maximum), 0, ""};
}

}  // namespace

// Reads the text against the integer range. On acceptance the whole value is stored only when a
// pointer is given, so a caller can pass null just to test the text.
bool ValueFieldAccepts(const std::string& text, int minimum, int maximum, int* value) {
  const NumberEntry entry = ReadNumberEntry(text, ValueRange(minimum, maximum));
  if (!entry.Accepted()) return false;
  if (value) *value = entry.Whole();
  return true;
}

TFormValue::TFormValue(QWidget* parent) : QDialog(parent) {
  setObjectName("FormValue");
  setModal(true);
  LabelPrompt = new QLabel(this);
  LabelPrompt->setObjectName("LabelPrompt");
  LabelRange = new QLabel(this);
  LabelRange->setObjectName("LabelRange");
  MaskEditValue = new QLineEdit(this);
  MaskEditValue->setObjectName("MaskEditValue");
  // What is typed stays as typed: a comma or a letter is refused with the reason, never
  // dropped from the number.
  LabelReason = new QLabel(this);
  LabelReason->setObjectName("LabelReason");
  LabelReason->setStyleSheet("color: #a00000;");
  LabelReason->setWordWrap(true);
  LabelReason->setVisible(false);
  BitBtnOK = new QPushButton("OK", this);
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnOK->setDefault(true);
  BitBtnCancel = new QPushButton("Cancel", this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelPrompt);
  layout->addWidget(MaskEditValue);
  layout->addWidget(LabelRange);
  layout->addWidget(LabelReason);
  layout->addLayout(buttons);
  connect(MaskEditValue, &QLineEdit::textChanged, this, &TFormValue::MaskEditValueChange);
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormValue::Prepare(int x, int y, int current, int minimum, int maximum,
                         const std::string& prompt, const std::string& caption) {
  minimum_ = minimum;
  maximum_ = maximum;
  value_ = current;
  setWindowTitle(FromText(caption));
  LabelPrompt->setText(FromText(prompt));
  LabelRange->setText(QString("Allowed range: %1..%2").arg(minimum).arg(maximum));
  MaskEditValue->setText(QString::number(current));
  MaskEditValue->selectAll();
  MaskEditValueChange(MaskEditValue->text());
  adjustSize();
  // The reason label may be no wider than the field, so a long reason wraps instead of widening
  // the dialog.
  LabelReason->setMaximumWidth(MaskEditValue->width());
  // Flush with the right screen edge when it would not fit.
  if (const QScreen* screen = QGuiApplication::screenAt(QPoint(x, y))) {
    const int right = screen->availableGeometry().right();
    // For example, with the right edge at 1919 and a dialog 300 wide, x = 1700 becomes 1619.
    if (x + width() > right) x = right - width();
  }
  move(x, y);
  MaskEditValue->setFocus();
}

void TFormValue::MaskEditValueChange(const QString& text) {
  int value = 0;
  const std::string typed = ToText(text);
  const bool ok = ValueFieldAccepts(typed, minimum_, maximum_, &value);
  // A rejected entry leaves value_ at the last accepted value, and OK is disabled meanwhile.
  if (ok) value_ = value;
  BitBtnOK->setEnabled(ok);
  // Said below the allowed range, which the dialog shows already.
  const NumberProblem problem = ReadNumberEntry(typed, ValueRange(minimum_, maximum_)).problem;
  const std::string reason = problem == NumberProblem::Empty
                                 ? "The field is empty"
                                 : "\"" + typed + "\" " + NumberProblemText(problem, 0);
  LabelReason->setText(ok ? QString() : FromText(reason));
  LabelReason->setVisible(!ok);
  // The reason wraps within the field's width; the dialog grows or shrinks to hold it.
  if (isVisible()) adjustSize();
}

bool AskValue(QWidget* parent, int x, int y, int current, int minimum, int maximum,
              const std::string& prompt, const std::string& caption, int& value) {
  TFormValue dialog(parent);
  dialog.Prepare(x, y, current, minimum, maximum, prompt, caption);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Value is read after exec, while the dialog still exists on the stack.
  value = dialog.Value();
  return true;
}
