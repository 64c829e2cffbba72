// The open-pit source hour driver: the escaping share of the emission, the
// effective rectangle at the pit's upwind corner, and then the area driver's
// receptor loop on that rectangle.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "calc/calc1.h"
#include "calc/calc1_area.h"
#include "calc/pitcalc.h"
#include "common/fixed_format.h"
#include "common/free_format.h"
#include "met/emfact.h"
#include "met/iblval.h"
#include "results/evalfile.h"
#include "state/current_source.h"
#include "state/grid_profiles.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

constexpr double TEN_METRES = 10.0;

void write_line(const std::string& s) { unit(UNIT_OUT).write(s); }

void debug_value(const char* label, double v) {
    fmt_write(unit(UNIT_OUT), "(1X,A,G16.8)", std::string(label), v);
}

// The corner table of the pit or of its effective rectangle: the user
// coordinates and the wind-frame ones (along, across).
void debug_corners(const char* title, std::span<const double> x, std::span<const double> y,
                   double sinwd, double coswd) {
    // The arrays hold five corners, as the pit's polygon does; the table prints the first four.
    std::array<double, 5> along{};
    std::array<double, 5> across{};
    AVERTS(x, y, along, across, sinwd, coswd);
    write_line(free_line({title}));
    write_line(free_line({"----------------"}));
    write_line(free_line({"SYSTEM   X1       Y1       X2       Y2", "       X3       Y3       X4       Y4"}));
    write_line(free_line({"-------- -------- -------- -------- ", "-------- -------- -------- -------- ",
                          "--------"}));
    fmt_write(unit(UNIT_OUT), "(1X,'User     ',8(F11.3,1X))", x[0], y[0], x[1], y[1], x[2], y[2],
              x[3], y[3]);
    fmt_write(unit(UNIT_OUT), "(1X,'Wind-Dir ',8(F11.3,1X))", along[0], across[0], along[1],
              across[1], along[2], across[2], along[3], across[3]);
    write_line("");
}

void debug_categories(int npd, const char* layout, const Array<double>& v) {
    std::vector<FmtArg> args;
    // The layouts have room for ten values, so a source with more categories lists its first ten;
    // the calculation itself still runs over all of them.
    for (int i = 1; i <= std::min(npd, 10); ++i) args.emplace_back(v(i));
    for (const std::string& line : fmt_lines(layout, args)) write_line(line);
}

}  // namespace

// Besides the returned PitHour this rewrites shared state: ESCFRAC, QADJCAT, CATFRAC and the
// current corners and centre. It works from the current source's values, so both callers run
// SETSRC first. CATFRAC is read and then overwritten, so a repeated call needs the source's own
// fractions in place again.
PitHour PIT_SETUP(double flowvec, double sinwd, double coswd) {
    PitHour h;
    const double pitu10 = grid_value(GPWS, TEN_METRES);
    // The share of each particle category that escapes the pit.
    double qtot = 0.0;
    // Without particle categories nothing is held back in the pit and the whole emission escapes.
    if (NPD_CUR == 0) {
        qtot = QS_CUR;
    } else {
        for (int i = 1; i <= NPD_CUR; ++i) {
            ESCFRAC(i) = ESCAPE(CATGRAV(i), pitu10);
            // qtot changes only through these calls, which build up the escaping total category by
            // category.
            QADJCAT(i) = ADJEMI(QS_CUR, ESCFRAC(i), CATFRAC(i), qtot);
        }
    }
    // Returning here leaves CATFRAC and the current corners as they were; callers must test
    // escapes before they use the rest of the result.
    if (qtot == 0.0) return h;
    h.escapes = true;
    if (NPD_CUR > 0) {
        // From here on CATFRAC describes the mass that leaves the pit, not the mass emitted in it.
        // The arrays count from 1, hence the spans start at element 1.
        AMFRAC(std::span<const double>(&QADJCAT(1), static_cast<std::size_t>(NPD_CUR)), qtot,
               std::span<double>(&CATFRAC(1), static_cast<std::size_t>(NPD_CUR)));
    }

    // Each step feeds the next: the wind angle gives the alongwind length, that length the
    // relative depth, and the depth the share of the pit area that acts as the source.
    h.wind = LWIND(flowvec, PITROT_CUR, PITLONG, PITSHORT);
    h.reld = PDEPTH(PITDEEP_CUR, PITRELH, h.wind.alw);
    h.pitfra = PTFRAC(h.reld);
    for (int k = 1; k <= 5; ++k) {
        // POLYX and POLYY count from 1, the arrays of the pit shape from 0.
        h.pit.polyx[static_cast<std::size_t>(k - 1)] = POLYX(k, ISRC);
        h.pit.polyy[static_cast<std::size_t>(k - 1)] = POLYY(k, ISRC);
    }
    h.pit.xinit = XINIT_CUR;
    h.pit.yinit = YINIT_CUR;
    h.pit.angle = ANGLE_CUR;
    h.pit.pitlong = PITLONG;
    h.pit.pitshort = PITSHORT;
    h.eff = PITEFF(h.pit, h.pitfra, h.wind.theta, sinwd, coswd);
    // This rate belongs to the effective rectangle, so callers give it to EMFACT in place of
    // QS_CUR.
    h.qeff = PITEMI(qtot, h.pitfra);

    // The effective rectangle replaces the pit's corners for the hour.
    for (int k = 1; k <= 5; ++k) {
        // Only the working copies change. POLYX and POLYY keep the real pit, from which the next
        // call starts again.
        POLYX_CUR(k) = h.eff.polyx[static_cast<std::size_t>(k - 1)];
        POLYY_CUR(k) = h.eff.polyy[static_cast<std::size_t>(k - 1)];
    }
    CENTX_CUR = h.eff.centx;
    CENTY_CUR = h.eff.centy;
    return h;
}

