// PERIOD and ANNUAL averages and their ten highest values.
#include "results/calcave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/results_fixture.h"
#include "state/array_limits.h"
#include "state/long_term_results.h"
#include "state/model_options.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"

namespace korvan {
namespace {

using Results = testing::ResultsTest;

// ---------------------------------------------------------------- PERAVE

TEST_F(Results, PeriodAverageDividesByTheValidHours) {
    shape(2, 1, {1}, 2, 1, 1);
    ANNVAL(1, 1, 1) = 170.0;
    ANNVAL(2, 1, 1) = 85.0;
    ANNVAL(1, 1, 2) = 40.0;
    // Valid hours are 100 - 10 - 5 = 85, so output type 1 becomes 170 / 85 = 2 and 85 / 85 = 1.
    ANN_NHRS = 100;
    ANN_NCALM = 10;
    ANN_NMISS = 5;
    PERAVE();
    // ITYP is global and is left one past the two output types.
    EXPECT_EQ(ITYP, 3);
    EXPECT_DOUBLE_EQ(ANNVAL(1, 1, 1), 2.0);
    EXPECT_DOUBLE_EQ(ANNVAL(2, 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(ANNVAL(1, 1, 2), 40.0);  // deposition stays a total
}

TEST_F(Results, ScimScalesDepositionToEveryHourOfThePeriod) {
    shape(1, 1, {1}, 3, 1, 1);
    SCIM = true;
    ANNVAL(1, 1, 1) = 870.0;
    ANNVAL(1, 1, 2) = 87.0;
    ANNVAL(1, 1, 3) = 1.0;
    // With 876 - 6 = 870 valid hours, the average is 870 / 870 = 1, while both deposition types
    // are scaled by 8760 / 870, so 87 becomes 876.
    ANN_NHRS = 876;
    ANN_NCALM = 6;
    ANN_NHRSALL = 8760;
    PERAVE();
    EXPECT_DOUBLE_EQ(ANNVAL(1, 1, 1), 1.0);
    EXPECT_DOUBLE_EQ(ANNVAL(1, 1, 2), 87.0 * 8760.0 / 870.0);
    EXPECT_DOUBLE_EQ(ANNVAL(1, 1, 3), 8760.0 / 870.0);
}

TEST_F(Results, PeriodOfOnlyCalmAndMissingHoursGivesNoNaN) {
    shape(1, 1, {1}, 2, 1, 1);
    SCIM = true;
    // Here 4 - 3 - 1 leaves zero valid hours, the divisor of both the average and the SCIM ratio.
    // A NaN would fail the checks below, since it equals nothing.
    ANN_NHRS = 4;
    ANN_NCALM = 3;
    ANN_NMISS = 1;
    ANN_NHRSALL = 40;
    PERAVE();
    EXPECT_EQ(ANNVAL(1, 1, 1), 0.0);
    EXPECT_EQ(ANNVAL(1, 1, 2), 0.0);
}

// ---------------------------------------------------------------- HIPER

TEST_F(Results, TenHighestPeriodValuesWithTheirReceptors) {
    shape(13, 2, {1}, 1, 1, 1);
    // Receptors 2, 4 and 12 tie at 9 and must rank in receptor order. Of the twelve positive
    // values, 1 and 0.5 find no room.
    const double v[13] = {3, 9, 1, 9, 7, 0, 5, 8, 2, 6, 4, 9, 0.5};
    for (int r = 1; r <= 13; ++r) ANNVAL(r, 1, 1) = v[r - 1];
    // Receptor 4 is set before 2, yet the tie must still list 2 first. The negative value must not
    // enter at all.
    ANNVAL(4, 2, 1) = 2.0;
    ANNVAL(2, 2, 1) = 2.0;
    ANNVAL(7, 2, 1) = -1.0;
    // HIPER ranks the output type ITYP points to, so it is set before the call.
    ITYP = 1;
    HIPER();
    EXPECT_EQ(IREC, 14);
    EXPECT_EQ(IGROUP, 3);
    std::vector<int> rec;
    std::vector<double> val;
    for (int k = 1; k <= NHIANN; ++k) {
        rec.push_back(IMCXLOC(k, 1, 1));
        val.push_back(AMXVAL(k, 1, 1));
    }
    EXPECT_EQ(rec, (std::vector<int>{2, 4, 12, 8, 5, 10, 7, 11, 1, 9}));
    EXPECT_EQ(val, (std::vector<double>{9, 9, 9, 8, 7, 6, 5, 4, 3, 2}));
    // Fewer than ten positive values: the rest stay empty.
    EXPECT_EQ(IMCXLOC(1, 2, 1), 2);
    EXPECT_EQ(IMCXLOC(2, 2, 1), 4);
    for (int k = 3; k <= NHIANN; ++k) {
        EXPECT_EQ(IMCXLOC(k, 2, 1), 0);
        EXPECT_EQ(AMXVAL(k, 2, 1), 0.0);
    }
    // A later run's values merge into the list (MULTYEAR); equal ones go below.
    for (int r = 1; r <= 13; ++r) ANNVAL(r, 1, 1) = 0.0;
    ANNVAL(13, 1, 1) = 8.0;
    ANNVAL(3, 1, 1) = 10.0;
    // The list becomes 10, 9, 9, 9, 8, 8, 7, 6, 5, 4, and the old 3 and 2 drop out.
    HIPER();
    EXPECT_EQ(IMCXLOC(1, 1, 1), 3);
    EXPECT_EQ(IMCXLOC(5, 1, 1), 8);
    EXPECT_EQ(IMCXLOC(6, 1, 1), 13);
    EXPECT_EQ(AMXVAL(10, 1, 1), 4.0);
    EXPECT_EQ(IMCXLOC(10, 1, 1), 11);
    // A value equal to entry 9 goes below it, into entry 10.
    ANNVAL(3, 1, 1) = ANNVAL(13, 1, 1) = 0.0;
    // Receptor 7 already holds 5 in entry 9, so receptor 6 displaces only the 4 of receptor 11.
    ANNVAL(6, 1, 1) = 5.0;
    HIPER();
    EXPECT_EQ(IMCXLOC(9, 1, 1), 7);
    EXPECT_EQ(IMCXLOC(10, 1, 1), 6);
    EXPECT_EQ(AMXVAL(10, 1, 1), 5.0);
}

TEST_F(Results, HiperWithoutTheLongTermArraysRanksNothing) {
    AMXVAL.deallocate();
    IMCXLOC.deallocate();
    ITYP = 1;
    HIPER();  // no crash
    // Even with no list to fill, the counters end one past 3 receptors and 2 groups.
    EXPECT_EQ(IREC, 4);
    EXPECT_EQ(IGROUP, 3);
}

}  // namespace
}  // namespace korvan
