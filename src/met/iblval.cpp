// Stack-height and effective meteorology of the current source.
#include "met/iblval.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "calc/calc1.h"
#include "calc/sigmas.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "met/gridsearch.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/met_files.h"
#include "state/model_constants.h"
#include "state/model_options.h"
#include "state/model_state.h"
#include "state/plume_state.h"
#include "state/receptor_arrays.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

constexpr double GRAVITY = 9.80616;     // m/s2
constexpr double DRY_LAPSE = 0.00977;   // dry-adiabatic lapse rate (K/m)
constexpr double MIN_BVFREQ = 1.0e-10;  // 1/s
constexpr double MIN_SIGW = 0.02;       // m/s
constexpr double LAYER_SIGMAS = 2.15;   // half-depth of the layer in sigma-z
constexpr double SURFACE_LAYER = 5.0;   // plumes and receptors below average over 0-5 m

int grid_interval(double z) {
    int j = 0;
    LOCATE(GLEVHT, 1, NGLEVHT, z, j);
    return j;
}

// ---- Debug listing of the effective values ----------------------------------

void debug_values(std::string_view tag, double u, double sv, double sw) {
    FileUnit& d = unit(UNIT_MODDBG);
    const std::string layout = "(5X,'U" + std::string(tag) + " = ',F7.2,' m/s; SV" +
                               std::string(tag) + " = ',F7.2,' m/s; SW" + std::string(tag) +
                               " = ',F7.2,' m/s.')";
    fmt_write(d, layout, u, sv, sw);
    d.write("");
}

// Sigma-z estimate of the current source type at distance x.
void sigma_z_estimate(double x) {
    const std::string_view type = SRCTYP(ISRC);
    if (type.substr(0, 5) == "POINT") {
        // Only sigma-z is used here, and the plume's sigma-y values are
        // worked out after IBLVAL, so those of the estimate are skipped.
        PDIS_SIGZ(x);
    } else if (text_eq(type, "VOLUME")) {
        VDIS(x);
    } else {
        ADISZ(x);
    }
}

}  // namespace

PlumeCase plume_case(bool stable_hour, bool convective_hour, double hs, double zi) {
    if (stable_hour || (convective_hour && hs >= zi)) return PlumeCase::Stable;
    if (convective_hour) return PlumeCase::Convective;
    return PlumeCase::None;
}

PlumeCase current_plume_case() {
    return plume_case(STABFLG, CONVFLG, HS_CUR, ZI);
}

WindTurbulence met_minima(double u, double sv, double sw, const MinimaOptions& o) {
    WindTurbulence r{u, sv, sw, sv};
    r.sw = std::max(sw, MIN_SIGW);
    r.sv = std::max(r.sv0, std::max(o.svmin, 0.05 * u));
    if (o.vectorws && o.lowwind) {
        r.u = std::max(std::sqrt(2.0 * r.sv0 * r.sv0 + u * u), o.wsmin);
    } else if (o.vectorws) {
        r.u = std::sqrt(2.0 * r.sv * r.sv + u * u);
    } else {
        r.u = std::max(u, o.wsmin);
    }
    return r;
}

MinimaOptions run_minima_options() {
    return MinimaOptions{SVMIN, WSMIN, VECTORWS, LOWWIND1 || LOWWIND2};
}

int release_height_interval(double hs) {
    int j = 0;
    LOCATE(GLEVHT, 1, HS_GRID_TOP, hs, j);
    return j;
}

double profile_at(const Array<double>& p, int j, double z) {
    if (j <= 0) return p(1);
    double y = 0.0;
    GINTRP(GLEVHT(j), p(j), GLEVHT(j + 1), p(j + 1), z, y);
    return y;
}

double grid_value(const Array<double>& p, double z) {
    return profile_at(p, grid_interval(z), z);
}

double direction_at(const Array<double>& wd, int j, double z) {
    double w = wd(1);
    if (j >= 1) {
        const double wd1 = wd(j);
        double wd2 = wd(j + 1);
        if (wd2 - wd1 < -180.0) {
            wd2 += 360.0;
        } else if (wd2 - wd1 > 180.0) {
            wd2 -= 360.0;
        }
        if (wd1 == wd2) {
            w = wd1;
        } else {
            GINTRP(GLEVHT(j), wd1, GLEVHT(j + 1), wd2, z, w);
        }
    }
    if (w > 360.0) {
        w -= 360.0;
    } else if (w <= 0.0) {
        w += 360.0;
    }
    return w;
}

FlowSector flow_sector(double wdir) {
    FlowSector f{wdir - 180.0, 0};
    if (f.flowvec < 0.0) f.flowvec += 360.0;
    f.ifv = static_cast<int>(0.1 * f.flowvec + 0.4999);
    if (f.ifv == 0) f.ifv = 36;
    return f;
}

