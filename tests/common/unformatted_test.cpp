/*
 * Writes binary record files, reads them back and checks their raw bytes, where a record is its
 * data between two equal 4-byte lengths. The fixture gives each test a directory of its own, and
 * its byte helpers go around the writer and reader, so a test can inspect the format or damage a
 * file on purpose. The tests cover round trips, appending, broken framing, reads beyond a record
 * and rewriting from a saved offset. A writer is closed before its file is opened for reading.
 */
#include "common/unformatted.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "common/array1.h"

namespace fs = std::filesystem;
using korvan::Array;
using korvan::RecordReader;
using korvan::RecordWriter;

namespace {

class Unformatted : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time in separate processes
        // out of each other's files.
        dir_ = fs::temp_directory_path() /
               ("korvan_unf_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "records.bin").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Reads through stream buffer iterators, which skip no whitespace, so bytes such as 0x20 or
    // 0x0A in the data are kept.
    std::vector<unsigned char> bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Truncates first, so a shorter vector leaves no old bytes behind it.
    void set_bytes(const std::vector<unsigned char>& b) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    // Record A: three ints (12 bytes, file bytes 0-19); record B: two doubles
    // (16 bytes, file bytes 20-43).
    void write_two_records() const {
        // Opening without the append flag replaces an earlier file, so repeated calls give the
        // same 44 bytes: 4+12+4 for A and 4+16+4 for B.
        RecordWriter w;
        ASSERT_TRUE(w.open(path_));
        w.put(std::int32_t{1}).put(std::int32_t{2}).put(std::int32_t{3});
        ASSERT_TRUE(w.end_record());
        w.put(1.5).put(-2.5);
        ASSERT_TRUE(w.end_record());
        ASSERT_TRUE(w.close());
    }

    fs::path dir_;
    std::string path_;
};

}  // namespace

