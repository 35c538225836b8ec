/*
 * Loads the course content and checks its form, then damages copies of it to see which error comes
 * out. The sound course is read through CourseContent::load and must give pages 1 to 90 and four
 * units whose summaries agree with their own titles and stages. For the faults, the resource tree
 * is copied into a temporary directory, files there are replaced or removed, and loadFrom reads
 * that directory. A ContentError is turned into its text, which must name the file, the place in
 * it and what was expected.
 */
#include "content/course_content.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cuaderno {
namespace {

TEST(CourseContent, TheCompiledCourseLoadsEveryPage) {
    const CourseContent content = CourseContent::load();
    for (int page = 1; page <= 90; ++page) {
        EXPECT_EQ(content.page(page).page, page);
        EXPECT_FALSE(content.page(page).objects.empty()) << "page " << page;
    }
    ASSERT_EQ(content.units.size(), 4u);
}

TEST(CourseContent, UnitSummariesHaveTheMenuForm) {
    const CourseContent content = CourseContent::load();
    for (const UnitOutline& unit : content.units) {
        // Units 1 to 3 end in two newlines, which split into two empty strings at the end.
        // Dropping them leaves nine lines for each unit: heading, blank, title, blank, a line
        // ending in a colon, blank, and three stages.
        QStringList lines = unit.summary.split('\n');
        if (unit.unit < 4) {
            ASSERT_TRUE(unit.summary.endsWith(QStringLiteral("\n\n"))) << unit.unit;
            lines = lines.mid(0, lines.size() - 2);
        }
        ASSERT_EQ(lines.size(), 9) << unit.unit;
        EXPECT_TRUE(lines[0].endsWith(':') && lines[0].contains(QString::number(unit.unit)));
        EXPECT_EQ(lines[2], unit.title);
        EXPECT_TRUE(lines[1].isEmpty() && lines[3].isEmpty() && lines[5].isEmpty());
        EXPECT_TRUE(lines[4].endsWith(':'));
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(lines[6 + s],
                      unit.stages[s].label + QStringLiteral(": ") + unit.stages[s].topic);
        }
    }
}

// A copy of the course with one file replaced, to see how loading fails.
class BrokenCopy {
  public:
    BrokenCopy(const QString& file, const QByteArray& text) {
        copy(QStringLiteral(":/content"), dir_.path());
        replace(file, text);
    }
    void replace(const QString& file, const QByteArray& text) {
        QFile out(dir_.filePath(file));
        // Files copied out of Qt resources are read-only, so without this the open below would
        // fail and the old text would stay.
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(text);
    }
    void remove(const QString& file) { QFile::remove(dir_.filePath(file)); }
    // Each call loads the directory afresh, so one copy can be altered and tried again. Only
    // ContentError is caught; another exception would reach the test.
    std::string failure() const {
        try {
            CourseContent::loadFrom(dir_.path());
        } catch (const ContentError& error) {
            return error.what();
        }
        return "loaded";
    }

  private:
    // Creates the target directory before its files, since QFile::copy does not make directories,
    // and calls itself for subdirectories such as pages.
    static void copy(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QFileInfo& info :
             QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (info.isDir())
                copy(info.filePath(), to + '/' + info.fileName());
            else
                QFile::copy(info.filePath(), to + '/' + info.fileName());
        }
    }
    // Deletes the directory and its files when the copy goes out of scope.
    QTemporaryDir dir_;
};

TEST(BrokenContent, MessagesNameTheFileTheFieldAndWhatWasExpected) {
    struct Case {
        const char* file;
        QByteArray text;
        const char* message;
    };
    const Case cases[] = {
        {"pages/page-004.json",
         "{\"page\": 4, \"kind\": \"listening\", \"objects\": [{\"name\": \"x\", \"kind\": "
         "\"text\"}]}",
         "pages/page-004.json: objects[0].rect: expected a value (the field is missing)"},
        {"pages/page-005.json", "{\"page\": 5, \"kind\": \"hangman\"}",
         "pages/page-005.json: kind: expected letterGrid"},
        {"pages/page-006.json", "{\"page\": 6, ", "pages/page-006.json: offset"},
        {"shell.json",
         "{\"objects\": [{\"name\": \"a\", \"kind\": \"text\", \"rect\": [0, 0, 1]}]}",
         "shell.json: objects[0].rect: expected [x, y, width, height]"},
        {"pages/page-007.json",
         "{\"page\": 7, \"kind\": \"dragDrop\", \"objects\": [{\"name\": \"a\", \"kind\": "
         "\"text\", \"rect\": [0,0,1,1], \"color\": \"red\"}]}",
         "pages/page-007.json: objects[0].color: expected a colour written #RRGGBB"},
    };
    for (const Case& c : cases) {
        const BrokenCopy broken(QString::fromLatin1(c.file), c.text);
        const std::string failure = broken.failure();
        // The expected text is searched for rather than compared whole, so a case can give just
        // the start, as the cut-off JSON of page 6 does with "offset".
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
    }
}

// However the pages are shared out to be read, the fault reported is the first one in
// file order: the shell, then the pages by number.
TEST(BrokenContent, TheFirstFaultInFileOrderIsReported) {
    // Pages 2, 3 and 90 are all faulty at first, and page 2 must win.
    BrokenCopy broken(QStringLiteral("pages/page-090.json"), "{");
    broken.remove(QStringLiteral("pages/page-003.json"));
    broken.replace(QStringLiteral("pages/page-002.json"), "[]");
    EXPECT_NE(broken.failure().find("pages/page-002.json: (top level): expected an object"),
              std::string::npos)
        << broken.failure();
    // Page 2 now reads well, so the missing page 3 becomes the first fault.
    broken.replace(QStringLiteral("pages/page-002.json"), "{\"page\": 2, \"kind\": \"menu\"}");
    EXPECT_NE(broken.failure().find("pages/page-003.json: (file): expected a readable file"),
              std::string::npos)
        << broken.failure();
    // The shell comes before the pages, so its fault is reported although pages 3 and 90 are still
    // broken.
    broken.replace(QStringLiteral("shell.json"), "{\"objects\": 3}");
    EXPECT_NE(broken.failure().find("shell.json: objects"), std::string::npos) << broken.failure();
}

}  // namespace
}  // namespace cuaderno
