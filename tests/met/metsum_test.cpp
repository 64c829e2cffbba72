// The sampled-mode listings and the meteorological debug listing.
#include "met/metsum.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "model_state_fixture.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/mpivars.h"
#include "state/plume_state.h"
#include "state/profile_hour.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using Lines = std::vector<std::string>;

// Reads until getline fails, so a file that cannot be opened gives an empty vector. The size
// assertions in the tests then stop the test before any element is indexed.
Lines lines_of(const std::string& path) {
    Lines out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Fills the shared model state with one complete hour of surface data and a two-level profile, so
// each test sets only what its own listing depends on.
class MetListingTest : public testing::ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        ISROOT = true;
        ISNOTROOT = false;
        SFCFILNAM = fixed("met.sfc", 200);
        PRFFILNAM = fixed("met.pfl", 200);
        SFSTAID = 22222;
        UASTAID = 11111;
        SFSTAYR = UASTAYR = 2024;
        IYY = 24;
        IMM = 1;
        IDD = 30;
        JDAY = 30;
        IHOUR = 5;
        HEATFLX = -15.0;
        FRICVEL = 0.2;
        CONVVEL = -9.0;
        PTGRADZI = -9.0;
        ZICNV = -999.0;
        ZIMCH = 150.0;
        MOLEN = 40.0;
        ROUGHLEN = 0.1;
        BOWEN = 1.0;
        ALBEDO = 0.2;
        REFWSPD = 2.5;
        REFWDIR = 230.0;
        REFWSHT = 10.0;
        TA = 275.0;
        REFTAHT = 2.0;
        PRFYY = 24;
        PRFMM = 1;
        PRFDD = 30;
        PRFHH = 5;
        NPRFLEV = 2;
        // The second level carries -999.0 as its temperature, so one hour covers both a value that
        // is converted and a missing code that must pass through unconverted.
        const double ht[] = {10.0, 100.0}, tt[] = {293.16, -999.0};
        for (int i = 1; i <= 2; ++i) {
            PLEVHT(i) = ht[i - 1];
            // Only the last level gets the top flag, which appears as the 0 or 1 after the height
            // in the expected profile rows.
            PLEVTOP(i) = i == 2 ? 1 : 0;
            PLEVWD(i) = 230.0;
            PLEVWS(i) = 2.5;
            PLEVTT(i) = tt[i - 1];
            PLEVSTH(i) = 12.0;
            PLEVSW(i) = 0.2;
        }
    }
    void TearDown() override {
        for (int u : {UNIT_SCIMSFC, UNIT_SCIMPRF, UNIT_METDBG}) unit(u).close();
        ModelStateTest::TearDown();
    }
};

TEST_F(MetListingTest, SampledHoursListTheirRecordsUnderOneHeader) {
    const std::string sfc = temp_path("sfc"), prf = temp_path("prf");
    ASSERT_TRUE(unit(UNIT_SCIMSFC).open(sfc, OpenMode::Replace));
    ASSERT_TRUE(unit(UNIT_SCIMPRF).open(prf, OpenMode::Replace));
    // LINENO equals SCIMFIRSTREC on the first call, which is when the header block is due. The
    // second call uses LINENO 30, so it must add data rows only.
    SCIMFIRSTREC = 5;
    LINENO = 5;
    METSUM();
    LINENO = 30;
    IDD = 31;
    JDAY = 31;
    METSUM();
    ISROOT = false;
    ISNOTROOT = true;  // other processes write nothing
    METSUM();
    // Closing the units completes the output before the files are read back through separate
    // streams.
    unit(UNIT_SCIMSFC).close();
    unit(UNIT_SCIMPRF).close();

    const Lines s = lines_of(sfc);
    // Eleven header lines (indexes 0 to 10) plus one row for each of the two root calls make 13. A
    // repeated header or a row from the non-root call would change the count.
    ASSERT_EQ(s.size(), 13u);
    EXPECT_EQ(s[1], " *** SUMMARY OF THE SAMPLED SURFACE METEOROLOGICAL DATA USED WITH THE SCIM OPTION ***");
    EXPECT_EQ(s[5], " SURFACE STATION NO.:  22222                    UPPER AIR STATION NO.:  11111");
    EXPECT_EQ(s[11],
              " 24 01 30  30 05  -15.0  0.200 -9.000 -9.000 -999.  150.     40.0 0.100   1.00   "
              "0.20    2.50  230.   10.0  275.0    2.0");
    EXPECT_EQ(s[12].substr(0, 17), " 24 01 31  31 05 ");
    const Lines p = lines_of(prf);
    ASSERT_EQ(p.size(), 15u);  // the header block once, two levels per hour
    // 293.16 K is 20.0 C; the missing code stays -999.
    EXPECT_EQ(p[11], " 24 01 30 05   10.0 0  230.    2.50    20.0   12.0    0.20");
    EXPECT_EQ(p[12], " 24 01 30 05  100.0 1  230.    2.50  -999.0   12.0    0.20");
}

