// The result files continued under INITFILE: where each is cut, and the
// messages of files that cannot be continued.
#include "results/resume_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/unformatted.h"
#include "common/units.h"
#include "main/message_fixture.h"
#include "results/result_files.h"
#include "state/averaging_periods.h"
#include "state/run_files.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

namespace fs = std::filesystem;
using K = ResultKind;

// A data record with the date key written at the file's column (0-based).
std::string record(std::size_t at, const std::string& key) {
    std::string l(at, ' ');
    return l + key + "  rest";
}

class ResumeFilesTest : public testing::MessageFileTest {
  protected:
    // Writes the lines; returns the path.
    std::string text_file(const std::vector<std::string>& lines) {
        const std::string path = temp_path("result");
        std::ofstream out(path, std::ios::binary);
        for (const auto& l : lines) out << l << '\n';
        return path;
    }
    // The byte offset of line n (0-based) of the lines.
    static std::uint64_t offset(const std::vector<std::string>& lines, std::size_t n) {
        std::uint64_t o = 0;
        for (std::size_t i = 0; i < n; ++i) o += lines[i].size() + 1;
        return o;
    }
};

TEST_F(ResumeFilesTest, TextFilesKeepTheirRecordsUpToTheRestartDate) {
    const std::string h = "* header";
    struct Case {
        const char* what;
        K kind;
        std::vector<std::string> lines;
        long long year_records;
        std::size_t kept_lines;
        int dropped;
    };
    const std::size_t post = 75 + 14;  // one output type
    const std::vector<Case> cases = {
        {"MAXIFILE with records past the restart", K::MAXIFILE,
         {h, h, record(14, "24013003"), record(14, "24013024"), record(14, "24013103"),
          record(14, "24013106")},
         0, 4, 24013103},
        {"MAXIFILE ending before the restart", K::MAXIFILE,
         {h, record(14, "24013003")}, 0, 2, -1},
        {"two-digit years of the earlier century", K::MAXIFILE,
         {h, record(14, "99123124"), record(14, "49010101")}, 0, 2, 49010101},
        {"POSTFILE with the PERIOD block of the cut run", K::POSTFILE,
         {h, h, record(post, "24013001"), record(post, "24013002"), h, h,
          record(post, "00000048")},
         0, 4, -1},
        {"MAXDAILY: the day of the restart is kept whole", K::MAXDAILY,
         {h, record(100, "24013017"), record(100, "24013105")}, 0, 2, 24013100},
        {"MXDYBYYR: the year blocks of the restart file", K::MXDYBYYR,
         {h, record(100, "24013017"), record(100, "00000000"), record(100, "23010101")},
         2, 3, 23010101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = text_file(c.lines);
        const resume_detail::Cut cut =
            resume_detail::search_text(path, c.kind, 2024013024, 1, c.year_records, 19, 50);
        EXPECT_TRUE(cut.ok);
        EXPECT_EQ(cut.keep, offset(c.lines, c.kept_lines));
        EXPECT_EQ(cut.dropped_key, c.dropped);
        fs::remove(path);
    }
    const std::string bad = text_file({h, record(14, "24O13003")});
    EXPECT_FALSE(resume_detail::search_text(bad, K::MAXIFILE, 2024013024, 1, 0, 19, 50).ok);
    fs::remove(bad);
}

TEST_F(ResumeFilesTest, UnformattedPostfileKeepsItsRecordsUpToTheRestartDate) {
    const std::string path = temp_path("post.bin");
    std::vector<std::uint64_t> starts;
    {
        RecordWriter w;
        ASSERT_TRUE(w.open(path));
        for (int key : {24013023, 24013024, 24013101}) {
            w.put(static_cast<std::int32_t>(key)).put(1.5);
            ASSERT_TRUE(w.end_record());
        }
    }
    const resume_detail::Cut cut = resume_detail::search_records(path, 2024013024, 19, 50);
    EXPECT_TRUE(cut.ok);
    EXPECT_EQ(cut.dropped_key, 24013101);
    EXPECT_EQ(cut.keep, 2 * (4 + 12 + 4));
    const resume_detail::Cut all = resume_detail::search_records(path, 2024013124, 19, 50);
    EXPECT_EQ(all.dropped_key, -1);
    EXPECT_EQ(all.keep, fs::file_size(path));
    fs::remove(path);
}

// An UNFORM POSTFILE shared with a PERIOD POSTFILE: the earlier run ended at
// the restart hour and wrote its period record there, after the hour's
// short-term records. The period record goes, found by a group and hours of
// no short-term entry, or by a second record of one entry at one date.
TEST_F(ResumeFilesTest, UnformattedPostfileDropsThePeriodRecordOfTheEarlierRun) {
    ASSERT_TRUE(GRPID.allocate(8, 2) && AVELEN.allocate(2));
    GRPID(1) = "ALL     ";
    GRPID(2) = "STACKS  ";
    AVELEN(1) = 1;
    AVELEN(2) = 24;
    struct Rec {
        int key, hours;
        const char* group;
    };
    struct Case {
        const char* what;
        std::vector<Rec> records;
        std::size_t kept;  // records kept
    };
    const std::vector<Rec> day = {{24013023, 1, "ALL"}, {24013024, 1, "ALL"},
                                  {24013024, 24, "ALL"}, {24013024, 24, "STACKS"}};
    auto with = [&](std::vector<Rec> tail) {
        std::vector<Rec> r = day;
        r.insert(r.end(), tail.begin(), tail.end());
        return r;
    };
    const Case cases[] = {
        {"no period record (the earlier run stopped at a dump)", day, 4},
        {"period records of 48 hours", with({{24013024, 48, "ALL"}, {24013024, 48, "STACKS"}}), 4},
        {"a period of 24 hours, like the daily entry", with({{24013024, 24, "ALL"}}), 4},
        {"a period record, then a later hour", with({{24013024, 48, "ALL"}, {24013101, 1, "ALL"}}),
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp_path("post.bin");
        std::vector<std::uint64_t> starts;
        {
            RecordWriter w;
            ASSERT_TRUE(w.open(path));
            std::uint64_t at = 0;
            for (const Rec& r : c.records) {
                starts.push_back(at);
                w.put(static_cast<std::int32_t>(r.key))
                    .put(static_cast<std::int32_t>(r.hours))
                    .put_text(r.group, 8)
                    .put(1.5);
                ASSERT_TRUE(w.end_record());
                at += 4 + 4 + 4 + 8 + 8 + 4;
            }
        }
        // The entries of the resumed run: ALL and STACKS over 1 and 24 hours
        // (STACKS over 24 only) and the PERIOD file of both groups.
        ASSERT_TRUE(open_result_file({K::POSTFILE, 1, 1}, path, false, true, "PSTFL101"));
        for (const ResultEntry e : {ResultEntry{K::POSTFILE, 1, 2}, ResultEntry{K::POSTFILE, 2, 2},
                                    ResultEntry{K::PERPOST, 1}, ResultEntry{K::PERPOST, 2}})
            share_result_file(e, {K::POSTFILE, 1, 1});
        const resume_detail::Cut cut = resume_detail::search_records(path, 2024013024, 19, 50);
        EXPECT_TRUE(cut.ok);
        EXPECT_EQ(cut.dropped_key, -1);
        const std::uint64_t want =
            c.kept < starts.size() ? starts[c.kept] : fs::file_size(path);
        EXPECT_EQ(cut.keep, want);
        EXPECT_TRUE(close_result_files());
        fs::remove(path);
    }
    GRPID.deallocate();
    AVELEN.deallocate();
}

// At the end of the OU pathway the cut of a MAXIFILE is found, and made once
// the restart file is accepted; the file is then written on after its kept
// records. In a MULTYEAR run records past the restart are E592 instead.
TEST_F(ResumeFilesTest, ContinuedFilesAreCutOrRefused) {
    const std::string init = temp_path("init.sav");
    {
        RecordWriter w;
        ASSERT_TRUE(w.open(init));
        w.put(static_cast<std::int32_t>(2024013024)).put(static_cast<std::int32_t>(48));
        ASSERT_TRUE(w.end_record());
    }
    ASSERT_TRUE(unit(UNIT_INIT).open(init, OpenMode::Old));
    DO_INITFILE = true;
    const std::vector<std::string> lines = {"* header", record(14, "24013024"),
                                            record(14, "24013101")};
    for (const bool multiyear : {false, true}) {
        SCOPED_TRACE(multiyear);
        DO_MULTYEAR = multiyear;
        const std::string path = text_file(lines);
        ASSERT_TRUE(open_result_file({K::MAXIFILE, 1, 1}, path, true, true, "MAXFL111"));
        note_resumed_entry({K::MAXIFILE, 1, 1}, "MAXIFILE", "OUMXFL");
        RESUME_RESULT_FILES();
        // Nothing is cut before the restart file is accepted.
        EXPECT_EQ(fs::file_size(path), lines[0].size() + lines[1].size() + lines[2].size() + 3);
        if (!multiyear) CUT_RESUMED_RESULT_FILES();
        result_text({K::MAXIFILE, 1, 1})->write("next");
        EXPECT_TRUE(close_result_files());
        std::vector<std::string> got;
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);) got.push_back(l);
        if (multiyear) {
            EXPECT_EQ(codes(), (std::vector<std::string>{"E592"}));
            EXPECT_NE(records().back().find("24013101"), std::string::npos);
        } else {
            EXPECT_TRUE(codes().empty());
            EXPECT_EQ(got, (std::vector<std::string>{lines[0], lines[1], "next"}));
        }
        fs::remove(path);
    }
    unit(UNIT_INIT).close();
    fs::remove(init);
}

}  // namespace
}  // namespace korvan
