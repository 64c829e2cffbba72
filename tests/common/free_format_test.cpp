/*
 * Runs list reads over in-memory records and compares the returned status and the text form of the
 * targets with a table. For a case, records_of serves the strings one by one, Targets builds
 * sentinel variables of the asked types, the reader fills them through its list, and values()
 * prints them in the asked order. Later tests make several reads on one reader, check the text of
 * an error and check the lines that free_line builds.
 */
#include "common/free_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using korvan::free_line;
using korvan::ListReader;
using korvan::ListStatus;
using korvan::ListTarget;
using korvan::read_list;

namespace {

// The lambda is not mutable, so its captures are const; the position sits behind a shared pointer
// so that it can still advance, and copies of the source share it. Once the records are used up,
// further calls keep returning false and leave the line as it was.
ListReader::Source records_of(std::vector<std::string> recs) {
    auto next = std::make_shared<std::size_t>(0);
    return [recs = std::move(recs), next](std::string& line) {
        if (*next == recs.size()) return false;
        line = recs[(*next)++];
        return true;
    };
}

// Targets of the kinds given by letters (i int, f float, d double, t text),
// each starting at a sentinel so that an unchanged target shows.
struct Targets {
    std::vector<int> i;
    std::vector<float> f;
    std::vector<double> d;
    std::vector<std::string> t;
    std::string kinds;
    std::vector<ListTarget> list;

    explicit Targets(std::string k) : kinds(std::move(k)) {
        // The list is built from references to elements of these vectors, so none of them may
        // reallocate while it grows. The count of all kinds is an upper bound for each single
        // type.
        i.reserve(kinds.size());
        f.reserve(kinds.size());
        d.reserve(kinds.size());
        t.reserve(kinds.size());
        for (char c : kinds) {
            if (c == 'i') list.emplace_back(i.emplace_back(-99));
            if (c == 'f') list.emplace_back(f.emplace_back(-99.0f));
            if (c == 'd') list.emplace_back(d.emplace_back(-99.0));
            if (c == 't') list.emplace_back(t.emplace_back("unset"));
        }
    }

    // Walks the kinds again with one counter per type, which restores the mixed order: for "ddi"
    // it takes d[0], d[1], then i[0].
    std::vector<std::string> values() const {
        std::vector<std::string> out;
        std::size_t ni = 0, nf = 0, nd = 0, nt = 0;
        char buf[64];
        for (char c : kinds) {
            if (c == 'i') out.push_back(std::to_string(i[ni++]));
            if (c == 'f') {
                // Nine significant digits tell any two floats apart, as 17 do for doubles, so
                // equal strings mean equal values. 0.1 shows as 0.100000001 from a float and
                // 0.10000000000000001 from a double.
                std::snprintf(buf, sizeof buf, "%.9g", f[nf++]);
                out.push_back(buf);
            }
            if (c == 'd') {
                std::snprintf(buf, sizeof buf, "%.17g", d[nd++]);
                out.push_back(buf);
            }
            // The quotes keep trailing blanks visible and set the text '12' apart from the number
            // 12.
            if (c == 't') out.push_back("'" + t[nt++] + "'");
        }
        return out;
    }
};

// One wanted string stands for each letter in kinds, including targets the read never reaches,
// which must still show their sentinel.
struct Case {
    std::vector<std::string> records;
    std::string kinds;
    ListStatus status;
    std::vector<std::string> want;
};

constexpr auto Ok = ListStatus::Ok;
constexpr auto End = ListStatus::End;
constexpr auto Err = ListStatus::Error;

}  // namespace

