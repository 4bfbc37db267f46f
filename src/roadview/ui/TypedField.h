#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "config/NumberEntry.h"

class QComboBox;
class QLineEdit;
class QWidget;

// A typed number field. It takes effect once, when editing finishes (Enter, Tab, leaving the
// field), never per keystroke: the commit records its own undo point and calls the setters.
// While the text is not acceptable the field has a red frame and the status bar says what is
// allowed; a refused text stays in the field with the reason in the status bar and nothing is
// stored. Escape puts the shown value back. An editable list of numbers takes any number in
// range and never completes what is typed into another entry.
class TypedField : public QObject {
  Q_OBJECT

 public:
  /// Stores an accepted number; returns why it cannot be stored (empty when stored).
  using Commit = std::function<std::string(const NumberEntry&)>;
  /// Why an accepted number cannot be taken now (empty when it can).
  using Check = std::function<std::string(const NumberEntry&)>;
  using Status = std::function<void(const std::string&)>;

  /// `what` names the field in messages ("Stop simulation at").
  TypedField(QLineEdit* edit, std::string what, NumberRange range, Status status);
  TypedField(QComboBox* combo, std::string what, NumberRange range, Status status);

  void SetRange(NumberRange range) { range_ = std::move(range); }
  const NumberRange& Range() const { return range_; }
  /// Without a commit the field only checks (a button takes the values).
  void SetCommit(Commit commit) { commit_ = std::move(commit); }
  void SetCheck(Check check) { check_ = std::move(check); }
  /// The page takes the value with a button (Apply): finishing the edit leaves the shown value
  /// alone, so that Escape puts back what is stored until the page shows the applied values.
  void SetTakenByButton() { takenByButton_ = true; }
  /// Says a refusal at the end of editing some other way than in the status bar.
  void SetRefusal(Status refusal) { refusal_ = std::move(refusal); }

  /// Shows a stored value; no commit.
  void Show(const QString& text);
  void Show(int value);
  /// The text shown last by the program or taken by a commit.
  const QString& Shown() const { return shown_; }
  /// The typed text read against the range.
  NumberEntry Entry() const;
  /// Why the typed text cannot be taken, as the status bar says it; empty when it can.
  std::string Problem() const;
  /// Takes the typed text: true when it was stored, or is what is shown already.
  bool Finish();
  /// Puts the shown value back (Escape).
  void Restore();
  /// The field has a red frame.
  bool Refused() const { return refused_; }

 signals:
  /// The typed text changed (buttons that depend on the field re-check).
  void Edited();
  /// Enter took the text (a check-only field's page may press its button).
  void Entered();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TextEdited();
  void Mark(bool refused);
  void Refuse(const std::string& why);
  QString Text() const;

  QLineEdit* edit_;
  QWidget* framed_;  // the widget that gets the red frame
  std::string what_;
  NumberRange range_;
  Status status_;
  Commit commit_;
  Check check_;
  Status refusal_;
  bool takenByButton_ = false;
  QString shown_;
  bool refused_ = false;
  bool finishing_ = false;
};

/// Enables a button that depends on input; a disabled one says in its tooltip what is missing.
void EnableWithReason(QWidget* button, const std::string& missing);
