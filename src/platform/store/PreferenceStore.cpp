#include "platform/store/PreferenceStore.h"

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
    // What kept a database from being used.
    enum class Trouble {
        Unusable,     // damaged, not a database, not ours, or cannot be read: moved aside
        InUse,        // locked by another process: left alone
        NotWritable,  // readable but read-only: left alone, it is not damaged
        NoResources,  // out of memory or disk space: left alone
    };
    struct Failure {
        Trouble trouble;
        std::string why;
    };

    Db db;  // declared first: destroyed after the statements
    std::string name;
    Stmt select, upsert, exists, erase, eraseAll, checkpoint, begin, commit, rollback;
    int batchDepth = 0;  // batches running; the outermost one owns the transaction

    static Failure failure(int rc, sqlite3* db) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return {Trouble::InUse, std::move(why)};
            case SQLITE_READONLY:
                return {Trouble::NotWritable, std::move(why)};
            case SQLITE_NOMEM:
            case SQLITE_FULL:
                return {Trouble::NoResources, std::move(why)};
            default:
                return {Trouble::Unusable, std::move(why)};
        }
    }

    // Is the file ours? It is if it has a preference table of the right layout, or no tables at all
    // (a new or empty file). Anything else is another program's data or a damaged store.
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
            return Failure{Trouble::Unusable, "the preference table has an unexpected layout"};
        }
        std::string objects;
        if (rc = queryText(db, "SELECT count(*) FROM sqlite_master", objects); rc != SQLITE_OK)
            return failure(rc, db);
        if (objects != "0") return Failure{Trouble::Unusable, "it holds other data and no preference table"};
        return true;
    }

    // Opens and checks a database, ready for use; the connection is closed again on failure.
    static std::variant<std::unique_ptr<Impl>, Failure> connect(const std::string& file, bool inMemory) {
        auto impl = std::make_unique<Impl>();
        impl->name = inMemory ? "the in-memory store" : file;
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        impl->db.reset(raw);
        if (rc != SQLITE_OK) return failure(rc, raw);
        sqlite3* db = raw;
        // A file the player may read but not write opens read-only without a word; every write
        // would fail later. It is not damaged: it stays as it is.
        if (!inMemory && sqlite3_db_readonly(db, "main") == 1)
            return Failure{Trouble::NotWritable, "it is read-only (no permission to write it)"};
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        // Until the file has passed the checks, closing must not fold a write-ahead log into it: a
        // damaged file is moved aside exactly as it was found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // The first read of the file: this is where a file that is not a database shows, and the
        // quick check finds damaged pages that the header alone would not reveal.
        std::string verdict;
        if (rc = queryText(db, "PRAGMA quick_check", verdict); rc != SQLITE_OK) return failure(rc, db);
        if (verdict != "ok") return Failure{Trouble::Unusable, "integrity check failed: " + verdict};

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

        const std::pair<Stmt*, const char*> statements[] = {
            {&impl->select, "SELECT kind, value FROM prefs WHERE key = ?1"},
            {&impl->upsert, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
            {&impl->exists, "SELECT 1 FROM prefs WHERE key = ?1"},
            {&impl->erase, "DELETE FROM prefs WHERE key = ?1"},
            {&impl->eraseAll, "DELETE FROM prefs"},
            {&impl->checkpoint, "PRAGMA wal_checkpoint(PASSIVE)"},
            // IMMEDIATE: the write lock is taken at the start, so a batch never fails half-way for
            // want of it.
            {&impl->begin, "BEGIN IMMEDIATE"},
            {&impl->commit, "COMMIT"},
            {&impl->rollback, "ROLLBACK"},
        };
        for (const auto& [stmt, sql] : statements)
            if (rc = prepare(db, sql, *stmt, SQLITE_PREPARE_PERSISTENT); rc != SQLITE_OK)
                return failure(rc, db);

        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return impl;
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
        if (!upsert) return;
        sqlite3_stmt* s = upsert.get();
        ResetOnExit reset{s};
        int rc = bindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(kind));
        if (rc == SQLITE_OK) rc = bindValue(s, 3);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) report("save", &key, rc);
    }

    // Steps a statement about no key; returns whether it ran.
    bool execute(const Stmt& stmt, std::string_view what) {
        if (!stmt) return false;
        sqlite3_stmt* s = stmt.get();
        ResetOnExit reset{s};
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        report(what, nullptr, rc);
        return false;
    }

    // Steps a statement that takes the key, if one is given; returns whether it produced a row.
    bool run(const Stmt& stmt, std::string_view what, const std::string_view* key) {
        if (!stmt) return false;
        sqlite3_stmt* s = stmt.get();
        ResetOnExit reset{s};
        int rc = key ? bindText(s, 1, *key) : SQLITE_OK;
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) report(what, key, rc);
        return false;
    }
};

