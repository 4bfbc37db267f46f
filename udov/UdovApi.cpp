// The exported C calls of libudov. Every call works on the calling thread's model state: the
// process's own, or one the program made with Udov_new_model and chose with Udov_use_model, so
// that several runs can go on side by side, one per thread. Nothing else is kept globally.
#include <cstring>
#include <string>

#include "UdovModel.h"

// Couples a model with the handler that receives its messages. Copying is deleted because the
// message sink set in the constructor captures this, so a copy would still report through the
// original's handler.
struct UdovModelState {
  udov::Model model;
  UdovErrorHandler handler = nullptr;
  std::string testFile;  // remembered for a test log; this model writes none

  UdovModelState() {
    // Every message of the model goes to whichever handler is set at that moment, so
    // Set_errorhandler applies to later messages. With no handler set, messages are dropped.
    model.SetMessageSink([this](int severity, const std::string& text, float time) {
      if (handler) handler(severity, text.c_str(), time);
    });
  }
  UdovModelState(const UdovModelState&) = delete;
  UdovModelState& operator=(const UdovModelState&) = delete;
};

namespace {

// Built on first use and never deleted. It serves every thread that has not chosen a model of its
// own.
UdovModelState& ProcessState() {
  static UdovModelState state;
  return state;
}

// Null means the calling thread uses the process state, and each thread starts that way.
thread_local UdovModelState* threadState = nullptr;

UdovModelState& State() { return threadState ? *threadState : ProcessState(); }
udov::Model& TheModel() { return State().model; }

// Copies at most capacity - 1 bytes and always writes the terminator, since strncpy leaves none
// when it cuts: with capacity 4, "Speed" becomes "Spe". A null buffer or a capacity below 1 writes
// nothing.
void CopyText(char* buffer, int16_t capacity, const char* text) {
  if (!buffer || capacity < 1) return;
  std::strncpy(buffer, text, static_cast<size_t>(capacity) - 1);
  buffer[capacity - 1] = '\0';
}

void Send(int severity, const std::string& text, float time) {
  if (State().handler) State().handler(severity, text.c_str(), time);
}

}  // namespace

extern "C" {

int32_t Prepare_simulation(void) { return TheModel().Prepare() ? 0 : 1; }

int32_t Next_vehicle(int32_t previous) { return TheModel().NextVehicle(previous); }

int32_t Get_param_info(int32_t paramClass, int32_t paramId, UdovParamInfo* info) {
  const udov::ParamDef* def = udov::FindParam(paramClass, paramId);
  if (!def) return UDOV_NO_PARAMETER;
  // A null info only asks whether the parameter exists.
  if (!info) return UDOV_OK;
  info->Type = def->type;
  info->Minimum = def->minimum;
  info->Maximum = def->maximum;
  info->Unused = 0;
  info->Step = def->step;
  CopyText(info->Name, info->NameCapacity, def->name);
  CopyText(info->Description, info->DescriptionCapacity, def->description);
  CopyText(info->Format, info->FormatCapacity, def->format);
  return UDOV_OK;
}

int32_t Get_param_value(int32_t paramClass, int32_t paramId, int32_t indexCount,
                        const int32_t* indices, void* value) {
  const udov::ParamDef* def = udov::FindParam(paramClass, paramId);
  if (!def) return UDOV_NO_PARAMETER;
  // At most three indices are taken, and a value must be given to write into.
  if (!value || indexCount < 0 || indexCount > 3) return UDOV_BAD_INDEX;
  // Parameters without a keyword live in the running model, not in the configuration, so the model
  // answers them.
  if (!def->key) return TheModel().RunTimeValue(*def, indexCount, indices, value);
  udov::Slot slot;
  int result = udov::ResolveSlot(TheModel().Config(), *def, indexCount, indices, slot);
  if (result != UDOV_OK) return result;
  switch (slot.type) {
    case UDOV_TYPE_REAL:
      *static_cast<float*>(value) = *static_cast<float*>(slot.place);
      break;
    case UDOV_TYPE_INTEGER:
      *static_cast<int32_t*>(value) = *static_cast<int32_t*>(slot.place);
      break;
    case UDOV_TYPE_UNSIGNED:
      *static_cast<uint32_t*>(value) = *static_cast<uint32_t*>(slot.place);
      break;
    case UDOV_TYPE_TEXT: {
      // The program reads texts into 10000 bytes.
      const std::string& text = *static_cast<std::string*>(slot.place);
      // The expression yields 10000, which fits the int16_t capacity that CopyText takes.
      CopyText(static_cast<char*>(value), 10000 > 32767 ? 32767 : 10000, text.c_str());
      break;
    }
  }
  return UDOV_OK;
}

int32_t Set_param_value(int32_t paramClass, int32_t paramId, int32_t indexCount,
                        const int32_t* indices, void* value) {
  const udov::ParamDef* def = udov::FindParam(paramClass, paramId);
  if (!def) return UDOV_NO_PARAMETER;
  if (!value || indexCount < 0 || indexCount > 3) return UDOV_BAD_INDEX;
  // Stores into the current thread's configuration. On success, any parameter except class 1 id 1
  // then marks it changed.
  int result = udov::StoreValue(TheModel().Config(), *def, indexCount, indices, value);
  // A new seed takes effect at the next reset; the prepared run stays ready.
  if (result == UDOV_OK && !(paramClass == 1 && paramId == 1)) TheModel().ConfigChanged();
  return result;
}

int32_t Read_config(const char* fileName) {
  if (!fileName) return 1;
  std::string error;
  if (TheModel().ReadFile(fileName, error)) return 0;
  // A failure is reported with severity 2 and time -1, then returned as 1.
  Send(2, error, -1);
  return 1;
}

int32_t Write_config(const char* fileName) {
  if (!fileName) return 1;
  std::string error;
  if (TheModel().WriteFile(fileName, error)) return 0;
  Send(2, error, -1);
  return 1;
}

void Reset_simulation(void) { TheModel().Reset(); }

void Set_errorhandler(UdovErrorHandler h) { State().handler = h; }

int32_t Open_test_file(const char* path) {
  // The path is only remembered; a null path clears it.
  State().testFile = path ? path : "";
  return 0;
}

int32_t Simulate_step(int32_t* steps) {
  // Only single steps are run. A null pointer or any other count returns 0 without stepping.
  if (!steps || *steps != 1) return 0;
  return TheModel().Step();
}

void After_step(int32_t) { TheModel().AfterStep(); }

void After_step_detectors(int32_t) { TheModel().AfterStepDetectors(); }

// Starts a model from the calling thread's current state: its configuration, folder, handler and
// test file are copied, and the rest is a freshly built model. The caller owns the result and
// frees it with Udov_delete_model.
UdovModelState* Udov_new_model(void) {
  const UdovModelState& from = State();
  auto* state = new UdovModelState;
  state->model.Config() = from.model.Config();
  state->model.SetFolder(from.model.Folder());
  state->handler = from.handler;
  state->testFile = from.testFile;
  return state;
}

void Udov_delete_model(UdovModelState* state) {
  // The calling thread's current state and the process state are never deleted.
  if (!state || state == threadState || state == &ProcessState()) return;
  delete state;
}

UdovModelState* Udov_use_model(UdovModelState* state) {
  UdovModelState* before = threadState ? threadState : &ProcessState();
  // Choosing the process state stores null, so State() falls back to it. The previous choice is
  // returned so the caller can restore it.
  threadState = state == &ProcessState() ? nullptr : state;
  return before;
}

}  // extern "C"
