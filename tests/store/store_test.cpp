/*
 * Tests the SQLite progress store directly, without the course: which values come back, when they
 * reach the file, and what happens to files and folders it cannot use. Most tests open a store on
 * a temporary folder, write, commit or flush, and then compare what a reopened store or a separate
 * SQLite connection sees. Only one store may be open on a folder at a time, so a test closes the
 * first before it opens the next. Warnings are collected and counted, because the store should
 * report a lasting problem once and not at every commit. The last test kills a writing process at
 * random moments and checks that no acknowledged commit is lost.
 */
#include "app/sqlite_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

// Lets googletest show a QString as readable text. It has to be in QString's own namespace, the
// global one, to be found.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace cuaderno {
namespace {

using Store = SqliteProgressStore;
using Status = Store::OpenStatus;

// Compares kind before value, so an int 0 and the text "0" differ. The early return also
// guarantees that the std::get below finds a double.
bool sameValue(const std::optional<StoreValue>& found, const StoreValue& expected) {
    if (!found || found->index() != expected.index()) {
        return false;
    }
    // NaN is not equal even to itself, so the comparison at the end would reject a NaN that came
    // back correctly.
    if (const auto* number = std::get_if<double>(&expected); number && std::isnan(*number)) {
        return std::isnan(std::get<double>(*found));
    }
    return *found == expected;
}

// Reads the database file alone, without the log beside it, so a commit that is still in the log
// does not show here. A file that can't be opened gives empty bytes.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing only empties an existing file first, so bytes replaces the whole content.
void putContents(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A second, plain SQLite connection to the store file, to see what really reached it.
class Observer {
  public:
    explicit Observer(const QString& path) {
        // Without the create flag a missing file stays missing. Write access is needed because a
        // test uses this connection to take the write lock.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Observer() { sqlite3_close(db_); }

    bool execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == 0; }

    // Changes whenever another connection has committed something to the file.
    qint64 dataVersion() { return number("PRAGMA data_version"); }

    // "type:value" as stored for key, or empty when the key is not in the file.
    QString stored(const QString& key) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT type || ':' || value FROM store WHERE key = ?", -1,
                           &statement, nullptr);
        const QByteArray utf8 = key.toUtf8();
        // The length is given in bytes, not characters: "Í" is one character but two bytes in
        // UTF-8.
        sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        QString result;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            result =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        // Must come before the connection is closed, as sqlite3_close refuses while a statement is
        // open. It also ends the read, which could otherwise hold back a checkpoint by the store.
        sqlite3_finalize(statement);
        return result;
    }

  private:
    qint64 number(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        const qint64 result =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return result;
    }

    sqlite3* db_ = nullptr;
};

// Gives each test a temporary folder of its own and one list of warnings that spans all the stores
// it opens.
class StoreTest : public ::testing::Test {
  protected:
    QString folder() const { return dir_.path(); }
    QString databasePath() const { return dir_.filePath(QLatin1String(Store::fileName)); }

    Store::OpenResult open(const QString& folder) {
        return Store::open(folder, [this](const QString& message) {
            EXPECT_FALSE(message.contains('\n')) << message.toStdString();
            warnings << message;
        });
    }
    // The status is checked with EXPECT, so a failed open is reported but the test goes on. The
    // store is null if the folder was locked.
    std::unique_ptr<Store> openExpectingSuccess() {
        Store::OpenResult result = open(folder());
        EXPECT_EQ(result.status, Status::Opened);
        return std::move(result.store);
    }

    QStringList warnings;

  private:
    QTemporaryDir dir_;
};

