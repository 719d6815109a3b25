/*
 * Runs the registry hive against a real file in a temporary folder, both with many processes at
 * once and with broken storage. Concurrent tests fork writers that each open the hive for
 * themselves, report through their exit status and are collected by the parent. The remaining
 * tests separate two kinds of failure: a Result that is not Ok for storage errors, and an Ok
 * Result holding false for a key path that is not valid.
 */
#include "platform/gtk/RegistryHive.hpp"

#include "platform/gtk/GtkHandles.hpp"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace Vantrel::Platform::Gtk {
namespace {

using ::testing::HasSubstr;

// Gives each test a fresh folder and removes it with everything in it afterwards.
class RegistryHiveFile : public ::testing::Test {
  protected:
    RegistryHiveFile() {
        const GlibString made(g_dir_make_tmp("vtl-hive-XXXXXX", nullptr));
        folder = made.get();
        // The hive's own folder is made on the first call.
        path = folder + "/vantrel/registry.db";
    }
    ~RegistryHiveFile() override {
        const std::string command = "rm -rf '" + folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string folder;
    std::string path;
};

TEST_F(RegistryHiveFile, ConcurrentInstancesLoseNothing) {
    constexpr int Processes = 8;
    constexpr int ValuesEach = 1000;
    std::vector<pid_t> children;
    for (int process = 0; process < Processes; ++process) {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Every process writes into the same ten keys, created by
            // whichever comes first.
            const auto hive = OpenRegistryHive(path);
            int failures = 0;
            for (int i = 0; i < ValuesEach; ++i) {
                // Process 3 at i = 27 writes the value "3027" under the name "p3-27" in Load\Key7,
                // so no two writes share a name and a lost one can be told apart.
                const auto written =
                    hive->WriteString("Load\\Key" + std::to_string(i % 10),
                                      "p" + std::to_string(process) + "-" + std::to_string(i),
                                      std::to_string(process * ValuesEach + i));
                if (!written.Ok()) {
                    std::fprintf(stderr, "%s\n", written.ErrorMessage().c_str());
                }
                // Counts a write as failed both when it reports an error and when it succeeds with
                // false.
                failures += written.Ok() && written.Value() ? 0 : 1;
            }
            // Ends the child without running destructors; the fixture's would delete the folder
            // the other processes are still using.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    const auto hive = OpenRegistryHive(path);
    int found = 0;
    for (int process = 0; process < Processes; ++process) {
        for (int i = 0; i < ValuesEach; ++i) {
            // Reads with different letter case from the writes, so keys and names must match
            // regardless of case.
            const auto value =
                hive->ReadValue("load\\KEY" + std::to_string(i % 10),
                                "P" + std::to_string(process) + "-" + std::to_string(i));
            found += value.Ok() && value.Value() &&
                     value.Value()->Text == std::to_string(process * ValuesEach + i);
        }
    }
    EXPECT_EQ(found, Processes * ValuesEach);
}

// Instances that find no hive and make it at the same moment: each one's
// first write must wait for the others, not be refused.
TEST_F(RegistryHiveFile, InstancesMakingTheHiveTogetherAllWrite) {
    constexpr int Rounds = 20;
    constexpr int Processes = 8;
    int refused = 0;
    for (int round = 0; round < Rounds; ++round) {
        const std::string hivePath = folder + "/round" + std::to_string(round) + "/registry.db";
        // Used as a starting gate: no byte is ever written, and the children wait for end of file.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int process = 0; process < Processes; ++process) {
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                // A child holding its own copy of the write end would keep the pipe open and wait
                // forever.
                close(gate[1]);
                char byte;
                // Every child goes once the parent closes the gate.
                while (read(gate[0], &byte, 1) > 0) {
                }
                const auto written = OpenRegistryHive(hivePath)->WriteString(
                    "K", "p" + std::to_string(process), "v");
                if (!written.Ok()) {
                    std::fprintf(stderr, "%s\n", written.ErrorMessage().c_str());
                }
                _exit(written.Ok() && written.Value() ? 0 : 1);
            }
            children.push_back(child);
        }
        close(gate[0]);
        // Closing the parent's write end, after all forks, lets the waiting reads return 0 and the
        // children open the hive at nearly the same time.
        close(gate[1]);
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            refused += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
    }
    EXPECT_EQ(refused, 0) << "of " << Rounds * Processes << " first writes";
}

TEST_F(RegistryHiveFile, DamagedHiveAnswersErrors) {
    // Creates a valid hive first, so that the next step damages an existing file.
    OpenRegistryHive(path)->WriteString("K", "n", "v");
    {
        std::ofstream damage(path, std::ios::binary | std::ios::trunc);
        damage << std::string(8192, 'x');
    }
    const auto hive = OpenRegistryHive(path);
    // All five calls run before the loop starts, so an earlier error must not change how later
    // calls answer.
    for (const auto& result :
         {hive->WriteString("K", "n", "v"), hive->KeyExists("K"), hive->ValueExists("K", "n"),
          hive->DeleteValue("K", "n"), hive->DeleteKey("K")}) {
        ASSERT_FALSE(result.Ok());
        EXPECT_THAT(result.ErrorMessage(), HasSubstr("not a database"));
        EXPECT_THAT(result.ErrorMessage(), HasSubstr(path));
    }
    EXPECT_FALSE(hive->ReadValue("K", "n").Ok());
}

TEST_F(RegistryHiveFile, UnwritablePlaceAnswersErrors) {
    // A file where the hive's folder should be.
    std::ofstream(folder + "/vantrel") << "in the way";
    const auto hive = OpenRegistryHive(path);
    const auto written = hive->WriteString("K", "n", "v");
    ASSERT_FALSE(written.Ok());
    EXPECT_FALSE(written.ErrorMessage().empty());
    EXPECT_FALSE(hive->KeyExists("K").Ok());
}

TEST_F(RegistryHiveFile, PathsWithEmptyNamesOpenNothing) {
    const auto hive = OpenRegistryHive(path);
    for (const char* key : {"A\\\\B", "A\\", "\\\\A"}) {
        EXPECT_FALSE(hive->WriteString(key, "n", "v").Value()) << key;
    }
    // The refused paths must not leave their valid part, the key A, behind.
    EXPECT_FALSE(hive->KeyExists("A").Value());
    // The root holds values too, as HKEY_CURRENT_USER does.
    EXPECT_TRUE(hive->WriteString("\\", "AtRoot", "v").Value());
    EXPECT_EQ(hive->ReadValue("", "atroot").Value()->Text, "v");
}

} // namespace
} // namespace Vantrel::Platform::Gtk
