#pragma once

#include "content/record_reader.h"
#include "engine/display_object.h"

#include <QJsonObject>

#include <array>
#include <map>
#include <vector>

namespace cuaderno {

// An object as the course media lays it out, with what lies inside it.
struct ObjectLayout {
    DisplayObject object;
    std::vector<ObjectLayout> children;
};

struct PageContent {
    int page = 0;
    QString kind;
    QString file;
    std::vector<ObjectLayout> objects;  // bottom first
    QJsonObject record;                 // read by the page's kind, which checks its shape
    RecordReader reader() const { return RecordReader(record, file, QStringLiteral("record")); }
};

struct StageOutline {
    QString label;
    QString topic;
};

struct UnitOutline {
    int unit = 0;
    QString title;
    std::vector<StageOutline> stages;
    QString summary;  // the unit menu's summary text, exactly as shown
};

// The whole course as data: the objects present on every page (header bar, overlays),
// the 90 pages and the outline of the four units.
struct CourseContent {
    std::vector<ObjectLayout> shellObjects;
    std::array<PageContent, 91> pages;  // index = page number; [0] unused
    std::vector<UnitOutline> units;

    const PageContent& page(int number) const { return pages.at(number); }

    // Loads the course compiled into the program. Throws ContentError.
    static CourseContent load();
    // Loads from a folder laid out like content/ (tests feed broken copies).
    static CourseContent loadFrom(const QString& folder);
};

// Whether the layout holds an object of that name, at any depth.
bool holdsObject(const std::vector<ObjectLayout>& objects, const QString& name);
// The object of that name laid out on the page itself, not inside a clip; null if none.
const DisplayObject* topLevelObject(const PageContent& page, const QString& name);
// Throws ContentError, naming the page's file, unless every name is laid out on it.
void requireObjects(const PageContent& page, const QStringList& names);
// Throws ContentError, naming the page's file, the object and what was expected of it,
// unless the object as laid out fits what its page kind needs.
void requireLayout(const PageContent& page, const QString& name, bool fits,
                   const QString& expected);

// One object description as the content files write it; `page` fills "{N}".
ObjectLayout parseObject(const RecordReader& reader, int page);

}  // namespace cuaderno
