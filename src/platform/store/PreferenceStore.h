#pragma once
// The persistent preference store: the player's saved progress as typed key-value pairs (integers,
// floats, strings), kept in an SQLite database in the data folder.
//
// - Every set is committed at once, so progress survives a killed process; save() only checkpoints.
// - A batch of writes (batch()) is one commit: a process killed in the middle of it leaves the store
//   as it was before the batch, never half of it.
// - Each value remembers its kind; reading a key as another kind gives the default, as does an absent
//   key.
// - A damaged database (SQLite's integrity check finds a fault, or it is not a database of ours) is
//   never fatal: it is moved aside (kept, never deleted), a warning names both paths, and the game
//   goes on with a fresh, empty store.
// - Any other database that cannot be written this run is not damaged and stays where it is,
//   untouched: one the player may not write, one on a full disk or a failing device, one held by
//   another process, one written by a later version of the game (whose layout this version must
//   not write). What can be read of it is read into a store in memory for this run, and trouble()
//   says why progress is not being kept; so does a warning. A folder that cannot be created or a
//   database the player may not read gives an empty store in memory, with its reason.
// - A write or a batch that the device refuses mid-run (a disk that filled up) is reported the same
//   way, until a later one reaches the device.
//
// Used from the main thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace aero {

class PreferenceStore {
public:
    // Why progress is not being kept on the device.
    enum class Trouble {
        None,            // it is, or the store was opened in memory on purpose
        NoFolder,        // the data folder cannot be created
        Unreadable,      // no permission to read the database
        ReadOnly,        // no permission to write the database or its folder
        DiskFull,        // no space left on the device
        DeviceError,     // the device reports an input/output error
        InUse,           // another process holds the database
        LaterVersion,    // written by a later version, whose layout this one must not write
        OutOfMemory,
    };

    // The current store. Until open() or openInMemory() is called, this is an empty in-memory store,
    // so tests and runs without a data folder work unchanged. open(), openInMemory() and close()
    // replace the current store: references to the previous one must not be kept across them.
    static PreferenceStore& instance();
    static void open(const std::filesystem::path& dbFile);
    static void openInMemory();
    // Closes the current store; the next instance() starts an empty in-memory one.
    static void close();

    // An integer stored beyond int's range reads as the nearest int; getInt64 reads it whole.
    int getInt(std::string_view key, int def = 0);
    long long getInt64(std::string_view key, long long def = 0);
    float getFloat(std::string_view key, float def = 0);
    std::string getString(std::string_view key, std::string_view def = "");

    void setInt(std::string_view key, int value);
    void setInt64(std::string_view key, long long value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Runs `writes` as one transaction: every set and delete made in it is committed together when it
    // returns, or none is if the process dies first. A batch inside a batch joins the outer one. If
    // `writes` throws out of the outermost batch, its writes are rolled back and the exception goes
    // on. Reads in a batch see its own writes; many reads are also much faster in one batch than
    // one by one. Returns whether the batch was committed: once a write in it fails, the rest of its
    // writes are skipped and the whole batch is rolled back.
    bool batch(const std::function<void()>& writes);

    bool hasKey(std::string_view key);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes are already committed one by one; this folds the write-ahead log back into the database
    // file and syncs it to the device. Cheap and harmless to call often (e.g. whenever the app pauses).
    void save();

    // SQLite's full check of every page of the database: "ok", or the first fault it finds.
    std::string integrityCheck();

    // Where a damaged database found by open() was moved to, if it was.
    std::optional<std::filesystem::path> movedAside() const { return movedAside_; }
    // The database file in use, or nothing when the store lives in memory.
    std::optional<std::filesystem::path> file() const { return file_; }
    // Why what is written now will not be on the device after this run; None when it will be (or
    // when the store was opened in memory on purpose).
    Trouble trouble() const;

    // --- For tests of what a killed or starved process leaves behind. Every write that a file store
    // opened from now on (or already open) makes to its files is counted from 1.
    enum class WriteFault {
        None,      // nothing is counted
        Count,     // counted only
        Exit,      // at write `at`, before it is made, the process ends at once with kExitedAtWrite
        DiskFull,  // from write `at` on, the device has no space left
    };
    static constexpr int kExitedAtWrite = 86;
    static void injectWriteFault(WriteFault fault, long at = 1);
    static long writesCounted();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    ~PreferenceStore();

private:
    struct Impl;

    PreferenceStore(std::unique_ptr<Impl> impl, std::optional<std::filesystem::path> file,
                    std::optional<std::filesystem::path> movedAside, Trouble trouble = Trouble::None);
    static std::unique_ptr<PreferenceStore> openMemory(Trouble trouble = Trouble::None);
    static std::unique_ptr<PreferenceStore> openFile(const std::filesystem::path& dbFile);

    std::unique_ptr<Impl> impl_;
    std::optional<std::filesystem::path> file_;
    std::optional<std::filesystem::path> movedAside_;
    Trouble trouble_ = Trouble::None;  // found when it was opened

    static std::unique_ptr<PreferenceStore> current_;
};

}  // namespace aero
