/*
 * Turns one page's content into a TypedAnswerRecord and checks it against what the page's
 * behaviour will touch. read turns down unknown fields first, then takes the answers and settings,
 * and compares the layout last, because the number of boxes to look for comes from the answers.
 */
#include "pages/typed/typed_answer_record.h"

namespace cuaderno {

namespace {

// Must list every field that read asks for: a setting added there but not here would have its
// records rejected as holding an unknown field.
const QStringList kFields = {
    QStringLiteral("answers"),
    QStringLiteral("upperCaseAtVerify"),
    QStringLiteral("upperCaseAtEveryPointerDown"),
    QStringLiteral("award"),
    QStringLiteral("penalty"),
    QStringLiteral("hintsButtonHidden"),
};

// The outer list gives the boxes in order and each inner list the texts that box accepts.
// [["sol"], ["mar", "agua"]] makes two boxes, the second right with either word. Texts are kept
// exactly as written, since they are later compared character for character.
std::vector<QStringList> readAnswers(const RecordReader& record) {
    const QString field = QStringLiteral("answers");
    const QString expected = QStringLiteral("a list of boxes, each a list of non-empty answers");
    const QJsonArray boxes = record.array(field);
    if (boxes.isEmpty())
        record.fail(field, expected);
    std::vector<QStringList> accepted;
    for (const QJsonValue& box : boxes) {
        if (!box.isArray() || box.toArray().isEmpty())
            record.fail(field, expected);
        QStringList answers;
        const QJsonArray list = box.toArray();
        for (const QJsonValue& answer : list) {
            if (!answer.isString() || answer.toString().isEmpty())
                record.fail(field, expected);
            answers << answer.toString();
        }
        accepted.push_back(answers);
    }
    return accepted;
}

// The handler finds its objects by name at every touch; a page laid out without one of
// them must not get past start-up.
void checkLayout(const PageContent& content, const TypedAnswerRecord& record) {
    const int n = record.page;
    // Runs one number past the last box. With three answers on page 8, texto8_1 to texto8_3 must
    // be editable fields and texto8_4 must not exist.
    for (int k = 1; k <= record.boxCount() + 1; ++k) {
        const QString name = QStringLiteral("texto%1_%2").arg(n).arg(k);
        const DisplayObject* box = topLevelObject(content, name);
        if (k <= record.boxCount()) {
            // The lookup gives null for an absent object, so the pointer is tested before its
            // field is read.
            requireLayout(content, name, box && box->editable,
                          QStringLiteral("an editable text field"));
        } else {
            // A box that no answer judges would take typing and never answer back.
            requireLayout(content, name, !box,
                          QStringLiteral("as many answer boxes as answers, not"));
        }
    }
    const QString verify = QStringLiteral("verificar%1").arg(n);
    requireLayout(content, verify, topLevelObject(content, verify),
                  QStringLiteral("a verify button"));
    const QString hints = QStringLiteral("dicas%1_bt").arg(n);
    requireLayout(content, hints, topLevelObject(content, hints), QStringLiteral("a hints button"));
    const QString sound = QStringLiteral("botao%1_1").arg(n);
    requireLayout(content, sound, topLevelObject(content, sound), QStringLiteral("a sound button"));
    const DisplayObject* clip = topLevelObject(content, QStringLiteral("aviso"));
    requireLayout(content, QStringLiteral("aviso"), clip && clip->kind == ObjectKind::Clip,
                  QStringLiteral("a feedback clip"));
}

}  // namespace

TypedAnswerRecord TypedAnswerRecord::read(const PageContent& content) {
    const RecordReader record = content.reader();
    record.rejectUnknownFields(kFields);
    TypedAnswerRecord out;
    out.page = content.page;
    out.accepted = readAnswers(record);
    out.upperCaseAtVerify = record.flag(QStringLiteral("upperCaseAtVerify"), false);
    out.upperCaseAtEveryPointerDown =
        record.flag(QStringLiteral("upperCaseAtEveryPointerDown"), false);
    out.award = record.amount(QStringLiteral("award"));
    out.penalty = record.amount(QStringLiteral("penalty"));
    out.hintsButtonHidden = record.flag(QStringLiteral("hintsButtonHidden"), false);
    // Has to follow readAnswers: with accepted still empty, boxCount would be 0 and the first real
    // box would count as one too many.
    checkLayout(content, out);
    return out;
}

}  // namespace cuaderno
