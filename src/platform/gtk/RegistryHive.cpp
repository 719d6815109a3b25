#include "platform/gtk/RegistryHive.hpp"

#include "platform/UniqueHandle.hpp"
#include "platform/gtk/GtkHandles.hpp"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Vantrel::Platform::Gtk {

namespace {

constexpr int StringType = 1;
constexpr int ExpandableStringType = 2;
constexpr std::int64_t RootKey = 1;
// Another instance may hold the hive for a moment; waiting beats failing.
constexpr int BusyTimeoutMs = 10000;

constexpr char Schema[] = R"(
CREATE TABLE IF NOT EXISTS registry_keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES registry_keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    UNIQUE(parent, name));
CREATE TABLE IF NOT EXISTS registry_values(
    key INTEGER NOT NULL REFERENCES registry_keys(id) ON DELETE CASCADE,
    name TEXT NOT NULL COLLATE NOCASE,
    type INTEGER NOT NULL,
    data BLOB,
    PRIMARY KEY(key, name));
INSERT OR IGNORE INTO registry_keys(id, parent, name) VALUES (1, NULL, '');
)";

// What SQLite said went wrong; becomes the call's error at the boundary.
class EHiveError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void CloseDatabase(sqlite3* database) {
    sqlite3_close_v2(database);
}
void FinalizeStatement(sqlite3_stmt* statement) {
    sqlite3_finalize(statement);
}
using DatabaseHandle = UniqueHandle<sqlite3*, CloseDatabase>;
using StatementHandle = UniqueHandle<sqlite3_stmt*, FinalizeStatement>;

// The names of a key path; nullopt when a name between separators is empty.
std::optional<std::vector<std::string_view>> SplitKeyPath(std::string_view key) {
    if (key.starts_with('\\')) {
        key.remove_prefix(1);
    }
    std::vector<std::string_view> names;
    if (key.empty()) {
        return names;
    }
    for (;;) {
        const std::size_t separator = key.find('\\');
        const std::string_view name = key.substr(0, separator);
        if (name.empty()) {
            return std::nullopt;
        }
        names.push_back(name);
        if (separator == std::string_view::npos) {
            return names;
        }
        key.remove_prefix(separator + 1);
    }
}

class Statement {
  public:
    Statement(sqlite3* database, const char* sql) : database_(database) {
        if (sqlite3_prepare_v2(database, sql, -1, statement_.put(), nullptr) != SQLITE_OK) {
            throw EHiveError(sqlite3_errmsg(database));
        }
    }
    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_.get(), index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view text) {
        Check(sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool Step() {
        const int status = sqlite3_step(statement_.get());
        if (status == SQLITE_ROW) {
            return true;
        }
        if (status != SQLITE_DONE) {
            throw EHiveError(sqlite3_errmsg(database_));
        }
        return false;
    }
    std::int64_t Integer(int column) { return sqlite3_column_int64(statement_.get(), column); }
    std::string Bytes(int column) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column));
        const int size = sqlite3_column_bytes(statement_.get(), column);
        return data != nullptr ? std::string(data, static_cast<std::size_t>(size)) : std::string();
    }

  private:
    void Check(int status) {
        if (status != SQLITE_OK) {
            throw EHiveError(sqlite3_errmsg(database_));
        }
    }
    sqlite3* database_;
    StatementHandle statement_;
};

