// Every text that a learner reads or hears, in the content files and the recording
// scripts, is checked against hunspell's Spanish dictionary. A word it does not know fails
// the test, named with its file, unless allowed_words.txt lists it (names, letters and
// deliberate forms). The files are found by folder, so every page file and every script
// goes through the check, whichever kind of page it belongs to.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

const QString kSourceDir = QStringLiteral(CUADERNO_SOURCE_DIR);
const QString kAllowedWordsFile = QStringLiteral(CUADERNO_ALLOWED_WORDS);

// Keys whose values are object names, looks, file names or notes for the artist: never
// text that a learner reads.
const QSet<QString> kNotText = {
    QStringLiteral("name"),       QStringLiteral("kind"),      QStringLiteral("style"),
    QStringLiteral("picture"),    QStringLiteral("align"),     QStringLiteral("layout"),
    QStringLiteral("background"), QStringLiteral("border"),    QStringLiteral("coverPicture"),
    QStringLiteral("direction"),  QStringLiteral("placement"), QStringLiteral("follow"),
    QStringLiteral("dragStart"),
};

// Object names, media names and colours ("texto8_1", "audio6_1", "{N}", "#FFFFFF") that
// a record may carry under any key.
bool isIdentifier(const QString& text) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_{}#.-]+$"));
    static const QRegularExpression mark(QStringLiteral("[0-9_{}#.]"));
    return identifier.match(text).hasMatch() && mark.match(text).hasMatch();
}

void collectTexts(const QJsonValue& value, const QString& key, QStringList& texts) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectTexts(it.value(), it.key(), texts);
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collectTexts(item, key, texts);
    } else if (value.isString() && !kNotText.contains(key) && !isIdentifier(value.toString())) {
        texts << value.toString();
    }
}

// The texts of one content file, one a line, or the whole of a recording script.
QString textsOf(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot be read");
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (!path.endsWith(QLatin1String(".json")))
        return QString::fromUtf8(bytes);
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (document.isNull()) {
        *error = parse.errorString();
        return {};
    }
    QStringList texts;
    collectTexts(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()),
                 QString(), texts);
    return texts.join(QLatin1Char('\n'));
}

struct Check {
    QStringList unknown;  // as hunspell found them, in text order
    QString error;        // empty when hunspell ran
};

