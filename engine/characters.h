#pragma once

#include <QString>
#include <QTextBoundaryFinder>

namespace cuaderno {

// Characters as a reader sees them: a letter with its combining accents, or an emoji
// written as a surrogate pair, is one character, and a length limit never cuts it apart.
inline qsizetype characterCount(const QString& text) {
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (boundaries.toNextBoundary() > 0)
        ++count;
    return count;
}

// The first count characters of text, whole.
inline QString firstCharacters(const QString& text, qsizetype count) {
    if (count <= 0)
        return QString();
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype next = boundaries.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

}  // namespace cuaderno
