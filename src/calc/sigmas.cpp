// Dispersion coefficients of the current source's plumes.
#include "calc/sigmas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "common/last_call.h"
#include "met/iblval.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/model_constants.h"
#include "state/model_options.h"
#include "state/plume_state.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

// Computes how wide and how deep the current source's plume is at a given downwind distance. PDIS
// and VDIS are the full paths for the two kinds of source: each fills the ambient, buoyancy and
// downwash parts in shared state, and RMSSIG then joins them as the root of the sum of squares, so
// it has to run last. The plume case selects the formulas and the variables written; with no plume
// case the earlier values stay as they are.
constexpr double GRAVITY = 9.80616;  // m/s2
constexpr double MIN_HEIGHT = 0.46;  // smallest height of the sigma-y height factor (m)
constexpr double MIN_RATIO = 0.05;   // smallest sigma-v / U of every sigma-y

double turbulence_ratio(double sv, double u) {
    // The floor acts on the ratio: sv = 0.2 with u = 5 gives 0.04 and is raised to 0.05. u must
    // not be zero.
    return std::max(MIN_RATIO, sv / u);
}

void zero_buoyancy() {
    SYBUOY = SZBUOY = SZBUOYD = SZBUOYN = SYBUOY3 = SZBUOY3 = 0.0;
}

}  // namespace

double sigy_elevated(double x, double sv, double u, double he, double zimch) {
    // sv enters here without the floor, so it must be above 0. With u = 5, sv = 0.5, he = 46 and
    // zimch = 1000 the scale is 12821 m, and x = 1000 gives 100 / 1.078^0.3 = 97.8 m.
    const double scale = 2.0 * u * (std::max(he, MIN_HEIGHT) / MIN_HEIGHT) * zimch / (156.0 * sv);
    return x * turbulence_ratio(sv, u) / std::pow(1.0 + x / scale, 0.3);
}

double sigy_convective(double x, double sv, double u, double hs, double zi) {
    const double s = turbulence_ratio(sv, u) * x;
    // The numerator is 35.88, so b is 78 for stacks up to 0.46 m, 1.79 at 20 m, and stays at 0.7
    // from about 51 m upwards.
    const double b = std::max(0.7, 78.0 * MIN_HEIGHT / std::max(hs, MIN_HEIGHT));
    return s / std::pow(1.0 + b * s / zi, 0.3);
}

double sigz_elevated_stable(double x, double sw, double u, double tg, double pt, double hs,
                            double he, bool urban) {
    const double t = x / u;
    const auto height = [&] { return 0.72 * std::max(hs, std::max(he, 1.0e-4)); };
    if (urban) return sw * t / std::sqrt(1.0 + sw * t / height());
    // The growth rate depends on the plume's values alone: the sigma-z
    // estimate takes it at the plume height, the same at every receptor of the
    // source-hour, and the plume's sigma-z over the layer by turns.
    static LastTwoCalls<5> rates;
    // The key has to hold each value the lambda uses, including hs and he, which it reads through
    // height(); x and u stay outside because they are applied afterwards. With tg = 0.02, pt =
    // 300, sw = 0.3 and a height term of 36 m the rate is 0.028 + 0.158, so stratification
    // dominates. A gradient of zero or less leaves practically the height term alone.
    const double rate = rates({sw, tg, pt, hs, he}, [&] {
        const double n = tg > 0.0 ? std::sqrt(GRAVITY * tg / pt) : 1.0e-10;
        return 1.0 / height() + std::max(n, 1.0e-10) / (0.54 * sw);
    });
    return sw * t / std::sqrt(1.0 + sw * t * rate);
}

double sigz_surface_stable(double x, double ustar, double molen, double u) {
    // Taken up to three times at one receptor (the sigma-z estimate, the
    // plume's sigma-z, the reflecting height) with other wind speeds.
    static LastCall<2> stability;
    // Needs a positive molen. x = 1000 and molen = 100 give 8^(-1/3) = 0.5; ustar and u are left
    // out of the key because they only scale the result.
    const double f =
        stability({x, molen}, [&] { return std::pow(1.0 + 0.7 * x / molen, -ONETHIRD); });
    return (CSQRT2 / CSQRTPI) * ustar * f * x / u;
}

