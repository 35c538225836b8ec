/*
 * Turns a folder of JSON files into one CourseContent, checking the shape of the data while
 * reading it. loadFrom reads the shell and the 90 pages on several threads, then the outline on
 * the calling thread. Bytes pass through readBytes and readJson into a RecordReader, from which
 * loadPage builds a page's objects; parseObject and parseObjects call each other to descend into
 * clips. A fault ends the load as an exception, but faults met while the threads run are kept
 * until they have joined. The look-up and require functions search the finished object trees.
 */
#include "content/course_content.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QResource>

#include <algorithm>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace cuaderno {

namespace {

// Page 0 stands for the shell, which belongs to no single page, so its "{N}" stays as written. On
// page 12, "{N}/90" becomes "12/90".
QString fill(QString text, int page) {
    return page > 0 ? text.replace(QStringLiteral("{N}"), QString::number(page)) : text;
}

ObjectKind kindOf(const RecordReader& reader) {
    static const QHash<QString, ObjectKind> kinds = {
        {QStringLiteral("text"), ObjectKind::Text},
        {QStringLiteral("button"), ObjectKind::Button},
        {QStringLiteral("clip"), ObjectKind::Clip},
        {QStringLiteral("picture"), ObjectKind::Picture},
    };
    const QString name = reader.text(QStringLiteral("kind"));
    auto it = kinds.constFind(name);
    // fail() never returns, so the iterator is valid when it is dereferenced below.
    if (it == kinds.cend())
        reader.fail(QStringLiteral("kind"), QStringLiteral("text, button, clip or picture"));
    return *it;
}

TextAlign alignOf(const RecordReader& reader) {
    const QString name = reader.text(QStringLiteral("align"), QStringLiteral("left"));
    if (name == QLatin1String("left"))
        return TextAlign::Left;
    if (name == QLatin1String("center"))
        return TextAlign::Center;
    if (name == QLatin1String("right"))
        return TextAlign::Right;
    reader.fail(QStringLiteral("align"), QStringLiteral("left, center or right"));
}

QRectF rectOf(const RecordReader& reader) {
    const QJsonArray numbers = reader.array(QStringLiteral("rect"));
    if (numbers.size() != 4)
        reader.fail(QStringLiteral("rect"), QStringLiteral("[x, y, width, height]"));
    for (const QJsonValue& n : numbers) {
        if (!n.isDouble())
            reader.fail(QStringLiteral("rect"), QStringLiteral("[x, y, width, height]"));
    }
    const QRectF rect(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(),
                      numbers[3].toDouble());
    // A width or height of 0 is allowed, and x and y may be negative.
    if (rect.width() < 0 || rect.height() < 0)
        reader.fail(QStringLiteral("rect"), QStringLiteral("a width and height of 0 or more"));
    return rect;
}

// The bytes of a content file, compiled in (":/...") or on disk; nothing if it cannot be
// read. The pages are read on threads that start before the application object, so this
// makes no QObject (a QFile would): the first thread to make one is taken for Qt's main.
std::optional<QByteArray> readBytes(const QString& path) {
    // A leading colon is Qt's mark for a compiled-in resource, which std::ifstream cannot open;
    // such paths must go through QResource.
    if (path.startsWith(QLatin1Char(':'))) {
        const QResource resource(path);
        if (!resource.isValid())
            return std::nullopt;
        return resource.uncompressedData();
    }
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    // On some platforms a directory opens as a stream without error, so the path must also be a
    // regular file.
    if (!in || !QFileInfo(path).isFile())
        return std::nullopt;
    std::ostringstream bytes;
    // For an empty file this insertion fails on `bytes`, not on `in`, so the result is an empty
    // array and not nullopt; readJson then reports it as invalid JSON, not as unreadable.
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    const std::string text = std::move(bytes).str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// `path` is what gets opened; `shownName` is the name relative to the content folder, which is
// what error messages carry.
QJsonObject readJson(const QString& path, const QString& shownName) {
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        throw ContentError(shownName, QStringLiteral("(file)"), QStringLiteral("a readable file"));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw ContentError(shownName, QStringLiteral("offset %1").arg(error.offset),
                           QStringLiteral("valid JSON (%1)").arg(error.errorString()));
    if (!document.isObject())
        throw ContentError(shownName, QStringLiteral("(top level)"), QStringLiteral("an object"));
    return document.object();
}

// Declared ahead because parseTopLevel needs it, while its definition calls parseObject, which
// calls it again for the children of a clip.
std::vector<ObjectLayout> parseObjects(const RecordReader& reader, const QString& field, int page);

// Objects laid out on a page itself, not inside a clip: frames belong to a clip, so such
// an object has none to be present on.
std::vector<ObjectLayout> parseTopLevel(const RecordReader& reader, const QString& field,
                                        int page) {
    std::vector<ObjectLayout> objects = parseObjects(reader, field, page);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i].object.onFrames.empty())
            reader.fail(QStringLiteral("%1[%2].onFrames").arg(field).arg(i),
                        QStringLiteral("onFrames only inside a clip"));
    }
    return objects;
}

