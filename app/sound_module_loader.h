#pragma once

#include "engine/sound_system.h"

#include <QString>

#include <memory>

namespace cuaderno {

// Where the sound module lies, beside the program. Asked on the application's thread.
QString soundModulePath();
// Loads the module and the libraries it needs, which is most of what bringing up the
// sound costs; meant for a thread of its own. A failure is left for loadSoundModule to tell.
void preloadSoundModule(const QString& path);
// The sound system that the module makes; nothing, once it has said why on standard
// error, when the module cannot be loaded. On the application's thread.
std::unique_ptr<SoundSystem> loadSoundModule(const QString& path);

}  // namespace cuaderno
