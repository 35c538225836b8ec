// Every text the course shows, in every colour it can take, against what lies under it:
// at least 4.5 : 1, or 3 : 1 for large bold text.
#include "app/course_style.h"
#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/loaded_course.h"
#include "tests/support/memory_store.h"
#include "tests/support/test_sound_system.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cuaderno {
namespace {

double luminance(const QColor& colour) {
    auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// A colour that may be translucent, laid over an opaque one.
QColor over(const QColor& top, const QColor& under) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                            float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

double contrast(const QColor& ink, const QColor& ground) {
    const double a = luminance(over(ink, ground));
    const double b = luminance(ground);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Large bold text: bold, and at least 14 points (18.7 px).
double needed(int pixelSize, bool bold) {
    return bold && pixelSize >= 19 ? 3.0 : 4.5;
}

TEST(ContrastTest, TheContrastFormulaMeetsItsKnownValues) {
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrast(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(contrast(QColor(255, 255, 255, 0), Qt::black), 1.0, 0.01);
}

class EveryText {
  public:
    // Checks one text of the course: its inks against the ground its look gives it.
    void check(const QString& where, const DisplayObject& o) {
        const bool hasText = !o.text.isEmpty() || !o.items.isEmpty();
        if (!hasText)
            return;
        const QString& style =
            o.kind == ObjectKind::Button && o.look.style.isEmpty() && o.look.picture.isEmpty()
                ? kButtonLook
                : o.look.style;
        const LookStyle& look = lookStyle(style);
        const bool bold = o.look.bold || look.boldText;
        const double least = needed(o.look.fontSize, bold);
        const QColor lookGround = look.fill.isValid() ? over(look.fill, look.ground) : look.ground;
        const QColor ground = o.background ? toColor(o.backgroundColor) : lookGround;
        switch (o.kind) {
            case ObjectKind::PushButton:
                expect(where, o, pushButtonColours().ink, pushButtonColours().ground, least);
                return;
            case ObjectKind::Chooser:
                expect(where, o, chooserColours().ink, chooserColours().ground, least);
                expect(where, o, chooserSelectionColours().ink, chooserSelectionColours().ground,
                       least);
                return;
            default:
                break;
        }
        if (o.editable) {
            // Being edited, right and wrong: the course's three answer colours.
            for (Colour answer : {0x000000u, 0x009900u, 0xFF0000u})
                expect(where, o, toColor(answer), lineEditGround(), least);
            expect(where, o, lineEditSelectionColours().ink, lineEditSelectionColours().ground,
                   least);
            return;
        }
        expect(where, o, inkOf(o, look), ground, least);
    }

    void checkTree(const QString& where, const std::vector<ObjectLayout>& layouts) {
        for (const ObjectLayout& layout : layouts) {
            check(where, layout.object);
            checkTree(where, layout.children);
        }
    }

    int checked = 0;

  private:
    void expect(const QString& where, const DisplayObject& o, const QColor& ink,
                const QColor& ground, double least) {
        ++checked;
        const double ratio = contrast(ink, ground);
        EXPECT_GE(ratio, least) << qPrintable(where) << ": " << qPrintable(o.name) << " ("
                                << qPrintable(o.look.style) << ") " << qPrintable(ink.name())
                                << " on " << qPrintable(ground.name());
    }
};

TEST(ContrastTest, EveryTextOfEveryPageReadsWellOnItsGround) {
    const CourseContent& content = loadedCourse();
    MemoryStore store;
    TestSoundSystem sound;
    PageSequencer course(content, store, sound);
    const std::unique_ptr<CoursePages> pages = registerCoursePages(course);
    store.write(QStringLiteral("nome"), QStringLiteral("Ana"));
    course.launch();

    EveryText texts;
    // The header and both overlays, every frame of them.
    texts.checkTree(QStringLiteral("shell"), content.shellObjects);
    // Every page as its set-up leaves it, objects made at run time included.
    for (int page = 1; page <= 90; ++page) {
        course.timeline().goTo(page);
        const QString where = QStringLiteral("page %1").arg(page);
        texts.checkTree(where, content.page(page).objects);  // those the set-up hides, too
        for (ObjectId id : course.stage().shownTopmostFirst())
            texts.check(where, *course.stage().object(id));
    }
    EXPECT_GT(texts.checked, 100) << "the walk reached the pages' texts";
}

}  // namespace
}  // namespace cuaderno
