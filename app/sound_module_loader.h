#pragma once

#include "engine/sound_system.h"

#include <memory>

namespace cuaderno {

// The sound system of the module installed beside the program; nothing, once it has said
// why on standard error, when the module cannot be loaded.
std::unique_ptr<SoundSystem> loadSoundModule();

}  // namespace cuaderno
