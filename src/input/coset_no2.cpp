// NO2STACK and NO2EQUIL: the in-stack NO2/NOx ratio of every source and the
// equilibrium ratio of the NO2 options.
#include <string_view>

#include "input/coset.h"
#include "input/coset_detail.h"
#include "main/messages.h"
#include "state/model_options.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

namespace {

// Reads the single parameter of the line; false (with its message) when
// there is none, more than one or it is not a number.
bool read_ratio(std::string_view modnam, double& value) {
    if (NFLDS <= 2) {
        ERRHDL(PWAY, modnam, "E", "200", KWORD);
        return false;
    }
    if (NFLDS > 3) {
        ERRHDL(PWAY, modnam, "E", "202", KWORD);
        return false;
    }
    if (!coset_detail::read_double(3, value)) {
        ERRHDL(PWAY, modnam, "E", "208", KWORD);
        return false;
    }
    return true;
}

}  // namespace

void NO2STK() {
    constexpr std::string_view MODNAM = "NO2STK";
    double value = 0.0;
    if (!read_ratio(MODNAM, value)) return;
    NO2STACK = value;
    if (value < 0.0 || value > 1.0) {
        // The sources keep their ratios; the run stops after set-up.
        ERRHDL(PWAY, MODNAM, "E", "380", "NO2Stack");
    } else if (NO2_RATIO.allocated()) {
        NO2_RATIO.fill(value);
    }
}

void NO2EQ() {
    constexpr std::string_view MODNAM = "NO2EQ";
    double value = 0.0;
    if (!read_ratio(MODNAM, value)) return;
    NO2EQUIL = value;
    if (value < 0.1 || value > 1.0) ERRHDL(PWAY, MODNAM, "E", "380", "NO2Equil");
}

}  // namespace korvan
