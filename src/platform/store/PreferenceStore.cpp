#include "platform/store/PreferenceStore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/store/WriteFaults.h"

namespace fs = std::filesystem;

namespace aero {
namespace {

// The kind a value was stored as; kept in its own column so that a value is only ever read back as
// the kind it was written as.
enum class Kind : int { Int = 1, Float = 2, String = 3 };

// `value` is declared without a type on purpose: a column without affinity keeps every value exactly
// as bound (a string "5" stays a string, -0.0 stays a float). WITHOUT ROWID: the key is the row.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";

// Column name, declared type and primary-key position, as PRAGMA table_info reports them.
struct Column {
    std::string name, type;
    int pk;
    bool operator==(const Column&) const = default;
};
const std::vector<Column> kExpectedColumns = {{"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"value", "", 0}};

// Files SQLite may keep beside the database; they belong to it and travel with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Leaves a cached statement ready for its next use, whatever happened while using it.
struct ResetOnExit {
    sqlite3_stmt* s;
    ~ResetOnExit() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Binds without copying: the text outlives the statement's use, and the binding is cleared after it.
// A null pointer would bind SQL NULL, so an empty view is bound as "".
int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

int prepare(sqlite3* db, const char* sql, Stmt& out, unsigned flags = 0) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
    out.reset(raw);
    return rc;
}

// Runs a statement that yields one text value (a pragma's answer).
int queryText(sqlite3* db, const char* sql, std::string& out) {
    Stmt s;
    int rc = prepare(db, sql, s);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        out = text ? text : "";
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string localStamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

bool pathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// prefs.db -> prefs.db.corrupt-20240601-140327, or ...-1, -2, ... if that name is taken already:
// an earlier damaged file is never overwritten.
fs::path asideName(const fs::path& file) {
    const fs::path base = withSuffix(file, ".corrupt-" + localStamp("%Y%m%d-%H%M%S"));
    fs::path candidate = base;
    for (int n = 1; pathExists(candidate); ++n) candidate = withSuffix(base, "-" + std::to_string(n));
    return candidate;
}

}  // namespace

struct PreferenceStore::Impl {
    // What kept a database from being used: damage (moved aside), or a trouble of this run.
    struct Failure {
        bool damaged;
        Trouble trouble;
        std::string why;
    };

    Db db;  // declared first: destroyed after the statements
    std::string name;
    bool onDevice = false;  // a file, not memory
    Stmt select, upsert, exists, erase, eraseAll, checkpoint, begin, commit, rollback;
    int batchDepth = 0;        // batches running; the outermost one owns the transaction
    bool batchFailed = false;  // a write of the running batch failed: the rest are skipped
    Trouble writeTrouble = Trouble::None;  // the last write to the device failed, and why

    static Trouble troubleOf(int rc, int sysErrno) {
        if (sysErrno == ENOSPC || sysErrno == EDQUOT) return Trouble::DiskFull;
        if (sysErrno == EROFS || sysErrno == EACCES || sysErrno == EPERM) return Trouble::ReadOnly;
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return Trouble::InUse;
            case SQLITE_READONLY:
            case SQLITE_CANTOPEN:
            case SQLITE_PERM:
                return Trouble::ReadOnly;
            case SQLITE_NOMEM:
                return Trouble::OutOfMemory;
            case SQLITE_FULL:
                return Trouble::DiskFull;
            default:
                return Trouble::DeviceError;
        }
    }

    static Failure failure(int rc, sqlite3* db) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const int sysErrno = db ? sqlite3_system_errno(db) : 0;
        const int primary = rc & 0xff;
        // Only what SQLite itself finds wrong with the file's contents is damage.
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return {true, Trouble::None, std::move(why)};
        if (sysErrno) why += fmt::format(" ({})", std::generic_category().message(sysErrno));
        return {false, troubleOf(rc, sysErrno), std::move(why)};
    }
    static Failure damage(std::string why) { return {true, Trouble::None, std::move(why)}; }

    // Is the file ours? It is if it has a preference table of the right layout, or no tables at all
    // (a new or empty file). A table that has our columns and more was written by a later version:
    // readable, but not for this one to write. Anything else is another program's data or a
    // damaged store.
    static std::variant<bool, Failure> checkShape(sqlite3* db) {
        Stmt s;
        int rc = prepare(db, "PRAGMA table_info(prefs)", s);
        std::vector<Column> columns;
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(s.get());
            if (rc != SQLITE_ROW) break;
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2));
            columns.push_back({name ? name : "", type ? type : "", sqlite3_column_int(s.get(), 5)});
        }
        if (rc != SQLITE_DONE) return failure(rc, db);
        if (!columns.empty()) {
            if (columns == kExpectedColumns) return true;
            if (columns.size() > kExpectedColumns.size() &&
                std::equal(kExpectedColumns.begin(), kExpectedColumns.end(), columns.begin()))
                return Failure{false, Trouble::LaterVersion,
                               fmt::format("its preference table has {} columns, this version knows {}",
                                           columns.size(), kExpectedColumns.size())};
            return damage("the preference table has an unexpected layout");
        }
        std::string objects;
        if (rc = queryText(db, "SELECT count(*) FROM sqlite_master", objects); rc != SQLITE_OK)
            return failure(rc, db);
        if (objects != "0") return damage("it holds other data and no preference table");
        return false;
    }

    // Opens a database through the counting file layer, or memory.
    static int openDb(Impl& impl, const std::string& uri, int flags) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(uri.c_str(), &raw, flags | SQLITE_OPEN_URI,
                                       impl.onDevice ? store::countingFiles() : nullptr);
        impl.db.reset(raw);
        if (raw) {
            sqlite3_extended_result_codes(raw, 1);
            sqlite3_busy_timeout(raw, 2000);
            // Until the file has passed the checks, closing must not fold a write-ahead log into
            // it: a damaged file is moved aside exactly as it was found.
            sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        return rc;
    }

    // The first read of a file: this is where a file that is not a database shows, and the quick
    // check finds damaged pages that the header alone would not reveal.
    static std::optional<Failure> quickCheck(sqlite3* db) {
        std::string verdict;
        if (const int rc = queryText(db, "PRAGMA quick_check", verdict); rc != SQLITE_OK) return failure(rc, db);
        if (verdict != "ok") return damage("integrity check failed: " + verdict);
        return std::nullopt;
    }

    bool prepareStatements() {
        const std::pair<Stmt*, const char*> statements[] = {
            {&select, "SELECT kind, value FROM prefs WHERE key = ?1"},
            {&upsert, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
            {&exists, "SELECT 1 FROM prefs WHERE key = ?1"},
            {&erase, "DELETE FROM prefs WHERE key = ?1"},
            {&eraseAll, "DELETE FROM prefs"},
            {&checkpoint, "PRAGMA wal_checkpoint(PASSIVE)"},
            // IMMEDIATE: the write lock is taken at the start, so a batch never fails half-way for
            // want of it.
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (const auto& [stmt, sql] : statements)
            if (prepare(db.get(), sql, *stmt, SQLITE_PREPARE_PERSISTENT) != SQLITE_OK) return false;
        return true;
    }

    // Opens and checks a database, ready for use; the connection is closed again on failure.
    static std::variant<std::unique_ptr<Impl>, Failure> connect(const std::string& file, bool inMemory) {
        auto impl = std::make_unique<Impl>();
        impl->name = inMemory ? "the in-memory store" : file;
        impl->onDevice = !inMemory;
        int rc = openDb(*impl, inMemory ? ":memory:" : uriOf(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3* db = impl->db.get();
        if (rc != SQLITE_OK) return failure(rc, db);
        // A file the player may read but not write opens read-only without a word; every write
        // would fail later. It is not damaged: it stays as it is.
        if (!inMemory && sqlite3_db_readonly(db, "main") == 1)
            return Failure{false, Trouble::ReadOnly, "it is read-only (no permission to write it)"};
        if (auto f = quickCheck(db)) return std::move(*f);
        auto shape = checkShape(db);
        if (auto* f = std::get_if<Failure>(&shape)) return std::move(*f);

        if (!inMemory) {
            // Each set outside a batch is its own transaction, and each batch is one, committed to
            // the write-ahead log before it returns.
            // synchronous=NORMAL: in WAL mode a commit is then durable as soon as it is written to the
            // log, which survives a killed or crashed process; only a power cut or OS crash can lose
            // the last few commits (never corrupting the file), and save() closes that window by
            // syncing at the checkpoint. FULL would fsync on every commit, and saving the progress
            // writes some four hundred keys in a row: that would stall the frame on a phone.
            std::string mode;
            if (rc = queryText(db, "PRAGMA journal_mode=WAL", mode); rc != SQLITE_OK) return failure(rc, db);
            if (mode != "wal")
                log::warning("preferences: {} cannot use a write-ahead log (journal mode is {})", file, mode);
            if (rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
                rc != SQLITE_OK)
                return failure(rc, db);
        }
        if (rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return failure(rc, db);
        if (!impl->prepareStatements()) return failure(sqlite3_errcode(db), db);

        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return impl;
    }

    // Reads every value of a database that cannot be written into `into` (a store in memory),
    // touching nothing of the file. If SQLite cannot read it the ordinary way (a write-ahead log
    // needs its index, which a full disk or a read-only folder cannot hold), it reads the database
    // file alone: whatever the last checkpoint folded into it.
    static std::optional<Failure> copyInto(Impl& into, const std::string& file) {
        std::optional<Failure> trouble;
        for (const char* how : {"?mode=ro", "?immutable=1"}) {
            Impl source;
            source.onDevice = true;
            const int rc = openDb(source, uriOf(file) + how, SQLITE_OPEN_READONLY);
            sqlite3* db = source.db.get();
            if (rc != SQLITE_OK) {
                trouble = failure(rc, db);
                continue;
            }
            if ((trouble = quickCheck(db))) {
                if (trouble->damaged) return trouble;
                continue;
            }
            auto shape = checkShape(db);
            if (auto* f = std::get_if<Failure>(&shape); f && f->trouble != Trouble::LaterVersion) {
                if (f->damaged) return *f;
                trouble = *f;
                continue;
            }
            if (std::holds_alternative<bool>(shape) && !std::get<bool>(shape)) return std::nullopt;  // empty
            Stmt rows;
            int step = prepare(db, "SELECT key, kind, value FROM prefs", rows);
            if (step != SQLITE_OK) {
                trouble = failure(step, db);
                continue;
            }
            sqlite3_stmt* out = into.upsert.get();
            while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
                ResetOnExit reset{out};
                for (int column = 0; column < 3; ++column)
                    sqlite3_bind_value(out, column + 1, sqlite3_column_value(rows.get(), column));
                sqlite3_step(out);
            }
            if (step == SQLITE_DONE) return std::nullopt;
            trouble = failure(step, db);
            if (trouble->damaged) return trouble;
        }
        return trouble;
    }

    // A file name as SQLite's URI form takes it: '%', '?' and '#' would otherwise end or escape it.
    static std::string uriOf(const std::string& file) {
        std::string out = file.starts_with('/') ? "file://" : "file:";
        for (char c : file) {
            if (c == '%' || c == '?' || c == '#')
                out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
            else
                out += c;
        }
        return out;
    }

    // `key` is null for statements about no particular key.
    void report(std::string_view what, const std::string_view* key, int rc) const {
        const char* why = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        if (key)
            log::error("preferences: cannot {} \"{}\" in {}: {}", what, *key, name, why);
        else
            log::error("preferences: cannot {} in {}: {}", what, name, why);
    }

    // Calls read(statement) with the row of `key` if there is one and it holds a value of `kind`.
    template <class Read>
    void lookup(std::string_view key, Kind kind, Read&& read) {
        if (!select) return;
        sqlite3_stmt* s = select.get();
        ResetOnExit reset{s};
        int rc = bindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            if (sqlite3_column_int(s, 0) == static_cast<int>(kind)) read(s);
        } else if (rc != SQLITE_DONE) {
            report("read", &key, rc);
        }
    }

    // Stores `key` as `kind`, bindValue(statement, index) binding the value; committed on return.
    template <class Bind>
    void write(std::string_view key, Kind kind, Bind&& bindValue) {
        if (!upsert || batchFailed) return;
        sqlite3_stmt* s = upsert.get();
        ResetOnExit reset{s};
        int rc = bindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(kind));
        if (rc == SQLITE_OK) rc = bindValue(s, 3);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            report("save", &key, rc);
            failed(rc);
        } else if (batchDepth == 0) {
            reached();
        }
    }

    // A write or a commit the device refused: what the batch running still writes is skipped, and
    // the store says progress is not reaching the device.
    void failed(int rc) {
        if (batchDepth > 0) batchFailed = true;
        if (onDevice) writeTrouble = failure(rc, db.get()).trouble;
    }
    // A commit reached the device.
    void reached() {
        if (writeTrouble != Trouble::None) log::info("preferences: {} is written again", name);
        writeTrouble = Trouble::None;
    }

    // Steps a statement about no key; returns whether it ran.
    bool execute(const Stmt& stmt, std::string_view what) {
        if (!stmt) return false;
        sqlite3_stmt* s = stmt.get();
        ResetOnExit reset{s};
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        report(what, nullptr, rc);
        failed(rc);
        return false;
    }

    // Steps a statement that takes the key, if one is given; returns whether it produced a row.
    bool run(const Stmt& stmt, std::string_view what, const std::string_view* key) {
        if (!stmt) return false;
        const bool writes = &stmt == &erase || &stmt == &eraseAll;
        if (writes && batchFailed) return false;
        sqlite3_stmt* s = stmt.get();
        ResetOnExit reset{s};
        int rc = key ? bindText(s, 1, *key) : SQLITE_OK;
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) {
            report(what, key, rc);
            if (writes) failed(rc);
        } else if (writes && batchDepth == 0 && sqlite3_changes(db.get()) > 0) {
            reached();
        }
        return false;
    }
};

