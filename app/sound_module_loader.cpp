#include "app/sound_module_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <dlfcn.h>

#include <cstdio>

namespace cuaderno {

QString soundModulePath() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral(CUADERNO_SOUND_MODULE));
}

void preloadSoundModule(const QString& path) {
    // Never closed: the system made from it runs its code for the rest of the run, and
    // loading it again below only finds it loaded.
    dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

std::unique_ptr<SoundSystem> loadSoundModule(const QString& path) {
    // The module stays loaded once this is gone: a QLibrary unloads only when told to.
    QLibrary module(path);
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