TEST_F(StoreTest, ValuesComeBackWithTheirKindAfterReopening) {
    // Values at the edges of each kind. 2.0 must come back as a double and not as the int 2,
    // SQLite turns a bound NaN into NULL, and the text with a nul inside has three characters,
    // which is lost if its length is taken from the first zero byte.
    const std::vector<std::pair<QString, StoreValue>> values = {
        {"text zero", QStringLiteral("0")},
        {"int zero", qint64(0)},
        {"empty text", QString()},
        {"true", true},
        {"false", false},
        {"negative", qint64(-42)},
        {"lowest", std::numeric_limits<qint64>::min()},
        {"highest", std::numeric_limits<qint64>::max()},
        {"real", 3.25},
        {"whole real", 2.0},
        {"tiny real", -1e-300},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"not a number", std::nan("")},
        {QStringLiteral("Í"), QStringLiteral("ñandú 🦜")},
        {QStringLiteral("🦜"), QStringLiteral("Í")},
        {"embedded nul", QString::fromUtf8("a\0b", 3)},
    };
    {
        // Every key starts as a bool so the final write changes its kind.
        auto store = openExpectingSuccess();
        for (const auto& [key, value] : values) {
            store->write(key, true);
        }
        // Puts the bools in the file, so that the next store finds rows of another kind and has to
        // replace both type and value.
        store->commit();
    }
    {
        // Left for the destructor to commit.
        auto store = openExpectingSuccess();
        for (const auto& [key, value] : values) {
            store->write(key, value);
        }
    }
    // A third store, so the values are read from the file and not from the memory of the one that
    // wrote them.
    auto store = openExpectingSuccess();
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(sameValue(store->read(key), value))
            << key.toStdString() << " came back as "
            << (store->read(key) ? describe(*store->read(key)).toStdString() : "nothing");
    }
    EXPECT_FALSE(store->contains("never written"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(StoreTest, OnlyChangedValuesReachTheFile) {
    const std::vector<std::pair<QString, StoreValue>> values = {
        {"text", QStringLiteral("ñ")}, {"flag", true}, {"count", qint64(0)}, {"ratio", 0.5},
        {"nan", std::nan("")},
    };
    auto store = openExpectingSuccess();
    for (const auto& [key, value] : values) {
        store->write(key, value);
    }
    store->commit();

    Observer observer(databasePath());
    // The number means something only when compared on the same connection, so one observer serves
    // for the whole test.
    const qint64 before = observer.dataVersion();
    for (const auto& [key, value] : values) {
        // NaN is among the values written again, so the store cannot find out whether something
        // changed with a plain comparison: NaN would look new each time.
        store->write(key, value);
    }
    store->commit();
    EXPECT_EQ(observer.dataVersion(), before);

    // Same text as the number held, but another kind: a change.
    store->write("count", QStringLiteral("0"));
    store->commit();
    EXPECT_NE(observer.dataVersion(), before);
    EXPECT_EQ(observer.stored("count"), "text:0");
}

TEST_F(StoreTest, FailedCommitKeepsValuesForTheNextOne) {
    auto store = openExpectingSuccess();
    store->write("kept", qint64(1));
    store->commit();

    Observer rival(databasePath());
    // Takes SQLite's write lock, of which there is one per database, so the store's commits fail
    // until the rollback.
    ASSERT_TRUE(rival.execute("BEGIN IMMEDIATE"));
    store->write("kept", qint64(2));
    store->write("new", QStringLiteral("ñ"));
    store->commit();
    // Fails for the same reason as the one before and must not warn again.
    store->commit();
    EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    // A read gives the newest value even though the file still holds 1.
    EXPECT_TRUE(sameValue(store->read("kept"), qint64(2)));
    ASSERT_TRUE(rival.execute("ROLLBACK"));

    // Nothing is written in between, so both values must have stayed pending through the two
    // failed commits.
    store->commit();
    EXPECT_EQ(rival.stored("kept"), "int:2");
    EXPECT_EQ(rival.stored("new"), QStringLiteral("text:ñ"));
    EXPECT_EQ(warnings.size(), 1);
}

// A free function because both the fixture's tests and the plain ones use it. It closes its
// connection, so the file is complete and unlocked when the store opens it.
void makeDatabase(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(BrokenStoreTest, IsMovedAsideAndReplacedByAnEmptyOne) {
    struct Case {
        const char* name;
        // Cases that start from a real store need the folder to open one, while the others write
        // straight to the path.
        std::function<void(const QString& folder, const QString& path)> make;
        const char* reason = nullptr;  // what the warning must name
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const QString&, const QString& path) {
             // Gives 6000 bytes (20 times 300), so the file is refused for its content and not for
             // being too short to hold a database header.
             putContents(path, QByteArray("this is no database\n").repeated(300));
         }},
        {"truncated store",
         [](const QString& folder, const QString& path) {
             {
                 auto store = Store::open(folder, [](const QString&) {}).store;
                 store->write("k", true);
                 for (int i = 0; i < 3000; ++i) {
                     store->write(QStringLiteral("key %1").arg(i),
                                  QStringLiteral("value %1").arg(i));
                 }
             }
             // Runs after the inner block has closed the store, when all rows are in the database
             // file. Cutting it in half leaves the header announcing more pages than there are.
             QFile::resize(path, QFileInfo(path).size() / 2);
         }},
        // SQLite reports this over two lines; the warning is still one.
        {"a damaged page",
         [](const QString& folder, const QString& path) {
             {
                 auto store = Store::open(folder, [](const QString&) {}).store;
                 store->write("k", true);
                 for (int i = 0; i < 2000; ++i) {
                     store->write(QStringLiteral("key %1").arg(i), QString(50, QLatin1Char('v')));
                 }
             }
             QByteArray bytes = contents(path);
             // Overwrites bytes 12388 to 12687, inside the fourth page when counted in pages of
             // 4096 bytes. The length and the header stay as they were, so only a check of the
             // pages themselves can notice the damage.
             bytes.replace(4096 * 3 + 100, 300, QByteArray(300, 'A'));
             putContents(path, bytes);
         },
         "*** in database main *** "},
        {"store table with other columns",
         [](const QString&, const QString& path) {
             // The type column is missing, so the table has the right name but the store could not
             // tell the kinds of its values apart.
             makeDatabase(path,
                          "CREATE TABLE store(key TEXT PRIMARY KEY, value);"
                          "INSERT INTO store VALUES('k', 1)");
         }},
        {"another table",
         [](const QString&, const QString& path) {
             makeDatabase(path, "CREATE TABLE notes(k); INSERT INTO notes VALUES('k')");
         },
         "a table 'notes'"},
        // Anything in the schema besides the store's own could act on our writes.
        {"a trigger",
         [](const QString&, const QString& path) {
             makeDatabase(path,
                          "CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                          "INSERT INTO store VALUES('k', 'bool', 1);"
                          "CREATE TRIGGER wipe AFTER INSERT ON store BEGIN DELETE FROM store; END");
         },
         "a trigger 'wipe'"},
        {"a view",
         [](const QString&, const QString& path) {
             // From here on the table itself is right and holds a readable 'k'. The one extra
             // object must be enough to have the file replaced.
             makeDatabase(path,
                          "CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                          "INSERT INTO store VALUES('k', 'bool', 1);"
                          "CREATE VIEW names AS SELECT key FROM store");
         },
         "a view 'names'"},
        {"an index of its own",
         [](const QString&, const QString& path) {
             makeDatabase(path,
                          "CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                          "INSERT INTO store VALUES('k', 'bool', 1);"
                          "CREATE INDEX by_value ON store(value)");
         },
         "an index 'by_value'"},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(Store::fileName));
        broken.make(dir.path(), path);
        // Kept from before the open, to prove later that the file was moved without a byte
        // changed.
        const QByteArray original = contents(path);
        const QByteArray wal("not a write-ahead log");
        // A stray log beside the database has to move with it. Left behind, it would lie next to
        // the new database, to which it does not belong.
        putContents(path + "-wal", wal);

        QStringList warnings;
        const auto collect = [&warnings](const QString& message) { warnings << message; };
        Store::OpenResult opened = Store::open(dir.path(), collect);
        ASSERT_EQ(opened.status, Status::ReplacedBroken);
        // In the cases with a real database 'k' was stored in the old file, so finding it here
        // would mean that old content leaked into the new store.
        EXPECT_FALSE(opened.store->contains("k"));

        const QStringList aside =
            QDir(dir.path()).entryList({"vantor3.sqlite.broken-*"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(aside.isEmpty());
        // Sorted by name, the database comes before its side files.
        const QString asidePath = dir.filePath(aside[0]);
        EXPECT_EQ(contents(asidePath), original);
        EXPECT_EQ(contents(asidePath + "-wal"), wal);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(path) && warnings[0].contains(asidePath))
            << warnings[0].toStdString();
        EXPECT_FALSE(warnings[0].contains('\n')) << warnings[0].toStdString();
        if (broken.reason) {
            EXPECT_TRUE(warnings[0].contains(QLatin1String(broken.reason)))
                << warnings[0].toStdString();
        }

        opened.store->write("k", qint64(5));
        // The old store must be closed first. In the assignment below the right side runs before
        // the old store is destroyed, so the open would find the folder locked.
        opened.store.reset();
        opened = Store::open(dir.path(), collect);
        EXPECT_EQ(opened.status, Status::Opened);
        EXPECT_TRUE(sameValue(opened.store->read("k"), qint64(5)));
    }
}

// A run that could not read the file where the store lies never saves over it: the work
// that file holds was never shown, and this run's would replace it. Where no file is left,
// the run is saved as soon as it can be.
TEST(UnreadableStoreTest, IsNeverWrittenOverByTheRunThatCouldNotReadIt) {
    // Both cases start alike, with a folder where the database should be. They differ in what is
    // there when the store tries to save again.
    const struct {
        const char* what;
        const char* rowsLeft;  // what the store's place holds once it can be used; null: nothing
    } cases[] = {
        {"the learner's file comes back",
         "CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
         "INSERT INTO store VALUES('nome', 'text', 'Ana');"
         "INSERT INTO store VALUES('pontoValor', 'text', '300')"},
        {"the place is free", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(Store::fileName));
        QDir().mkpath(path);  // a folder can't be read as a store
        QStringList warnings;
        Store::OpenResult opened =
            Store::open(dir.path(), [&warnings](const QString& message) { warnings << message; });
        ASSERT_EQ(opened.status, Store::OpenStatus::InMemoryOnly);
        opened.store->write("nome", QStringLiteral("Bea"));
        opened.store->write("pontoValor", QStringLiteral("10"));
        // Cannot save, since the folder is still in the way. The values stay pending for the next
        // flush.
        opened.store->flush();

        QDir().rmdir(path);
        if (c.rowsLeft) {
            makeDatabase(path, c.rowsLeft);
        }
        // The decisive attempt: with a learner's file back in place it must hold off, and with
        // nothing there it must create the file. Closing the store afterwards must not change the
        // outcome either.
        opened.store->flush();
        opened.store.reset();
        Observer observer(path);
        EXPECT_EQ(observer.stored("nome"), c.rowsLeft ? "text:Ana" : "text:Bea");
        EXPECT_EQ(observer.stored("pontoValor"), c.rowsLeft ? "text:300" : "text:10");
        // The returned file costs a second warning, as this run's work is not saved. With the
        // place free, the one from opening remains the only one.
        EXPECT_EQ(warnings.size(), c.rowsLeft ? 2 : 1) << warnings.join('\n').toStdString();
    }
}

// A row this store could not have written costs that row alone: it reads as absent, as
// a value of the wrong kind does, and stays in the file as it is until its key is written.
TEST_F(StoreTest, UnreadableRowsReadAsAbsentAndStayAsTheyAre) {
    // The last two texts are bad in different ways: x'c328' is a blob, while the CAST gives a
    // value SQLite itself calls text although its bytes are not UTF-8. A check of the SQLite type
    // alone would miss the second.
    makeDatabase(databasePath(),
                 "CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                 "INSERT INTO store VALUES('nome', 'text', 'Ana');"
                 "INSERT INTO store VALUES('pontoValor', 'text', '30');"
                 "INSERT INTO store VALUES('palavra7_1x', 'real', 12.5);"
                 "INSERT INTO store VALUES('frame', 'int', 'abc');"
                 "INSERT INTO store VALUES('alternativaValor8_1', 'bool', 2);"
                 "INSERT INTO store VALUES('texto8_1_', 'TEXT', 'hola');"
                 "INSERT INTO store VALUES('valor13', 'date', '2024-05-01');"
                 "INSERT INTO store VALUES('texto8_2_', 'text', x'c328');"
                 "INSERT INTO store VALUES('texto8_3_', 'text', CAST(x'ff41' AS TEXT));"
                 "INSERT INTO store VALUES(NULL, 'text', 'no key');"
                 "INSERT INTO store VALUES(x'6b', 'text', 'a key that is a blob')");
    const std::vector<std::pair<QString, StoreValue>> readable = {
        {"nome", QStringLiteral("Ana")},
        {"pontoValor", QStringLiteral("30")},
        {"palavra7_1x", 12.5},
    };
    // "k" stands for the row whose key is the blob 6b, the byte of that letter. It must not be
    // found under the text key.
    const char* unreadable[] = {"frame",     "alternativaValor8_1", "texto8_1_", "valor13",
                                "texto8_2_", "texto8_3_",           "k"};
    QString before;
    {
        auto store = openExpectingSuccess();
        for (const auto& [key, value] : readable) {
            EXPECT_TRUE(sameValue(store->read(key), value)) << key.toStdString();
        }
        for (const char* key : unreadable) {
            EXPECT_FALSE(store->contains(key)) << key;
        }
        Observer observer(databasePath());
        // Holds "int:abc", the row just as it was made by hand.
        before = observer.stored("frame");
        store->write("nome", QStringLiteral("Ana"));
        // A real change, so that the flush has something to write and the unreadable rows face an
        // actual save. The name above is the same as stored.
        store->write("pontoValor", QStringLiteral("40"));
        store->flush();
        EXPECT_EQ(observer.stored("frame"), before) << "no one wrote it";
        EXPECT_EQ(observer.stored("alternativaValor8_1"), "bool:2");
        // Writing the key is what replaces its unreadable row. The store's destructor commits it
        // at the end of the block.
        store->write("frame", qint64(8));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    auto store = openExpectingSuccess();
    EXPECT_TRUE(sameValue(store->read("frame"), qint64(8)));
    EXPECT_TRUE(sameValue(store->read("pontoValor"), QStringLiteral("40")));
}

// An event must never wait for the log to be folded into the database: that waits for a
// flush, the exit, or idle time.
TEST_F(StoreTest, CheckpointsWaitForAFlushTheExitOrIdleTime) {
    auto store = openExpectingSuccess();
    store->write("k", qint64(0));
    store->flush();
    // The flush has just folded the log into the database, so these bytes are the state to compare
    // with.
    const QByteArray folded = contents(databasePath());
    // Well past the thousand pages at which SQLite would fold it of its own accord.
    for (qint64 n = 1; n <= 1500; ++n) {
        store->write("k", n);
        store->commit();
    }
    // Every commit went to the log alone. Had SQLite folded it by itself, the database file would
    // have changed.
    EXPECT_EQ(contents(databasePath()), folded);
    // After 1500 commits the log is long enough for idle time to fold it.
    store->workInIdleTime();
    EXPECT_NE(contents(databasePath()), folded);

    const QByteArray idle = contents(databasePath());
    store->write("k", qint64(-1));
    store->commit();
    store->workInIdleTime();
    EXPECT_EQ(contents(databasePath()), idle) << "one page in the log is not worth it yet";
    // Unlike idle time, a flush folds the log however short it is.
    store->flush();
    EXPECT_NE(contents(databasePath()), idle);
    Observer observer(databasePath());
    EXPECT_EQ(observer.stored("k"), "int:-1");
}

TEST_F(StoreTest, UnusableFolderKeepsProgressInMemoryAndSaysSoOnce) {
    // No folder can be made beneath a plain file, so this place fails before there is any database
    // path to try.
    putContents(folder() + "/plain file", "x");
    QDir(folder()).mkpath("database is a folder/vantor3.sqlite");
    QDir(folder()).mkpath("database is a pipe");
    // Opening a pipe for reading alone waits until someone writes to it, so this case ends only if
    // the store does not get caught in such a wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder() + "/database is a pipe/vantor3.sqlite"), 0600),
              0);
    for (const char* place :
         {"plain file/cuaderno", "database is a folder", "database is a pipe"}) {
        SCOPED_TRACE(place);
        // The limit of one warning applies to each place, so the count starts again.
        warnings.clear();
        Store::OpenResult opened = open(folder() + '/' + place);
        ASSERT_EQ(opened.status, Status::InMemoryOnly);
        opened.store->write("k", QStringLiteral("ñ"));
        opened.store->commit();
        opened.store->write("k", QStringLiteral("Í"));
        // The second failed commit, and then the destructor, must stay silent, while the newest
        // value can still be read.
        opened.store->commit();
        EXPECT_TRUE(sameValue(opened.store->read("k"), QStringLiteral("Í")));
        opened.store.reset();
        EXPECT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    }
}

TEST_F(StoreTest, SecondOpenWhileTheFirstIsOpenIsLocked) {
    auto first = openExpectingSuccess();
    first->write("k", qint64(1));
    first->commit();

    // Both opens happen in one process, so the lock has to work there too and not just between two
    // programs.
    Store::OpenResult second = open(folder());
    EXPECT_EQ(second.status, Status::Locked);
    // Here there is no store at all, unlike the in-memory case. A caller has to check for null
    // before using it.
    EXPECT_EQ(second.store, nullptr);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(databasePath())) << warnings[0].toStdString();

    // The refused open must not have disturbed the first store or its lock: it can still write,
    // and closing it saves the 2 that the third one reads.
    first->write("k", qint64(2));
    first.reset();
    auto third = openExpectingSuccess();
    EXPECT_TRUE(sameValue(third->read("k"), qint64(2)));
}