std::unique_ptr<PreferenceStore> PreferenceStore::current_;

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl, std::optional<fs::path> file,
                                 std::optional<fs::path> movedAside, Trouble trouble)
    : impl_(std::move(impl)), file_(std::move(file)), movedAside_(std::move(movedAside)), trouble_(trouble) {}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::openMemory(Trouble trouble) {
    auto connected = Impl::connect({}, true);
    if (auto* impl = std::get_if<std::unique_ptr<Impl>>(&connected))
        return std::unique_ptr<PreferenceStore>(
            new PreferenceStore(std::move(*impl), std::nullopt, std::nullopt, trouble));
    // Only when SQLite cannot even get memory: a store that forgets everything, but never fails.
    log::error("preferences: cannot open an in-memory store: {}; nothing will be remembered",
               std::get<Impl::Failure>(connected).why);
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(
        std::make_unique<Impl>(), std::nullopt, std::nullopt,
        trouble == Trouble::None ? Trouble::OutOfMemory : trouble));
}

std::unique_ptr<PreferenceStore> PreferenceStore::openFile(const fs::path& file) {
    constexpr std::string_view inMemory =
        "progress is kept in memory for this run only and will not be kept when it ends";
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        log::warning("preferences: cannot create the folder {}: {}; {}", file.parent_path().string(),
                     ec.message(), inMemory);
        return openMemory(ec == std::errc::no_space_on_device ? Trouble::DiskFull : Trouble::NoFolder);
    }
    const bool existed = pathExists(file);
    // A file the player may not read is not damaged either: moved aside, the player's progress would
    // seem lost. It stays where it is, untouched.
    if (existed && ::access(file.c_str(), R_OK) != 0 && errno == EACCES) {
        log::warning("preferences: cannot read {}: no permission to read it; {}", file.string(), inMemory);
        return openMemory(Trouble::Unreadable);
    }

    Impl::Failure first;
    {
        auto connected = Impl::connect(file.string(), false);
        if (auto* impl = std::get_if<std::unique_ptr<Impl>>(&connected))
            return std::unique_ptr<PreferenceStore>(
                new PreferenceStore(std::move(*impl), file, std::nullopt));
        first = std::get<Impl::Failure>(std::move(connected));
    }
    if (!existed) {
        log::warning("preferences: cannot create {}: {}; {}", file.string(), first.why, inMemory);
        return openMemory(first.trouble);
    }
    if (!first.damaged) {
        // Not damaged, only not writable this run: it stays as it is, and what it holds is read.
        auto store = openMemory(first.trouble);
        const std::optional<Impl::Failure> read = Impl::copyInto(*store->impl_, file.string());
        if (!read) {
            log::warning("preferences: cannot write {}: {}; read what it holds: {}", file.string(), first.why,
                         inMemory);
            return store;
        }
        if (!read->damaged) {
            log::warning("preferences: cannot use {}: {}, nor read it: {}; {}", file.string(), first.why,
                         read->why, inMemory);
            return openMemory(first.trouble);
        }
        first = *read;  // the check found it damaged after all
    }

    // The connection is closed by now, so the file is moved exactly as it was found.
    const fs::path aside = asideName(file);
    fs::rename(file, aside, ec);
    if (ec) {
        log::warning("preferences: {} is unusable ({}) and cannot be moved aside to {}: {}; {}",
                     file.string(), first.why, aside.string(), ec.message(), inMemory);
        return openMemory(ec == std::errc::no_space_on_device ? Trouble::DiskFull : Trouble::ReadOnly);
    }
    // A log or journal left beside the damaged file must not be replayed into the fresh one.
    std::string sidecarTrouble;
    for (const char* suffix : kSidecars) {
        const fs::path from = withSuffix(file, suffix);
        if (!pathExists(from)) continue;
        fs::rename(from, withSuffix(aside, suffix), ec);
        if (ec) sidecarTrouble += fmt::format(" (could not move {}: {})", from.string(), ec.message());
    }
    log::warning("preferences: {} is unusable ({}); moved it aside to {} and started a fresh store{}",
                 file.string(), first.why, aside.string(), sidecarTrouble);

    auto fresh = Impl::connect(file.string(), false);
    if (auto* impl = std::get_if<std::unique_ptr<Impl>>(&fresh))
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(*impl), file, aside));
    const Impl::Failure& again = std::get<Impl::Failure>(fresh);
    log::warning("preferences: cannot create a fresh {}: {}; {}", file.string(), again.why, inMemory);
    auto store = openMemory(again.damaged ? Trouble::DeviceError : again.trouble);
    store->movedAside_ = aside;
    return store;
}