void OCALC() {
    // The flag is shared with the point sources, so one left set by an earlier source must not
    // carry over to the pit.
    BLDGWAKE = false;
    for (int t = 1; t <= NUMOTYP; ++t) HRVAL(t) = KORVAL(t) = 0.0;

    SETSRC();
    SOURCE_PROFILES();
    METINI();
    // Kept before the early returns below; PVMRM_CALC later takes the wind frame of a dominant
    // source from here.
    if (FVSIN_SRC.allocated()) {
        FVSIN_SRC(ISRC) = SINWD;
        FVCOS_SRC(ISRC) = COSWD;
    }

    const PitHour h = PIT_SETUP(FLOWVEC, SINWD, COSWD);
    // Without escaping emission the hour is skipped, with no evaluation-file
    // record (no arcs are started).
    if (!h.escapes) return;
    const PitShape& pit = h.pit;
    const PitWind& wind = h.wind;
    const double reld = h.reld;
    const double pitfra = h.pitfra;
    const PitEffective& eff = h.eff;
    const double qeff = h.qeff;
    // The listing is written by the root process alone, so a parallel run prints it once.
    const bool report = DBGMODEL && ISROOT;
    if (report) {
        write_line("");
        write_line("");
        write_line(free_line({"DETAIL INFORMATION ON THE OPENPIT SOURCE:"}));
        write_line("");
        write_line("");
    }

    if (report) {
        debug_corners("ACTUAL PIT COORDINATES:", pit.polyx, pit.polyy, SINWD, COSWD);
        fmt_write(unit(UNIT_OUT), "(1X,A,I2)", std::string(" UPWIND VERTEX OF THE PIT= "), eff.iup);
        debug_value(" WIND DIRECTION W.R.T. PIT LONG AXIS= ", wind.theta);
        debug_value(" ALONGWIND LENGTH OF THE PIT= ", wind.alw);
        debug_value(" RELATIVE DEPTH OF THE PIT= ", reld);
        write_line("");
        debug_corners("EFFECTIVE PIT COORDINATES:", eff.polyx, eff.polyy, SINWD, COSWD);
        debug_value("EFFECTIVE PIT LENGTH = ", eff.efflen);
        debug_value("EFFECTIVE PIT WIDTH  = ", eff.effwid);
        debug_value("EFFECTIVE PIT ORIENTATION RELATIVE TO NORTH= ", eff.effang);
        debug_value("FRACTIONAL SIZE OF THE EFFECTIVE PIT AREA= ", pitfra);
        if (NPD_CUR > 0) {
            write_line(free_line({"OPENPIT PARTICLE CHARACTERISTICS:"}));
            write_line(free_line({"-------------------------------"}));
            write_line("");
            debug_categories(NPD_CUR, "(1X,'ESCAPE FRACTIONS= ',10(F8.3,2X))", ESCFRAC);
            debug_categories(NPD_CUR, "(1X,'ADJUSTED EMISSION RATES= ',10(F8.3,2X))", QADJCAT);
            debug_categories(NPD_CUR, "(1X,'ADJUSTED MASS FRACTIONS= ',10(F8.3,2X))", CATFRAC);
        }
        debug_value("EMISSION RATE OF EFFECTIVE PIT= ", qeff);
        write_line("");
    }

    EMFACT(qeff);
    // Tested before EVLINI, so an hour whose emission factor gives zero starts no arcs either.
    if (QHOUR == 0.0) return;
    if (!REPLAYHR && EVALFILE_SEL(ISRC)) EVLINI();
    area_source_hour();
    // The area passed is that of the effective rectangle, while the pointer hands over the real
    // pit. It points into the local h, which lives until this call returns.
    area_receptors(eff.effx * eff.effy, &pit);
}

}  // namespace korvan