// The dictionary takes a word in capitals even without its accent ("SABADO"); so a word in
// capitals is checked as it would be written at the start of a sentence ("Sabado").
QString withoutCapitalWords(QString text) {
    static const QRegularExpression capitalWord(QStringLiteral("\\b\\p{Lu}{2,}\\b"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QRegularExpressionMatchIterator it = capitalWord.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        text.replace(match.capturedStart() + 1, match.capturedLength() - 1,
                     match.captured().mid(1).toLower());
    }
    return text;
}

Check unknownWords(const QString& text) {
    QProcess hunspell;
    hunspell.start(QStringLiteral("hunspell"),
                   {QStringLiteral("-d"), QStringLiteral("es_ES"), QStringLiteral("-i"),
                    QStringLiteral("UTF-8"), QStringLiteral("-l")});
    if (!hunspell.waitForStarted(10000))
        return {{}, QStringLiteral("hunspell does not start: install hunspell and hunspell-es")};
    hunspell.write(withoutCapitalWords(text).toUtf8());
    hunspell.write("\n");
    hunspell.closeWriteChannel();
    if (!hunspell.waitForFinished(60000))
        return {{}, QStringLiteral("hunspell did not finish")};
    if (hunspell.exitStatus() != QProcess::NormalExit || hunspell.exitCode() != 0) {
        return {{},
                QStringLiteral("hunspell failed (is hunspell-es installed?): ") +
                    QString::fromUtf8(hunspell.readAllStandardError()).trimmed()};
    }
    Check check;
    for (const QString& line : QString::fromUtf8(hunspell.readAllStandardOutput()).split('\n')) {
        if (!line.trimmed().isEmpty())
            check.unknown << line.trimmed();
    }
    return check;
}

QSet<QString> allowedWords() {
    QSet<QString> words;
    QFile file(kAllowedWordsFile);
    if (!file.open(QIODevice::ReadOnly))
        return words;
    for (QString line : QString::fromUtf8(file.readAll()).split('\n')) {
        line = line.section(QLatin1Char('#'), 0, 0).trimmed();
        if (!line.isEmpty())
            words.insert(line.toCaseFolded());
    }
    return words;
}

// The content files and the recording scripts, by path from the source folder.
QStringList courseTextFiles() {
    QStringList files;
    const QDir root(kSourceDir);
    const std::pair<const char*, const char*> places[] = {{"content", "*.json"},
                                                          {"media/scripts", "*.txt"}};
    for (const auto& [folder, pattern] : places) {
        QDirIterator it(root.filePath(QString::fromLatin1(folder)), {QString::fromLatin1(pattern)},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << root.relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

bool holdsWord(const QString& text, const QString& word) {
    const QRegularExpression whole(
        QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(word)),
        QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption);
    return whole.match(text).hasMatch();
}

TEST(Spelling, EveryTextOfTheCourseIsInTheSpanishDictionary) {
    const QSet<QString> allowed = allowedWords();
    ASSERT_FALSE(allowed.isEmpty()) << "no allowed words in " << kAllowedWordsFile.toStdString();
    const QStringList files = courseTextFiles();
    ASSERT_GT(files.size(), 90) << "the course's files are not under " << kSourceDir.toStdString();
    QStringList texts;
    for (const QString& file : files) {
        QString error;
        texts << textsOf(QDir(kSourceDir).filePath(file), &error);
        ASSERT_TRUE(error.isEmpty()) << file.toStdString() << ": " << error.toStdString();
    }
    // One run of the dictionary over everything; each unknown word is then traced to the
    // files that hold it.
    const Check check = unknownWords(texts.join(QLatin1Char('\n')));
    ASSERT_TRUE(check.error.isEmpty()) << check.error.toStdString();
    QSet<QString> reported;
    for (const QString& word : check.unknown) {
        if (allowed.contains(word.toCaseFolded()) || reported.contains(word))
            continue;
        reported.insert(word);
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (holdsWord(texts[i], word)) {
                ADD_FAILURE() << files[i].toStdString() << ": «" << word.toStdString()
                              << "» is not in the Spanish dictionary; mend it, or add it to "
                              << QDir(kSourceDir).relativeFilePath(kAllowedWordsFile).toStdString()
                              << " if it is a name or a deliberate form";
            }
        }
    }
}

// The check itself: it finds words written without their accent, in small letters and in
// capitals, and reads neither object
// names, looks nor notes for the artist as text.
TEST(Spelling, TheCheckFindsMisspeltWordsInTextsOnly) {
    const QJsonDocument page = QJsonDocument::fromJson(R"({
        "kind": "wordAnswer", "layout": "wordAnswer",
        "objects": [{"name": "enunciado", "kind": "text", "style": "task",
                     "text": "Escucha la grabacion y escribe la palabra."}],
        "record": {"answers": [["SABADO"], ["SÁBADO"]], "sound": "audio8_1"},
        "coverPicture": "a smiling teacher"
    })");
    QStringList texts;
    collectTexts(page.object(), QString(), texts);
    ASSERT_EQ(texts, QStringList({QStringLiteral("Escucha la grabacion y escribe la palabra."),
                                  QStringLiteral("SABADO"), QStringLiteral("SÁBADO")}));
    const Check check = unknownWords(texts.join('\n'));
    ASSERT_TRUE(check.error.isEmpty()) << check.error.toStdString();
    EXPECT_EQ(check.unknown, QStringList({QStringLiteral("grabacion"), QStringLiteral("Sabado")}));
}

}  // namespace
}  // namespace cuaderno