// Surplus repeats are dropped, so "5*2" fills two ints without complaint. A float too large is an
// error (1e39), while one too small becomes 0 (1e-50). An unclosed quote goes on into the next
// record, so with none left the result is End, not Error.
TEST(ListReader, CaseTable) {
    const std::vector<Case> cases = {
        // Separators.
        {{"1 2   3"}, "iii", Ok, {"1", "2", "3"}},
        {{"1 , 2,3"}, "iii", Ok, {"1", "2", "3"}},
        {{"  1\t2\r"}, "ii", Ok, {"1", "2"}},
        {{"+5 -7"}, "ii", Ok, {"5", "-7"}},
        // Repeats.
        {{"3*7"}, "iii", Ok, {"7", "7", "7"}},
        {{"2*1.5 4"}, "ddi", Ok, {"1.5", "1.5", "4"}},
        {{"5*2"}, "ii", Ok, {"2", "2"}},
        {{"2*'ab'"}, "tt", Ok, {"'ab'", "'ab'"}},
        {{"0*5"}, "i", Err, {"-99"}},
        // Null items leave their targets unchanged.
        {{"1 2* 4"}, "iiii", Ok, {"1", "-99", "-99", "4"}},
        {{"1,2*,4"}, "iiii", Ok, {"1", "-99", "-99", "4"}},
        {{"1,,3"}, "iii", Ok, {"1", "-99", "3"}},
        {{"1, ,3"}, "iii", Ok, {"1", "-99", "3"}},
        {{",2,3"}, "iii", Ok, {"-99", "2", "3"}},
        {{" , 2"}, "ii", Ok, {"-99", "2"}},
        // A slash ends the read.
        {{"1 2 / 9"}, "iii", Ok, {"1", "2", "-99"}},
        {{"1,2/"}, "iii", Ok, {"1", "2", "-99"}},
        {{"/"}, "ii", Ok, {"-99", "-99"}},
        {{"1 2*/"}, "iiii", Ok, {"1", "-99", "-99", "-99"}},
        // Further records while targets remain; blank records are skipped.
        {{"1 2", "3"}, "iii", Ok, {"1", "2", "3"}},
        {{"1", "", "   ", "2"}, "ii", Ok, {"1", "2"}},
        {{"1,2,", "3"}, "iii", Ok, {"1", "2", "3"}},
        {{"1,", ",3"}, "iii", Ok, {"1", "-99", "3"}},
        // The records end first: the values read so far are kept.
        {{"1 2"}, "iii", End, {"1", "2", "-99"}},
        {{}, "i", End, {"-99"}},
        {{"", " "}, "i", End, {"-99"}},
        // Integers.
        {{"1.5"}, "i", Err, {"-99"}},
        {{"abc"}, "i", Err, {"-99"}},
        {{"1 x 3"}, "iii", Err, {"1", "-99", "-99"}},
        {{"2147483647 -2147483648"}, "ii", Ok, {"2147483647", "-2147483648"}},
        {{"2147483648"}, "i", Err, {"-99"}},
        {{"'5'"}, "i", Err, {"-99"}},
        {{"1e2"}, "i", Err, {"-99"}},
        // Reals.
        {{"12 12. .5 -1.5e3 1.5E+03 1.5D3 1.5d-3 1.5+3 1.5-3"},
         "ddddddddd",
         Ok,
         {"12", "12", "0.5", "-1500", "1500", "1500", "0.0015", "1500", "0.0015"}},
        {{"-.25 +3 0. -0"}, "dddd", Ok, {"-0.25", "3", "0", "-0"}},
        {{"1.5e"}, "d", Err, {"-99"}},
        {{"e5"}, "d", Err, {"-99"}},
        {{"."}, "d", Err, {"-99"}},
        {{"1..2"}, "d", Err, {"-99"}},
        {{"--1"}, "d", Err, {"-99"}},
        {{"1.5x"}, "f", Err, {"-99"}},
        {{"1.5e+"}, "f", Err, {"-99"}},
        {{"nan"}, "d", Err, {"-99"}},
        {{"'1.5'"}, "d", Err, {"-99"}},
        // 1 + 2^-24 + 2^-60 rounds up to 1 + 2^-23 as a float; rounded to
        // double first it would land on the tie 1 + 2^-24 and then on 1.
        {{"1.0000000596046447762579867D0 1.0000000596046447762579867"},
         "fd",
         Ok,
         {"1.00000012", "1.0000000596046448"}},
        {{"0.1 0.1"}, "fd", Ok, {"0.100000001", "0.10000000000000001"}},
        {{"1e39"}, "f", Err, {"-99"}},
        {{"1e39"}, "d", Ok, {"9.9999999999999994e+38"}},
        {{"1e-50 -1e-50 0.0001e-400"}, "fdd", Ok, {"0", "-1e-50", "0"}},
        {{"1d400"}, "d", Err, {"-99"}},
        {{"0e99999"}, "f", Ok, {"0"}},
        // Texts.
        {{"'a b' \"it\"\"s\" plain 12"}, "tttt", Ok, {"'a b'", "'it\"s'", "'plain'", "'12'"}},
        {{"'x,y/z' 'don''t'"}, "tt", Ok, {"'x,y/z'", "'don't'"}},
        {{"''"}, "t", Ok, {"''"}},
        {{"'ab", "cd'"}, "t", Ok, {"'abcd'"}},
        {{"'open"}, "t", End, {"'unset'"}},
        {{"'ab'cd"}, "t", Err, {"'unset'"}},
    };
    for (const Case& c : cases) {
        std::string label;
        // Brackets around each record make empty and blank ones visible when a case fails.
        for (const auto& r : c.records) label += "[" + r + "]";
        SCOPED_TRACE(label + " into " + c.kinds);
        Targets t(c.kinds);
        ListReader reader(records_of(c.records));
        const ListStatus st = reader.read(t.list);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(t.values(), c.want);
        // An error text must exist exactly when the status is Error; running out of records leaves
        // it empty.
        EXPECT_EQ(reader.error().empty(), st != Err) << reader.error();
    }
}