void Execute(sqlite3* database, const char* sql) {
    if (sqlite3_exec(database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw EHiveError(sqlite3_errmsg(database));
    }
}

DatabaseHandle OpenFile(const std::string& path) {
    DatabaseHandle database;
    if (sqlite3_open_v2(path.c_str(), database.put(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        throw EHiveError(database ? sqlite3_errmsg(database.get()) : "unable to open the registry");
    }
    sqlite3_busy_timeout(database.get(), BusyTimeoutMs);
    return database;
}

// A new hive is made whole under a name of its own and linked into place, so
// every instance finds it in WAL mode already. Switching a file into WAL
// takes a read lock and then the write lock, and SQLite answers "database is
// locked" at once, without its busy handler, to one of two instances that
// open a new hive together and both hold the read lock.
void CreateHive(const std::string& path) {
    std::string made = path + ".new-XXXXXX";
    // Closed before SQLite opens the file: closing any descriptor of a file
    // drops every lock the process holds on it.
    if (!Gtk::FileDescriptor(g_mkstemp_full(made.data(), O_RDWR, 0600))) {
        throw EHiveError(LastSystemError().Message);
    }
    try {
        // In WAL mode a commit survives the process at NORMAL; only a power
        // loss may take the last ones back. The mode stays with the file.
        Execute(OpenFile(made).get(), "PRAGMA journal_mode=WAL");
    } catch (const EHiveError&) {
        unlink(made.c_str());
        throw;
    }
    // An instance that linked its own first made the same empty hive.
    const bool linked = link(made.c_str(), path.c_str()) == 0 || errno == EEXIST;
    const SystemError linkError = LastSystemError();
    unlink(made.c_str());
    if (!linked) {
        throw EHiveError(linkError.Message);
    }
}

// The hive's file, made when missing.
DatabaseHandle OpenDatabase(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!folder.empty() && g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        throw EHiveError(LastSystemError().Message);
    }
    if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
        CreateHive(path);
    }
    DatabaseHandle database = OpenFile(path);
    Execute(database.get(), "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; BEGIN IMMEDIATE;");
    // The tables are made here, so a file left empty by someone else becomes
    // a hive too (in the rollback journal's mode, which is slower, not less
    // safe: every transaction takes the write lock first).
    try {
        Execute(database.get(), Schema);
        Execute(database.get(), "COMMIT");
    } catch (const EHiveError&) {
        sqlite3_exec(database.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return database;
}

// One transaction: committed by Commit, rolled back when it goes out of
// scope without.
class Transaction {
  public:
    explicit Transaction(sqlite3* database) : database_(database) {
        Execute(database_, "BEGIN IMMEDIATE");
        open_ = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (open_) {
            sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    void Commit() {
        Execute(database_, "COMMIT");
        open_ = false;
    }

    Statement Prepare(const char* sql) { return Statement(database_, sql); }

    // The key's id, nullopt when it (or a key above it) does not exist.
    std::optional<std::int64_t> FindKey(std::string_view key) {
        const auto names = SplitKeyPath(key);
        if (!names) {
            return std::nullopt;
        }
        std::int64_t id = RootKey;
        for (const std::string_view name : *names) {
            Statement find = Prepare("SELECT id FROM registry_keys WHERE parent = ? AND name = ?");
            if (!find.Bind(1, id).Bind(2, name).Step()) {
                return std::nullopt;
            }
            id = find.Integer(0);
        }
        return id;
    }

    // The key's id, creating it and every key above it that is missing.
    std::optional<std::int64_t> CreateKey(std::string_view key) {
        const auto names = SplitKeyPath(key);
        if (!names) {
            return std::nullopt;
        }
        std::int64_t id = RootKey;
        for (const std::string_view name : *names) {
            Statement find = Prepare("SELECT id FROM registry_keys WHERE parent = ? AND name = ?");
            if (find.Bind(1, id).Bind(2, name).Step()) {
                id = find.Integer(0);
                continue;
            }
            Prepare("INSERT INTO registry_keys(parent, name) VALUES (?, ?)")
                .Bind(1, id)
                .Bind(2, name)
                .Step();
            id = sqlite3_last_insert_rowid(database_);
        }
        return id;
    }

    bool Changed() { return sqlite3_changes(database_) > 0; }

  private:
    sqlite3* database_;
    bool open_ = false;
};

class RegistryHive final : public Registry {
  public:
    explicit RegistryHive(std::string path) : path_(std::move(path)) {}

    Result<bool> KeyExists(std::string_view key) override {
        return Run<bool>(
            [&](Transaction& transaction) { return transaction.FindKey(key).has_value(); });
    }

    Result<bool> WriteString(std::string_view key, std::string_view name,
                             std::string_view value) override {
        return Run<bool>([&](Transaction& transaction) {
            const std::optional<std::int64_t> id = transaction.CreateKey(key);
            if (!id) {
                return false;
            }
            // A value written again keeps the letter case of its first
            // name, as on Windows.
            transaction
                .Prepare("INSERT INTO registry_values(key, name, type, data) VALUES (?, ?, ?, ?) "
                         "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, "
                         "data = excluded.data")
                .Bind(1, *id)
                .Bind(2, name)
                .Bind(3, StringType)
                .Bind(4, value)
                .Step();
            return true;
        });
    }

    Result<std::optional<RegistryValue>> ReadValue(std::string_view key,
                                                   std::string_view name) override {
        return Run<std::optional<RegistryValue>>(
            [&](Transaction& transaction) -> std::optional<RegistryValue> {
                const std::optional<std::int64_t> id = transaction.FindKey(key);
                if (!id) {
                    return std::nullopt;
                }
                Statement read = transaction.Prepare(
                    "SELECT type, data FROM registry_values WHERE key = ? AND name = ?");
                if (!read.Bind(1, *id).Bind(2, name).Step()) {
                    return RegistryValue{};
                }
                const std::int64_t type = read.Integer(0);
                if (type != StringType && type != ExpandableStringType) {
                    return RegistryValue{RegistryValueType::Other, {}};
                }
                std::string text = read.Bytes(1);
                text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
                return RegistryValue{type == StringType ? RegistryValueType::String
                                                        : RegistryValueType::ExpandableString,
                                     std::move(text)};
            });
    }

    Result<bool> ValueExists(std::string_view key, std::string_view name) override {
        return Run<bool>([&](Transaction& transaction) {
            const std::optional<std::int64_t> id = transaction.FindKey(key);
            return id &&
                   transaction.Prepare("SELECT 1 FROM registry_values WHERE key = ? AND name = ?")
                       .Bind(1, *id)
                       .Bind(2, name)
                       .Step();
        });
    }

    Result<bool> DeleteValue(std::string_view key, std::string_view name) override {
        return Run<bool>([&](Transaction& transaction) {
            const std::optional<std::int64_t> id = transaction.FindKey(key);
            if (!id) {
                return false;
            }
            transaction.Prepare("DELETE FROM registry_values WHERE key = ? AND name = ?")
                .Bind(1, *id)
                .Bind(2, name)
                .Step();
            return transaction.Changed();
        });
    }

    Result<bool> DeleteKey(std::string_view key) override {
        return Run<bool>([&](Transaction& transaction) {
            const std::optional<std::int64_t> id = transaction.FindKey(key);
            if (!id || *id == RootKey) {
                return false;
            }
            // Keys below and their values go by the tables' cascades.
            transaction.Prepare("DELETE FROM registry_keys WHERE id = ?").Bind(1, *id).Step();
            return transaction.Changed();
        });
    }

  private:
    // The connection stays open between calls: closing the last one
    // checkpoints and removes the write-ahead log, which made every call
    // pay for a file sync. After an error the next call opens the file anew.
    template <typename T, typename Work> Result<T> Run(Work&& work) {
        try {
            if (!database_) {
                database_ = OpenDatabase(path_);
            }
            Transaction transaction(database_.get());
            T answer = work(transaction);
            transaction.Commit();
            return answer;
        } catch (const EHiveError& error) {
            database_.reset();
            return SystemError{"The registry (" + path_ + "): " + error.what()};
        }
    }

    std::string path_;
    DatabaseHandle database_;
};

} // namespace

std::string DefaultRegistryHivePath() {
    return std::string(g_get_user_config_dir()) + "/vantrel/registry.db";
}

std::unique_ptr<Registry> OpenRegistryHive(std::string path) {
    return std::make_unique<RegistryHive>(std::move(path));
}

} // namespace Vantrel::Platform::Gtk

namespace Vantrel::Platform {

std::unique_ptr<Registry> Registry::Create() {
    return Gtk::OpenRegistryHive(Gtk::DefaultRegistryHivePath());
}

} // namespace Vantrel::Platform
