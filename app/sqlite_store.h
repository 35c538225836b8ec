#pragma once

#include "engine/progress_store.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace cuaderno {

// The learner's progress in one SQLite file, vantor3.sqlite, inside a folder of its own.
// Every value is held in memory from open() on, so reads never touch the disk and a
// commit only writes what changed.
class SqliteProgressStore final : public ProgressStore {
  public:
    enum class OpenStatus {
        Opened,          // the file was opened, or created where there was none
        ReplacedBroken,  // a damaged file was moved aside and a new empty store started
        InMemoryOnly,    // the file can't be written for now: what it held was read where
                         // it could be, changes stay in memory, and saving is tried again
        Locked,          // another process has this store open; nothing was touched
    };

    struct OpenResult {
        std::unique_ptr<SqliteProgressStore> store;  // null only when Locked
        OpenStatus status;
    };

    // Receives each warning meant for the person running the program.
    using WarningSink = std::function<void(const QString& message)>;

    static constexpr const char* fileName = "vantor3.sqlite";

    // Opens the store in folder, creating the folder and the file as needed. Warnings go
    // to warn, or to stderr when warn is empty.
    static OpenResult open(const QString& folder, WarningSink warn = {});

    // $XDG_DATA_HOME/cuaderno/, or ~/.local/share/cuaderno/; created if missing.
    static QString defaultFolder();

    SqliteProgressStore(const SqliteProgressStore&) = delete;
    SqliteProgressStore& operator=(const SqliteProgressStore&) = delete;
    // Commits whatever is still pending.
    ~SqliteProgressStore() override;

    std::optional<StoreValue> read(const QString& key) const override;
    void write(const QString& key, const StoreValue& value) override;
    void commit() override;
    // Commits, folds the write-ahead log back into the database, and tries again to reach
    // a file that could not be written.
    void flush() override;
    // The same tidying when it is due, so that no handled event ever waits for it; the
    // application calls this in idle time.
    void workInIdleTime() override;
    // Forgets what is not committed yet, as a killed process would: the destructor then
    // has nothing left to write.
    void abandonPending() { pending_.clear(); }

  private:
    enum class Reach { Writable, Locked, Unwritable };

    explicit SqliteProgressStore(WarningSink warn);

    // Takes the lock and opens the file for writing, moving a damaged or foreign file
    // aside; values, when given, receive what the file holds. Otherwise why says why.
    Reach reachForWriting(QHash<QString, StoreValue>* values, OpenStatus* status, QString* why);
    void tryToReachTheFile();
    void closeFile();
    void checkpoint();
    bool prepareStatements();
    bool writePending(QString* error);

    WarningSink warn_;
    QString folder_;
    QString path_;
    qint64 lastAttemptMs_ = 0;  // when tryToReachTheFile last ran, on a steady clock
    int walFrames_ = 0;         // pages the write-ahead log holds, as of the last commit
    QHash<QString, StoreValue> values_;
    QSet<QString> pending_;
    bool commitFailureReported_ = false;
    bool fileWasRead_ = true;  // what the run began with came from the file, or there was none
    bool gaveUp_ = false;      // the file holds work this run never read: it stays as it is
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;  // null while the file can't be written
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* end_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace cuaderno
