#include "app/sound_module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <cstdio>

namespace cuaderno {

std::unique_ptr<SoundSystem> loadSoundModule() {
    // The module stays loaded for the rest of the run: the system it makes runs its code.
    QLibrary module(QDir(QCoreApplication::applicationDirPath())
                        .filePath(QStringLiteral(CUADERNO_SOUND_MODULE)));
    using Make = SoundSystem* (*)();
    const auto make = reinterpret_cast<Make>(module.resolve("cuadernoMakeSoundSystem"));
    if (!make) {
        std::fprintf(stderr,
                     "cuaderno: the sound could not be loaded (%s); the course runs silent\n",
                     qPrintable(module.errorString()));
        return nullptr;
    }
    return std::unique_ptr<SoundSystem>(make());
}

}  // namespace cuaderno