double sigz_surface_convective(double x, double hcom, double zi, double molen, double ustar,
                               double u) {
    const double r = ustar / u;
    // The first factor falls from 1 at the ground to 0 at hcom = 0.1 zi and turns negative above,
    // so SIGZ calls this only when SFCPLUME is set.
    return (1.0 - 10.0 * hcom / zi) * 0.5 * x * x / std::fabs(molen) * (r * r);
}

double sigz_penetrated(double x, double sw, double u, double hepen) {
    const double t = x / u;
    return sw * t / std::sqrt(1.0 + sw * t / (0.72 * hepen));
}

double sigma_buoyancy(double rise) {
    return 0.4 * rise / CSQRT2;
}

void SIGY(double XARG) {
    switch (current_plume_case()) {
        case PlumeCase::Stable:
            SYAMB = sigy_elevated(XARG, SVEFF, UEFF, HESTB, ZIMCH);
            break;
        case PlumeCase::Convective:
            SYAMB = sigy_convective(XARG, SVEFFD, UEFFD, HS_CUR, ZI);
            SYAMBN = SYAMB;
            SYAMB3 = PENFRAC > 0.0 ? sigy_elevated(XARG, SVEFF3, UEFF3, HEPEN, ZIMCH) : 0.0;
            break;
        case PlumeCase::None:
            break;
    }
}

namespace {

// The potential temperature at the stable plume's height, kept for the
// source-hour: beyond the final rise the height stays the same.
double temperature_at_plume() {
    static unsigned long serial = ~0UL;
    static std::uint64_t z = 0;
    static double pt = 0.0;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(HESTB);
    // The height is compared by bit pattern, so only an identical value reuses the temperature.
    // The serial forces a new lookup for each source-hour, even at an unchanged height.
    if (serial != source_hour_serial() || z != bits) {
        pt = grid_value(GPPT, HESTB);
        serial = source_hour_serial();
        z = bits;
    }
    return pt;
}

}  // namespace

void SIGZ(double XARG) {
    switch (current_plume_case()) {
        case PlumeCase::Stable: {
            const double pt = temperature_at_plume();
            SZAMBEL = sigz_elevated_stable(XARG, SWEFF, UEFF, TGEFF, pt, HS_CUR, HESTB, URBLAYON);
            // At or above ZI the surface part is dropped, and SZSFC keeps its earlier value.
            if (HESTB >= ZI) {
                SZAMB = SZAMBEL;
                break;
            }
            if (CONVFLG && SFCPLUME) {
                // This branch takes the direct plume's wind UEFFD although the plume case is
                // Stable, so UEFFD must be set here too.
                SZSFC = sigz_surface_convective(XARG, HCOM, ZI, MOLEN, FRICVEL, UEFFD);
            } else if (STABFLG) {
                SZSFC = sigz_surface_stable(XARG, FRICVEL, MOLEN, UEFF);
            } else {
                SZSFC = 0.0;
            }
            const double a = std::min(HESTB / ZI, 1.0);
            // Linear in height: HESTB = 50 under ZI = 200 takes a quarter of the elevated value
            // and three quarters of the surface one.
            SZAMB = SZAMBEL * a + (1.0 - a) * SZSFC;
            break;
        }
        case PlumeCase::Convective: {
            if (PENFRAC < 1.0) {
                // Rises from 0.6 at the ground to 1.0 at HCOM = 0.1 ZI, where it meets the value
                // used without SFCPLUME; the surface term reaches zero at the same height.
                const double g = SFCPLUME ? 0.6 + 0.4 * HCOM / (0.1 * ZI) : 1.0;
                SZAMBD1 = BUP * XARG * g * CONVVEL / UEFFD;
                SZAMBD2 = BDN * XARG * g * CONVVEL / UEFFD;
                SZSFC =
                    SFCPLUME ? sigz_surface_convective(XARG, HCOM, ZI, MOLEN, FRICVEL, UEFFD) : 0.0;
                SZAMBD1 = std::sqrt(SZAMBD1 * SZAMBD1 + SZSFC * SZSFC);
                SZAMBD2 = std::sqrt(SZAMBD2 * SZAMBD2 + SZSFC * SZSFC);
                SZAMBN1 = SZAMBD1;
                SZAMBN2 = SZAMBD2;
            } else {
                // The whole plume has penetrated: the direct and indirect
                // plumes carry no mass.
                SZAMBD1 = SZAMBD2 = SZAMBN1 = SZAMBN2 = 1.0;
            }
            SZAMB3 = PENFRAC > 0.0 ? sigz_penetrated(XARG, SWEFF3, UEFF3, HEPEN) : 0.0;
            break;
        }
        case PlumeCase::None:
            break;
    }
}

