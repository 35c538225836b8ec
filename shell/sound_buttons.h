#pragma once

#include "shell/page_sequencer.h"

#include <vector>

namespace cuaderno {

// One sound button of the course: the recording it plays and the flag that remembers
// its first press.
struct SoundButton {
    int page = 0;
    int button = 0;   // k of botaoN_k
    QString media;    // the recording, e.g. "audio55_4"
    QString flagKey;  // e.g. "som55_2_valor", "som26_26_valor"
    QString name() const { return QStringLiteral("botao%1_%2").arg(page).arg(button); }
};

// The 84 sound buttons, by page and button number.
const std::vector<SoundButton>& soundButtons();
// The buttons of one page, in button order; empty for a page without any.
std::vector<SoundButton> soundButtonsOf(int page);

// The set-up step that loads a page's recordings anew.
void loadRecordings(PageSequencer& course, int page);
// A press of the button: stop the channel and play its recording; at its first press
// ever, the end of that playback gives the page's unit 10 points.
void pressSoundButton(PageSequencer& course, const SoundButton& button);
// The press case of a page handler: true when the touched object was one of the page's
// sound buttons, which it then pressed.
bool handleSoundButtonTouch(PageSequencer& course, int page, ObjectId touched);

}  // namespace cuaderno