TEST_F(StoreTest, FilesAreReadableByTheOwnerOnly) {
    // Whatever the umask lets through, progress stays private.
    const mode_t previous = ::umask(0);
    auto store = openExpectingSuccess();
    store->write("k", true);
    store->commit();
    // The store is still open after a commit, so the log and its shared-memory file exist. Closing
    // it first would make SQLite remove them.
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) {
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(databasePath() + suffix).constData(), &info), 0)
            << suffix;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
    }
    ::umask(previous);
}

// Changes an environment variable for one test and puts it back when it goes out of scope. The
// environment belongs to the whole process, so a change left behind would reach later tests.
class EnvironmentVariable {
  public:
    explicit EnvironmentVariable(const char* name)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
    // qgetenv gives empty bytes both for an unset variable and for an empty one, so wasSet_
    // decides which of the two to restore.
    ~EnvironmentVariable() {
        if (wasSet_) {
            qputenv(name_, value_);
        } else {
            qunsetenv(name_);
        }
    }
    void set(const QString& value) {
        // A null string removes the variable, which is how a test asks for "not set".
        if (value.isNull()) {
            qunsetenv(name_);
        } else {
            qputenv(name_, QFile::encodeName(value));
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    bool wasSet_;
    QByteArray value_;
};

TEST_F(StoreTest, DefaultFolderFollowsXdgDataHome) {
    EnvironmentVariable xdg("XDG_DATA_HOME");
    EnvironmentVariable home("HOME");
    // Points the home folder into the temporary one, so the fallback cases do not touch the user's
    // real data.
    home.set(folder() + "/home");
    const struct {
        QString xdgDataHome;
        QString expected;
    } cases[] = {
        {folder() + "/data", folder() + "/data/cuaderno/"},
        {QString(), folder() + "/home/.local/share/cuaderno/"},
        {"relative/data", folder() + "/home/.local/share/cuaderno/"},
    };
    // The XDG rules call for an absolute path, so the relative one is ignored and gives the same
    // folder as no value at all.
    for (const auto& [xdgDataHome, expected] : cases) {
        xdg.set(xdgDataHome);
        EXPECT_EQ(Store::defaultFolder(), expected);
        // Asking for the folder also creates it, as nothing else in this test does.
        EXPECT_TRUE(QFileInfo(expected).isDir()) << expected.toStdString();
    }
}

// The child's side of the kill test: commits forever, telling the parent each count only
// after its commit has returned.
[[noreturn]] void commitUntilKilled(const QString& folder, int reportFd) {
    // Any warning ends the child with code 3. It leaves through _exit so that the exit handlers
    // and buffers copied from the parent by fork do not run twice.
    auto opened = Store::open(folder, [](const QString&) { _exit(3); });
    if (opened.status != Status::Opened) {
        _exit(2);
    }
    Store& store = *opened.store;
    // Continues from the count in the file, so the numbers keep rising over all rounds.
    qint64 count = store.read("count") ? std::get<qint64>(*store.read("count")) : 0;
    for (;;) {
        ++count;
        store.write("count", count);
        // The keys repeat every 50 counts, so old rows are overwritten as well as new ones added.
        // Count 951 writes "slot 1", and its text is 51 times ñ (951 % 900) followed by 951. All
        // three writes belong to one commit.
        store.write(QStringLiteral("slot %1").arg(count % 50), count);
        // Values of many sizes make transactions that span several pages.
        store.write(QStringLiteral("text %1").arg(count % 50),
                    QStringLiteral("ñ").repeated(int(count % 900)) + QString::number(count));
        store.commit();
        // Reporting after the commit is what makes a count a promise: each number the parent reads
        // must be found in the file.
        if (::write(reportFd, &count, sizeof count) != sizeof count) {
            _exit(4);
        }
    }
}

TEST_F(StoreTest, SurvivesBeingKilledAtAnyMoment) {
    // A new seed each run tries other moments. The trace prints it so that a failure's delays can
    // be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(1'000, 60'000);

    qint64 acknowledged = 0;
    for (int round = 0; round < 20; ++round) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        // No store is open in the parent at this point, as the one from the round before closed
        // with its scope. The child therefore inherits neither a connection nor the lock.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            commitUntilKilled(folder(), report[1]);
        }
        ::close(report[1]);
        ::usleep(useconds_t(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        qint64 count = 0;
        // Reports stay in the pipe after the child's death. The loop ends once no write end is
        // left open, which is why the parent closed its own copy above.
        while (::read(report[0], &count, sizeof count) == sizeof count) {
            acknowledged = std::max(acknowledged, count);
        }
        ::close(report[0]);
        int childStatus = 0;
        ::waitpid(child, &childStatus, 0);
        // A child that ended by itself has a code of 2, 3 or 4, meaning the store did not open,
        // warned, or the report failed.
        ASSERT_TRUE(WIFSIGNALED(childStatus))
            << "round " << round << ": child exited with " << WEXITSTATUS(childStatus);

        // Must open without a warning, so neither the dead child's lock file nor its unfinished
        // log may stand in the way.
        auto store = openExpectingSuccess();
        ASSERT_NE(store, nullptr);
        const qint64 last =
            store->read("count") ? std::get<qint64>(store->read("count").value()) : 0;
        // The child may have been killed between its commit and its report.
        ASSERT_GE(last, acknowledged) << "round " << round;
        // The child reports each commit before it starts the next, so at most one can be
        // unreported. With 120 acknowledged, the file holds 120 or 121.
        ASSERT_LE(last, acknowledged + 1) << "round " << round;
        // The last 50 counts touch every slot once: with last at 120 these are 71 to 120. Finding
        // all of them matching shows that the rows of one commit arrived together and no earlier
        // commit was lost. Below 50 the loop starts at 1.
        for (qint64 n = std::max<qint64>(1, last - 49); n <= last; ++n) {
            ASSERT_TRUE(sameValue(store->read(QStringLiteral("slot %1").arg(n % 50)), n))
                << "round " << round << ", count " << n;
            ASSERT_TRUE(sameValue(store->read(QStringLiteral("text %1").arg(n % 50)),
                                  QStringLiteral("ñ").repeated(int(n % 900)) + QString::number(n)))
                << "round " << round << ", count " << n;
        }
        // Takes over a commit that was never reported, because the next child counts on from it.
        // Otherwise the upper limit in the next round could be one too low.
        acknowledged = last;
    }
    // Guards against a run in which every child was killed before its first commit, when the
    // checks above would have proved nothing.
    EXPECT_GT(acknowledged, 0);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
}  // namespace cuaderno