double stack_bvfreq(double dthdz, double ptstk, bool stable_release) {
    double n = MIN_BVFREQ;
    if (dthdz > 0.0 && stable_release) n = std::sqrt(GRAVITY * dthdz / ptstk);
    return std::max(MIN_BVFREQ, n);
}

Layer stable_layer(double h, double s, double r) {
    if (h <= SURFACE_LAYER && r <= SURFACE_LAYER) return {0.0, SURFACE_LAYER};
    if (r < h) return {std::max(h - LAYER_SIGMAS * s, r), h};
    return {h, std::min(h + LAYER_SIGMAS * s, r)};
}

Layer penetrated_layer(double h, double s, double r) {
    if (h > r) return {std::max(h - LAYER_SIGMAS * s, r), h};
    return {h, std::min(h + LAYER_SIGMAS * s, r)};
}

Layer direct_layer(double h, double s, double r, double zi) {
    if (h <= SURFACE_LAYER && r <= SURFACE_LAYER) return {0.0, std::min(SURFACE_LAYER, zi)};
    if (h > r) return {std::max(h - LAYER_SIGMAS * s, r), std::min(h, zi)};
    return {h, std::min(std::min(h + LAYER_SIGMAS * s, r), zi)};
}

double layer_mean(const Array<double>& p, Layer& layer) {
    int ndxbot = std::min(grid_interval(layer.zbot) + 1, NGLEVHT);
    int ndxtop = std::min(grid_interval(layer.ztop), NGLEVHT - 1);
    double value = 0.0;
    ANYAVG(NGLEVHT, GLEVHT, p, layer.zbot, ndxbot, layer.ztop, ndxtop, value);
    return value;
}

namespace {

// The levels of a layer as the layer means take them.
struct LayerLevels {
    int bot;  // first level above the bottom
    int top;  // last level at or below the top
};

LayerLevels layer_levels(const Layer& layer) {
    return {std::min(grid_interval(layer.zbot) + 1, NGLEVHT),
            std::min(grid_interval(layer.ztop), NGLEVHT - 1)};
}

[[gnu::always_inline]] inline LayerWeights weights_at(Layer& layer, LayerLevels n) {
    return ANYAVG_WEIGHTS(NGLEVHT, GLEVHT, layer.zbot, n.bot, layer.ztop, n.top);
}

[[gnu::always_inline]] inline double cached_mean(const Array<double>& p, const LayerWeights& w,
                                                 LayerSums& sums) {
    return ANYAVG_APPLY(NGLEVHT, p, w, [&](int b, int t) { return sums.interior(p, b, t); });
}

}  // namespace

LayerWeights layer_weights(Layer& layer) {
    return weights_at(layer, layer_levels(layer));
}

double layer_mean(const Array<double>& p, const LayerWeights& w, LayerSums& sums) {
    return cached_mean(p, w, sums);
}

double layer_mean(const Array<double>& p, Layer& layer, LayerSums& sums) {
    return cached_mean(p, weights_at(layer, layer_levels(layer)), sums);
}

namespace {

// The layer sums of the profiles IBLVAL averages, for the current source and
// hour (cleared by METINI).
struct ProfileSums {
    LayerSums ws, sv, sw, tg, eps;
};
ProfileSums profile_sums;

unsigned long source_hour = 0;

// A new source-hour: nothing kept for the profiles before it is taken again.
void new_source_hour() {
    for (LayerSums* c : {&profile_sums.ws, &profile_sums.sv, &profile_sums.sw, &profile_sums.tg,
                         &profile_sums.eps})
        c->clear();
    ++source_hour;
}

// A reset of the model state brings back other profiles without METINI, so it
// starts a new source-hour too.
[[maybe_unused]] const bool source_hour_reset =
    (detail::keep_state("source_hour", {&new_source_hour}), true);

}  // namespace

unsigned long source_hour_serial() { return source_hour; }

