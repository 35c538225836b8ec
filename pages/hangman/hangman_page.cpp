#include "pages/hangman/hangman_page.h"

#include "pages/hangman/saved_game.h"
#include "shell/hints_overlay.h"

#include <algorithm>

namespace cuaderno {

namespace {

const QString kHidden = QStringLiteral("_");
const QString kWinText = QStringLiteral("\n¡HAS GANADO!");
constexpr int kAward = 10;
constexpr int kPenalty = 1;
constexpr int kLastStep = 7;

// Step 1 with every try left, step 7 with none; no step lies beyond either end.
int pictureStep(int triesLeft) {
    return std::clamp(kLastStep - triesLeft, 1, kLastStep);
}

}  // namespace

HangmanPage::HangmanPage(PageSequencer& course, HangmanRecord record)
    : course_(course), record_(std::move(record)) {
    const QString n = QString::number(record_.page);
    for (size_t i = 0; i < kLetterKeys.size(); ++i) {
        const QString letter(QChar(kLetterKeys[i]));
        Key& key = keys_[i];
        key.name = letter + n;
        key.colourKey = key.name + QStringLiteral("_backgroundColor");
        key.revealed = record_.slotsOf(int(i));
        if (!key.revealed.empty())
            key.awardFlag = QStringLiteral("alternativaValor") + n + '_' + letter;
    }
    for (int k = 1; k <= record_.slotCount(); ++k) {
        const QString name = QStringLiteral("e%1_%2").arg(n).arg(k);
        slots_.push_back({name, name + QStringLiteral("_var"), record_.solutionSlots[k - 1].shows});
    }
    triesField_ = QStringLiteral("tentativas") + n;
    triesKey_ = triesField_ + QStringLiteral("_var_");
    resultBox_ = QStringLiteral("resultado") + n;
    resultTextKey_ = resultBox_ + QStringLiteral("_var");
    resultColourKey_ = resultBox_ + QStringLiteral("_background");
    restartButton_ = QStringLiteral("reiniciar%1_bt").arg(n);
    loseText_ = record_.loseLead + '\n' + record_.solution;
    clickHandler_ = QStringLiteral("clique") + n;
    tickHandler_ = QStringLiteral("loop") + n;
    restartHandler_ = QStringLiteral("reiniciar") + n;
}

// The page's objects are laid out anew at every entry, so their ids are too.
void HangmanPage::findObjects() {
    for (Key& key : keys_)
        key.id = course_.id(key.name);
    for (Slot& slot : slots_)
        slot.id = course_.id(slot.name);
    triesId_ = course_.id(triesField_);
    resultId_ = course_.id(resultBox_);
    restartId_ = course_.id(restartButton_);
    pictureId_ = course_.id(u"enforcado");
}

void HangmanPage::setUp() {
    const int n = record_.page;
    findObjects();
    course_.showCounterOf(n);
    running_ = true;
    const ProgressStore& store = course_.store();
    for (Key& key : keys_) {
        DisplayObject& shownKey = shown(key.id);
        shownKey.background = true;
        shownKey.backgroundColor = kKeyNotPressed;
    }
    triesLeft_ = savedTries(store, triesKey_).value_or(kTries);
    showTries();
    shown(pictureId_).frame = pictureStep(triesLeft_);
    for (Key& key : keys_)
        shown(key.id).backgroundColor = savedKeyColour(store, key.colourKey);
    for (Slot& slot : slots_) {
        if (const std::optional<QString> text = savedSlot(store, slot.storeKey, slot.capital))
            shown(slot.id).text = *text;
    }
    // A finished game stays finished: no key may play on before the first tick ends it
    // again, and only a game that is over shows a result.
    const bool over = triesLeft_ <= 0 || !anySlotHidden();
    if (over) {
        running_ = false;
        if (const std::optional<SavedResult> result =
                savedResult(store, resultTextKey_, resultColourKey_)) {
            DisplayObject& box = shown(resultId_);
            box.backgroundColor = result->colour;
            box.text = result->text;
        }
    }
    HandlerRegistry& handlers = course_.handlers();
    handlers.attach(EventKind::PointerDown, clickHandler_,
                    [this](const Event& event) { handlePointerDown(event); });
    handlers.attach(EventKind::Tick, tickHandler_, [this](const Event&) { handleTick(); });
    handlers.attachTo(restartId_, EventKind::ObjectDown, restartHandler_,
                      [this](const Event&) { restart(); });
}

void HangmanPage::handlePointerDown(const Event& event) {
    const int n = record_.page;
    if (course_.page() != n)
        return;
    const ObjectId touched = event.target;
    if (touched == kNoObject)
        return;
    for (Key& key : keys_) {
        if (key.id != touched)
            continue;
        if (!running_)
            return;  // a game that is over takes no more letters, without a sign
        if (key.revealed.empty())
            pressWrongKey(key);
        else
            pressRightKey(key);
        return;
    }
    handleHintsTouch(course_, n, touched);
}

void HangmanPage::pressRightKey(Key& key) {
    ProgressStore& store = course_.store();
    DisplayObject& shownKey = shown(key.id);
    shownKey.backgroundColor = kRightColour;
    for (int k : key.revealed) {
        Slot& slot = slots_[k - 1];
        shown(slot.id).text = slot.capital;
        store.write(slot.storeKey, slot.capital);
    }
    course_.award(record_.page, key.awardFlag, kAward);
    // Stored now as well as at the tick, so that leaving at once keeps the key green.
    store.write(key.colourKey, qint64(shownKey.backgroundColor));
}

void HangmanPage::pressWrongKey(Key& key) {
    // The sixth wrong key ends the game at the next tick; until then no key can take
    // the tries below none, though a right key may still win.
    if (triesLeft_ <= 0)
        return;
    ProgressStore& store = course_.store();
    DisplayObject& shownKey = shown(key.id);
    shownKey.backgroundColor = kWrongColour;
    DisplayObject& picture = shown(pictureId_);
    picture.frame = std::min(picture.frame + 1, kLastStep);
    --triesLeft_;
    showTries();
    course_.score(record_.page, -kPenalty);
    // A try spent is kept even when the page is left before the next tick.
    store.write(key.colourKey, qint64(shownKey.backgroundColor));
    store.write(triesKey_, qint64(triesLeft_));
}

void HangmanPage::handleTick() {
    if (course_.page() != record_.page)
        return;
    if (triesLeft_ <= 0)
        showResult(loseText_, kWrongColour);
    if (!anySlotHidden())
        showResult(kWinText, kRightColour);  // after the loss test, so a win stands
    Stage& stage = course_.stage();
    if (running_) {
        stage.hide(restartId_);
    } else {
        DisplayObject& button = shown(restartId_);
        button.background = true;
        button.backgroundColor = kRestartColour;
        stage.show(restartId_);
    }
    ProgressStore& store = course_.store();
    store.write(triesKey_, qint64(triesLeft_));
    for (const Key& key : keys_)
        store.write(key.colourKey, qint64(shown(key.id).backgroundColor));
}

void HangmanPage::showResult(const QString& text, Colour colour) {
    ProgressStore& store = course_.store();
    DisplayObject& box = shown(resultId_);
    box.text = text;
    store.write(resultTextKey_, text);
    box.background = true;
    box.backgroundColor = colour;
    store.write(resultColourKey_, qint64(colour));
    running_ = false;
}

void HangmanPage::restart() {
    if (course_.page() != record_.page)
        return;
    ProgressStore& store = course_.store();
    triesLeft_ = kTries;
    showTries();
    shown(pictureId_).frame = pictureStep(triesLeft_);
    for (Slot& slot : slots_)
        shown(slot.id).text = kHidden;
    for (const Slot& slot : slots_)
        store.write(slot.storeKey, kHidden);
    for (Key& key : keys_)
        shown(key.id).backgroundColor = kKeyNotPressed;
    for (const Key& key : keys_)
        store.write(key.colourKey, qint64(kKeyNotPressed));
    DisplayObject& box = shown(resultId_);
    box.text.clear();
    store.write(resultTextKey_, QString());
    box.background = false;
    course_.stage().hide(restartId_);
    running_ = true;
    // Without this a page left before the next tick would come back with the old tries.
    store.write(triesKey_, qint64(triesLeft_));
}

void HangmanPage::showTries() {
    shown(triesId_).text = QString::number(triesLeft_);
}

bool HangmanPage::anySlotHidden() const {
    const Stage& stage = course_.stage();
    return std::any_of(slots_.begin(), slots_.end(), [&stage](const Slot& slot) {
        return stage.object(slot.id)->text == kHidden;
    });
}

}  // namespace cuaderno
