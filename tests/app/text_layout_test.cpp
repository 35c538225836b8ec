// The texts of the pages as the view sets them, in the course's font: a text that wraps
// ends on a line of more than one word, fits the height of its rectangle, and its
// rectangle keeps clear of the boxes and buttons of its page.
#include "app/course_style.h"
#include "tests/support/loaded_course.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

// The kinds of page whose texts are checked here.
const QStringList kCheckedKinds = {
    QStringLiteral("start"),       QStringLiteral("unitCover"),  QStringLiteral("stageCover"),
    QStringLiteral("unitResult"),  QStringLiteral("listening"),  QStringLiteral("wordAnswer"),
    QStringLiteral("letterDigit"), QStringLiteral("hangman"),    QStringLiteral("choice"),
    QStringLiteral("dragDrop"),    QStringLiteral("letterGrid"),
};

struct Wrapped {
    QStringList lines;
    qreal height = 0;  // from the rectangle's top edge, inset included
};

// The lines as the view breaks them: word wrap inside the look's inset.
Wrapped wrap(const DisplayObject& object) {
    const LookStyle& look = lookStyle(object.look.style);
    QString text = object.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, courseFont(object.look.fontSize, object.look.bold, look.heading));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    Wrapped wrapped;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, object.rect.width() - 2 * look.inset));
        line.setPosition(QPointF(0, y));
        y += line.height();
        wrapped.lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    wrapped.height = look.inset + y;
    return wrapped;
}

int wordsIn(const QString& line) {
    static const QRegularExpression letter(QStringLiteral("\\w"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    int words = 0;
    for (const QString& token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words += token.contains(letter) ? 1 : 0;
    return words;
}

bool takesInput(const DisplayObject& object) {
    return object.editable || object.kind == ObjectKind::Button;
}

void collect(const std::vector<ObjectLayout>& layouts, std::vector<const DisplayObject*>& out) {
    for (const ObjectLayout& layout : layouts) {
        out.push_back(&layout.object);
        collect(layout.children, out);
    }
}

TEST(TextLayout, WrappedTextsEndWellAndKeepClearOfTheBoxes) {
    for (int page = 1; page <= 90; ++page) {
        const PageContent& content = loadedCourse().page(page);
        if (!kCheckedKinds.contains(content.kind))
            continue;
        std::vector<const DisplayObject*> objects;
        collect(content.objects, objects);
        for (const DisplayObject* text : objects) {
            if (!text->multiline || text->editable || text->text.isEmpty())
                continue;
            const std::string where = content.file.toStdString() + ", " + text->name.toStdString();
            const Wrapped wrapped = wrap(*text);
            if (wrapped.lines.size() > 1) {
                EXPECT_GT(wordsIn(wrapped.lines.last()), 1)
                    << where
                    << ": one word alone on the last line: " << wrapped.lines.last().toStdString();
            }
            EXPECT_LE(wrapped.height, text->rect.height() + 0.5)
                << where << ": " << wrapped.lines.size() << " lines run past the rectangle";
            for (const DisplayObject* other : objects) {
                if (other != text && takesInput(*other)) {
                    EXPECT_FALSE(text->rect.intersects(other->rect))
                        << where << " lies over " << other->name.toStdString();
                }
            }
        }
    }
}

// A crossword's clue numbers sit in a corner of their cells: a number that the view had to
// shrink or cut would no longer say which clue a word answers.
TEST(TextLayout, EveryOneLineTextOfAGridFitsItsBoxAtItsOwnSize) {
    for (int page = 1; page <= 90; ++page) {
        const PageContent& content = loadedCourse().page(page);
        if (content.kind != QLatin1String("letterGrid"))
            continue;
        std::vector<const DisplayObject*> objects;
        collect(content.objects, objects);
        for (const DisplayObject* text : objects) {
            if (text->multiline || text->editable || text->text.isEmpty())
                continue;
            const LookStyle& look = lookStyle(text->look.style);
            const QFontMetricsF metrics(
                courseFont(text->look.fontSize, text->look.bold, look.heading));
            EXPECT_LE(metrics.horizontalAdvance(text->text), text->rect.width() - 2 * look.inset)
                << content.file.toStdString() << ", " << text->name.toStdString();
        }
    }
}

}  // namespace
}  // namespace cuaderno
