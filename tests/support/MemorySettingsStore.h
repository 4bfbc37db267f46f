#pragma once

#include <map>
#include <string>

#include "shell/DocumentSettings.h"

// A settings store in memory, as the platform's store would keep it between runs; `failFlush`
// makes writing fail.
class MemorySettingsStore : public SettingsStore {
 public:
  std::map<std::string, std::string> values;
  bool failFlush = false;
  bool ReadInteger(const std::string& name, int& value) override {
    auto found = values.find(name);
    if (found == values.end()) return false;
    value = std::stoi(found->second);
    return true;
  }
  bool ReadText(const std::string& name, std::string& value) override {
    auto found = values.find(name);
    if (found == values.end()) return false;
    value = found->second;
    return true;
  }
  void WriteInteger(const std::string& name, int value) override {
    values[name] = std::to_string(value);
  }
  void WriteText(const std::string& name, const std::string& value) override {
    values[name] = value;
  }
  bool Flush() override { return !failFlush; }
};
