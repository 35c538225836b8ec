// The real course started on store files made by hand with SQLite, as a learner's
// machine might hold them: odd rows, a schema of someone else's, and a folder or a disk
// that takes no writes.
#include "app/sqlite_store.h"
#include "pages/page_table.h"
#include "shell/page_sequencer.h"
#include "tests/support/loaded_course.h"
#include "tests/support/test_sound_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// googletest finds this through the argument's type. QString lives in the global namespace, so the
// function must too, and the quotes keep an empty string visible in a failure message.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace cuaderno {
namespace {

using Store = SqliteProgressStore;

// The table layout the store accepts as its own. The value column has no declared type, so SQLite
// keeps whatever kind a row gives it, which lets the tests put text where a number belongs. The
// closing semicolon lets further statements be appended directly.
constexpr const char* kTable =
    "CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);";

// Creates the file if it is missing and runs every statement in sql. A failed ASSERT leaves only
// this function, so the calling test goes on.
void makeDatabase(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // SQLite allocates the message, so it must be freed here. On success the pointer is still
    // null, which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Counts the rows as the file holds them, including those the store refuses to read. Gives -1 when
// the query yields no row, for instance because there is no such table.
int rowCount(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM store", -1, &statement, nullptr);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

// "type:value" as the file holds key, or empty when it holds no such row.
QString storedRow(const QString& path, const char* key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    // Joining with || turns the value into text, so an int row holding 2 comes back as "int:2".
    // The type is part of the answer, so a value saved under the wrong kind is noticed.
    sqlite3_prepare_v2(db, "SELECT type || ':' || value FROM store WHERE key = ?", -1, &statement,
                       nullptr);
    sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
    QString row;
    if (sqlite3_step(statement) == SQLITE_ROW)
        row = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return row;
}

// A mount namespace of the test's own, where it may mount over its own folders without
// touching the machine's; false where that is not allowed.
bool privateMounts() {
    // Being static, this is tried once per process and later calls reuse the answer. Making every
    // mount private matters as much as the new namespace: with shared mounts, what the test mounts
    // would spread back to the machine.
    static const bool allowed = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return allowed;
}

// Makes a folder take no writes until lift(), even for root: a read-only bind mount
// where the test may mount, the folder's mode otherwise.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const QString& folder) : folder_(QFile::encodeName(folder)) {
        if (privateMounts()) {
            // Two steps are needed because Linux ignores the read-only flag on the call that
            // creates a bind mount. Only the remount makes it take effect.
            mounted_ =
                ::mount(folder_, folder_, nullptr, MS_BIND, nullptr) == 0 &&
                ::mount(nullptr, folder_, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
            works_ = mounted_;
        } else if (::geteuid() != 0) {
            // Mode 0500 still lets the owner list the folder and open its files, but not create
            // any in it. Root ignores such modes, so for root without mounts works_ stays false
            // and the test is skipped.
            works_ = ::chmod(folder_, 0500) == 0;
        }
    }
    ~ReadOnlyFolder() { lift(); }
    bool works() const { return works_; }
    // Clearing works_ turns a second call into a no-op, so the destructor does nothing after a
    // test has lifted the folder itself.
    void lift() {
        if (!works_)
            return;
        // A lazy unmount succeeds even while the running course still has files open in the
        // folder. A plain one would be refused as busy.
        if (mounted_)
            ::umount2(folder_, MNT_DETACH);
        else
            ::chmod(folder_, 0700);
        works_ = false;
    }

  private:
    QByteArray folder_;
    bool mounted_ = false;
    bool works_ = false;
};

// Runs the whole course on a store file in a temporary folder. A test prepares the file, calls
// launch(), acts through taps and swipes, and calls end() before it looks at what was saved or
// launches again.
class CourseOnStoreFile : public ::testing::Test {
  protected:
    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.filePath(QLatin1String(Store::fileName)); }

    // Opens the store, builds the course on it, registers the pages and only then launches.
    // Warnings from every launch gather in one list, so a test can count them across runs, and
    // each must fit on one line. A Locked result has no store and stops here.
    void launchOn(const QString& storeFolder) {
        opened_ = Store::open(storeFolder, [this](const QString& message) {
            EXPECT_FALSE(message.contains('\n')) << message.toStdString();
            warnings << message;
        });
        ASSERT_NE(opened_.store, nullptr);
        course = std::make_unique<PageSequencer>(loadedCourse(), *opened_.store, sound_);
        pages_ = registerCoursePages(*course);
        course->launch();
    }
    void launch() { launchOn(folder()); }
    // Takes things down in the reverse order of launchOn(). The course works on the store, so the
    // store goes last, and its destructor commits what is still pending and releases the lock for
    // the next launch.
    void end() {
        pages_.reset();
        course.reset();
        opened_.store.reset();
    }
    Store::OpenStatus status() const { return opened_.status; }
    // A store file as sqlite3 makes one: the store's table, holding rows.
    void makeStore(const char* rows) {
        makeDatabase(path(), QLatin1String(kTable) + QLatin1String(rows));
    }

    // Presses and releases at the middle of the object's rectangle, so a tap goes through the
    // course's pointer handling instead of calling a page directly.
    void tap(const char* name) {
        const QPointF centre = course->object(QString::fromLatin1(name)).rect.center();
        course->pointerDown(centre);
        course->pointerUp(centre);
    }
    bool shown(const char* name) {
        return course->stage().isShown(course->id(QString::fromLatin1(name)));
    }
    QString text(const char* name) { return course->object(QString::fromLatin1(name)).text; }
    void enterName(const QString& name) {
        course->typed(course->id(u"nome_tx"), name);
        tap("nome_bt");
    }
    // Finds files the store has set aside. The pattern would also match side files such as a moved
    // "-wal", so a count of one means the database alone was moved.
    QStringList movedAside() const {
        return QDir(folder()).entryList({"vantor3.sqlite.broken-*"}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<PageSequencer> course;
    QStringList warnings;

  private:
    QTemporaryDir dir_;
    TestSoundSystem sound_;
    Store::OpenResult opened_{nullptr, Store::OpenStatus::Opened};
    std::unique_ptr<CoursePages> pages_;
};

// A first-access flag without a name that the course can use must not strand the
// learner: the panel shows, the name is saved, and a swipe leaves the page.
TEST_F(CourseOnStoreFile, TheNamePanelShowsUntilAUsableNameIsStored) {
    // In none of these rows can the name be used: it is missing, is an int, or is a blob whose
    // byte ff cannot occur in UTF-8. Each has the first-access flag set, so the flag alone would
    // wrongly hide the panel.
    const struct {
        const char* what;
        const char* rows;
    } cases[] = {
        {"the flag alone", "INSERT INTO store VALUES('primeiroacesso', 'bool', 1);"},
        {"a name that is no text",
         "INSERT INTO store VALUES('primeiroacesso', 'bool', 1);"
         "INSERT INTO store VALUES('nome', 'int', 7);"},
        {"an unreadable name",
         "INSERT INTO store VALUES('primeiroacesso', 'bool', 1);"
         "INSERT INTO store VALUES('nome', 'text', x'ff');"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new file, since CREATE TABLE fails where the table from the case
        // before still exists.
        QFile::remove(path());
        makeStore(c.rows);
        launch();
        EXPECT_TRUE(shown("nome_mc"));
        // While the panel is open the swipe must be held back, leaving the course on page 1. The
        // same swipe after a name is entered reaches page 2.
        course->swipe(-1);
        EXPECT_EQ(course->page(), 1);
        enterName(QStringLiteral("Ana"));
        course->swipe(-1);
        EXPECT_EQ(course->page(), 2);
        end();
        // A second launch reads from the file, so this shows that the name was saved over the
        // unusable row and not just kept in memory.
        launch();
        EXPECT_FALSE(shown("nome_mc"));
        EXPECT_EQ(text("boasVindas"), QStringLiteral("Usuario(a):Ana"));
        end();
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(CourseOnStoreFile, AnUnreadableRowCostsThatRowAlone) {
    // Three good rows, then five bad ones: a kind in capitals, an int that is text, a bool of 2, a
    // null key and a blob key. SQLite allows the null because a TEXT primary key does not imply
    // NOT NULL.
    makeStore(
        "INSERT INTO store VALUES('nome', 'text', 'Ana');"
        "INSERT INTO store VALUES('primeiroacesso', 'bool', 1);"
        "INSERT INTO store VALUES('pontoValor', 'text', '30');"
        "INSERT INTO store VALUES('pontoValor2', 'TEXT', '99');"
        "INSERT INTO store VALUES('frame', 'int', 'abc');"
        "INSERT INTO store VALUES('som4_1_valor', 'bool', 2);"
        "INSERT INTO store VALUES(NULL, 'text', 'x');"
        "INSERT INTO store VALUES(x'6b', 'text', 'x')");
    launch();
    EXPECT_EQ(status(), Store::OpenStatus::Opened);
    EXPECT_FALSE(shown("nome_mc"));
    EXPECT_EQ(text("boasVindas"), QStringLiteral("Usuario(a):Ana"));
    EXPECT_EQ(text("pontoTx"), QStringLiteral("30"));
    // The stored 99 is ignored because its kind is 'TEXT' and not 'text', so the score falls back
    // to 0.
    EXPECT_EQ(text("pontoTx2"), QStringLiteral("0"));
    // With no usable resume page, the menu stays.
    course->swipe(-1);
    EXPECT_EQ(course->page(), 2);
    end();
    EXPECT_TRUE(movedAside().isEmpty());
    // All eight rows are still there, so the unreadable ones were neither dropped nor cleaned up
    // when the run ended.
    EXPECT_EQ(rowCount(path()), 8);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(CourseOnStoreFile, AStoreWithATriggerIsMovedAsideBeforeAnythingRuns) {
    // The rows go in before the trigger exists, so all three are there at the start. After that,
    // any insert would delete every row but the new one.
    makeStore(
        "INSERT INTO store VALUES('nome', 'text', 'Ana');"
        "INSERT INTO store VALUES('primeiroacesso', 'bool', 1);"
        "INSERT INTO store VALUES('pontoValor', 'text', '30');"
        "CREATE TRIGGER tidy AFTER INSERT ON store BEGIN"
        " DELETE FROM store WHERE key <> NEW.key; END;");
    launch();
    EXPECT_EQ(status(), Store::OpenStatus::ReplacedBroken);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QLatin1String("trigger 'tidy'"))) << warnings[0].toStdString();
    EXPECT_TRUE(shown("nome_mc")) << "the course starts afresh";
    enterName(QStringLiteral("Bea"));
    course->swipe(-1);
    end();

    const QStringList aside = movedAside();
    ASSERT_EQ(aside.size(), 1);
    // A single insert by the store into this file would have left one row instead of three.
    EXPECT_EQ(rowCount(QDir(folder()).filePath(aside[0])), 3) << "the trigger never ran";
    launch();
    EXPECT_EQ(text("boasVindas"), QStringLiteral("Usuario(a):Bea"));
    EXPECT_EQ(warnings.size(), 1);
}

// The learner's earlier work is shown even where nothing new can be kept; the store says
// why once, and saves as soon as it can.
TEST_F(CourseOnStoreFile, AStoreThatCannotBeWrittenStillShowsItsProgress) {
    const struct {
        const char* what;
        bool madeByTheCourse;  // in WAL mode, closed cleanly; otherwise as sqlite3 makes it
    } cases[] = {{"a store the course made", true}, {"a store made with sqlite3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case would otherwise find the first one's files. The folder is made again
        // under the same path, which the fixture keeps using.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        if (c.madeByTheCourse) {
            // The store is closed at the end of this block, which commits the writes and folds the
            // log into the file before the folder stops taking writes.
            auto store = Store::open(folder(), [](const QString&) {}).store;
            store->write("nome", QStringLiteral("Ana"));
            store->write("primeiroacesso", true);
            store->write("pontoValor", QStringLiteral("30"));
        } else {
            makeStore(
                "INSERT INTO store VALUES('nome', 'text', 'Ana');"
                "INSERT INTO store VALUES('pontoValor', 'text', '30');");
        }
        ReadOnlyFolder readOnly(folder());
        if (!readOnly.works())
            GTEST_SKIP() << "cannot make a folder read-only here";
        warnings.clear();
        launch();
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        EXPECT_EQ(status(), Store::OpenStatus::InMemoryOnly);
        // The second case has a name but no first-access flag, so a usable name is enough to hide
        // the panel.
        EXPECT_FALSE(shown("nome_mc"));
        EXPECT_EQ(text("boasVindas"), QStringLiteral("Usuario(a):Ana"));
        EXPECT_EQ(text("pontoTx"), QStringLiteral("30"));
        // Counted again because showing the progress must not add a second warning to the one from
        // opening.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(QLatin1String("progress will not be saved")) &&
                    warnings[0].contains(QLatin1String("is read-only")))
            << warnings[0].toStdString();

        course->swipe(-1);
        tap("botao");
        ASSERT_EQ(course->page(), 3);
        course->tick();
        // The folder becomes writable while the course is still running, so the next flush has to
        // bring the pending progress into the file without a new launch.
        readOnly.lift();
        // The menu button flushes on its way to the unit menu.
        tap("menu_bt");
        end();
        EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        EXPECT_EQ(storedRow(path(), "frame"), "int:2") << "the menu button's resume page";
        // This value was only read, not changed, in this run. It must survive the late save next
        // to the new resume page.
        EXPECT_EQ(storedRow(path(), "pontoValor"), "text:30");
    }
}

TEST_F(CourseOnStoreFile, ALockFileThatCannotBeMadeLeavesTheProgressReadable) {
    makeStore(
        "INSERT INTO store VALUES('nome', 'text', 'Ana');"
        "INSERT INTO store VALUES('frame', 'int', 9);");
    const QString lock = path() + QStringLiteral(".lock");
    // A folder with the lock's name cannot be opened as a lock file, while the database beside it
    // stays readable.
    QDir().mkpath(lock);
    launch();
    EXPECT_EQ(status(), Store::OpenStatus::InMemoryOnly);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QLatin1String("progress will not be saved")) &&
                warnings[0].contains(QStringLiteral("the lock file %1 is a folder").arg(lock)))
        << warnings[0].toStdString();
    EXPECT_FALSE(shown("nome_mc"));
    course->swipe(-1);
    EXPECT_EQ(course->page(), 9) << "the resume page was read";

    // Frees the lock's name during the run, so the flush on the start page can take the lock and
    // save. The resume page then changes from 9 to 2 in the file.
    QDir().rmdir(lock);
    tap("home_bt");  // the start page flushes
    end();
    EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_EQ(storedRow(path(), "frame"), "int:2") << "the home button's resume page";
    EXPECT_EQ(storedRow(path(), "nome"), "text:Ana");
}

TEST_F(CourseOnStoreFile, AFullDiskLeavesTheProgressReadable) {
    if (!privateMounts())
        GTEST_SKIP() << "cannot mount a small disk here";
    const QString disk = folder() + QStringLiteral("/disk");
    QDir().mkpath(disk);
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=512k"), 0);
    // A local destructor runs on every way out of the test, including a failed ASSERT, so the
    // small disk does not stay mounted under the temporary folder.
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(disk)};
    {
        // Written and closed before the disk is filled, so that these rows fit.
        auto store = Store::open(disk, [](const QString&) {}).store;
        store->write("nome", QStringLiteral("Ana"));
        store->write("pontoValor", QStringLiteral("30"));
    }
    const QString filler = disk + QStringLiteral("/filler");
    {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // The flush hands each block to the system at once. Without it a write could succeed into
        // QFile's buffer and hide that the disk is full. At 512 KiB the loop ends after at most
        // 128 blocks of 4096 bytes.
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    }
    launchOn(disk);
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_EQ(text("boasVindas"), QStringLiteral("Usuario(a):Ana"));
    EXPECT_EQ(text("pontoTx"), QStringLiteral("30"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QLatin1String("progress will not be saved: the disk is full")))
        << warnings[0].toStdString();

    course->swipe(-1);
    tap("botao");
    course->tick();
    // Gives the space back while the course runs, so the menu button's flush is the first that can
    // succeed.
    QFile::remove(filler);
    tap("menu_bt");
    end();
    EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    const QString file = disk + QLatin1Char('/') + QLatin1String(Store::fileName);
    EXPECT_EQ(storedRow(file, "frame"), "int:2") << "the menu button's resume page";
    EXPECT_EQ(storedRow(file, "pontoValor"), "text:30");
}

}  // namespace
}  // namespace cuaderno
