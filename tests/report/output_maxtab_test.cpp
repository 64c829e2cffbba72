// The overall maximum tables: two ranks to a line, the left column reading
// down, 80 entries to a page and the odd entry on a line of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/output.h"
#include "report/output_fixture.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/short_term_results.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using Page = std::vector<std::string>;

std::string b(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

class MaximumTableTest : public testing::OutputTest {
  protected:
    // A MAXTABLE of n entries for the one period; entry k holds 1000 - k at receptor 1.
    void table(int n) {
        NUMREC = 0;
        periods({24}, 1, n);
        disc_cart(5.0, 6.0);
        results(1, n);
        MAXTABLE_ON(1) = 1;
        MAXTABLE_NUM(1) = n;
        for (int k = 1; k <= n; ++k) {
            MAXTAB_VAL(k, 1, 1, 1) = 1000.0 - k;
            MAXTAB_DATE(k, 1, 1, 1) = 24013124;
            MAXTAB_REC(k, 1, 1, 1) = 1;
        }
    }
    // The ranks on the entry lines of each page, as "left right" or "left"
    // (the rank fields end in a point at columns 6 and 73).
    std::vector<std::vector<std::string>> ranks_by_page() {
        std::vector<std::vector<std::string>> out;
        for (const Page& p : report_pages()) {
            out.emplace_back();
            for (const std::string& l : p) {
                if (l.size() < 6 || l[5] != '.') continue;
                std::string ranks(trim(l.substr(1, 4)));
                if (l.size() > 73 && l[72] == '.') ranks += " " + std::string(trim(l.substr(68, 4)));
                out.back().push_back(ranks);
            }
        }
        return out;
    }
};

TEST_F(MaximumTableTest, TwoColumnPaging) {
    struct Case {
        int n;
        std::vector<std::vector<std::string>> pages;
    };
    auto column_pairs = [](int from, int rows) {
        std::vector<std::string> r;
        for (int t = 0; t < rows; ++t)
            r.push_back(std::to_string(from + t) + " " + std::to_string(from + t + rows));
        return r;
    };
    const std::vector<Case> cases = {
        {1, {{"1"}}},
        {2, {{"1 2"}}},
        {5, {{"1 4", "2 5", "3"}}},
        {80, {column_pairs(1, 40)}},
        {81, {column_pairs(1, 40), {"81"}}},
        {85, {column_pairs(1, 40), {"81 84", "82 85", "83"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        unit(UNIT_OUT).open(out_path_, OpenMode::Replace);
        table(c.n);
        ITYP = 1;
        PRTMAX();
        EXPECT_EQ(ranks_by_page(), c.pages);
        EXPECT_EQ(IAVPER, 2);
        EXPECT_EQ(IGROUP, 2);
    }
}

// The whole page of a short table: title, headings, entries of a discrete
// polar receptor and of an empty entry, and the legend after the table.
TEST_F(MaximumTableTest, PageOfAShortTable) {
    periods({1}, 1, 3);
    disc_cart(5.0, 6.0);
    const int dp = disc_polar(1, -1234.5, 250.25);
    results(1, 3);
    MAXTABLE_ON(1) = 1;
    MAXTABLE_NUM(1) = 3;
    MAXTAB_VAL(1, 1, 1, 1) = 25.5;
    MAXTAB_FLAG(1, 1, 1, 1) = 'c';
    MAXTAB_DATE(1, 1, 1, 1) = 24013105;
    MAXTAB_REC(1, 1, 1, 1) = dp;
    MAXTAB_VAL(2, 1, 1, 1) = 25.5;
    MAXTAB_DATE(2, 1, 1, 1) = 24013107;
    MAXTAB_REC(2, 1, 1, 1) = 1;
    ITYP = 1;
    PRTMAX();
    const std::string head = " RANK        CONC    (YYMMDDHH) AT      RECEPTOR (XR,YR) OF TYPE ";
    std::string dashes;
    for (int i = 0; i < 66; ++i) dashes += " -";
    const Page page = {
        "",
        b(30) + "*** THE MAXIMUM    3   1-HR AVERAGE CONCENTRATION   VALUES FOR SOURCE GROUP:  G1"
                "       ***",
        "",
        b(34) + "INCLUDING SOURCE(S):     STK1        , STK2        , ",
        "",
        b(40) + "** CONC OF OTHER    IN " + fixed("MICROGRAMS/M**3", 40) + " **",
        "",
        head + b(3) + head.substr(1),
        dashes,
        "    1.      25.50000c(24013105) AT (  -1234.50,     250.25)  DP" + b(5) +
            "   3.       0.00000 (00000000) AT (      0.00,       0.00)    ",
        "    2.      25.50000 (24013107) AT (      5.00,       6.00)  DC",
        "",
        "  *** RECEPTOR TYPES:  GC = GRIDCART",
        b(23) + "GP = GRIDPOLR",
        b(23) + "DC = DISCCART",
        b(23) + "DP = DISCPOLR",
    };
    EXPECT_EQ(report_pages(), std::vector<Page>{page});
}

}  // namespace
}  // namespace korvan
