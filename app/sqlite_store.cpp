#include "app/sqlite_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace cuaderno {

namespace {

// Nobody else writes to the file while we hold the lock, so a busy database means
// something unexpected; waiting long for it would only freeze the lesson.
constexpr int kBusyTimeoutMs = 100;
// Reaching a file that could not be written costs a few system calls; idle time tries it
// again at most this often.
constexpr qint64 kRetryIntervalMs = 5000;
// Idle time folds the write-ahead log into the database once it holds this many pages;
// a flush and the exit fold any.
constexpr int kIdleCheckpointPages = 64;

void warnOnStderr(const QString& message) {
    std::fprintf(stderr, "cuaderno: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
}

// A warning is one line, whatever the texts in it hold: SQLite's reports of damage
// span several lines, and a folder's name may hold a line break.
QString oneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return line;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool diskIsFull(const QString& folder) {
    struct statvfs info {};
    return ::statvfs(QFile::encodeName(folder).constData(), &info) == 0 && info.f_bavail == 0;
}

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// Why a file in folder can't be written, in the words of the person running the
// program where the cause is a common one; otherwise the system's own words.
QString whyUnwritable(const QString& folder, const QString& file, int error,
                      const QString& otherwise) {
    if (error == ENOSPC || error == EDQUOT || diskIsFull(folder))
        return QStringLiteral("the disk is full");
    if (error == EROFS || !writable(folder))
        return QStringLiteral("the folder %1 is read-only").arg(folder);
    if (QFileInfo::exists(file) && !writable(file))
        return QStringLiteral("the file %1 is read-only").arg(file);
    return otherwise;
}

bool sameValue(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        // NaN never equals itself, yet writing it twice is no change.
        return std::bit_cast<quint64>(*x) == std::bit_cast<quint64>(y) ||
               (std::isnan(*x) && std::isnan(y));
    }
    return a == b;
}

// Why a database could not be loaded decides what open() does with its file: a broken
// one, or one whose schema is not the store's alone, is moved aside; an I/O or locking
// failure says nothing about the data, so that file is left alone.
enum class LoadFailure { None, Broken, Foreign, Unusable };

struct Loaded {
    sqlite3* db = nullptr;
    QHash<QString, StoreValue> values;
    LoadFailure failure = LoadFailure::None;
    QString reason;
    int rc = SQLITE_OK;
    int systemErrno = 0;  // the system's error behind rc, when there was one
};

LoadFailure classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? LoadFailure::Broken
                                                                 : LoadFailure::Unusable;
}

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while a row is available; afterwards ok() tells whether the end was reached.
    bool next() {
        if (rc_ != SQLITE_OK && rc_ != SQLITE_ROW) {
            return false;
        }
        rc_ = sqlite3_step(stmt_);
        return rc_ == SQLITE_ROW;
    }
    bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
    int rc() const { return rc_; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

    int type(int column) const { return sqlite3_column_type(stmt_, column); }
    QString text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, column));
    }
    // The column's text when it is stored as text in well-formed UTF-8: anything else
    // would come back changed.
    std::optional<QString> exactText(int column) const {
        if (type(column) != SQLITE_TEXT) {
            return std::nullopt;
        }
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const QByteArrayView utf8(bytes, sqlite3_column_bytes(stmt_, column));
        QString decoded = QString::fromUtf8(utf8);
        if (decoded.toUtf8() != utf8) {
            return std::nullopt;
        }
        return decoded;
    }
    qint64 integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

Loaded failed(Loaded& loaded, LoadFailure failure, const QString& reason, int rc = SQLITE_OK) {
    Loaded result{nullptr, {}, failure, reason, rc, 0};
    if (loaded.db && rc != SQLITE_OK) {
        result.systemErrno = sqlite3_system_errno(loaded.db);
    }
    sqlite3_close_v2(loaded.db);
    loaded.db = nullptr;
    return result;
}

Loaded failed(Loaded& loaded, const Statement& statement) {
    return failed(loaded, classify(statement.rc()), statement.error(), statement.rc());
}

