// The hour's source loop and the working source.
#include "calc/calc1.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "calc/calc.h"
#include "common/text.h"
#include "event/evoutput.h"
#include "main/messages.h"
#include "results/calcave.h"
#include "results/evalfile.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hour_values.h"
#include "state/model_constants.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"

namespace korvan {

namespace {

constexpr double MIN_BUILDING = 1.0e-6;  // smaller building dimensions give no wake (m)

bool type_starts(std::string_view type, std::string_view head) {
    // A type shorter than head compares unequal, because substr stops at its end. "AREA" therefore
    // matches AREAPOLY and AREACIRC as well as AREA itself.
    return type.substr(0, head.size()) == head;
}

// Vertices 1 to n of source isrc, bounded by the working arrays.
void copy_vertices(int isrc, int n) {
    const int last = std::min<int>(n, static_cast<int>(POLYX_CUR.extent(1)));
    for (int k = 1; k <= last; ++k) {
        POLYX_CUR(k) = POLYX(k, isrc);
        POLYY_CUR(k) = POLYY(k, isrc);
    }
}

void copy_location(int isrc) {
    SRCX_CUR = SRCX(isrc);
    SRCY_CUR = SRCY(isrc);
    ZS_CUR = ZS(isrc);
    QS_CUR = QS(isrc);
}

}  // namespace

void CALC() {
    // AREAIN passes PWAY on to ERRHDL, so it has to be set before any driver runs.
    PWAY = "CN";
    METDBGHDR = true;
    // ISRC is shared state: the drivers, SETSRC, WAKFLG, XYDIST and HANDOFF take the current
    // source from it, so nothing called in the loop may change it.
    for (ISRC = 1; ISRC <= NUMSRC; ++ISRC) {
        // After a run error nothing more is computed in the hour.
        if (!RUNERR) {
            const std::string_view type = SRCTYP(ISRC);
            if (type_starts(type, "POINT")) {
                PCALC();
            } else if (text_eq(type, "VOLUME")) {
                VCALC();
            } else if (type_starts(type, "AREA") || text_eq(type, "LINE")) {
                ACALC();
            } else if (text_eq(type, "OPENPIT")) {
                OCALC();
            }
        }
        // The evaluation-file exchange of a chosen source is made by every
        // process in every computed hour, with or without emission and after
        // a run error of its own too, so that no process waits for another.
        // A replayed hour runs on one process only and writes no records.
        if (!EVENTRUN && !REPLAYHR && EVALFILE_SEL(ISRC)) EVALFL();
    }
    // Stands outside the loop, so it is called once per hour and not once per source.
    if (BGRDON) SUMBACK();
}

void SETSRC() {
    const int isrc = ISRC;
    const std::string_view type = SRCTYP(isrc);
    SFCPLUME = false;
    // Each branch below fills only the fields of its own type. Without this reset a point source
    // that follows a volume source would keep that source's SYINIT_CUR and SZINIT_CUR.
    SYINIT_CUR = SZINIT_CUR = XINIT_CUR = YINIT_CUR = ANGLE_CUR = 0.0;
    PITROT_CUR = PITDEEP_CUR = PITLONG = PITSHORT = 0.0;

    if (type_starts(type, "POINT")) {
        copy_location(isrc);
        HS_CUR = HS(isrc);
        DS_CUR = DS(isrc);
        VS_CUR = VS(isrc);
        TS_CUR = TS(isrc);
        CAPFACT_CUR = text_eq(type, "POINTCAP") ? CAPFACT(isrc) : 1.0;
    } else if (text_eq(type, "VOLUME")) {
        copy_location(isrc);
        HS_CUR = HS(isrc);
        SYINIT_CUR = SYINIT(isrc);
        SZINIT_CUR = SZINIT(isrc);
    } else if (text_eq(type, "AREA") || text_eq(type, "LINE")) {
        copy_location(isrc);
        HS_CUR = HS(isrc);
        XINIT_CUR = XINIT(isrc);
        YINIT_CUR = YINIT(isrc);
        ANGLE_CUR = ANGLE(isrc);
        SZINIT_CUR = SZINIT(isrc);
        // One point more than NVERT_CUR, since ARDIST reads NVERT_CUR + 1 entries of the working
        // polygon.
        copy_vertices(isrc, 5);
        NVERT_CUR = 4;
        CENTX_CUR = CENTX(isrc);
        CENTY_CUR = CENTY(isrc);
    } else if (text_eq(type, "AREAPOLY") || text_eq(type, "AREACIRC")) {
        copy_location(isrc);
        HS_CUR = HS(isrc);
        SZINIT_CUR = SZINIT(isrc);
        // Must be set before the copy below, which takes its length from it.
        NVERT_CUR = NVERT(isrc);
        copy_vertices(isrc, NVERT_CUR + 1);
        XINIT_CUR = XINIT(isrc);
        YINIT_CUR = YINIT(isrc);
        CENTX_CUR = CENTX(isrc);
        CENTY_CUR = CENTY(isrc);
    } else if (text_eq(type, "OPENPIT")) {
        copy_location(isrc);
        // For a pit, HS goes to PITRELH and the working release height is zero.
        HS_CUR = 0.0;
        PITRELH = HS(isrc);
        XINIT_CUR = XINIT(isrc);
        YINIT_CUR = YINIT(isrc);
        ANGLE_CUR = ANGLE(isrc);
        SZINIT_CUR = SZINIT(isrc);
        PITROT_CUR = PITROT(isrc);
        PITDEEP_CUR = PITDEEP(isrc);
        // Ordered by size whatever the pit's orientation: sides of 200 and 500 give PITLONG 500
        // and PITSHORT 200.
        PITLONG = std::max(XINIT_CUR, YINIT_CUR);
        PITSHORT = std::min(XINIT_CUR, YINIT_CUR);
        copy_vertices(isrc, 5);
        NVERT_CUR = 4;
        CENTX_CUR = CENTX(isrc);
        CENTY_CUR = CENTY(isrc);
    }

    NPD_CUR = NPD(isrc);
    // With NPD_CUR zero nothing is copied and the CAT arrays keep older values, so readers must
    // test NPD_CUR first, as element_value does for gases.
    for (int i = 1; i <= NPD_CUR; ++i) {
        CATDIAM(i) = APDIAM(i, isrc);
        CATFRAC(i) = APHI(i, isrc);
        CATDENS(i) = APDENS(i, isrc);
        CATGRAV(i) = AVGRAV(i, isrc);
        CATSTOP(i) = ATSTOP(i, isrc);
    }
}

// Compares against HS_CUR, so SETSRC must already have run for this ISRC.
void WAKFLG() {
    if (IFV >= 1 && IFV <= NSEC) {
        BH = BUILDHGT(IFV, ISRC);
        BW = BUILDWID(IFV, ISRC);
        BL = BUILDLEN(IFV, ISRC);
        XADJ = XBADJ(IFV, ISRC);
        YADJ = YBADJ(IFV, ISRC);
        BHWMIN = std::min(BH, BW);
        // The cap keeps a very wide or very tall building from dominating the scale. BH 10 and BW
        // 200 give BHWMIN 10 and BHWMAX 80 instead of 200, and so BSCALE 20.
        BHWMAX = std::min(std::max(BH, BW), 8.0 * BHWMIN);
        BSCALE = std::pow(BHWMIN, 2.0 * ONETHIRD) * std::pow(BHWMAX, ONETHIRD);
    }
    BLDGWAKE = BH > MIN_BUILDING && BW > MIN_BUILDING;
    // With BH 20 and BW 40 the limit is 20 + 1.5 * 20 = 50. Reaching it only raises the warning;
    // BLDGWAKE stays set.
    if (BLDGWAKE && HS_CUR >= BH + 1.5 * std::min(BH, BW) && !GEPWARNED(ISRC)) {
        ERRHDL("CN", "WAKFLG", "W", "305", SRCID(ISRC));
        GEPWARNED(ISRC) = true;
    }
}

void XYDIST(int IRECV) {
    RECX = XR(IRECV);
    RECY = YR(IRECV);
    RECZELEV = ZELEV(IRECV);
    RECZFLAG = ZFLAG(IRECV);
    RECZHILL = ZHILL(IRECV);
    const double dx = RECX - SRCX_CUR;
    const double dy = RECY - SRCY_CUR;
    // Rotates the offset into the wind frame, with XDIST positive downwind. For SINWD 0 and COSWD
    // 1, a receptor at dy = -100 gets XDIST 100 and YDIST 0.
    XDIST = -(dx * SINWD + dy * COSWD);
    YDIST = dx * COSWD - dy * SINWD;
    DISTR = std::sqrt(XDIST * XDIST + YDIST * YDIST);
    // Receptor height above the source base: elevation 120, base 100 and flagpole 2 give 22, or
    // just 2 for a flat source.
    ZRECBASE = FLATSRC(ISRC) ? RECZFLAG : RECZELEV - ZS_CUR + RECZFLAG;
    if (SCREEN) {
        // Puts the receptor on the plume centreline at its true distance, so DISTR must be
        // computed before this.
        XDIST = DISTR;
        YDIST = 0.0;
    }
}

void HANDOFF() {
    if ((PVMRM || OLM) && !O3GAP) {
        const int row = RECLOCAL(IREC);
        // Assigned, not added: the entry holds this hour's value alone. A receptor that
        // area_receptors skips never reaches this line.
        for (int t = 1; t <= NUMOTYP; ++t) CHI(row, ISRC, t) = HRVAL(t);
    } else if (EVENTRUN) {
        EV_SUMVAL();
    } else {
        SUMVAL();
    }
}

}  // namespace korvan
