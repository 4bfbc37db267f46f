#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// The text table: nearly every user-visible text (messages, captions, format strings, dialog
// filters) is kept under the name of an invisible label of the main window, so interface text
// patches can replace it. Code fetches texts by label name; the table starts with the program's
// own default texts. The desktop program shows each entry as a hidden label of the same object
// name and copies patched captions back here.
// A text of the table by its label with the values of its "%s" directives, for code that
// composes a message but leaves its wording to whoever shows it (the capacity warnings are
// worded by the window's table in the desktop program, by the built-in table in kavro-batch).
// The wordings of `Inner` fill the first directives, `Values` the ones after them.
struct TextItem {
  TextItem() = default;
  TextItem(std::string label, std::vector<std::string> values = {},
           std::vector<TextItem> inner = {})
      : Label(std::move(label)), Values(std::move(values)), Inner(std::move(inner)) {}
  std::string Label;
  std::vector<std::string> Values;
  std::vector<TextItem> Inner;
  bool Empty() const { return Label.empty(); }
};

class TextTable {
 public:
  TextTable();

  /// The text of `label`; an unknown label is a program error and gives "".
  const std::string& Text(const std::string& label) const;
  bool Has(const std::string& label) const { return texts_.count(label) != 0; }

  /// Replaces the text of a known label (interface text patches); unknown labels are rejected.
  void SetText(const std::string& label, const std::string& text);

  /// The text of `item.Label` with its values filled in.
  std::string Word(const TextItem& item) const;
  std::vector<std::string> Word(const std::vector<TextItem>& items) const;

  /// All entries in label name order.
  std::vector<std::pair<std::string, std::string>> Entries() const;

 private:
  std::map<std::string, std::string> texts_;
};

/// Fills the "%s" directives of a text-table format with `values` in order; "%%" gives "%". Any
/// other directive, and any "%s" beyond the values, is copied as it stands, so a patched text can
/// never make the formatting read a missing argument.
std::string FillStringDirectives(const std::string& format, const std::vector<std::string>& values);

/// Fills the first "%d" of a text-table format with `value`; "%%" gives "%". Anything else is
/// copied as it stands.
std::string FillNumberDirective(const std::string& format, int value);
/// Fills the "%d" directives in order with `values`, the same way.
std::string FillNumberDirectives(const std::string& format, const std::vector<int>& values);