// Runs a statement that returns nothing worth keeping.
bool execute(sqlite3* db, const char* sql, QString* error) {
    Statement statement(db, sql);
    while (statement.next()) {
    }
    if (!statement.ok()) {
        *error = statement.error();
    }
    return statement.ok();
}

// The columns a store table must have, in order, as PRAGMA table_info reports them.
bool hasStoreColumns(sqlite3* db, QString* error) {
    struct Column {
        const char* name;
        const char* type;
        bool primaryKey;
    };
    static constexpr Column kColumns[] = {
        {"key", "TEXT", true}, {"type", "TEXT", false}, {"value", "", false}};
    Statement info(db, "PRAGMA table_info(store)");
    int count = 0;
    while (info.next()) {
        if (count >= 3) {
            *error = QStringLiteral("the store table has more columns than key, type, value");
            return false;
        }
        const Column& expected = kColumns[count++];
        if (info.text(1) != QLatin1String(expected.name) ||
            info.text(2).compare(QLatin1String(expected.type), Qt::CaseInsensitive) != 0 ||
            (info.integer(5) != 0) != expected.primaryKey) {
            *error =
                QStringLiteral("the store table has an unexpected column '%1'").arg(info.text(1));
            return false;
        }
    }
    if (!info.ok()) {
        *error = info.error();
        return false;
    }
    if (count != 3) {
        *error = QStringLiteral("the store table lacks some of key, type, value");
        return false;
    }
    return true;
}

// A row whose type and value disagree was not written by this store.
std::optional<StoreValue> rowValue(const Statement& row) {
    const QString type = row.text(1);
    const int storage = row.type(2);
    if (type == QLatin1String("text")) {
        if (std::optional<QString> text = row.exactText(2)) {
            return *text;
        }
        return std::nullopt;
    }
    if (type == QLatin1String("bool") && storage == SQLITE_INTEGER) {
        const qint64 flag = row.integer(2);
        if (flag == 0 || flag == 1) {
            return flag == 1;
        }
        return std::nullopt;
    }
    if (type == QLatin1String("int") && storage == SQLITE_INTEGER) {
        return row.integer(2);
    }
    if (type == QLatin1String("real")) {
        if (storage == SQLITE_FLOAT) {
            return row.real(2);
        }
        // SQLite keeps NaN as NULL.
        if (storage == SQLITE_NULL) {
            return std::nan("");
        }
    }
    return std::nullopt;
}

// The store's own schema is its table and the index of its primary key (and the query
// planner's statistics, should anyone have run ANALYZE on it). A trigger, a view, or
// another table or index was put there by something else, and could act on our writes.
QString foreignPart(const Statement& entry) {
    const QString type = entry.text(0);
    const QString name = entry.text(1);
    if (type == QLatin1String("table") &&
        (name == QLatin1String("store") || name.startsWith(QLatin1String("sqlite_stat")))) {
        return {};
    }
    if (type == QLatin1String("index") && entry.text(2) == QLatin1String("store") &&
        entry.type(3) == SQLITE_NULL && name == QLatin1String("sqlite_autoindex_store_1")) {
        return {};
    }
    const bool vowel = type.startsWith(QLatin1Char('i'));
    return QStringLiteral("it holds %1 %2 '%3'")
        .arg(vowel ? QStringLiteral("an") : QStringLiteral("a"), type, name);
}

// Checks the opened file and reads every row that this store could have written; a row
// it could not have written reads as absent and stays in the file as it is.
Loaded readStore(Loaded& loaded, bool* hasTable) {
    {
        Statement check(loaded.db, "PRAGMA quick_check(1)");
        if (check.next() && check.text(0) != QLatin1String("ok")) {
            return failed(loaded, LoadFailure::Broken, check.text(0));
        }
        if (!check.ok()) {
            return failed(loaded, check);
        }
    }
    *hasTable = false;
    {
        Statement schema(loaded.db, "SELECT type, name, tbl_name, sql FROM sqlite_master");
        while (schema.next()) {
            const QString foreign = foreignPart(schema);
            if (!foreign.isEmpty()) {
                return failed(loaded, LoadFailure::Foreign, foreign);
            }
            if (schema.text(0) == QLatin1String("table") &&
                schema.text(1) == QLatin1String("store")) {
                *hasTable = true;
            }
        }
        if (!schema.ok()) {
            return failed(loaded, schema);
        }
    }
    if (*hasTable) {
        QString error;
        if (!hasStoreColumns(loaded.db, &error)) {
            return failed(loaded, LoadFailure::Broken, error);
        }
        Statement rows(loaded.db, "SELECT key, type, value FROM store");
        while (rows.next()) {
            const std::optional<QString> key = rows.exactText(0);
            if (!key) {
                continue;
            }
            if (const std::optional<StoreValue> value = rowValue(rows)) {
                loaded.values.insert(*key, *value);
            }
        }
        if (!rows.ok()) {
            return failed(loaded, rows);
        }
    }
    return std::move(loaded);
}