std::unique_ptr<PreferenceStore> PreferenceStore::current_;

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl, std::optional<fs::path> file,
                                 std::optional<fs::path> movedAside)
    : impl_(std::move(impl)), file_(std::move(file)), movedAside_(std::move(movedAside)) {}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::openMemory() {
    auto connected = Impl::connect({}, true);
    if (auto* impl = std::get_if<std::unique_ptr<Impl>>(&connected))
        return std::unique_ptr<PreferenceStore>(
            new PreferenceStore(std::move(*impl), std::nullopt, std::nullopt));
    // Only when SQLite cannot even get memory: a store that forgets everything, but never fails.
    log::error("preferences: cannot open an in-memory store: {}; nothing will be remembered",
               std::get<Impl::Failure>(connected).why);
    return std::unique_ptr<PreferenceStore>(
        new PreferenceStore(std::make_unique<Impl>(), std::nullopt, std::nullopt));
}

std::unique_ptr<PreferenceStore> PreferenceStore::openFile(const fs::path& file) {
    constexpr std::string_view inMemory =
        "progress is kept in memory for this run only and will not be kept when it ends";
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        log::warning("preferences: cannot create the folder {}: {}; {}", file.parent_path().string(),
                     ec.message(), inMemory);
        return openMemory();
    }
    const bool existed = pathExists(file);
    // A file the player may not read is not damaged either: moved aside, the player's progress would
    // seem lost. It stays where it is, untouched.
    if (existed && ::access(file.c_str(), R_OK) != 0 && errno == EACCES) {
        log::warning("preferences: cannot read {}: no permission to read it; {}", file.string(), inMemory);
        return openMemory();
    }

    Impl::Failure first;
    {
        auto connected = Impl::connect(file.string(), false);
        if (auto* impl = std::get_if<std::unique_ptr<Impl>>(&connected))
            return std::unique_ptr<PreferenceStore>(
                new PreferenceStore(std::move(*impl), file, std::nullopt));
        first = std::get<Impl::Failure>(std::move(connected));
    }
    if (!existed || first.trouble != Impl::Trouble::Unusable) {
        log::warning("preferences: cannot use {}: {}; {}", file.string(), first.why, inMemory);
        return openMemory();
    }

    // The connection is closed by now, so the file is moved exactly as it was found.
    const fs::path aside = asideName(file);
    fs::rename(file, aside, ec);
    if (ec) {
        log::warning("preferences: {} is unusable ({}) and cannot be moved aside to {}: {}; {}",
                     file.string(), first.why, aside.string(), ec.message(), inMemory);
        return openMemory();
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
    log::warning("preferences: cannot create a fresh {}: {}; {}", file.string(),
                 std::get<Impl::Failure>(fresh).why, inMemory);
    auto store = openMemory();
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
    int out = def;
    impl_->lookup(key, Kind::Int, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) out = static_cast<int>(sqlite3_column_int64(s, 1));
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

void PreferenceStore::setFloat(std::string_view key, float value) {
    impl_->write(key, Kind::Float, [&](sqlite3_stmt* s, int i) {
        // SQLite has no NaN: it would store one as NULL anyway, so say so and read NULL back as NaN.
        return std::isnan(value) ? sqlite3_bind_null(s, i) : sqlite3_bind_double(s, i, value);
    });
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    impl_->write(key, Kind::String, [&](sqlite3_stmt* s, int i) { return bindText(s, i, value); });
}

void PreferenceStore::batch(const std::function<void()>& writes) {
    Impl& i = *impl_;
    if (i.batchDepth > 0) {  // joins the batch that is running
        ++i.batchDepth;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{i.batchDepth};
        writes();
        return;
    }
    // Without a transaction (a store that cannot even start one) each write commits on its own.
    const bool open = i.execute(i.begin, "start a batch of writes");
    i.batchDepth = 1;
    try {
        writes();
    } catch (...) {
        i.batchDepth = 0;
        if (open) i.execute(i.rollback, "roll back a batch of writes");
        throw;
    }
    i.batchDepth = 0;
    if (open && !i.execute(i.commit, "commit a batch of writes"))
        i.execute(i.rollback, "roll back a batch of writes");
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

void PreferenceStore::save() {
    // The checkpoint answers with one row of counters; nothing in it needs acting on.
    impl_->run(impl_->checkpoint, "checkpoint", nullptr);
}

}  // namespace aero
