#include "app/sqlite_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace cuaderno {

namespace {

// Nobody else writes to the file while we hold the lock, so a busy database means
// something unexpected; waiting long for it would only freeze the lesson.
constexpr int kBusyTimeoutMs = 100;

void warnOnStderr(const QString& message) {
    std::fprintf(stderr, "cuaderno: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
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
// one is moved aside, but an I/O or locking failure says nothing about the data, so that
// file is left alone.
enum class LoadFailure { None, Broken, Unusable };

struct Loaded {
    sqlite3* db = nullptr;
    QHash<QString, StoreValue> values;
    LoadFailure failure = LoadFailure::None;
    QString reason;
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
    qint64 integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

Loaded failed(Loaded& loaded, LoadFailure failure, const QString& reason) {
    sqlite3_close_v2(loaded.db);
    return Loaded{nullptr, {}, failure, reason};
}

Loaded failed(Loaded& loaded, const Statement& statement) {
    return failed(loaded, classify(statement.rc()), statement.error());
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
    if (type == QLatin1String("text") && storage == SQLITE_TEXT) {
        return row.text(2);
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

Loaded load(const QString& path) {
    const QByteArray nativePath = QFile::encodeName(path);
    // Creating the file ourselves gives it its mode before SQLite writes a byte; the
    // -wal and -shm files SQLite makes later copy the mode of the database file.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        return Loaded{nullptr, {}, LoadFailure::Unusable, systemError(errno)};
    }

    Loaded loaded;
    const int rc =
        sqlite3_open_v2(nativePath.constData(), &loaded.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        return failed(loaded, classify(rc),
                      loaded.db ? QString::fromUtf8(sqlite3_errmsg(loaded.db))
                                : QString::fromUtf8(sqlite3_errstr(rc)));
    }
    sqlite3_busy_timeout(loaded.db, kBusyTimeoutMs);
    // Until the file has proved sound, closing it must not fold a WAL into it: a broken
    // file is moved aside exactly as it was found.
    sqlite3_db_config(loaded.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    {
        Statement check(loaded.db, "PRAGMA quick_check(1)");
        if (check.next() && check.text(0) != QLatin1String("ok")) {
            return failed(loaded, LoadFailure::Broken, check.text(0));
        }
        if (!check.ok()) {
            return failed(loaded, check);
        }
    }

    bool hasTable = false;
    {
        Statement tables(loaded.db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (tables.next()) {
            if (tables.text(0) != QLatin1String("store")) {
                return failed(loaded, LoadFailure::Broken,
                              QStringLiteral("it holds a table '%1'").arg(tables.text(0)));
            }
            hasTable = true;
        }
        if (!tables.ok()) {
            return failed(loaded, tables);
        }
    }

    if (hasTable) {
        QString error;
        if (!hasStoreColumns(loaded.db, &error)) {
            return failed(loaded, LoadFailure::Broken, error);
        }
        Statement rows(loaded.db, "SELECT key, type, value FROM store");
        while (rows.next()) {
            const std::optional<StoreValue> value =
                rows.type(0) == SQLITE_TEXT ? rowValue(rows) : std::nullopt;
            if (!value) {
                return failed(loaded, LoadFailure::Broken,
                              QStringLiteral("the key '%1' holds an unreadable value of type '%2'")
                                  .arg(rows.text(0), rows.text(1)));
            }
            loaded.values.insert(rows.text(0), *value);
        }
        if (!rows.ok()) {
            return failed(loaded, rows);
        }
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
        return failed(loaded, classify(sqlite3_errcode(loaded.db)), error);
    }
    sqlite3_db_config(loaded.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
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
    for (sqlite3_stmt* statement : {begin_, upsert_, end_, rollback_}) {
        sqlite3_finalize(statement);
    }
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
    std::unique_ptr<SqliteProgressStore> store(new SqliteProgressStore(warn));
    const auto inMemory = [&store](const QString& why) {
        store->warn_(why + QStringLiteral("; progress is kept in memory only and will be lost"
                                          " when Cuaderno closes"));
        return OpenResult{std::move(store), OpenStatus::InMemoryOnly};
    };

    const QString directory = QDir::cleanPath(folder);
    if (!QDir().mkpath(directory)) {
        return inMemory(QStringLiteral("cannot create the folder %1").arg(directory));
    }
    const QString path = directory + QLatin1Char('/') + QLatin1String(fileName);

    // flock belongs to the open file, so the kernel drops it with the process however that
    // ends: no stale lock survives a crash or a kill.
    const QString lockPath = path + QStringLiteral(".lock");
    const int lockFd =
        ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        return inMemory(QStringLiteral("cannot write in the folder %1 (%2)")
                            .arg(directory, systemError(errno)));
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(lockFd);
        if (error == EWOULDBLOCK) {
            warn(QStringLiteral("%1 is in use by another running Cuaderno").arg(path));
            return OpenResult{nullptr, OpenStatus::Locked};
        }
        return inMemory(QStringLiteral("cannot lock %1 (%2)").arg(lockPath, systemError(error)));
    }
    store->lockFd_ = lockFd;

    OpenStatus status = OpenStatus::Opened;
    Loaded loaded = load(path);
    if (loaded.failure == LoadFailure::Broken) {
        QString error;
        const QString aside = moveAside(path, &error);
        if (aside.isEmpty()) {
            return inMemory(QStringLiteral("%1 is damaged (%2) and cannot be moved aside (%3)")
                                .arg(path, loaded.reason, error));
        }
        store->warn_(QStringLiteral("%1 was damaged (%2); it was moved to %3 and a new, empty"
                                    " store was started")
                         .arg(path, loaded.reason, aside));
        status = OpenStatus::ReplacedBroken;
        loaded = load(path);
    }
    if (loaded.failure != LoadFailure::None) {
        return inMemory(QStringLiteral("cannot use %1 (%2)").arg(path, loaded.reason));
    }
    store->db_ = loaded.db;
    store->values_ = std::move(loaded.values);
    if (!store->prepareStatements()) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(store->db_));
        sqlite3_close_v2(store->db_);
        store->db_ = nullptr;
        return inMemory(QStringLiteral("cannot use %1 (%2)").arg(path, error));
    }
    return OpenResult{std::move(store), status};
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
    if (pending_.isEmpty()) {
        return;
    }
    if (!db_) {
        pending_.clear();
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
        warn_(QStringLiteral("cannot save progress (%1); will keep trying").arg(error));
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
