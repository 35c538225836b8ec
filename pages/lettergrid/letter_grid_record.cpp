/*
 * Builds a LetterGridRecord from a page's content and refuses it unless its cells, given letters,
 * words and layout agree. The cells are read first, because given letters and words refer to them
 * by id and are checked against the letters they accept. The same id, prefixed with the page
 * number, names the cell's text field, which the last step looks for in the layout. LetterGridPage
 * judges cell by cell, so the words serve here as a cross-check on the accepted letters.
 */
#include "pages/lettergrid/letter_grid_record.h"

#include <QSet>

#include <algorithm>

namespace cuaderno {

namespace {

const QStringList kFields = {
    QStringLiteral("hintPage"), QStringLiteral("hidesHintsAtSetUp"),
    QStringLiteral("cells"),    QStringLiteral("givenLetters"),
    QStringLiteral("words"),
};

// A cell compares whole texts, so an accepted letter must be the one character that the
// upper-casing of the learner's typing can produce: a capital, precomposed.
bool isCapitalLetter(const QString& letter) {
    // The size counts UTF-16 units, so A followed by a combining accent has size two and fails,
    // while a precomposed Á passes. The normalization test also turns away single characters that
    // have another composed form, such as the Angstrom sign U+212B, which becomes Å.
    return letter.size() == 1 && letter.front().isUpper() && letter.front().isLetter() &&
           letter.normalized(QString::NormalizationForm_C) == letter;
}

LetterGridRecord::Cell readCell(const RecordReader& cell) {
    cell.rejectUnknownFields(
        {QStringLiteral("family"), QStringLiteral("number"), QStringLiteral("accepts")});
    const int number = cell.integer(QStringLiteral("number"));
    if (number < 1)
        cell.fail(QStringLiteral("number"), QStringLiteral("a whole number from 1"));
    QString id = QString::number(number);
    if (cell.has(QStringLiteral("family"))) {
        const QString family = cell.text(QStringLiteral("family"));
        if (family != QLatin1String("h") && family != QLatin1String("v"))
            cell.fail(QStringLiteral("family"), QStringLiteral("h or v"));
        // The family becomes part of the id: number 3 gives "3" alone, "h_3" with family h and
        // "v_3" with family v, so the three can stand on one page as different cells.
        id = family + '_' + id;
    }
    const QStringList accepted = cell.texts(QStringLiteral("accepts"));
    const bool one = accepted.size() == 1;
    // The same letter given twice is refused rather than reduced to one.
    const bool twoDifferent = accepted.size() == 2 && accepted.front() != accepted.back();
    const bool fits =
        (one || twoDifferent) && std::all_of(accepted.begin(), accepted.end(), isCapitalLetter);
    if (!fits)
        cell.fail(QStringLiteral("accepts"),
                  QStringLiteral("one letter or two different ones, each a precomposed capital"));
    return {id, accepted};
}

// The result points into record.cells and holds only until that vector next grows; null means that
// no cell has the id.
const LetterGridRecord::Cell* findCell(const LetterGridRecord& record, const QString& id) {
    for (const LetterGridRecord::Cell& cell : record.cells) {
        if (cell.id == id)
            return &cell;
    }
    return nullptr;
}

void readCells(const RecordReader& record, LetterGridRecord& out) {
    const QString field = QStringLiteral("cells");
    const QJsonArray cells = record.array(field);
    if (cells.isEmpty())
        record.fail(field, QStringLiteral("at least one cell"));
    for (int i = 0; i < cells.size(); ++i) {
        LetterGridRecord::Cell cell = readCell(record.element(cells, i, field));
        // The comparison uses the finished id, so a number may recur under another family. A true
        // duplicate would make check() judge one field twice and charge a wrong letter double.
        if (findCell(out, cell.id))
            record.fail(field, QStringLiteral("each cell once, not %1 twice").arg(cell.id));
        out.cells.push_back(std::move(cell));
    }
}

void readGivenLetters(const RecordReader& record, LetterGridRecord& out) {
    const QString field = QStringLiteral("givenLetters");
    if (!record.has(field))
        return;
    const QJsonArray given = record.array(field);
    for (int i = 0; i < given.size(); ++i) {
        const RecordReader entry = record.element(given, i, field);
        entry.rejectUnknownFields({QStringLiteral("number"), QStringLiteral("letter")});
        // A given letter carries a number but no family, so it can only match a cell that was read
        // without one: 3 finds "3", never "h_3".
        const QString id = QString::number(entry.integer(QStringLiteral("number")));
        const QString letter = entry.text(QStringLiteral("letter"));
        const LetterGridRecord::Cell* cell = findCell(out, id);
        // A given letter that its own cell would judge wrong would cost a point at every
        // check, for a letter the learner never typed.
        if (!cell || !cell->accepted.contains(letter))
            entry.fail(QStringLiteral("letter"),
                       QStringLiteral("a letter that cell %1 accepts").arg(id));
        out.givenLetters.push_back({id, letter});
    }
}

void readWords(const RecordReader& record, LetterGridRecord& out) {
    const QString field = QStringLiteral("words");
    const QJsonArray words = record.array(field);
    if (words.isEmpty())
        record.fail(field, QStringLiteral("the words that the cells spell"));
    for (int i = 0; i < words.size(); ++i) {
        const RecordReader entry = record.element(words, i, field);
        entry.rejectUnknownFields({QStringLiteral("number"), QStringLiteral("direction"),
                                   QStringLiteral("answers"), QStringLiteral("cells")});
        LetterGridRecord::Word word;
        word.number = entry.integer(QStringLiteral("number"));
        const QString direction = entry.text(QStringLiteral("direction"));
        if (direction != QLatin1String("across") && direction != QLatin1String("down"))
            entry.fail(QStringLiteral("direction"), QStringLiteral("across or down"));
        word.across = direction == QLatin1String("across");
        word.answers = entry.texts(QStringLiteral("answers"));
        word.cells = entry.texts(QStringLiteral("cells"));
        if (word.answers.isEmpty())
            entry.fail(QStringLiteral("answers"), QStringLiteral("at least one answer"));
        for (const QString& answer : word.answers) {
            // Equal lengths are what keep word.cells[k] in range in the loop below, so this test
            // has to come first.
            if (answer.size() != word.cells.size())
                entry.fail(QStringLiteral("answers"),
                           QStringLiteral("one letter per cell, %1").arg(word.cells.size()));
            // Each letter is matched with the cell at the same position. With answers SOL and SAL
            // over cells 1, 2 and 3, cell 2 must accept both O and A, while cells 1 and 3 need
            // just S and L.
            for (int k = 0; k < answer.size(); ++k) {
                const LetterGridRecord::Cell* cell = findCell(out, word.cells[k]);
                if (!cell || !cell->accepted.contains(answer.mid(k, 1)))
                    entry.fail(QStringLiteral("cells"),
                               QStringLiteral("cells that accept the letters of %1").arg(answer));
            }
        }
        out.words.push_back(std::move(word));
    }
}

// The handler finds its objects by name at every touch, and a field that no cell of the
// record judges would take typing and never answer back.
void checkLayout(const PageContent& content, const LetterGridRecord& record) {
    QSet<QString> cellNames;
    for (const LetterGridRecord::Cell& cell : record.cells) {
        const QString name = record.cellName(cell.id);
        const DisplayObject* field = topLevelObject(content, name);
        requireLayout(content, name, field && field->editable,
                      QStringLiteral("an editable text field"));
        cellNames.insert(name);
    }
    // The second pass goes the other way, from the layout to the record: the first finds cells
    // without a field, this one finds editable fields without a cell.
    for (const ObjectLayout& layout : content.objects) {
        const DisplayObject& o = layout.object;
        requireLayout(content, o.name, !o.editable || cellNames.contains(o.name),
                      QStringLiteral("no editable field besides the cells, not"));
    }
    const QString verify = QStringLiteral("verificar%1").arg(record.page);
    // Presence is enough here; the object's kind is not tested.
    requireLayout(content, verify, topLevelObject(content, verify),
                  QStringLiteral("a verify button"));
    const QString hints = QStringLiteral("dicas%1_bt").arg(record.page);
    requireLayout(content, hints, topLevelObject(content, hints), QStringLiteral("a hints button"));
}

}  // namespace

QString LetterGridRecord::cellName(const QString& id) const {
    // On page 12 the id "h_3" gives "letra12_h_3". LetterGridPage uses this name for the field
    // and, with an underscore added, for the stored entry, so changing the pattern would also lose
    // touch with entries already saved.
    return QStringLiteral("letra%1_%2").arg(page).arg(id);
}

LetterGridRecord LetterGridRecord::read(const PageContent& content) {
    const RecordReader record = content.reader();
    record.rejectUnknownFields(kFields);
    LetterGridRecord out;
    // Set before checkLayout() runs, since cellName() and the button names are built from it.
    out.page = content.page;
    out.hintPage = record.integer(QStringLiteral("hintPage"));
    if (out.hintPage < 1)
        record.fail(QStringLiteral("hintPage"), QStringLiteral("a page of the hints overlay"));
    out.hidesHintsAtSetUp = record.flag(QStringLiteral("hidesHintsAtSetUp"), false);
    // This order matters: the next two readers look up ids in out.cells and would refuse every
    // reference if it were still empty.
    readCells(record, out);
    readGivenLetters(record, out);
    readWords(record, out);
    checkLayout(content, out);
    return out;
}

}  // namespace cuaderno