TEST_F(MetListingTest, DebugLineShowsThePlumeStatesOfTheCalculation) {
    const std::string dbg = temp_path("dbg");
    ASSERT_TRUE(unit(UNIT_METDBG).open(dbg, OpenMode::Replace));
    IREC = 7;
    XDIST = 1234.4;
    // Each group of wind and turbulence values is different, so the numbers in a printed row show
    // which plume state they came from.
    UEFF = 5.0;
    SVEFF = 0.5;
    SWEFF = 0.2;
    UEFFD = 3.0;
    SVEFFD = 0.6;
    SWEFFD = 0.9;
    UEFFI = 3.1;
    SVEFFI = 0.61;
    SWEFFI = 0.91;
    UEFF3 = 4.0;
    SVEFF3 = 0.4;
    SWEFF3 = 0.3;
    ZI = 800.0;
    struct Case {
        bool stable;
        double hs, penfrac;
        const char* line;
    };
    // With ZI at 800, a stable hour or a release at 900 prints the single UEFF group. Otherwise
    // PENFRAC decides: 1.0 prints only the UEFF3 group, 0.0 prints the UEFFD and UEFFI groups, and
    // 0.3 prints all three. Groups that do not apply stay blank, so the columns keep their
    // positions.
    const Case cases[] = {
        {true, 30.0, 0.0, "     7  1234.    5.00   0.50   0.20"},
        {false, 900.0, 1.0, "     7  1234.    5.00   0.50   0.20"},  // released above ZI
        {false, 30.0, 1.0,
         "     7  1234.                                                          4.00   0.40   "
         "0.30"},
        {false, 30.0, 0.0, "     7  1234.    3.00   0.60   0.90         3.10   0.61   0.91"},
        {false, 30.0, 0.3,
         "     7  1234.    3.00   0.60   0.90         3.10   0.61   0.91         4.00   0.40   "
         "0.30"},
    };
    // Requests the hour block. The first METDEB call writes it and clears the flag, so the other
    // four calls add one line each.
    METDBGHDR = true;
    for (const Case& c : cases) {
        STABFLG = c.stable;
        HS_CUR = c.hs;
        PENFRAC = c.penfrac;
        METDEB();
    }
    EXPECT_FALSE(METDBGHDR);
    unit(UNIT_METDBG).close();
    const Lines l = lines_of(dbg);
    // One hour block (the 87 grid levels among it), then the five lines.
    ASSERT_GE(l.size(), 5u + 87u);
    EXPECT_EQ(l[0], " " + std::string(80, '-'));
    EXPECT_EQ(l[2], "  SURFACE AND PROFILE MET DATA:");
    // Counts back from the end of the file, so the check does not depend on the exact length of
    // the hour block. With 100 lines, for example, k = 0 reads index 95. The size assertion above
    // keeps the unsigned subtraction from wrapping.
    for (std::size_t k = 0; k < 5; ++k) {
        std::string want = cases[k].line;
        EXPECT_EQ(l[l.size() - 5 + k], want) << k;
    }
}

}  // namespace
}  // namespace korvan