PreferenceStore& PreferenceStore::instance() {
    if (!current_) current_ = openMemory();
    return *current_;
}

void PreferenceStore::open(const fs::path& dbFile) {
    current_.reset();  // a store reopened on the same file must let go of it first
    current_ = openFile(dbFile);
}

void PreferenceStore::openInMemory() {
    current_.reset();
    current_ = openMemory();
}

void PreferenceStore::close() {
    current_.reset();
}

int PreferenceStore::getInt(std::string_view key, int def) {
    return static_cast<int>(std::clamp<long long>(getInt64(key, def), std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

long long PreferenceStore::getInt64(std::string_view key, long long def) {
    long long out = def;
    impl_->lookup(key, Kind::Int, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) out = sqlite3_column_int64(s, 1);
    });
    return out;
}

float PreferenceStore::getFloat(std::string_view key, float def) {
    float out = def;
    impl_->lookup(key, Kind::Float, [&](sqlite3_stmt* s) {
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_FLOAT:
                out = static_cast<float>(sqlite3_column_double(s, 1));
                break;
            case SQLITE_NULL:
                out = std::numeric_limits<float>::quiet_NaN();
                break;  // see setFloat
            default:
                break;
        }
    });
    return out;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view def) {
    std::string out(def);
    impl_->lookup(key, Kind::String, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) != SQLITE_TEXT) return;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        out.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
    });
    return out;
}

