#pragma once

namespace cuaderno {

// Reads the system's list of fonts and looks up the course font's fallbacks: work that
// every thread shares and that the first page's texts would otherwise wait for. Meant to
// run on a thread of its own while the course is set up; the application object must
// exist.
void prepareFontsAhead();

}  // namespace cuaderno
