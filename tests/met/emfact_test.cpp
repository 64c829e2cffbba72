// The hour's emission rate of a source with a constant or hourly rate.
#include "met/emfact.h"

#include <gtest/gtest.h>

#include "input/soset_fixture.h"
#include "state/current_source.h"
#include "state/hourly_emis.h"
#include "state/source_arrays.h"

namespace korvan {
namespace {

class EmfactTest : public testing::SoTest {};

TEST_F(EmfactTest, ConstantAndHourlyRatesAreTheRate) {
    define_sources({"S1", "S2"});
    QFLAG(2) = fixed("HOURLY", 8);
    for (int isrc : {1, 2}) {
        ISRC = isrc;
        QHOUR = -1.0;
        EMFACT(12.5);
        EXPECT_EQ(QHOUR, 12.5) << isrc;
        EMFACT(0.0);
        EXPECT_EQ(QHOUR, 0.0) << isrc;
    }
}

}  // namespace
}  // namespace korvan