// A missing field means no objects, but a field that is present and not a list still fails. The
// order of the list is kept, since it is the stacking order, bottom first.
std::vector<ObjectLayout> parseObjects(const RecordReader& reader, const QString& field, int page) {
    std::vector<ObjectLayout> out;
    if (!reader.has(field))
        return out;
    const QJsonArray list = reader.array(field);
    for (int i = 0; i < list.size(); ++i)
        out.push_back(parseObject(reader.element(list, i, field), page));
    return out;
}

// Pages 3 to 90 are four units of 22 pages with the same sequence of kinds, so the place within
// the unit decides. Page 25 gives (25 - 3) % 22 = 0, a unitCover again; page 90 gives 87 % 22 =
// 21, the unitResult.
QString expectedKind(int page) {
    if (page == 1)
        return QStringLiteral("start");
    if (page == 2)
        return QStringLiteral("menu");
    static const char* const kinds[22] = {
        "unitCover",  "listening",  "letterGrid", "",           "dragDrop",   "wordAnswer",
        "hangman",    "stageCover", "listening",  "letterGrid", "",           "dragDrop",
        "wordAnswer", "hangman",    "stageCover", "listening",  "letterGrid", "",
        "dragDrop",   "wordAnswer", "hangman",    "unitResult"};
    const int place = (page - 3) % 22;
    if (kinds[place][0] != '\0')
        return QString::fromLatin1(kinds[place]);
    // Places 3, 10 and 17 are blank in the table because their kind differs between units. Pages
    // 28 and 50 both have place 3: 50 is listed here and must be "choice", 28 is not and must be
    // "letterDigit".
    static const QList<int> multipleChoice = {13, 50, 64, 72, 79, 86};
    return multipleChoice.contains(page) ? QStringLiteral("choice") : QStringLiteral("letterDigit");
}

}  // namespace

bool holdsObject(const std::vector<ObjectLayout>& objects, const QString& name) {
    return std::any_of(objects.begin(), objects.end(), [&name](const ObjectLayout& o) {
        return o.object.name == name || holdsObject(o.children, name);
    });
}

// With duplicate names the lowest object wins, which puts a layout's object before the page's own.
// The pointer leads into page.objects and is valid only while that vector stays unchanged.
const DisplayObject* topLevelObject(const PageContent& page, const QString& name) {
    for (const ObjectLayout& layout : page.objects) {
        if (layout.object.name == name)
            return &layout.object;
    }
    return nullptr;
}

void requireObjects(const PageContent& page, const QStringList& names) {
    for (const QString& name : names) {
        if (!holdsObject(page.objects, name))
            throw ContentError(page.file, QStringLiteral("objects"),
                               QStringLiteral("an object named %1").arg(name));
    }
}

// The caller works out `fits` beforehand; this only words the error. `expected` comes before the
// name, so "a clip" and "door" read as "expected a clip door".
void requireLayout(const PageContent& page, const QString& name, bool fits,
                   const QString& expected) {
    if (!fits)
        throw ContentError(page.file, QStringLiteral("objects"), expected + ' ' + name);
}

