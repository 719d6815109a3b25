#include "TestRegistry.hpp"

#include "TemporaryFolder.hpp"
#include "platform/gtk/RegistryHive.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace Vantrel::Bridge::Testing {

namespace {

// In a folder of this test process, removed with what SQLite left in it
// when the process ends.
std::string HivePath() {
    static const Vantrel::Testing::TemporaryFolder folder;
    return Platform::Utf8FromPath(folder / "registry.db");
}

// Writes a string through the hive, so the key exists, then changes its
// type and data as another program could have left them.
void Plant(std::string_view key, std::string_view name, int type, const void* data, int size) {
    ASSERT_TRUE(OpenTestRegistry()->WriteString(key, name, "planted").Ok());
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(HivePath().c_str(), &database), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database,
                                 "UPDATE registry_values SET type = ?, data = ? "
                                 "WHERE name = ? AND data = 'planted'",
                                 -1, &update, nullptr),
              SQLITE_OK);
    sqlite3_bind_int(update, 1, type);
    sqlite3_bind_blob(update, 2, data, size, SQLITE_TRANSIENT);
    sqlite3_bind_text(update, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(database), 1);
    sqlite3_finalize(update);
    sqlite3_close(database);
}

} // namespace

std::unique_ptr<Platform::Registry> OpenTestRegistry() {
    return Platform::Gtk::OpenRegistryHive(HivePath());
}

void PlantExpandableString(std::string_view key, std::string_view name, std::string_view text) {
    Plant(key, name, 2, text.data(), static_cast<int>(text.size()));
}

void PlantNumber(std::string_view key, std::string_view name, std::uint32_t number) {
    Plant(key, name, 4, &number, sizeof number);
}

} // namespace Vantrel::Bridge::Testing
