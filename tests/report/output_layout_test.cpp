// The layout pieces shared by the result tables: rank labels, the source list
// of a group in the titles, and the receptor-type legends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/output_detail.h"
#include "report/output_fixture.h"
#include "state/model_options.h"
#include "state/position_indices.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using namespace output_detail;

// Compares the text pieces shared by the result tables, character for character, with strings
// built here. Rank labels are checked as returned values, while source lists and legends are
// written to the report unit and read back from its file. The source-list tests set the global
// source and group arrays first, then choose the group through IGROUP, since building the list
// takes no argument.
std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

TEST(RankLabel, FiveColumnsRightAligned) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "  1ST"},   {2, "  2ND"},   {3, "  3RD"},   {4, "  4TH"},   {10, " 10TH"},
        {11, " 11TH"},  {13, " 13TH"},  {19, " 19TH"},  {20, " 20TH"},  {21, " 21ST"},
        {22, " 22ND"},  {23, " 23RD"},  {30, " 30TH"},  {100, "100TH"}, {101, "101ST"},
        {111, "111TH"}, {112, "112TH"}, {120, "120TH"}, {999, "999TH"},
    };
    // The suffix follows the last digit except for endings 11 to 13, so 21 gives 21ST but 111
    // gives 111TH.
    for (const auto& [n, label] : cases) EXPECT_EQ(rank_label(n), label) << n;
}

class SourceListTest : public testing::OutputTest {
  protected:
    std::vector<std::string> list_lines() {
        IGROUP = 1;
        write_source_list(out(), build_source_list());
        return report_lines();
    }
    // An entry takes 14 columns: the name padded to 12, then a comma and a blank, which stays even
    // after the last entry.
    static std::string entries(int from, int to) {
        std::string s;
        for (int i = from; i <= to; ++i) s += fixed("STK" + std::to_string(i), 12) + ", ";
        return s;
    }
};

TEST_F(SourceListTest, AGroupWithoutMembersPrintsTheWordsAlone) {
    GRPMEMB.fill(0);
    EXPECT_EQ(list_lines(), std::vector<std::string>{blanks(34) + "INCLUDING SOURCE(S):     "});
}

TEST_F(SourceListTest, MembersInSourceOrderThenBackground) {
    sources(3);
    // Must follow sources(), because GRPMEMB is sized from NSRC; the changes to single members
    // come after it, since it makes every source a member.
    groups(1);
    GRPMEMB(2, 1) = 0;
    GRPBACK(1) = true;
    EXPECT_EQ(list_lines(), std::vector<std::string>{blanks(34) + "INCLUDING SOURCE(S):     " +
                                                     entries(1, 1) + entries(3, 3) +
                                                     "BACKGROUND  , "});
}

TEST_F(SourceListTest, PsdCreditShowsNotApplicableAndBackground) {
    PSDCREDIT = true;
    GRPBACK(1) = true;
    EXPECT_EQ(list_lines(),
              std::vector<std::string>{blanks(34) + "INCLUDING SOURCE(S):     N/A         , "
                                                    "BACKGROUND  , "});
}

// 29 entries fill the five lines; a longer list ends in the cut mark at 29.
TEST_F(SourceListTest, TwentyNineEntriesFillFiveLinesAndMoreAreCut) {
    const std::string first = blanks(34) + "INCLUDING SOURCE(S):     ";
    sources(28);
    groups(1);
    GRPBACK(1) = true;
    // The first line has a lead of 59 columns and 5 entries, the later ones 17 and 8, so a full
    // line is 129 wide and 5 + 8 + 8 + 8 = 29.
    EXPECT_EQ(list_lines(),
              (std::vector<std::string>{first + entries(1, 5), blanks(17) + entries(6, 13),
                                        blanks(17) + entries(14, 21),
                                        blanks(17) + entries(22, 28) + "BACKGROUND  , "}));

    // A fresh file is needed, or the first list would be read back along with the second.
    unit(UNIT_OUT).open(out_path_, OpenMode::Replace);
    sources(30);
    groups(1);
    // 30 sources and the background make 31 entries; 28 names stay and the mark takes place 29, so
    // the background is cut too.
    GRPBACK(1) = true;
    EXPECT_EQ(list_lines(),
              (std::vector<std::string>{first + entries(1, 5), blanks(17) + entries(6, 13),
                                        blanks(17) + entries(14, 21),
                                        blanks(17) + entries(22, 28) + " . . .      , "}));
}

TEST_F(SourceListTest, LegendsOfTheSummariesAndOfTheMaximumTables) {
    write_summary_legend(out());
    write_maximum_legend(out());
    EXPECT_EQ(report_lines(),
              (std::vector<std::string>{"", "", " *** RECEPTOR TYPES:  GC = GRIDCART",
                                        blanks(22) + "GP = GRIDPOLR", blanks(22) + "DC = DISCCART",
                                        blanks(22) + "DP = DISCPOLR", "",
                                        "  *** RECEPTOR TYPES:  GC = GRIDCART",
                                        blanks(23) + "GP = GRIDPOLR", blanks(23) + "DC = DISCCART",
                                        blanks(23) + "DP = DISCPOLR"}));
}

}  // namespace
}  // namespace korvan