TEST_F(Unformatted, RoundTripOfItemsAndArrays) {
    Array<std::int32_t, 2> ids;
    Array<double, 2> vals;
    ASSERT_TRUE(ids.allocate(2, 3));
    ASSERT_TRUE(vals.allocate(3, 2));
    // The values run from -2 to 3, so negative items are covered too.
    for (std::size_t k = 0; k < ids.size(); ++k) ids.data()[k] = static_cast<int>(k) - 2;
    for (std::size_t k = 0; k < vals.size(); ++k) vals.data()[k] = 0.1 * static_cast<double>(k);
    // Values that a plain comparison or a conversion could lose: a negative zero, a subnormal, an
    // infinity and a NaN.
    const double odd[] = {-0.0, 1e-310, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    {
        RecordWriter w;
        ASSERT_TRUE(w.open(path_));
        w.put(std::int32_t{2023123124}).put(std::int32_t{-17});
        ASSERT_TRUE(w.end_record());
        w.put(3.25).put(odd);
        ASSERT_TRUE(w.end_record());
        // The first text is padded to 8 bytes and the second cut to 4, which makes 12 bytes of
        // data.
        w.put_text("ab", 8).put_text("abcdefghij", 4);
        ASSERT_TRUE(w.end_record());
        w.put(ids).put(vals);
        ASSERT_TRUE(w.end_record());
        ASSERT_TRUE(w.end_record());  // an empty record
        ASSERT_TRUE(w.close());
    }

    const auto b = bytes();
    // Each record costs 8 bytes for its two lengths. The data are two ints, five doubles, 12 text
    // bytes, then six ints and six doubles (24+48), and nothing: 172 bytes in all.
    ASSERT_EQ(b.size(), (8 + 8) + (8 + 40) + (8 + 12) + (8 + 72) + 8u);
    // Little-endian lengths around the data, little-endian items.
    const std::vector<unsigned char> first = {8,    0,    0,    0,    0xB4, 0x68, 0x96, 0x78,
                                              0xEF, 0xFF, 0xFF, 0xFF, 8,    0,    0,    0};
    // 2023123124 is 0x789668B4 and -17 is 0xFFFFFFEF, each stored lowest byte first between two
    // lengths of 8.
    EXPECT_EQ(std::vector<unsigned char>(b.begin(), b.begin() + 16), first);

    RecordReader r;
    ASSERT_TRUE(r.open(path_));
    // The second pass shows that rewind clears the end state and starts again at the first record.
    for (int pass = 0; pass < 2; ++pass) {
        std::int32_t i1 = 0, i2 = 0;
        ASSERT_TRUE(r.next_record());
        ASSERT_TRUE(r.get(i1) && r.get(i2));
        EXPECT_EQ(i1, 2023123124);
        EXPECT_EQ(i2, -17);
        EXPECT_EQ(r.remaining(), 0u);

        double x = 0, back[4] = {};
        ASSERT_TRUE(r.next_record());
        ASSERT_TRUE(r.get(x) && r.get(back));
        EXPECT_EQ(x, 3.25);
        // Bits are compared because a NaN is unequal to itself and -0.0 equals 0.0.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(back[k]), std::bit_cast<std::uint64_t>(odd[k]));

        std::string s1, s2;
        ASSERT_TRUE(r.next_record());
        ASSERT_TRUE(r.get_text(s1, 8) && r.get_text(s2, 4));
        EXPECT_EQ(s1, "ab      ");
        EXPECT_EQ(s2, "abcd");

        Array<std::int32_t, 2> ids2;
        Array<double, 2> vals2;
        ASSERT_TRUE(ids2.allocate(2, 3));
        ASSERT_TRUE(vals2.allocate(3, 2));
        ASSERT_TRUE(r.next_record());
        // The file holds only the flat elements; the shape comes from the array allocated here,
        // which must match what was written.
        ASSERT_TRUE(r.get(std::span(ids2.data(), ids2.size())));
        ASSERT_TRUE(r.get(std::span(vals2.data(), vals2.size())));
        EXPECT_EQ(ids2(2, 3), ids(2, 3));
        EXPECT_EQ(vals2(3, 2), vals(3, 2));
        EXPECT_EQ(std::vector<double>(vals2.begin(), vals2.end()),
                  std::vector<double>(vals.begin(), vals.end()));

        ASSERT_TRUE(r.next_record());
        EXPECT_EQ(r.remaining(), 0u);
        EXPECT_FALSE(r.next_record());
        EXPECT_TRUE(r.at_end());
        EXPECT_EQ(r.error(), "");
        // At a clean end the offset is the file size, the place where a next record would start.
        EXPECT_EQ(r.record_offset(), b.size());
        r.rewind();
    }
}

TEST_F(Unformatted, AppendKeepsEarlierRecords) {
    write_two_records();
    {
        RecordWriter w;
        ASSERT_TRUE(w.open(path_, true));
        w.put(std::int32_t{9});
        ASSERT_TRUE(w.end_record());
        ASSERT_TRUE(w.close());
    }
    RecordReader r;
    ASSERT_TRUE(r.open(path_));
    std::int32_t v = 0;
    // Nothing is read from the first two records, so next_record has to step over unread data.
    ASSERT_TRUE(r.next_record() && r.next_record() && r.next_record());
    ASSERT_TRUE(r.get(v));
    EXPECT_EQ(v, 9);
    EXPECT_FALSE(r.next_record());
    EXPECT_TRUE(r.at_end());
}

TEST_F(Unformatted, DamagedFilesAreErrorsNotEnds) {
    struct Damage {
        const char* what;
        std::size_t keep;  // bytes kept of the good file
        std::vector<unsigned char> tail;
        const char* error;
    };
    // Record B has its length in bytes 20-23, data in 24-39 and trailer in 40-43, so keeping 22,
    // 29 or 42 bytes cuts inside each part in turn. The fourth case puts 17 where 16 belongs. The
    // last two replace the length by 0x7FFFFFFF, with only three bytes after it, and by -16.
    const std::vector<Damage> cases = {
        {"cut in the length", 22, {}, "truncated record length"},
        {"cut in the data", 29, {}, "truncated record data"},
        {"cut in the trailer", 42, {}, "truncated record trailer"},
        {"trailer differs", 40, {17, 0, 0, 0}, "trailer does not match"},
        {"huge length", 20, {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}, "truncated record data"},
        {"negative length", 20, {0xF0, 0xFF, 0xFF, 0xFF}, "negative record length"},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        write_two_records();
        auto b = bytes();
        b.resize(d.keep);
        b.insert(b.end(), d.tail.begin(), d.tail.end());
        set_bytes(b);

        RecordReader r;
        ASSERT_TRUE(r.open(path_));
        // Record A is intact in all cases, so the damage may only show at the second record.
        ASSERT_TRUE(r.next_record());
        EXPECT_EQ(r.remaining(), 12u);
        EXPECT_FALSE(r.next_record());
        EXPECT_FALSE(r.at_end());
        EXPECT_NE(r.error().find(d.error), std::string::npos) << r.error();
        // The offset stays at the start of the damaged record, which is also where the good part
        // of the file ends.
        EXPECT_EQ(r.record_offset(), 20u);
        double x = 0;
        EXPECT_FALSE(r.get(x));
        EXPECT_FALSE(r.next_record());  // stays failed
        EXPECT_FALSE(r.at_end());
    }
    // Cut exactly at a record boundary: a clean end.
    write_two_records();
    auto b = bytes();
    b.resize(20);
    set_bytes(b);
    RecordReader r;
    ASSERT_TRUE(r.open(path_));
    ASSERT_TRUE(r.next_record());
    EXPECT_FALSE(r.next_record());
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(r.error(), "");
}

// Asking for too much fails without using up any bytes and, unlike damaged framing, does not stop
// the reader.
TEST_F(Unformatted, ReadingPastTheEndOfARecordTakesNothing) {
    write_two_records();
    RecordReader r;
    ASSERT_TRUE(r.open(path_));
    ASSERT_TRUE(r.next_record());
    std::int32_t four[4] = {};
    std::string s;
    // Four ints need 16 bytes and the record has 12; the text below asks for 13, just one too
    // many.
    EXPECT_FALSE(r.get(four));
    EXPECT_NE(r.error().find("past the end"), std::string::npos) << r.error();
    EXPECT_FALSE(r.get_text(s, 13));
    EXPECT_EQ(r.remaining(), 12u);
    std::int32_t v = 0;
    double x = 0;
    // Both calls store into v, so the 2 replaces the 1 and 4 bytes remain.
    ASSERT_TRUE(r.get(v) && r.get(v));
    EXPECT_FALSE(r.get(x));  // 4 bytes left, 8 asked
    EXPECT_EQ(r.remaining(), 4u);
    ASSERT_TRUE(r.get(v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(r.get(v));
    // The next record reads normally after such a failure.
    ASSERT_TRUE(r.next_record());
    ASSERT_TRUE(r.get(x));
    EXPECT_EQ(x, 1.5);
}

TEST_F(Unformatted, ResumeReplacesTheRecordsFromAnOffset) {
    {
        RecordWriter w;
        ASSERT_TRUE(w.open(path_));
        for (std::int32_t k = 1; k <= 3; ++k) {
            // An int and a double make 12 bytes of data and 20 with the lengths, so the second
            // record starts at byte 20.
            w.put(k).put(10.0 * k);
            ASSERT_TRUE(w.end_record());
        }
        ASSERT_TRUE(w.close());
    }
    std::uint64_t resume_at = 0;
    {
        RecordReader r;
        ASSERT_TRUE(r.open(path_));
        std::int32_t k = 0;
        // The loop stops inside the record with key 2, after its key was read and before its
        // double.
        while (r.next_record() && r.get(k) && k < 2) {
        }
        ASSERT_EQ(k, 2);
        // The offset names the start of the current record, not the read position within it, so a
        // writer can replace this record whole.
        resume_at = r.record_offset();
        EXPECT_EQ(resume_at, 20u);
    }
    {
        RecordWriter w;
        // Cutting at byte 20 drops the third record along with the second, which leaves keys 1 and
        // 7 after the write.
        ASSERT_TRUE(w.open_truncated(path_, resume_at));
        w.put(std::int32_t{7});
        ASSERT_TRUE(w.end_record());
        ASSERT_TRUE(w.close());
    }
    RecordReader r;
    ASSERT_TRUE(r.open(path_));
    std::vector<std::int32_t> keys;
    std::int32_t k = 0;
    while (r.next_record() && r.get(k)) keys.push_back(k);
    // The loop would also stop on an error, so the end state is checked separately.
    EXPECT_TRUE(r.at_end()) << r.error();
    EXPECT_EQ(keys, (std::vector<std::int32_t>{1, 7}));

    RecordWriter w;
    // Resuming needs an existing file, even at offset 0, and an offset within it: the file is now
    // 32 bytes long, so 1000 is refused.
    EXPECT_FALSE(w.open_truncated((dir_ / "missing.bin").string(), 0));
    EXPECT_FALSE(w.open_truncated(path_, 1000));
}