// Nothing in the file may run code of its own on our connection, whatever its schema.
void distrustSchema(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

Loaded openFailure(Loaded& loaded, int rc) {
    return failed(loaded, classify(rc),
                  loaded.db ? QString::fromUtf8(sqlite3_errmsg(loaded.db))
                            : QString::fromUtf8(sqlite3_errstr(rc)),
                  rc);
}

Loaded unusable(const QString& reason, int error = 0) {
    Loaded none;
    none.failure = LoadFailure::Unusable;
    none.reason = reason;
    none.systemErrno = error;
    return none;
}

// Opens the store file for writing, creating it where there is none.
Loaded load(const QString& path) {
    const QByteArray nativePath = QFile::encodeName(path);
    // Creating the file ourselves gives it its mode before SQLite writes a byte; the
    // -wal and -shm files SQLite makes later copy the mode of the database file.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        const int error = errno;
        return unusable(systemError(error), error);
    }
    // A pipe or a device where the store file belongs would hold SQLite's first read for
    // ever, and a folder there is no store either.
    if (!QFileInfo(path).isFile()) {
        return unusable(QStringLiteral("it is not a file"));
    }

    Loaded loaded;
    const int rc =
        sqlite3_open_v2(nativePath.constData(), &loaded.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        return openFailure(loaded, rc);
    }
    // SQLite opens a write-protected file for reading without a word.
    if (sqlite3_db_readonly(loaded.db, "main") == 1) {
        return failed(loaded, LoadFailure::Unusable,
                      QStringLiteral("the file %1 is read-only").arg(path), SQLITE_READONLY);
    }
    sqlite3_busy_timeout(loaded.db, kBusyTimeoutMs);
    distrustSchema(loaded.db);
    // Until the file has proved sound, closing it must not fold a WAL into it: a broken
    // file is moved aside exactly as it was found.
    sqlite3_db_config(loaded.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool hasTable = false;
    loaded = readStore(loaded, &hasTable);
    if (loaded.failure != LoadFailure::None) {
        return loaded;
    }

    bool wal = false;
    {
        Statement journal(loaded.db, "PRAGMA journal_mode = WAL");
        wal = journal.next() && journal.text(0) == QLatin1String("wal");
        if (!journal.ok()) {
            return failed(loaded, journal);
        }
    }
    QString error;
    // A WAL that is only appended to survives a killed process with NORMAL; should the
    // file system refuse WAL, the rollback journal needs FULL for the same promise.
    if (!execute(loaded.db, wal ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL",
                 &error) ||
        (!hasTable &&
         !execute(loaded.db, "CREATE TABLE store(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)",
                  &error))) {
        return failed(loaded, classify(sqlite3_errcode(loaded.db)), error,
                      sqlite3_errcode(loaded.db));
    }
    // Checkpoints wait for the flushes, the exit and idle time: never inside an event.
    sqlite3_wal_autocheckpoint(loaded.db, 0);
    sqlite3_db_config(loaded.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return loaded;
}

// Reads the store file without writing a byte anywhere, for a folder or a disk that
// takes no writes. A file in WAL mode whose side files are gone and can't be made is read
// as it stands; its log, if any, was folded in when it was last closed.
Loaded loadForReading(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists()) {
        return Loaded{};
    }
    if (!file.isFile()) {
        return unusable(QStringLiteral("it is not a file"));
    }
    Loaded loaded;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &loaded.db, SQLITE_OPEN_READONLY,
                             nullptr);
    bool hasTable = false;
    if (rc == SQLITE_OK) {
        distrustSchema(loaded.db);
        loaded = readStore(loaded, &hasTable);
        if (loaded.failure != LoadFailure::Unusable) {
            sqlite3_close_v2(loaded.db);
            loaded.db = nullptr;
            return loaded;
        }
    } else {
        sqlite3_close_v2(loaded.db);
    }
    loaded = Loaded{};
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    rc = sqlite3_open_v2(uri.constData(), &loaded.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                         nullptr);
    if (rc != SQLITE_OK) {
        return openFailure(loaded, rc);
    }
    distrustSchema(loaded.db);
    loaded = readStore(loaded, &hasTable);
    sqlite3_close_v2(loaded.db);
    loaded.db = nullptr;
    return loaded;
}

