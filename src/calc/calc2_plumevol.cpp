// The plume volume of the NO2 conversion: the source's plume rebuilt for the
// hour as its driver builds it, then its relative-dispersion size stepped
// out to the receptor's distance.
#include "calc/calc2_plumevol.h"

#include <cmath>
#include <string_view>

#include "calc/calc1.h"
#include "calc/calc2.h"
#include "calc/calc2_pdf.h"
#include "calc/sigmas.h"
#include "common/text.h"
#include "met/iblval.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/model_constants.h"
#include "state/no2_work.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"

namespace korvan {

namespace plumevol {

// Grows as travel time to the power 1.5 near the source and tends to its square root once t is
// well beyond tl. With zi = 1000 and sw = 0.5, tl is 920 s. u and sw must not be zero.
double relative_sigma(double x, double u, double eps, double sw, double zi) {
    const double t = x / u;
    const double tl = 0.46 * zi / sw;
    return 0.57 * std::sqrt(eps) * std::pow(t, 1.5) / (1.0 + 0.3534 * x / (u * tl));
}

double initial_size(double szinit, double syinit) {
    const bool z = std::abs(szinit) >= 1.0e-8;
    const bool y = std::abs(syinit) >= 1.0e-8;
    // The geometric mean gives one size for both directions: 4 and 9 give 6. When one sigma is
    // negligible the other is used alone, as the mean would shrink towards zero.
    if (z && y) return std::sqrt(szinit * syinit);
    if (z) return szinit;
    if (y) return syinit;
    return 0.0;
}

}  // namespace plumevol

namespace {

double cube(double v) {
    return v * v * v;
}

bool is_point_type(std::string_view type) {
    return type.substr(0, 5) == "POINT";
}

// The hour's plume set-up of a source released without rise.
void no_rise_setup() {
    FM = FB = PENFRAC = 0.0;
    RISESTB = RISEDIR = RISEIND = RISEPEN = RISEBLND = XBLEND = 0.0;
    HSTIP = HS_CUR;
    // Wind speed times the time to cross the mixed layer at sigma-w: 5 * 1000 / 0.5 gives 10000 m.
    XWELLMIX = std::max(0.0, WSBLZI * ZI / SWBLZI);
    ZWELLMIX = 0.5 * ZI;
}

}  // namespace

// Adds the buoyant, initial and relative sizes as cubes, so 3, 4 and 5 combine to 6. The buoyancy
// sizes must be set for this distance first.
void RELDISP(double XARG, double& SIGR, double& SIGR3) {
    const double s0 = plumevol::initial_size(SZINIT_CUR, SYINIT_CUR);
    if (current_plume_case() != PlumeCase::Convective) {
        const double sr = plumevol::relative_sigma(XARG, UEFF, DISSEFF, SWEFF, ZI);
        SIGR = std::pow(cube(SZBUOY) + cube(s0) + cube(sr), ONETHIRD);
        // Both outputs get a value here because the volume sum decides on CONVFLG, not on the
        // plume case, whether to read the second.
        SIGR3 = SIGR;
        return;
    }
    const double sr = plumevol::relative_sigma(XARG, UEFFD, DISSEFFD, SWEFFD, ZI);
    SIGR = std::pow(cube(sr) + cube(s0) + cube(SZBUOYD), ONETHIRD);
    SIGR3 = 0.0;
    if (PENFRAC_SRC(ISRC) > 0.0) {
        const double sr3 = plumevol::relative_sigma(XARG, UEFF3, DISSEFF3, SWEFF3, ZI);
        SIGR3 = std::pow(cube(SZBUOY3) + cube(s0) + cube(sr3), ONETHIRD);
    }
}

double PLUME_VOL(double XARG, int isrc, double BVERT, double BVERT3, double BHORIZ) {
    // Must be set first: RELDISP looks up the penetrated fraction through ISRC.
    ISRC = isrc;
    SOURCE_PROFILES();
    SETSRC();
    METINI();
    const bool point = is_point_type(SRCTYP(isrc));
    if (point) {
        POINT_RISE_SETUP();
    } else {
        no_rise_setup();
    }

    const bool convective_plume = current_plume_case() == PlumeCase::Convective;
    plumevol::VolumeCase c;
    c.bvert = BVERT;
    c.bvert3 = BVERT3;
    c.bhoriz = BHORIZ;
    c.penfrac = PENFRAC_SRC(isrc);
    c.convective = CONVFLG;
    c.zi = ZI;
    // Runs once per distance step, in order: the centroid and rise feed the effective plume, and
    // the buoyancy sizes must be ready before RELDISP cubes them.
    return plumevol::volume(XARG, c, [&](int, double x) {
        CENTROID(x);
        if (point) DELTAH(x);
        EFFECTIVE_PLUME(x, convective_plume);
        if (point) {
            BID();
        } else {
            // Without rise there is no buoyancy size; values left by an earlier point source would
            // otherwise enter the sum of cubes.
            SZBUOY = SZBUOYD = SZBUOY3 = 0.0;
        }
        std::pair<double, double> s;
        RELDISP(x, s.first, s.second);
        return s;
    });
}

}  // namespace korvan
