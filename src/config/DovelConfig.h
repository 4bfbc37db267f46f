#pragma once

#include <memory>
#include <string>

class DovelModelLink;
class KDConfig;

// DOVEL configuration files belong to the external vehicle model: the model reads and writes
// them; the program's configuration mirrors what the model read.

/// Has `model` read `fileName` and fills `config` (a new DOVEL configuration, attached to no
/// model) from the model's parameters. On failure shows DovelConfigError, with the model's own
/// reason when it gave one, and returns false; the model may then hold what it read.
bool ReadDovelConfig(const std::string& fileName, DovelModelLink& model, KDConfig& config);

/// Opens a .dov file: on success `loaded` holds a new configuration read as ReadDovelConfig
/// does (no model attached yet). On failure the problem was shown and the model has its state
/// from before the reading back, so it still mirrors `current` (pushed again from `current`
/// when attached to `model` and the state could not be kept aside); `loaded` is untouched.
bool LoadDovelConfig(const std::string& fileName, DovelModelLink& model, KDConfig* current,
                     std::unique_ptr<KDConfig>& loaded);

/// Shows "Error in file %s: " + message, caption "Error in Dovel configuration file"; false.
bool DovelConfigError(const std::string& fileName, const std::string& message);

/// A new default configuration of program mode `mode`. In DOVEL mode with a model, the model
/// reads its default file into it (its messages are not shown meanwhile); when that file
/// cannot be read, the program's own default road is kept. No model is attached to the
/// result.
std::unique_ptr<KDConfig> NewConfiguration(int mode, DovelModelLink* model);