// The first read takes 1 and drops "2 3", so the second starts at "4" although values were left
// over.
TEST(ListReader, EachReadStartsAtANewRecordAndDropsTheRest) {
    ListReader reader(records_of({"1 2 3", "4", "5 6 7", "8"}));
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(reader.read({a}), ListStatus::Ok);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(reader.read({a, b}), ListStatus::Ok);  // takes "4" and "5", drops "6 7"
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(reader.read({c}), ListStatus::Ok);
    EXPECT_EQ(c, 8);
    EXPECT_EQ(reader.read({c}), ListStatus::End);
    // A read that finds no record leaves its target alone.
    EXPECT_EQ(c, 8);
}

TEST(ListReader, ErrorNamesTheItem) {
    int n = 0;
    double x = 0;
    std::string why;
    // Items are stored as they are read, so n already holds 3 when the second item fails.
    EXPECT_EQ(read_list("3 1.2.3", {n, x}, why), ListStatus::Error);
    EXPECT_EQ(n, 3);
    EXPECT_NE(why.find("1.2.3"), std::string::npos) << why;
    // The string is the only record: x finds nothing and the read ends, but n keeps its new value.
    EXPECT_EQ(read_list("7", {n, x}), ListStatus::End);
    EXPECT_EQ(n, 7);
    // Reading stops once both targets are filled, so the bad third item is not looked at.
    EXPECT_EQ(read_list("8 2.5 junk", {n, x}), ListStatus::Ok);
    EXPECT_EQ(x, 2.5);
}

// A blank opens the line and separates neighbours unless both are texts. So "x", false, "y" gives
// " x F y", while "File " and "NAME" join directly.
TEST(FreeLine, TextsJoinAndFlagsTakeABlank) {
    const std::string name = "NAME";
    // Without items even the opening blank is left out.
    EXPECT_EQ(free_line({}), "");
    EXPECT_EQ(free_line({" "}), "  ");
    EXPECT_EQ(free_line({"abc"}), " abc");
    EXPECT_EQ(free_line({"File ", name, std::string_view(": ok")}), " File NAME: ok");
    EXPECT_EQ(free_line({"DEBUG=", true}), " DEBUG= T");
    EXPECT_EQ(free_line({"x", false, "y", true, false}), " x F y T F");
    EXPECT_EQ(free_line({true}), " T");
}