ObjectLayout parseObject(const RecordReader& reader, int page) {
    ObjectLayout layout;
    DisplayObject& o = layout.object;
    o.name = fill(reader.text(QStringLiteral("name")), page);
    o.kind = kindOf(reader);
    o.rect = rectOf(reader);
    o.visible = reader.flag(QStringLiteral("visible"), true);
    // Texts and buttons take input unless told otherwise; clips and pictures must ask for it with
    // "input": true.
    const bool inputByDefault = o.kind == ObjectKind::Text || o.kind == ObjectKind::Button;
    o.takesInput = reader.flag(QStringLiteral("input"), inputByDefault);
    o.text = fill(reader.text(QStringLiteral("text"), QString()), page);
    o.textColor = reader.colour(QStringLiteral("color"), 0x000000);
    // Presence is kept apart from the colour, because the fallback colour is also one a file may
    // name: without the flag, no border and a black border would look alike.
    o.border = reader.has(QStringLiteral("border"));
    o.borderColor = reader.colour(QStringLiteral("border"), 0x000000);
    o.background = reader.has(QStringLiteral("background"));
    o.backgroundColor = reader.colour(QStringLiteral("background"), 0xFFFFFF);
    o.editable = reader.flag(QStringLiteral("editable"), false);
    o.multiline = reader.flag(QStringLiteral("multiline"), false);
    o.maxLength = reader.integer(QStringLiteral("maxLength"), 0);
    o.frameCount = reader.integer(QStringLiteral("frames"), 1);
    o.frame = reader.integer(QStringLiteral("frame"), 1);
    // This also rejects a clip with no frames: "frames": 0 leaves the default frame 1 above
    // frameCount.
    if (o.frame < 1 || o.frame > o.frameCount)
        reader.fail(QStringLiteral("frame"),
                    QStringLiteral("a frame from 1 to %1").arg(o.frameCount));
    if (reader.has(QStringLiteral("onFrames")))
        o.onFrames = reader.integers(QStringLiteral("onFrames"));
    o.look.picture = reader.text(QStringLiteral("picture"), QString());
    o.look.fontSize = reader.integer(QStringLiteral("fontSize"), 18);
    o.look.bold = reader.flag(QStringLiteral("bold"), false);
    o.look.align = alignOf(reader);
    o.look.style = reader.text(QStringLiteral("style"), QString());
    if (o.editable && o.kind != ObjectKind::Text)
        reader.fail(QStringLiteral("editable"), QStringLiteral("only on a text field"));
    layout.children = parseObjects(reader, QStringLiteral("children"), page);
    if (!layout.children.empty() && o.kind != ObjectKind::Clip)
        reader.fail(QStringLiteral("children"), QStringLiteral("children only inside a clip"));
    // Only the parent knows how many frames there are, so a child's onFrames are checked here and
    // not when the child is parsed. In a clip with 3 frames, [1, 3] passes and [1, 4] fails.
    // Deeper levels were already checked against their own clip during the recursion.
    for (const ObjectLayout& child : layout.children) {
        for (int frame : child.object.onFrames) {
            if (frame < 1 || frame > o.frameCount)
                reader.fail(
                    QStringLiteral("children"),
                    QStringLiteral("onFrames within the clip's %1 frames").arg(o.frameCount));
        }
    }
    return layout;
}

CourseContent CourseContent::load() {
    return loadFrom(QStringLiteral(":/content"));
}

