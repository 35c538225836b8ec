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

// Half of a character beyond the first 65,536, as a field cut to its length limit leaves
// it, is no character: it could be neither shown nor stored.
inline QString withoutLoneSurrogates(const QString& text) {
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            whole += c;
            whole += text[++i];
        } else if (!c.isSurrogate()) {
            whole += c;
        }
    }
    return whole;
}

}  // namespace cuaderno