// Moves a broken database and its side files to <file>.broken-<timestamp>[-wal|-shm] and
// returns the new name of the database, or an empty string if it could not be moved.
QString moveAside(const QString& path, QString* error) {
    static constexpr const char* kSideSuffixes[] = {"-wal", "-shm"};
    const QString base = path + QStringLiteral(".broken-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + "-wal") ||
                    QFileInfo::exists(target + "-shm");
         ++n) {
        target = base + QLatin1Char('-') + QString::number(n);
    }
    // Side files go first: a WAL left behind without its database would be replayed
    // into the new empty one.
    for (const char* suffix : kSideSuffixes) {
        const QByteArray from = QFile::encodeName(path + QLatin1String(suffix));
        const QByteArray to = QFile::encodeName(target + QLatin1String(suffix));
        if (::rename(from.constData(), to.constData()) != 0 && errno != ENOENT) {
            *error = systemError(errno);
            return {};
        }
    }
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0) {
        *error = systemError(errno);
        return {};
    }
    return target;
}

void bindValue(sqlite3_stmt* statement, const StoreValue& value) {
    struct Binder {
        sqlite3_stmt* statement;
        void kind(const char* name) const {
            sqlite3_bind_text(statement, 2, name, -1, SQLITE_STATIC);
        }
        void operator()(const QString& text) const {
            kind("text");
            const QByteArray utf8 = text.toUtf8();
            sqlite3_bind_text(statement, 3, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        void operator()(bool flag) const {
            kind("bool");
            sqlite3_bind_int(statement, 3, flag ? 1 : 0);
        }
        void operator()(qint64 number) const {
            kind("int");
            sqlite3_bind_int64(statement, 3, number);
        }
        void operator()(double number) const {
            kind("real");
            sqlite3_bind_double(statement, 3, number);
        }
    };
    std::visit(Binder{statement}, value);
}

// Steps a statement that yields no rows and readies it for reuse.
bool run(sqlite3* db, sqlite3_stmt* statement, QString* error) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

}  // namespace

SqliteProgressStore::SqliteProgressStore(WarningSink warn) : warn_(std::move(warn)) {}

SqliteProgressStore::~SqliteProgressStore() {
    commit();
    if (!db_ && !pending_.isEmpty()) {
        tryToReachTheFile();
    }
    for (sqlite3_stmt* statement : {begin_, upsert_, end_, rollback_}) {
        sqlite3_finalize(statement);
    }
    // Closing the last connection folds the log into the database.
    sqlite3_close_v2(db_);
    // The lock goes only once the database is closed, so a successor never sees it open.
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

QString SqliteProgressStore::defaultFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.local/share");
    }
    const QString folder = QDir::cleanPath(base + QStringLiteral("/cuaderno")) + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

SqliteProgressStore::OpenResult SqliteProgressStore::open(const QString& folder, WarningSink warn) {
    if (!warn) {
        warn = warnOnStderr;
    }
    std::unique_ptr<SqliteProgressStore> store(new SqliteProgressStore(
        [warn = std::move(warn)](const QString& message) { warn(oneLine(message)); }));
    store->folder_ = QDir::cleanPath(folder);
    store->path_ = store->folder_ + QLatin1Char('/') + QLatin1String(fileName);
    store->lastAttemptMs_ = steadyMs();

    OpenStatus status = OpenStatus::Opened;
    QString why;
    switch (store->reachForWriting(&store->values_, &status, &why)) {
        case Reach::Writable:
            return OpenResult{std::move(store), status};
        case Reach::Locked:
            return OpenResult{nullptr, OpenStatus::Locked};
        case Reach::Unwritable:
            break;
    }
    // What the learner did before is shown even when nothing new can be kept.
    Loaded readable = loadForReading(store->path_);
    if (readable.failure == LoadFailure::None) {
        store->values_ = std::move(readable.values);
    } else if (status != OpenStatus::ReplacedBroken) {
        store->fileWasRead_ = false;
        why += QStringLiteral(", and %1 cannot be read either (%2)")
                   .arg(store->path_, readable.reason);
    }
    store->warn_(
        QStringLiteral("progress will not be saved: %1; Cuaderno will keep trying").arg(why));
    return OpenResult{std::move(store), OpenStatus::InMemoryOnly};
}

SqliteProgressStore::Reach SqliteProgressStore::reachForWriting(QHash<QString, StoreValue>* values,
                                                                OpenStatus* status, QString* why) {
    if (!QDir().mkpath(folder_)) {
        *why = QStringLiteral("the folder %1 cannot be made").arg(folder_);
        return Reach::Unwritable;
    }
    // flock belongs to the open file, so the kernel drops it with the process however that
    // ends: no stale lock survives a crash or a kill.
    if (lockFd_ < 0) {
        const QString lockPath = path_ + QStringLiteral(".lock");
        const int lockFd =
            ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0) {
            const int error = errno;
            *why = error == EISDIR
                       ? QStringLiteral("the lock file %1 is a folder").arg(lockPath)
                       : whyUnwritable(folder_, lockPath, error,
                                       QStringLiteral("the lock file %1 cannot be made (%2)")
                                           .arg(lockPath, systemError(error)));
            return Reach::Unwritable;
        }
        if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(lockFd);
            if (error == EWOULDBLOCK) {
                *why = QStringLiteral("%1 is in use by another running Cuaderno").arg(path_);
                // At start, the other one has the learner's work: this one stays out.
                if (values) {
                    warn_(*why);
                    return Reach::Locked;
                }
                return Reach::Unwritable;
            }
            *why = QStringLiteral("the lock file %1 cannot be locked (%2)")
                       .arg(lockPath, systemError(error));
            return Reach::Unwritable;
        }
        lockFd_ = lockFd;
    }
    // A folder that takes no new files takes no write-ahead log either.
    if (!writable(folder_)) {
        *why = whyUnwritable(folder_, path_, errno, {});
        return Reach::Unwritable;
    }

    const auto unwritable = [this](const Loaded& loaded) {
        int error = loaded.systemErrno;
        if ((loaded.rc & 0xff) == SQLITE_FULL) {
            error = ENOSPC;
        }
        return whyUnwritable(folder_, path_, error,
                             QStringLiteral("%1 cannot be used (%2)").arg(path_, loaded.reason));
    };
    Loaded loaded = load(path_);
    if (loaded.failure == LoadFailure::Broken || loaded.failure == LoadFailure::Foreign) {
        const QString what =
            loaded.failure == LoadFailure::Broken
                ? QStringLiteral("%1 was damaged (%2)").arg(path_, loaded.reason)
                : QStringLiteral("%1 is not a store of Cuaderno (%2)").arg(path_, loaded.reason);
        QString error;
        const QString aside = moveAside(path_, &error);
        if (aside.isEmpty()) {
            *why = QStringLiteral("%1 and cannot be moved aside (%2)").arg(what, error);
            return Reach::Unwritable;
        }
        warn_(QStringLiteral("%1; it was moved to %2 and a new, empty store was started")
                  .arg(what, aside));
        *status = OpenStatus::ReplacedBroken;
        loaded = load(path_);
    }
    if (loaded.failure != LoadFailure::None) {
        *why = unwritable(loaded);
        return Reach::Unwritable;
    }
    db_ = loaded.db;
    if (!prepareStatements()) {
        *why = QStringLiteral("%1 cannot be used (%2)")
                   .arg(path_, QString::fromUtf8(sqlite3_errmsg(db_)));
        closeFile();
        return Reach::Unwritable;
    }
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<SqliteProgressStore*>(self)->walFrames_ = pages;
            return SQLITE_OK;
        },
        this);
    if (values) {
        *values = std::move(loaded.values);
    }
    return Reach::Writable;
}