namespace {

// One page's file: the objects of its layout, if it names one, then its own.
PageContent loadPage(const QDir& dir, int page, QHash<QString, QJsonObject>& templates) {
    auto open = [&](const QString& name) { return readJson(dir.filePath(name), name); };
    // The number is padded to three digits: page 7 is read from pages/page-007.json.
    const QString file = QStringLiteral("pages/page-%1.json").arg(page, 3, 10, QLatin1Char('0'));
    const RecordReader reader(open(file), file);
    PageContent pc;
    pc.page = page;
    pc.file = file;
    // The number inside the file must agree with its name, so a page file copied or renamed
    // without being edited stops the load.
    if (reader.integer(QStringLiteral("page")) != page)
        reader.fail(QStringLiteral("page"), QString::number(page));
    pc.kind = reader.text(QStringLiteral("kind"));
    if (pc.kind != expectedKind(page))
        reader.fail(QStringLiteral("kind"), expectedKind(page));
    if (reader.has(QStringLiteral("layout"))) {
        const QString name =
            QStringLiteral("layouts/%1.json").arg(reader.text(QStringLiteral("layout")));
        // The cache keeps the raw JSON and not the parsed objects, because "{N}" is filled
        // differently for each page that uses the layout.
        if (!templates.contains(name))
            templates.insert(name, open(name));
        // This reader carries the layout's name, so a fault in a shared layout is reported against
        // that file and not the page.
        pc.objects = parseTopLevel(RecordReader(templates.value(name), name),
                                   QStringLiteral("objects"), page);
    }
    // The page's own objects come after the layout's and so lie above them.
    for (ObjectLayout& extra : parseTopLevel(reader, QStringLiteral("objects"), page))
        pc.objects.push_back(std::move(extra));
    // A page without a record gets an empty object; one whose record is not an object fails in
    // child().
    pc.record = reader.has(QStringLiteral("record")) ? reader.child(QStringLiteral("record")).json()
                                                     : QJsonObject();
    return pc;
}

// Reading and checking the pages is most of the start-up's own work, and the pages do not
// depend on each other: a few threads share them.
int pageReaders() {
    // hardware_concurrency() may return 0 when the count is unknown; the lower bound then still
    // leaves one reader.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace

CourseContent CourseContent::loadFrom(const QString& folder) {
    CourseContent content;
    const QDir dir(folder);
    auto open = [&](const QString& name) { return readJson(dir.filePath(name), name); };

    // Each reader takes every n-th page and keeps what went wrong with it, so that the
    // fault reported is the one a reading in file order would have met first.
    std::array<std::exception_ptr, 91> faults;
    // Readers need no lock: each writes only the entries of its own pages in two fixed-size arrays
    // and has its own layout cache. With 4 readers, the second takes pages 2, 6, 10 and so on up
    // to 90.
    auto readPages = [&](int first, int step) {
        QHash<QString, QJsonObject> templates;
        for (int page = first; page <= 90; page += step) {
            // An exception leaving a thread's function would terminate the program, so it is
            // stored here and the reader goes on with its next page.
            try {
                content.pages[page] = loadPage(dir, page, templates);
            } catch (...) {
                faults[page] = std::current_exception();
            }
        }
    };
    const int readers = pageReaders();
    std::exception_ptr shellFault;
    {
        // jthread joins when destroyed, so the end of this block waits for the helpers. `faults`
        // and the pages must not be read before that.
        std::vector<std::jthread> helpers;
        for (int first = 2; first <= readers; ++first)
            helpers.emplace_back(readPages, first, readers);
        try {
            const QString shellFile = QStringLiteral("shell.json");
            content.shellObjects = parseTopLevel(RecordReader(open(shellFile), shellFile),
                                                 QStringLiteral("objects"), 0);
        } catch (...) {
            shellFault = std::current_exception();
        }
        // The calling thread is the first reader; with a single reader it goes through the 90
        // pages alone.
        readPages(1, readers);
    }
    if (shellFault)
        std::rethrow_exception(shellFault);
    // Walked by page number: if pages 40 and 12 both failed, page 12 is reported, whichever thread
    // finished first. Entry 0 stays null.
    for (const std::exception_ptr& fault : faults) {
        if (fault)
            std::rethrow_exception(fault);
    }

    const QString outlineFile = QStringLiteral("course/outline.json");
    const RecordReader outline(open(outlineFile), outlineFile);
    const QJsonArray units = outline.array(QStringLiteral("units"));
    if (units.size() != 4)
        outline.fail(QStringLiteral("units"), QStringLiteral("four units"));
    for (int i = 0; i < units.size(); ++i) {
        const RecordReader unit = outline.element(units, i, QStringLiteral("units"));
        UnitOutline u;
        u.unit = unit.integer(QStringLiteral("unit"));
        // Units must be listed in order, so that units[0] is unit 1.
        if (u.unit != i + 1)
            unit.fail(QStringLiteral("unit"), QString::number(i + 1));
        u.title = unit.text(QStringLiteral("title"));
        u.summary = unit.text(QStringLiteral("summary"));
        const QJsonArray stages = unit.array(QStringLiteral("stages"));
        if (stages.size() != 3)
            unit.fail(QStringLiteral("stages"), QStringLiteral("three stages"));
        for (int s = 0; s < 3; ++s) {
            // Nested readers extend the path, so a missing label is reported as, say,
            // units[1].stages[2].label.
            const RecordReader stage = unit.element(stages, s, QStringLiteral("stages"));
            u.stages.push_back(
                {stage.text(QStringLiteral("label")), stage.text(QStringLiteral("topic"))});
        }
        content.units.push_back(std::move(u));
    }
    return content;
}

}  // namespace cuaderno