void PreferenceStore::setInt(std::string_view key, int value) {
    impl_->write(key, Kind::Int, [&](sqlite3_stmt* s, int i) { return sqlite3_bind_int(s, i, value); });
}

void PreferenceStore::setInt64(std::string_view key, long long value) {
    impl_->write(key, Kind::Int, [&](sqlite3_stmt* s, int i) { return sqlite3_bind_int64(s, i, value); });
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    impl_->write(key, Kind::Float, [&](sqlite3_stmt* s, int i) {
        // SQLite has no NaN: it would store one as NULL anyway, so say so and read NULL back as NaN.
        return std::isnan(value) ? sqlite3_bind_null(s, i) : sqlite3_bind_double(s, i, value);
    });
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    impl_->write(key, Kind::String, [&](sqlite3_stmt* s, int i) { return bindText(s, i, value); });
}

bool PreferenceStore::batch(const std::function<void()>& writes) {
    Impl& i = *impl_;
    if (i.batchDepth > 0) {  // joins the batch that is running
        ++i.batchDepth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{i.batchDepth};
        writes();
        return !i.batchFailed;
    }
    // Whatever went wrong, the transaction is gone when this returns (SQLite may have ended it
    // already on a full disk).
    auto rollBack = [&i] {
        if (i.db && !sqlite3_get_autocommit(i.db.get())) i.execute(i.rollback, "roll back a batch of writes");
    };
    // Without a transaction no batch can be all or nothing: none of its writes is made.
    i.batchDepth = 1;
    i.batchFailed = !i.execute(i.begin, "start a batch of writes");
    const auto changesBefore = i.db ? sqlite3_total_changes64(i.db.get()) : 0;
    try {
        if (!i.batchFailed) writes();
    } catch (...) {
        i.batchDepth = 0;
        i.batchFailed = false;
        rollBack();
        throw;
    }
    i.batchDepth = 0;
    const bool wrote = i.db && sqlite3_total_changes64(i.db.get()) != changesBefore;
    bool committed = !i.batchFailed && i.execute(i.commit, "commit a batch of writes");
    i.batchFailed = false;
    // A batch of reads only says nothing of whether writes reach the device.
    if (committed && wrote) i.reached();
    else rollBack();
    return committed;
}

bool PreferenceStore::hasKey(std::string_view key) {
    return impl_->run(impl_->exists, "look up", &key);
}

void PreferenceStore::deleteKey(std::string_view key) {
    impl_->run(impl_->erase, "delete", &key);
}

void PreferenceStore::deleteAll() {
    impl_->run(impl_->eraseAll, "delete all keys", nullptr);
}

std::string PreferenceStore::integrityCheck() {
    if (!impl_->db) return "there is no database";
    std::string verdict;
    if (const int rc = queryText(impl_->db.get(), "PRAGMA integrity_check", verdict); rc != SQLITE_OK)
        return sqlite3_errmsg(impl_->db.get());
    return verdict;
}

PreferenceStore::Trouble PreferenceStore::trouble() const {
    return trouble_ != Trouble::None ? trouble_ : impl_->writeTrouble;
}

void PreferenceStore::injectWriteFault(WriteFault fault, long at) {
    store::setWriteFault(fault, at);
}

long PreferenceStore::writesCounted() {
    return store::writesCounted();
}

void PreferenceStore::save() {
    // The checkpoint answers with one row of counters; nothing in it needs acting on.
    impl_->run(impl_->checkpoint, "checkpoint", nullptr);
}

}  // namespace aero
