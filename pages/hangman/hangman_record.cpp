#include "pages/hangman/hangman_record.h"

#include <algorithm>

namespace cuaderno {

namespace {

const QStringList kFields = {
    QStringLiteral("loseLead"),
    QStringLiteral("solution"),
    QStringLiteral("slots"),
};

constexpr int kPictureSteps = 7;

int keyIndex(QStringView letter) {
    if (letter.size() != 1)
        return -1;
    const auto found = std::find(kLetterKeys.begin(), kLetterKeys.end(), letter.front().unicode());
    return found == kLetterKeys.end() ? -1 : int(found - kLetterKeys.begin());
}

// The capital that a key reveals: its own, or that capital with an accent, written as
// one precomposed character so that the slot compares equal to what the store keeps.
bool revealedBy(const QString& shows, int key) {
    if (shows.size() != 1 || !shows.front().isUpper())
        return false;
    const QString plain = QString(QChar(kLetterKeys[key])).toUpper();
    if (shows == plain)
        return true;
    const QString parts = shows.front().decomposition();
    return shows.front().decompositionTag() == QChar::Canonical && parts.startsWith(plain);
}

std::vector<HangmanRecord::Slot> readSlots(const RecordReader& record) {
    const QString field = QStringLiteral("slots");
    const QJsonArray list = record.array(field);
    if (list.isEmpty())
        record.fail(field, QStringLiteral("at least one slot"));
    std::vector<HangmanRecord::Slot> read;
    for (int i = 0; i < list.size(); ++i) {
        const RecordReader slot = record.element(list, i, field);
        slot.rejectUnknownFields({QStringLiteral("shows"), QStringLiteral("key")});
        const int key = keyIndex(slot.text(QStringLiteral("key")));
        if (key < 0)
            slot.fail(QStringLiteral("key"),
                      QStringLiteral("one of the 27 small letters a to z, ñ"));
        const QString shows = slot.text(QStringLiteral("shows"));
        if (!revealedBy(shows, key))
            slot.fail(QStringLiteral("shows"),
                      QStringLiteral("the capital of its key, or that capital with an accent"));
        read.push_back({shows, key});
    }
    return read;
}

// The lose text shows the solution in place of the slots, so the two must spell the same.
void checkSolution(const RecordReader& record, const HangmanRecord& out) {
    QString capitals;
    for (const HangmanRecord::Slot& slot : out.solutionSlots)
        capitals += slot.shows;
    const QStringList words = out.solution.split(QLatin1Char(' '));
    const bool oneBlankBetweenWords = std::none_of(
        words.begin(), words.end(), [](const QString& word) { return word.isEmpty(); });
    if (!oneBlankBetweenWords || words.join(QString()) != capitals)
        record.fail(QStringLiteral("solution"),
                    QStringLiteral("the slots' capitals, one blank between words: ") + capitals);
}

// The handlers find their objects by name at every entry; a page laid out without one
// of them must not get past start-up.
void checkLayout(const PageContent& content, const HangmanRecord& record) {
    const int n = record.page;
    auto isText = [](const DisplayObject* o) {
        return o && o->kind == ObjectKind::Text && !o->editable;
    };
    for (char16_t letter : kLetterKeys) {
        const QString name = QString(QChar(letter)) + QString::number(n);
        const DisplayObject* key = topLevelObject(content, name);
        // A key is pressed, never typed into: a button takes no focus and never starts a swipe.
        requireLayout(content, name, key && key->kind == ObjectKind::Button,
                      QStringLiteral("a letter key button"));
    }
    for (int k = 1; k <= record.slotCount() + 1; ++k) {
        const QString name = QStringLiteral("e%1_%2").arg(n).arg(k);
        const DisplayObject* slot = topLevelObject(content, name);
        if (k <= record.slotCount()) {
            requireLayout(content, name, isText(slot) && slot->text == QLatin1String("_"),
                          QStringLiteral("a solution slot showing _"));
        } else {
            // A slot that no key reveals would keep the game from ever being won.
            requireLayout(content, name, !slot,
                          QStringLiteral("as many slots as the record gives, not"));
        }
    }
    const QString tries = QStringLiteral("tentativas%1").arg(n);
    requireLayout(content, tries, isText(topLevelObject(content, tries)),
                  QStringLiteral("a tries field"));
    const QString result = QStringLiteral("resultado%1").arg(n);
    const DisplayObject* box = topLevelObject(content, result);
    requireLayout(content, result, isText(box) && box->multiline,
                  QStringLiteral("a two-line result box"));
    const QString restart = QStringLiteral("reiniciar%1_bt").arg(n);
    const DisplayObject* button = topLevelObject(content, restart);
    // Shown before the first tick, it could wipe a game that is still running.
    requireLayout(content, restart,
                  button && button->kind == ObjectKind::Button && !button->visible,
                  QStringLiteral("a restart button laid out hidden"));
    const QString hints = QStringLiteral("dicas%1_bt").arg(n);
    requireLayout(content, hints, topLevelObject(content, hints), QStringLiteral("a hints button"));
    const QString picture = QStringLiteral("enforcado");
    const DisplayObject* clip = topLevelObject(content, picture);
    requireLayout(content, picture,
                  clip && clip->kind == ObjectKind::Clip && clip->frameCount == kPictureSteps &&
                      clip->frame == 1,
                  QStringLiteral("a clip of seven picture steps at its first"));
}

}  // namespace

std::vector<int> HangmanRecord::solutionKeys() const {
    std::vector<int> keys;
    for (int key = 0; key < int(kLetterKeys.size()); ++key) {
        if (!slotsOf(key).empty())
            keys.push_back(key);
    }
    return keys;
}

std::vector<int> HangmanRecord::slotsOf(int key) const {
    std::vector<int> out;
    for (int k = 0; k < slotCount(); ++k) {
        if (solutionSlots[k].key == key)
            out.push_back(k + 1);
    }
    return out;
}

HangmanRecord HangmanRecord::read(const PageContent& content) {
    const RecordReader record = content.reader();
    record.rejectUnknownFields(kFields);
    HangmanRecord out;
    out.page = content.page;
    out.loseLead = record.text(QStringLiteral("loseLead"));
    if (out.loseLead.isEmpty() || out.loseLead.contains(QLatin1Char('\n')))
        record.fail(QStringLiteral("loseLead"), QStringLiteral("one line of text"));
    out.solutionSlots = readSlots(record);
    out.solution = record.text(QStringLiteral("solution"));
    checkSolution(record, out);
    checkLayout(content, out);
    return out;
}

}  // namespace cuaderno