void METINI() {
    new_source_hour();
    const MinimaOptions opts = run_minima_options();
    const double hs = HS_CUR;
    // The interval of the working release height: hourly release heights and
    // open pits (released at 0 m) differ from the height of the set-up check.
    const int j = release_height_interval(hs);
    const double sv = profile_at(GPSV, j, hs);
    const double sw = profile_at(GPSW, j, hs);
    const double ws = profile_at(GPWS, j, hs);
    DTHDZ = profile_at(GPTG, j, hs);
    PTSTK = profile_at(GPPT, j, hs);
    WDIR = direction_at(GPWD, j, hs);

    const WindTurbulence m = met_minima(ws, sv, sw, opts);
    USCAL = m.u;
    SIGV = m.sv;
    SIGW = m.sw;

    if (!CALMFLG && !MISSFLG) {
        SINWD = std::sin(WDIR * DEG2RAD);
        COSWD = std::cos(WDIR * DEG2RAD);
        const FlowSector f = flow_sector(WDIR);
        FLOWVEC = f.flowvec;
        IFV = f.ifv;
    }

    // The hour's ambient temperature becomes that of this source's release height.
    TA = PTSTK - DRY_LAPSE * (BASELEV + hs);

    TGRISE = DTHDZ;
    URISE = USCAL;
    BVFREQ = stack_bvfreq(DTHDZ, PTSTK, STABFLG || (CONVFLG && hs >= ZI));
    BVFRISE = 0.7 * BVFREQ;

    UEFF = UEFFD = UEFFI = UEFF3 = USCAL;
    SVEFF = SVEFFD = SVEFFI = SVEFF3 = SIGV;
    SWEFF = SWEFFD = SWEFFI = SWEFF3 = SIGW;
    TGEFF = TGEFFPEN = DTHDZ;

    HCOM = hs;
    SFCPLUME = 0.1 * ZI > hs;
}

namespace {

// The effective values of one plume of the hour: the stable plume, or the
// direct and the penetrated plume of a convective hour. The direct plume has
// no gradient of its own (nullptr).
struct PlumeValues {
    std::string_view title;  // of the debug listing's layer block
    std::string_view plume;
    std::string_view initial;  // the plume's name in the initial block
    std::string_view tag;  // of the debug listing's names, "eff", "effD", "eff3"
    double* u;
    double* sv;
    double* sw;
    double* svraw;
    double* tg;
    double* diss;
    int slot;  // of the values kept at the plume's height
};

constexpr PlumeValues STABLE_PLUME{
    "Stable", "stable", "stable", "eff", &UEFF, &SVEFF, &SWEFF, &SVRAW, &TGEFF, &DISSEFF, 0};
constexpr PlumeValues DIRECT_PLUME{"Direct", "direct", "direct convective", "effD",
                                   &UEFFD, &SVEFFD, &SWEFFD, &SVRAWD, nullptr, &DISSEFFD, 1};
constexpr PlumeValues PENETRATED_PLUME{"Penetrated", "penetrated", "penetrated", "eff3",
                                       &UEFF3, &SVEFF3, &SWEFF3, &SVRAW3, &TGEFFPEN, &DISSEFF3, 2};

// The steps below run for every source, receptor and hour: they are inlined so
// that the shared steps cost what the steps written out in IBLVAL did.

// The plume's effective values from its raw speed and turbulence.
[[gnu::always_inline]] inline void set_effective(const PlumeValues& p, double u, double sv,
                                                 double sw, const MinimaOptions& opts) {
    *p.svraw = sv;
    const WindTurbulence m = met_minima(u, sv, sw, opts);
    *p.u = m.u;
    *p.sv = m.sv;
    *p.sw = m.sw;
}

// The plume's values from the profiles at height z (ZINTERP).
// The profiles at a plume's height, kept for the source-hour: beyond the
// final rise the height, and so these values, stay the same at every receptor.
struct AtHeight {
    unsigned long serial = ~0UL;
    std::uint64_t z = 0;  // the height's bits
    int j = 0;
    double u = 0.0, sv = 0.0, sw = 0.0, tg = 0.0;
};
std::array<AtHeight, 3> at_height;

[[gnu::always_inline]] inline void values_at(const PlumeValues& p, double z,
                                             const MinimaOptions& opts) {
    ZINTERP = z;
    AtHeight& m = at_height[static_cast<std::size_t>(p.slot)];
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(z);
    if (m.serial != source_hour || m.z != bits) {
        m.j = grid_interval(z);
        m.u = profile_at(GPWS, m.j, z);
        m.sv = profile_at(GPSV, m.j, z);
        m.sw = profile_at(GPSW, m.j, z);
        m.tg = p.tg != nullptr ? profile_at(GPTG, m.j, z) : 0.0;
        m.serial = source_hour;
        m.z = bits;
    }
    if (p.tg != nullptr) *p.tg = m.tg;
    if (PVMRM) *p.diss = profile_at(GPEPS, m.j, ZINTERP);
    set_effective(p, m.u, m.sv, m.sw, opts);
}

// The plume's values averaged over the layer, each mean taken after the
// floors the earlier ones wrote to the layer's ends.
[[gnu::always_inline]] inline void values_over(const PlumeValues& p, Layer& l,
                                               const MinimaOptions& opts) {
    // The wind speed's mean writes the floors to the layer's ends; the other
    // means are taken over the floored layer, on its levels found anew. The
    // weights depend on the layer's ends and levels alone, so where the
    // floors leave the levels as they were, all the means share them.
    ProfileSums& c = profile_sums;
    const LayerLevels n0 = layer_levels(l);
    const bool floored = l.zbot < LAYER_FLOOR_BOT || l.ztop < LAYER_FLOOR_TOP;
    const LayerWeights w0 = weights_at(l, n0);
    const double u = cached_mean(GPWS, w0, c.ws);
    const LayerLevels n = floored ? layer_levels(l) : n0;
    const LayerWeights w = n.bot == w0.ndxbot && n.top == w0.ndxtop ? w0 : weights_at(l, n);
    const double sv = cached_mean(GPSV, w, c.sv);
    const double sw = cached_mean(GPSW, w, c.sw);
    if (p.tg != nullptr) *p.tg = cached_mean(GPTG, w, c.tg);
    if (PVMRM) *p.diss = cached_mean(GPEPS, w, c.eps);
    set_effective(p, u, sv, sw, opts);
}

void debug_initial(const PlumeValues& p) {
    FileUnit& d = unit(UNIT_MODDBG);
    d.write("     Initial effective parameters for the " + std::string(p.initial) + " plume:");
    d.write("");
    debug_values(p.tag, *p.u, *p.sv, *p.sw);
}

void debug_layer(const PlumeValues& p, double h, double s, double r, const Layer& l) {
    FileUnit& d = unit(UNIT_MODDBG);
    fmt_write(d, "(5X,A,' plume calculation for receptor # ',I3)", p.title, IREC);
    d.write("");
    fmt_write(d,
              "(5X,'Height of plume center of mass = ',F6.1,' m; Sigma-z estimate = ',F11.1,"
              "' m; Receptor height = ',F6.1,' m; ')",
              h, s, r);
    fmt_write(d,
              "(5X,'New effective parameters are averaged between ',F6.1,' and ',F6.1,"
              "' meters.')",
              l.zbot, l.ztop);
    d.write("");
    d.write("     Effective parameters for " + std::string(p.plume) + " plume:");
    d.write("");
    debug_values(p.tag, *p.u, *p.sv, *p.sw);
}

}  // namespace

