#pragma once

#include "pages/hangman/hangman_record.h"
#include "shell/page_sequencer.h"

#include <array>

namespace cuaderno {

// A letter-guessing game with a keyboard of 27 keys and six tries, kept in the progress
// store as it is played. Every hangman page runs this one behaviour over its own record.
class HangmanPage {
  public:
    HangmanPage(PageSequencer& course, HangmanRecord record);
    HangmanPage(const HangmanPage&) = delete;
    HangmanPage& operator=(const HangmanPage&) = delete;

    // Run at every entry to the page.
    void setUp();

  private:
    struct Key {
        QString name;               // xN
        QString colourKey;          // xN_backgroundColor
        QString awardFlag;          // alternativaValorN_x; empty for a wrong key
        std::vector<int> revealed;  // the 1-based slots it shows
        ObjectId id = kNoObject;
    };
    struct Slot {
        QString name;      // eN_k
        QString storeKey;  // eN_k_var
        QString capital;
        ObjectId id = kNoObject;
    };

    void handlePointerDown(const Event& event);  // cliqueN
    void handleTick();                           // loopN
    void restart();                              // reiniciarN
    void pressRightKey(Key& key);
    void pressWrongKey(Key& key);
    void showResult(const QString& text, Colour colour);
    void showTries();
    bool anySlotHidden() const;
    void findObjects();
    DisplayObject& shown(ObjectId id) { return *course_.stage().object(id); }

    PageSequencer& course_;
    HangmanRecord record_;
    std::array<Key, kLetterKeys.size()> keys_;
    std::vector<Slot> slots_;
    QString triesField_, triesKey_;
    QString resultBox_, resultTextKey_, resultColourKey_;
    QString restartButton_;
    QString loseText_;
    QString clickHandler_, tickHandler_, restartHandler_;
    ObjectId triesId_ = kNoObject;
    ObjectId resultId_ = kNoObject;
    ObjectId restartId_ = kNoObject;
    ObjectId pictureId_ = kNoObject;

    bool running_ = true;  // jogoN
    int triesLeft_ = 6;    // tentativasN_var
};

}  // namespace cuaderno
