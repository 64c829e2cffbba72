// Per-process file names and process labels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/text.h"
#include "common/units.h"
#include "parallel/mpiModule.h"
#include "parallel/mpiUtils.h"
#include "state/mpivars.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

// One row of the file name table: the name goes in with the rank and process count, and the result
// must equal the expected text. Rank 0 keeps its name without trailing blanks. A higher rank puts
// its number before the last dot of the final path component, or after the name with a dot added.
struct NameCase {
    const char* name;
    int rank;
    int count;
    const char* expected;
};

TEST(ProcessFileName, Table) {
    // The number has at least three digits and widens with the highest rank, count - 1: rank 999
    // of 1000 still fits three digits, while rank 5 of 1001 becomes 0005.
    const NameCase cases[] = {
        {"korvan.out", 0, 12, "korvan.out"},
        {"korvan.out   ", 0, 1, "korvan.out"},
        {"korvan.out", 3, 12, "korvan003.out"},
        {"ERRMSG.TMP", 12, 16, "ERRMSG012.TMP"},
        {"a.b.c", 7, 8, "a.b007.c"},
        {"summary", 5, 8, "summary005."},
        {"summary   ", 5, 8, "summary005."},
        {"out.d/report", 3, 4, "out.d/report003."},
        {"out.d/report.txt", 3, 4, "out.d/report003.txt"},
        {"/tmp/x.y/korvan.out", 1, 2, "/tmp/x.y/korvan001.out"},
        {"korvan.out", 999, 1000, "korvan999.out"},
        {"korvan.out", 5, 1001, "korvan0005.out"},
        {"korvan.out", 1000, 1001, "korvan1000.out"},
        {"korvan.out", 12345, 20000, "korvan12345.out"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(process_file_name(c.name, c.rank, c.count), c.expected)
            << c.name << " rank " << c.rank << " of " << c.count;
    }
}

// The set drops duplicates, so its size reaches 2500 only if no two ranks share a name.
TEST(ProcessFileName, EveryRankGetsItsOwnName) {
    const int count = 2500;
    std::set<std::string> names;
    for (int r = 0; r < count; ++r) names.insert(process_file_name("korvan.out", r, count));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
}

// The cut comes after the number is inserted: 250 + 3 + 4 = 257 characters lose the final t, while
// a stem of 300 loses both number and extension.
TEST(ProcessFileName, CutTo256Characters) {
    const std::string longname = std::string(300, 'x') + ".out";
    EXPECT_EQ(process_file_name(longname, 0, 2), std::string(256, 'x'));
    EXPECT_EQ(process_file_name(longname, 1, 2), std::string(256, 'x'));
    const std::string near = std::string(250, 'x') + ".out";
    EXPECT_EQ(process_file_name(near, 1, 2), std::string(250, 'x') + "001.ou");
}

// Blanks pad both numbers to the digits of the count itself, not of the highest rank. At 1000 the
// width is five, so even the count gets a blank in front.
TEST(ProcessLabel, WidthFollowsProcessCount) {
    EXPECT_EQ(process_label(0, 1), fixed(" MPI Index 0 of 1", 100));
    EXPECT_EQ(process_label(8, 9), fixed(" MPI Index 8 of 9", 100));
    EXPECT_EQ(process_label(3, 12), fixed(" MPI Index  3 of 12", 100));
    EXPECT_EQ(process_label(11, 12), fixed(" MPI Index 11 of 12", 100));
    EXPECT_EQ(process_label(7, 999), fixed(" MPI Index   7 of 999", 100));
    EXPECT_EQ(process_label(7, 1000), fixed(" MPI Index     7 of  1000", 100));
    EXPECT_EQ(process_label(999, 1000), fixed(" MPI Index   999 of  1000", 100));
}

// The process's own names and files follow PROCINDEX and PROCCOUNT.
class ProcessFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir_ =
            std::filesystem::temp_directory_path() / ("korvan_names_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The unit and the process identity are global and outlive the test; the unit is closed
        // before its directory is removed.
        unit(UNIT_EVTMP).close();
        PROCINDEX = 0;
        PROCCOUNT = 1;
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(ProcessFileTest, OwnRankAndCount) {
    PROCINDEX = 3;
    PROCCOUNT = 12;
    EXPECT_EQ(MPIPROCESSFILENAME("korvan.out"), "korvan003.out");
    ASSERT_TRUE(MPIOPENPROCESSFILE((dir_ / "EVENT.TMP").string(), UNIT_EVTMP));
    unit(UNIT_EVTMP).write("x");
    unit(UNIT_EVTMP).close();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "EVENT003.TMP"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "EVENT.TMP"));

    PROCINDEX = 0;
    EXPECT_EQ(MPIPROCESSFILENAME("korvan.out  "), "korvan.out");
}

TEST_F(ProcessFileTest, OpenFailureIsReturned) {
    // The open does not create the absent parent directory, so it returns false and leaves the
    // unit closed.
    EXPECT_FALSE(MPIOPENPROCESSFILE((dir_ / "missing" / "EVENT.TMP").string(), UNIT_EVTMP));
    EXPECT_FALSE(unit(UNIT_EVTMP).is_open());
}

}  // namespace
}  // namespace korvan
