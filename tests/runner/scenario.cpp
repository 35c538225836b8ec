/*
 * Turns the text of a scenario into numbered commands: the text is cut at line ends, each line is
 * split into words, and lines left with no words are dropped. Whoever runs the result can count on
 * a first word in each, and on numbers that match the file, from 1.
 */
#include "tests/runner/scenario.h"

namespace cuaderno {

namespace {

// The line: type nome "Ana B" # x gives three words, type, nome and "Ana B".
QStringList splitWords(const QString& line, const QString& where) {
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == '"') {
            QString text;
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const QChar next = line[++i];
                    // Only \n has a meaning of its own; a backslash before another character
                    // yields that character, so \" does not end the text.
                    text += next == 'n' ? QChar('\n') : next;
                } else {
                    text += line[i];
                }
            }
            if (i >= line.size())
                throw ScenarioError{where + ": a text has no closing quote"};
            // Quoted words keep their quotes so that commands can tell "5" from 5.
            words << QLatin1Char('"') + text + QLatin1Char('"');
            inWord = false;
        } else if (c == '#') {
            break;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

}  // namespace

std::vector<ScenarioLine> parseScenario(const QString& text, const QString& file) {
    std::vector<ScenarioLine> lines;
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (int i = 0; i < raw.size(); ++i) {
        const QString where = QStringLiteral("%1:%2").arg(file).arg(i + 1);
        QStringList words = splitWords(raw[i], where);
        if (!words.isEmpty())
            lines.push_back({i + 1, words, raw[i].trimmed()});
    }
    return lines;
}

}  // namespace cuaderno
