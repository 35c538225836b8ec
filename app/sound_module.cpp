// The sound on Qt Multimedia as a module of its own, which the application loads once its
// window is up: its libraries and its connection to the sound server then cost the
// start nothing.
#include "app/qt_sound_system.h"

extern "C" Q_DECL_EXPORT cuaderno::SoundSystem* cuadernoMakeSoundSystem() {
    return new cuaderno::QtSoundSystem(cuaderno::QtSoundSystem::defaultFolder());
}