void BID() {
    switch (current_plume_case()) {
        case PlumeCase::Stable:
            SYBUOY = SZBUOY = sigma_buoyancy(RISESTB);
            break;
        case PlumeCase::Convective:
            SYBUOY = SZBUOYD = SZBUOYN = sigma_buoyancy(RISEDIR);
            // The rise is weighted by the penetrated fraction first: RISEPEN = 200 with PENFRAC =
            // 0.5 gives 0.4 x 100 / 1.414 = 28.3 m.
            SYBUOY3 = SZBUOY3 = PENFRAC > 0.0 ? sigma_buoyancy(RISEPEN * PENFRAC) : 0.0;
            break;
        case PlumeCase::None:
            break;
    }
}

void RMSSIG() {
    const auto sq = [](double v) { return v * v; };
    switch (current_plume_case()) {
        case PlumeCase::Stable:
            SYTOT = std::sqrt(sq(SYAMB) + sq(SYBUOY) + sq(SYDOWN));
            SZTOT = std::sqrt(sq(SZBUOY) + sq(SZAMB) + sq(SZDOWN));
            break;
        case PlumeCase::Convective:
            SYTOT = std::sqrt(sq(SYAMB) + sq(SYBUOY) + sq(SYDOWN));
            SZTOTD1 = std::sqrt(sq(SZAMBD1) + sq(SZBUOYD) + sq(SZDOWND1));
            SZTOTD2 = std::sqrt(sq(SZBUOYD) + sq(SZAMBD2) + sq(SZDOWND2));
            SZTOTN1 = std::sqrt(sq(SZAMBN1) + sq(SZBUOYN) + sq(SZDOWNN1));
            SZTOTN2 = std::sqrt(sq(SZBUOYN) + sq(SZAMBN2) + sq(SZDOWNN2));
            if (PENFRAC > 0.0) {
                SYTOT3 = std::sqrt(sq(SYBUOY3) + sq(SYAMB3));
                SZTOT3 = std::sqrt(sq(SZBUOY3) + sq(SZAMB3));
            } else {
                SYTOT3 = SZTOT3 = 0.0;
            }
            break;
        case PlumeCase::None:
            break;
    }
}

namespace {

void point_sigmas(double XARG, bool lateral) {
    const PlumeCase pc = current_plume_case();
    if (pc == PlumeCase::None) return;
    SIGZ(XARG);
    // Without the lateral part SYAMB stays from an earlier call, yet RMSSIG still builds SYTOT
    // from it, so only the vertical results belong to XARG.
    if (lateral) SIGY(XARG);
    // VDIS puts initial sizes into these same variables, so they are cleared before RMSSIG adds
    // them to a point plume.
    SYDOWN = SZDOWN = SZDOWND1 = SZDOWND2 = SZDOWNN1 = SZDOWNN2 = SYDOWN3 = SZDOWN3 = 0.0;
    if (BIDOFF) {
        if (pc == PlumeCase::Stable) {
            SYBUOY = SZBUOY = 0.0;
        } else {
            SYBUOY = SZBUOYD = SZBUOYN = SYBUOY3 = SZBUOY3 = 0.0;
        }
    } else {
        BID();
    }
    RMSSIG();
}

}  // namespace

void PDIS(double XARG) {
    point_sigmas(XARG, true);
}

void PDIS_SIGZ(double XARG) {
    point_sigmas(XARG, false);
}

void VDIS(double XARG) {
    if (current_plume_case() == PlumeCase::None) return;
    SIGY(XARG);
    SIGZ(XARG);
    SYDOWN = SYINIT_CUR;
    // The source's initial size travels through the downwash terms, which RMSSIG already adds in
    // quadrature: an initial 3 m and an ambient 4 m make 5 m. The penetrated plume gets none.
    SZDOWN = SZDOWND1 = SZDOWND2 = SZDOWNN1 = SZDOWNN2 = SZINIT_CUR;
    SYDOWN3 = SZDOWN3 = 0.0;
    zero_buoyancy();
    RMSSIG();
}

}  // namespace korvan
