// The design-value tables of the report and their ten highest values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/output.h"
#include "report/output_fixture.h"
#include "state/maxdaily_results.h"
#include "state/model_counts.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/run_window.h"

namespace korvan {
namespace {

class DesignTableTest : public testing::OutputTest {
  protected:
    // n discrete receptors, `ngroups` groups, ranks up to nval kept.
    void model(int n, int ngroups, int nval) {
        groups(ngroups);
        periods({24}, nval, 1);
        for (int i = 1; i <= n; ++i) disc_cart(10.0 * i, 0.0);
        results(nval, 1);
        SUMHNH.allocate(NUMREC, NUMGROUP, nval);
        NUMYRS = 3;
        ITYP = 1;
    }
    // The title lines of the report's pages.
    std::vector<std::string> titles() const {
        std::vector<std::string> t;
        for (const auto& p : report_pages()) t.push_back(p.size() > 1 ? p[1] : "");
        return t;
    }
};

// NO2: "MAX DAILY 1-HR" and no period label; PM2.5: the period label. The
// chosen ranks come in order, each for every group; the event runstream
// gets an EV section without events for type 1.
TEST_F(DesignTableTest, TitlesPerModeRankAndGroup) {
    model(2, 2, 8);
    types(2);
    RECTABLE_SEL(1, 1) = RECTABLE_SEL(8, 1) = 1;
    SUMHNH(2, 2, 8) = 12.5;
    NO2_1HR = true;
    PRTPM25();
    const std::string no2 =
        "    *** THE   1ST-HIGHEST MAX DAILY 1-HR AVERAGE CONCENTRATION    VALUES AVERAGED OVER   3 "
        "YEARS FOR SOURCE GROUP: G1       ***";
    std::vector<std::string> t = titles();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], no2);
    EXPECT_EQ(t[1].substr(t[1].size() - 19), "GROUP: G2       ***");
    EXPECT_NE(t[3].find("  8TH-HIGHEST MAX DAILY 1-HR"), std::string::npos);
    const auto pages = report_pages();
    EXPECT_NE(pages[3].back().find("       20.00          0.00       12.50000"), std::string::npos);
    EXPECT_EQ(event_lines(), (std::vector<std::string>{"EV STARTING", "EV FINISHED"}));

    NO2_1HR = false;
    PM25_24H = true;
    ITYP = 2;
    PRTPM25();
    t = titles();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[4].substr(0, 16), std::string(13, ' ') + "***");
    EXPECT_NE(t[4].find("  1ST-HIGHEST 24-HR     DRY DEPOSITION       VALUES AVERAGED OVER   3 YEARS"),
              std::string::npos);
    EXPECT_EQ(event_lines().size(), 2u);  // nothing more for type 2
}

// The ten highest per group and chosen rank: equal values keep the lower
// receptor first, zeros never enter, unchosen ranks stay empty.
TEST_F(DesignTableTest, TenHighestWithTies) {
    model(12, 1, 2);
    RECTABLE_SEL(2, 1) = 1;
    const double v[] = {1.0, 5.0, 3.0, 5.0, 0.0, 2.0, 7.0, 4.0, 6.0, 8.0, 9.0, 3.0};
    for (int r = 1; r <= 12; ++r) {
        SUMHNH(r, 1, 2) = v[r - 1];
        SUMHNH(r, 1, 1) = 50.0;
    }
    MAXPM25();
    std::vector<int> recs;
    std::vector<double> vals;
    for (int k = 1; k <= 10; ++k) {
        recs.push_back(SUMHNH_TOPREC(k, 1, 2));
        vals.push_back(SUMHNH_TOP(k, 1, 2));
    }
    EXPECT_EQ(recs, (std::vector<int>{11, 10, 7, 9, 2, 4, 8, 3, 12, 6}));
    EXPECT_EQ(vals, (std::vector<double>{9, 8, 7, 6, 5, 5, 4, 3, 3, 2}));
    EXPECT_EQ(SUMHNH_TOP(1, 1, 1), 0.0);
    EXPECT_EQ(SUMHNH_TOPREC(1, 1, 1), 0);

    // Two positive values: the other entries stay 0 with receptor 0.
    NUMREC = 3;
    SUMHNH.fill(0.0);
    SUMHNH_TOP.fill(0.0);
    SUMHNH_TOPREC.fill(0);
    SUMHNH(1, 1, 2) = 0.0;
    SUMHNH(2, 1, 2) = 2.0;
    SUMHNH(3, 1, 2) = 2.0;
    MAXPM25();
    EXPECT_EQ(SUMHNH_TOPREC(1, 1, 2), 2);
    EXPECT_EQ(SUMHNH_TOPREC(2, 1, 2), 3);
    EXPECT_EQ(SUMHNH_TOPREC(3, 1, 2), 0);
    EXPECT_EQ(SUMHNH_TOP(3, 1, 2), 0.0);
}

}  // namespace
}  // namespace korvan
