#pragma once

#include "shell/page_sequencer.h"

namespace cuaderno {

// A listening page: four sound buttons, each worth 10 points when its first playback is
// heard to the end, and a hints button.
void setUpListeningPage(PageSequencer& course, int page);

}  // namespace cuaderno
