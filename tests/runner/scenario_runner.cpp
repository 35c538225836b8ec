// Scenario commands, one a line ('#' starts a comment; "..." texts take \" \\ \n):
//   launch | restart (ends normally, same store) | kill (ends with no commit)
//   tap NAME | down NAME | down X Y | move X Y | up | swipe left | swipe right
//   type NAME "TEXT" | choose NAME K (from 1) | pick NAME | tick [N] | sound finish
//   expect page N | shown NAME | hidden NAME | text NAME "TEXT" | color NAME 0xRRGGBB
//   expect background NAME 0xRRGGBB|none | frame NAME K | store KEY VALUE | absent KEY
//   expect counter U N | playing MEDIA | silent | selected NAME | unselected NAME
//   expect at NAME X Y | gone NAME (no such object on the stage) | dump
// VALUE is "text", true, a whole number or a decimal number, matched in kind too.
// NAME is an object's own name, or clip.name where two objects share it.
#include "tests/runner/scenario_runner.h"

#include "app/sqlite_store.h"
#include "pages/page_table.h"
#include "shell/idle_watch.h"
#include "shell/page_sequencer.h"
#include "tests/support/test_sound_system.h"

#include <QFile>

namespace cuaderno {

namespace {

// Ends the scenario at the current line: run() catches the error and puts file and line number
// before the message. Being marked as not returning, it can also stand at the end of a function
// that must return a value, as in valueArg().
[[noreturn]] void failure(const QString& message) {
    throw ScenarioError{message};
}

// The size test keeps a lone quote mark from counting as both the opening and the closing one.
bool quoted(const QString& word) {
    return word.size() >= 2 && word.startsWith('"') && word.endsWith('"');
}
// Strips only the outer pair; the escapes inside were resolved when the line was split.
QString unquoted(const QString& word) {
    return quoted(word) ? word.mid(1, word.size() - 2) : word;
}

// Writes a text as a scenario would, so that output can be pasted back as a command's argument.
// Backslashes must be doubled first, or those added for quotes and line ends would be doubled as
// well.
QString quote(const QString& text) {
    QString escaped = text;
    escaped.replace('\\', QStringLiteral("\\\\"))
        .replace('"', QStringLiteral("\\\""))
        .replace('\n', QStringLiteral("\\n"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Gives one spelling to each colour, since expect compares colours as strings: the top byte is
// masked off and the rest padded to six digits, so 0x9900 becomes 0x009900. Upper-casing also
// turns the prefix into 0X, which the last step puts back.
QString hex(Colour colour) {
    return QStringLiteral("0x%1")
        .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

// Index 0 is the command itself. A quoted "5" is refused because its quotes are still part of the
// word, and so is a number too large for an int.
int integerArg(const ScenarioLine& line, int index) {
    if (index >= line.words.size())
        failure(QStringLiteral("a number is missing"));
    bool ok = false;
    const int value = line.words[index].toInt(&ok, 10);
    if (!ok)
        failure(QStringLiteral("%1 is not a number").arg(line.words[index]));
    return value;
}

double realArg(const ScenarioLine& line, int index) {
    if (index >= line.words.size())
        failure(QStringLiteral("a number is missing"));
    bool ok = false;
    const double value = line.words[index].toDouble(&ok);
    if (!ok)
        failure(QStringLiteral("%1 is not a number").arg(line.words[index]));
    return value;
}

// Insists on quotes, so that type nome 5 fails while type nome "5" passes.
QString textArg(const ScenarioLine& line, int index) {
    if (index >= line.words.size() || !quoted(line.words[index]))
        failure(QStringLiteral("a quoted text is missing"));
    return unquoted(line.words[index]);
}

// The count includes the command word and must match exactly, so a surplus word fails the line
// just as a missing one does.
void needWords(const ScenarioLine& line, int count) {
    if (line.words.size() != count)
        failure(QStringLiteral("unknown command: %1").arg(line.raw));
}

// The spelling decides the kind: "true" in quotes is text and bare true a boolean, 5 is a whole
// number and 5.0 a decimal one. A bare word without a point that does not fit a 64-bit integer,
// such as 1e3, is still tried as a decimal number.
StoreValue valueArg(const QString& word) {
    if (quoted(word))
        return unquoted(word);
    if (word == QLatin1String("true"))
        return true;
    if (word == QLatin1String("false"))
        return false;
    bool ok = false;
    if (!word.contains('.')) {
        const qint64 number = word.toLongLong(&ok);
        if (ok)
            return number;
    }
    const double real = word.toDouble(&ok);
    if (ok)
        return real;
    failure(QStringLiteral("%1 is not a stored value (\"text\", true, a number)").arg(word));
}

// The switch has no default, so a compiler can warn about a kind that is not listed; such a kind
// would appear in a dump with an empty name.
QString kindName(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Text:
            return QStringLiteral("text");
        case ObjectKind::Button:
            return QStringLiteral("button");
        case ObjectKind::Clip:
            return QStringLiteral("clip");
        case ObjectKind::Picture:
            return QStringLiteral("picture");
        case ObjectKind::Chooser:
            return QStringLiteral("chooser");
        case ObjectKind::PushButton:
            return QStringLiteral("pushbutton");
        case ObjectKind::RadioButton:
            return QStringLiteral("radio");
    }
    return {};
}

// A chooser shows its current item, and an empty text while the index points at none; other kinds
// show their own text.
QString shownText(const DisplayObject& o) {
    if (o.kind == ObjectKind::Chooser)
        return o.currentItem >= 0 && o.currentItem < o.items.size() ? o.items[o.currentItem]
                                                                    : QString();
    return o.text;
}

}  // namespace

ScenarioRunner::ScenarioRunner(const CourseContent& content, QTextStream& out)
    : content_(content), out_(out) {}
ScenarioRunner::~ScenarioRunner() = default;

// Commands reach the course through this check, so using one that is absent or over fails the line
// instead of touching a null pointer. After the course has ended, restart or kill leads on; launch
// would still find the old course in place.
PageSequencer& ScenarioRunner::course() {
    if (!course_)
        failure(QStringLiteral("the course is not running (use launch)"));
    if (course_->ended())
        failure(QStringLiteral("the course has ended"));
    return *course_;
}

// Builds the objects from the bottom up, each on those before it: store, sound, counting wrapper,
// course, idle watch. The folder belongs to the whole run, so a second launch in the same scenario
// opens the same store.
void ScenarioRunner::launch() {
    if (course_)
        failure(QStringLiteral("the course is running already"));
    SqliteProgressStore::OpenResult opened = SqliteProgressStore::open(folder_->path());
    if (!opened.store)
        failure(QStringLiteral("the store could not be opened"));
    store_ = std::move(opened.store);
    sound_ = std::make_unique<TestSoundSystem>();
    // The course and the idle watch must share this wrapper, for the watch can only learn of the
    // course's writes from the store that they pass through.
    watchedStore_ = std::make_unique<ChangeCountingStore>(*store_);
    course_ = std::make_unique<PageSequencer>(content_, *watchedStore_, *sound_);
    idle_ = std::make_unique<IdleWatch>(course_->stage(), *watchedStore_, [this] {
        return sound_->isPlaying(course_->channel().current());
    });
    // A new course starts awake, so its first tick runs even when idle ticks are left out.
    resting_ = false;
    // Set before the launch so that a fault in it is noted too. The report only stores the
    // message; run() turns it into a failure once the command is over.
    course_->setFaultReport([this](const QString& what) { fault_ = what; });
    pages_ = registerCoursePages(*course_);
    course_->launch();
}

// A normal end takes the exit path, which commits; a kill leaves only what storage
// already holds.
void ScenarioRunner::end(bool commit) {
    if (!course_)
        failure(QStringLiteral("the course is not running"));
    // A course that ended by its own exit button must not be asked to exit a second time.
    if (commit && !course_->ended())
        course_->requestExit();
    // Taken down in the reverse of launch(), because the pages and the idle watch use the course,
    // and the course uses the wrapper and the sound.
    pages_.reset();
    idle_.reset();
    course_.reset();
    watchedStore_.reset();
    sound_.reset();
    // Comes after the course is gone, so that nothing more can be written, and before the store is
    // closed, so that what is pending is dropped.
    if (!commit)
        store_->abandonPending();
    store_.reset();
}

// Finds hidden objects as well, which the expectations need. A bare name shared by two objects
// counts as unknown here and has to be written clip.name.
quint32 ScenarioRunner::anyObject(const QString& name) {
    const ObjectId id = course().stage().find(name);
    if (id == kNoObject)
        failure(QStringLiteral("unknown object %1").arg(name));
    return id;
}

// Used by the commands that act for the learner, who can only touch or fill in what is on the
// screen.
quint32 ScenarioRunner::shownObject(const QString& name) {
    const ObjectId id = anyObject(name);
    if (!course().stage().isShown(id))
        failure(QStringLiteral("%1 is not shown").arg(name));
    return id;
}

// Lists the shown objects from the top down, one a line: name, kind, x, y, width, height, text,
// text colour, background or "-", and frame.
void ScenarioRunner::dump() {
    const Stage& stage = course().stage();
    for (ObjectId id : stage.shownTopmostFirst()) {
        const DisplayObject& o = *stage.object(id);
        QString name = o.name;
        // A clip's child is written clip.name, the form in which a command can find it even when
        // its own name is shared.
        if (o.parent != kNoObject)
            name = stage.object(o.parent)->name + '.' + name;
        out_ << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10\n")
                    .arg(name, kindName(o.kind))
                    .arg(o.rect.x())
                    .arg(o.rect.y())
                    .arg(o.rect.width())
                    .arg(o.rect.height())
                    .arg(quote(shownText(o)), hex(o.textColor),
                         o.background ? hex(o.backgroundColor) : QStringLiteral("-"))
                    .arg(o.frame);
    }
    out_.flush();
}

// Runs one command. The first word exists because the parser drops empty lines, and a command that
// cannot be carried out throws, which ends the scenario there.
void ScenarioRunner::execute(const ScenarioLine& line) {
    const QString& command = line.words[0];
    const int n = int(line.words.size());
    // Everything but a tick or a look at the course is an event that wakes the tick.
    if (idle_ && command != QLatin1String("tick") && command != QLatin1String("expect") &&
        command != QLatin1String("dump")) {
        idle_->eventCame();
        // Lets ticks run again under idle stops: after a long tick has come to rest, a tap
        // followed by tick 1 does run that tick.
        resting_ = false;
    }
    if (command == QLatin1String("launch")) {
        needWords(line, 1);
        launch();
    } else if (command == QLatin1String("restart") || command == QLatin1String("kill")) {
        needWords(line, 1);
        // Only a restart commits. Both then launch again on the same folder, so the new course
        // sees what the old one left in storage.
        end(command == QLatin1String("restart"));
        launch();
    } else if (command == QLatin1String("tap")) {
        needWords(line, 2);
        const QPointF centre = course().stage().object(shownObject(line.words[1]))->rect.center();
        // Only the centre point is handed over, not the object, so the course itself decides what
        // lies there.
        course().pointerDown(centre);
        // Asks course_ directly, since course() would fail the scenario once the press has ended
        // the course.
        if (!course_->ended())  // the exit button ends the course at the press
            course().pointerUp(centre);
    } else if (command == QLatin1String("down")) {
        // The number of words tells the two forms apart: two for a name, three for a pair of
        // coordinates.
        if (n == 2) {
            course().pointerDown(
                course().stage().object(shownObject(line.words[1]))->rect.center());
        } else {
            needWords(line, 3);
            course().pointerDown(QPointF(realArg(line, 1), realArg(line, 2)));
        }
    } else if (command == QLatin1String("move")) {
        needWords(line, 3);
        course().pointerMove(QPointF(realArg(line, 1), realArg(line, 2)));
    } else if (command == QLatin1String("up")) {
        needWords(line, 1);
        // Releases wherever the pointer was last, so a drag is down, one or more moves, then up.
        course().pointerUp(course().pointer());
    } else if (command == QLatin1String("swipe")) {
        needWords(line, 2);
        if (line.words[1] == QLatin1String("left"))
            course().swipe(-1);
        else if (line.words[1] == QLatin1String("right"))
            course().swipe(+1);
        else
            failure(QStringLiteral("swipe left or swipe right"));
    } else if (command == QLatin1String("type")) {
        needWords(line, 3);
        const ObjectId field = shownObject(line.words[1]);
        // The text goes to the field by its id and not through a keyboard, so whether a learner
        // could edit the field must be checked here.
        if (!course().stage().object(field)->editable)
            failure(QStringLiteral("%1 is not editable").arg(line.words[1]));
        course().typed(field, textArg(line, 2));
    } else if (command == QLatin1String("choose")) {
        needWords(line, 3);
        const ObjectId chooser = shownObject(line.words[1]);
        const DisplayObject& o = *course().stage().object(chooser);
        const int entry = integerArg(line, 2);
        if (o.kind != ObjectKind::Chooser || entry < 1 || entry > o.items.size())
            failure(QStringLiteral("%1 has no entry %2").arg(line.words[1]).arg(entry));
        // Scenarios count entries from 1 and the course from 0, so choose NAME 1 passes 0.
        course().chose(chooser, entry - 1);
    } else if (command == QLatin1String("pick")) {
        needWords(line, 2);
        const ObjectId radio = shownObject(line.words[1]);
        if (course().stage().object(radio)->kind != ObjectKind::RadioButton)
            failure(QStringLiteral("%1 is not a radio button").arg(line.words[1]));
        // A radio button goes through the same call as a chooser, with 0 as its entry.
        course().chose(radio, 0);
    } else if (command == QLatin1String("tick")) {
        const int count = n == 1 ? 1 : integerArg(line, 1);
        // Without idle stops all N ticks run, although resting_ is still kept up to date. With
        // them the loop ends at the first rest: if the course may rest after the third tick, tick
        // 100 runs 3. Comparing both ways shows whether the ticks left out mattered.
        for (int i = 0; i < count && !(idleStops_ && resting_); ++i) {
            course().tick();
            resting_ = idle_->mayRestAfterTick();
        }
    } else if (command == QLatin1String("sound")) {
        needWords(line, 2);
        if (line.words[1] != QLatin1String("finish"))
            failure(QStringLiteral("unknown command: %1").arg(line.raw));
        // Finishes only the sound on the course's channel; when none is playing there the line
        // fails, so a scenario cannot wait for a sound that never started.
        if (!sound_->finish(course().channel().current()))
            failure(QStringLiteral("nothing is playing on the channel"));
    } else if (command == QLatin1String("expect")) {
        expect(line);
    } else if (command == QLatin1String("dump")) {
        dump();
    } else {
        failure(QStringLiteral("unknown command: %1").arg(command));
    }
}

// Compares one thing in the course with the line's words. The second word selects what to look at,
// and its operands start at index 2.
void ScenarioRunner::expect(const ScenarioLine& line) {
    const int n = int(line.words.size());
    if (n < 2)
        failure(QStringLiteral("expect what?"));
    const QString& what = line.words[1];
    // Both descriptions are built before the call, even when the check passes, so each caller must
    // be able to describe a value that is absent.
    auto check = [](bool ok, const QString& expected, const QString& found) {
        if (!ok)
            failure(QStringLiteral("expected %1, found %2").arg(expected, found));
    };
    PageSequencer& c = course();
    const Stage& stage = c.stage();
    if (what == QLatin1String("page")) {
        needWords(line, 3);
        const int page = integerArg(line, 2);
        check(c.page() == page, QStringLiteral("page %1").arg(page),
              QStringLiteral("page %1").arg(c.page()));
    } else if (what == QLatin1String("shown") || what == QLatin1String("hidden")) {
        needWords(line, 3);
        // Hidden still means present on the stage: an object that was removed fails as unknown,
        // and gone is the check for that.
        const bool shown = stage.isShown(anyObject(line.words[2]));
        const bool want = what == QLatin1String("shown");
        check(shown == want, line.words[2] + ' ' + what,
              line.words[2] + (shown ? " shown" : " hidden"));
    } else if (what == QLatin1String("text")) {
        needWords(line, 4);
        const QString text = shownText(*stage.object(anyObject(line.words[2])));
        const QString want = textArg(line, 3);
        check(text == want, quote(want), quote(text));
    } else if (what == QLatin1String("color") || what == QLatin1String("background")) {
        needWords(line, 4);
        const DisplayObject& o = *stage.object(anyObject(line.words[2]));
        // Has to come before the colour is parsed, because "none" is not a hexadecimal number.
        if (what == QLatin1String("background") && line.words[3] == QLatin1String("none")) {
            check(!o.background, QStringLiteral("no background"), hex(o.backgroundColor));
            return;
        }
        bool ok = false;
        const Colour want = Colour(line.words[3].toUInt(&ok, 16));
        // Base 16 would also accept digits without a prefix, so the prefix is checked separately.
        if (!ok || !line.words[3].startsWith(QLatin1String("0x")))
            failure(QStringLiteral("%1 is not a colour written 0xRRGGBB").arg(line.words[3]));
        const bool isColor = what == QLatin1String("color");
        const QString found =
            isColor ? hex(o.textColor)
                    : (o.background ? hex(o.backgroundColor) : QStringLiteral("no background"));
        // Both sides pass through hex(), so 0xff0000 in a scenario matches 0xFF0000. For an object
        // without a background the words "no background" stand in for the colour and can never
        // match one.
        check(found == hex(want), hex(want), found);
    } else if (what == QLatin1String("frame")) {
        needWords(line, 4);
        const int frame = stage.object(anyObject(line.words[2]))->frame;
        check(frame == integerArg(line, 3), QStringLiteral("frame %1").arg(line.words[3]),
              QStringLiteral("frame %1").arg(frame));
    } else if (what == QLatin1String("store")) {
        needWords(line, 4);
        const StoreValue want = valueArg(line.words[3]);
        // The key may be written with or without quotes; quotes are needed when it contains
        // blanks.
        const std::optional<StoreValue> found = c.store().read(unquoted(line.words[2]));
        check(found && *found == want, describe(want),
              found ? describe(*found) : QStringLiteral("absent"));
    } else if (what == QLatin1String("absent")) {
        needWords(line, 3);
        const std::optional<StoreValue> found = c.store().read(unquoted(line.words[2]));
        check(!found, QStringLiteral("absent"), found ? describe(*found) : QString());
    } else if (what == QLatin1String("counter")) {
        needWords(line, 4);
        const int unit = integerArg(line, 2);
        // Checked before the unit is used to build a field name and look that field up.
        if (unit < 1 || unit > 4)
            failure(QStringLiteral("units are 1 to 4"));
        const qint64 want = integerArg(line, 3);
        const qint64 value = c.counters().value(unit);
        const QString field = stage.object(c.id(PointCounters::fieldName(unit)))->text;
        // Both the counted value and the text in its field must agree with the wanted number, so a
        // counter that is right but not redrawn fails. The message shows the two side by side.
        check(value == want && field == QString::number(want), QString::number(want),
              QStringLiteral("%1 (field shows %2)").arg(value).arg(quote(field)));
    } else if (what == QLatin1String("playing")) {
        needWords(line, 3);
        const SoundSystem::Playback current = c.channel().current();
        // A sound that has stopped counts as "silence", which then appears in the message as what
        // was found.
        const QString media =
            sound_->isPlaying(current) ? sound_->mediaOf(current) : QStringLiteral("silence");
        check(media == unquoted(line.words[2]), unquoted(line.words[2]), media);
    } else if (what == QLatin1String("silent")) {
        needWords(line, 2);
        // Stricter than the check above: no sound at all may be playing, on the course's channel
        // or elsewhere.
        check(sound_->playing().isEmpty(), QStringLiteral("silence"), sound_->playing().join(", "));
    } else if (what == QLatin1String("selected") || what == QLatin1String("unselected")) {
        needWords(line, 3);
        const bool checked = stage.object(anyObject(line.words[2]))->checked;
        check(checked == (what == QLatin1String("selected")), line.words[2] + ' ' + what,
              line.words[2] + (checked ? " selected" : " unselected"));
    } else if (what == QLatin1String("gone")) {
        needWords(line, 3);
        // Counted by hand: a name that two objects share is not found by name at all.
        int left = 0;
        for (ObjectId id : stage.stackingOrder())
            left += stage.object(id)->name == line.words[2] ? 1 : 0;
        // The count compares own names in the stacking order, which leaves out the children of
        // clips; find() covers those and names written clip.name.
        check(left == 0 && stage.find(line.words[2]) == kNoObject,
              line.words[2] + QStringLiteral(" gone"),
              QStringLiteral("%1 still on the stage").arg(line.words[2]));
    } else if (what == QLatin1String("at")) {
        needWords(line, 5);
        const QPointF at = stage.object(anyObject(line.words[2]))->rect.topLeft();
        const QPointF want(realArg(line, 3), realArg(line, 4));
        // Allows for rounding in positions: 100.004 matches 100, while 100.02 does not.
        check(qAbs(at.x() - want.x()) < 0.01 && qAbs(at.y() - want.y()) < 0.01,
              QStringLiteral("%1 %2").arg(want.x()).arg(want.y()),
              QStringLiteral("%1 %2").arg(at.x()).arg(at.y()));
    } else {
        failure(QStringLiteral("unknown expectation: %1").arg(what));
    }
}

// Runs one file up to its first failure and tells whether it passed. The runner is reused for the
// next file, so the folder, the fault and the course must not carry over.
bool ScenarioRunner::run(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly)) {
        out_ << file << ": cannot be read\n";
        out_.flush();
        return false;
    }
    // A fresh folder for each file gives each scenario an empty store of its own.
    folder_ = std::make_unique<QTemporaryDir>();
    fault_.clear();
    bool passed = true;
    int lineNumber = 0;
    try {
        // The whole file is parsed before the first command runs, so a missing closing quote
        // anywhere stops it with nothing executed.
        for (const ScenarioLine& line : parseScenario(QString::fromUtf8(input.readAll()), file)) {
            lineNumber = line.number;
            execute(line);
            // Looked at after each line, so that a handler's fault is reported with the command
            // that set it off.
            if (!fault_.isEmpty())
                failure(QStringLiteral("a handler failed: %1").arg(fault_));
        }
    } catch (const ScenarioError& error) {
        // While lineNumber is 0 the error came from the parser, whose message already names the
        // file and line.
        out_ << (lineNumber ? QStringLiteral("%1:%2: ").arg(file).arg(lineNumber) : QString())
             << error.message << '\n';
        passed = false;
    } catch (const std::exception& error) {
        out_ << QStringLiteral("%1:%2: ").arg(file).arg(lineNumber) << error.what() << '\n';
        passed = false;
    }
    out_.flush();
    // A course still running at the end, or after a failure, is closed here; otherwise the next
    // file's launch would be refused.
    if (course_)
        end(true);
    // The folder is deleted only now because the store inside it has to be closed first.
    folder_.reset();
    return passed;
}

}  // namespace cuaderno
