#pragma once

class QCoreApplication;

namespace cuaderno {

// Qt's own texts (the text fields' context menu and the like) in Spanish, from Qt's
// installed translations. Without them installed Qt falls back to English; returns
// whether they were found.
bool installSpanishQtTexts(QCoreApplication& application);

}  // namespace cuaderno