void IBLVAL(double XARG) {
    const PlumeCase pc = current_plume_case();
    if (pc == PlumeCase::None) return;
    const MinimaOptions opts = run_minima_options();
    const bool dbg = DBGMODEL;

    // 1. Initial values at the plume height.
    if (pc == PlumeCase::Stable) {
        values_at(STABLE_PLUME, HESTB, opts);
        if (dbg) debug_initial(STABLE_PLUME);
    } else {
        if (PENFRAC < 1.0) {
            values_at(DIRECT_PLUME, HCOM, opts);
            if (dbg) debug_initial(DIRECT_PLUME);
        }
        if (PENFRAC > 0.0) {
            values_at(PENETRATED_PLUME, HEPEN, opts);
            if (dbg) {
                fmt_write(unit(UNIT_MODDBG), "(5X,'Penetration fraction = ',F6.3)", PENFRAC);
                debug_initial(PENETRATED_PLUME);
            }
        }
    }

    // 2. Sigma-z estimate from the initial values.
    sigma_z_estimate(XARG);

    // 3. Averages over the layer between plume and receptor.
    const double r = ZRECBASE;
    if (pc == PlumeCase::Stable) {
        const double h = HESTB;
        const double s = SZTOT;
        HCOM = h;
        Layer l = stable_layer(h, s, r);
        values_over(STABLE_PLUME, l, opts);
        if (dbg) debug_layer(STABLE_PLUME, h, s, r, l);
        return;
    }

    if (PENFRAC > 0.0) {
        const double h = HEPEN;
        const double s = SZTOT3;
        Layer l = penetrated_layer(h, s, r);
        values_over(PENETRATED_PLUME, l, opts);
        if (dbg) debug_layer(PENETRATED_PLUME, h, s, r, l);
    }

    if (PENFRAC < 1.0) {
        const double h = HCOM;
        const double s = 0.5 * (SZTOTD1 + SZTOTD2);
        Layer l = direct_layer(h, s, r, ZI);
        if (l.ztop > l.zbot) {
            values_over(DIRECT_PLUME, l, opts);
        } else {
            // Plume and receptor both above the mixed layer: the values at ZI.
            values_at(DIRECT_PLUME, ZI, opts);
        }
        if (dbg) debug_layer(DIRECT_PLUME, h, s, r, l);
    }

    if (ZI > HS_CUR) {
        UEFFI = UEFFD;
        SVEFFI = SVEFFD;
        SWEFFI = SWEFFD;
    }
}

}  // namespace korvan