void SqliteProgressStore::tryToReachTheFile() {
    if (gaveUp_) {
        return;
    }
    lastAttemptMs_ = steadyMs();
    OpenStatus status = OpenStatus::Opened;
    QString why;
    if (reachForWriting(nullptr, &status, &why) != Reach::Writable) {
        return;
    }
    // The run began without what this file holds, so saving the run would replace the
    // learner's earlier work with what was done since.
    if (!fileWasRead_ && Statement(db_, "SELECT 1 FROM store LIMIT 1").next()) {
        closeFile();
        ::close(lockFd_);
        lockFd_ = -1;
        gaveUp_ = true;
        warn_(QStringLiteral("progress will not be saved: %1 can be read now, but this run began "
                             "without what it holds, and saving would replace it")
                  .arg(path_));
        return;
    }
    fileWasRead_ = true;
    // What the learner did in this run holds; the file's older values are kept where
    // nothing new replaces them.
    commitFailureReported_ = false;
    commit();
}

void SqliteProgressStore::closeFile() {
    for (sqlite3_stmt** statement : {&begin_, &upsert_, &end_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteProgressStore::prepareStatements() {
    const auto prepare = [this](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
               SQLITE_OK;
    };
    return prepare("BEGIN IMMEDIATE", &begin_) &&
           prepare("INSERT OR REPLACE INTO store(key, type, value) VALUES(?1, ?2, ?3)", &upsert_) &&
           prepare("COMMIT", &end_) && prepare("ROLLBACK", &rollback_);
}

std::optional<StoreValue> SqliteProgressStore::read(const QString& key) const {
    const auto found = values_.constFind(key);
    if (found == values_.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void SqliteProgressStore::write(const QString& key, const StoreValue& value) {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        if (sameValue(*found, value)) {
            return;
        }
        *found = value;
    } else {
        values_.insert(key, value);
    }
    pending_.insert(key);
}

void SqliteProgressStore::commit() {
    // Without a file, what is pending waits for the next time it can be reached.
    if (pending_.isEmpty() || !db_) {
        return;
    }
    QString error;
    if (writePending(&error)) {
        pending_.clear();
        commitFailureReported_ = false;
        return;
    }
    // Commits come often; one word per run of failures is enough.
    if (!commitFailureReported_) {
        commitFailureReported_ = true;
        const int code = sqlite3_errcode(db_) & 0xff;
        warn_(QStringLiteral("cannot save progress (%1); will keep trying")
                  .arg(whyUnwritable(folder_, path_,
                                     code == SQLITE_FULL ? ENOSPC : sqlite3_system_errno(db_),
                                     error)));
    }
}

void SqliteProgressStore::flush() {
    if (!db_) {
        tryToReachTheFile();
    }
    commit();
    checkpoint();
}

void SqliteProgressStore::workInIdleTime() {
    if (!db_) {
        if (steadyMs() - lastAttemptMs_ >= kRetryIntervalMs) {
            tryToReachTheFile();
        }
        return;
    }
    // A commit that failed is tried again here rather than at the next event.
    commit();
    if (walFrames_ >= kIdleCheckpointPages) {
        checkpoint();
    }
}

void SqliteProgressStore::checkpoint() {
    if (!db_ || walFrames_ == 0) {
        return;
    }
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
        SQLITE_OK) {
        walFrames_ = 0;
    }
}

bool SqliteProgressStore::writePending(QString* error) {
    if (!run(db_, begin_, error)) {
        return false;
    }
    bool ok = true;
    for (const QString& key : std::as_const(pending_)) {
        const QByteArray utf8 = key.toUtf8();
        sqlite3_bind_text(upsert_, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        bindValue(upsert_, values_.value(key));
        if (!run(db_, upsert_, error)) {
            ok = false;
            break;
        }
    }
    if (ok && run(db_, end_, error)) {
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) {
        QString ignored;
        run(db_, rollback_, &ignored);
    }
    return false;
}

}  // namespace cuaderno
