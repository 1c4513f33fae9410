#pragma once
// The persistent preference store: the player's saved progress as typed key-value pairs (integers,
// floats, strings), kept in an SQLite database in the data folder.
//
// - Every set is committed at once, so progress survives a killed process; save() only checkpoints.
// - A batch of writes (batch()) is one commit: a process killed in the middle of it leaves the store
//   as it was before the batch, never half of it.
// - Each value remembers its kind; reading a key as another kind gives the default, as does an absent
//   key.
// - A damaged database is never fatal: it is moved aside (kept, never deleted), a warning names both
//   paths, and the game goes on with a fresh, empty store. A database the player has no permission to
//   read or to write is not damaged: it stays where it is, untouched, and the store lives in memory
//   for this run, as it does when the folder cannot be written at all; a warning says that progress
//   will not be kept, and why.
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
    // The current store. Until open() or openInMemory() is called, this is an empty in-memory store,
    // so tests and runs without a data folder work unchanged. open(), openInMemory() and close()
    // replace the current store: references to the previous one must not be kept across them.
    static PreferenceStore& instance();
    static void open(const std::filesystem::path& dbFile);
    static void openInMemory();
    // Closes the current store; the next instance() starts an empty in-memory one.
    static void close();

    int getInt(std::string_view key, int def = 0);
    float getFloat(std::string_view key, float def = 0);
    std::string getString(std::string_view key, std::string_view def = "");

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    // Runs `writes` as one transaction: every set and delete made in it is committed together when it
    // returns, or none is if the process dies first. A batch inside a batch joins the outer one. If
    // `writes` throws out of the outermost batch, its writes are rolled back and the exception goes
    // on. Reads in a batch see its own writes; many reads are also much faster in one batch than
    // one by one.
    void batch(const std::function<void()>& writes);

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

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    ~PreferenceStore();

private:
    struct Impl;

    PreferenceStore(std::unique_ptr<Impl> impl, std::optional<std::filesystem::path> file,
                    std::optional<std::filesystem::path> movedAside);
    static std::unique_ptr<PreferenceStore> openMemory();
    static std::unique_ptr<PreferenceStore> openFile(const std::filesystem::path& dbFile);

    std::unique_ptr<Impl> impl_;
    std::optional<std::filesystem::path> file_;
    std::optional<std::filesystem::path> movedAside_;

    static std::unique_ptr<PreferenceStore> current_;
};

}  // namespace aero
