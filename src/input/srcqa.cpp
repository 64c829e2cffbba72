// The source checks made once the whole SO pathway has been read, with the
// source values derived from it: particle categories, polygon size and
// centroid, source counts, release-height grid interval, the PSD credit groups
// and the default background units.
#include <cmath>
#include <string>
#include <string_view>

#include "common/text.h"
#include "common/units.h"
#include "input/coset_detail.h"
#include "input/soset.h"
#include "main/messages.h"
#include "main/vertex_store.h"
#include "met/gridsearch.h"
#include "met/hrqread.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/olm_groups.h"
#include "state/psd_groups.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"

namespace korvan {

namespace {

constexpr std::string_view MODNAM = "SRCQA";

// KEYCOUNT slots of the multi-line SO keywords.
enum KeySlot : int {
    KC_BUILDHGT = 1,
    KC_BUILDWID = 2,
    KC_EMISFACT = 4,
    KC_PARTDIAM = 5,
    KC_MASSFRAX = 6,
    KC_PARTDENS = 7,
    KC_AREAVERT = 10,
    KC_BUILDLEN = 11,
    KC_XBADJ = 12,
    KC_YBADJ = 13,
};

// Highest grid level searched for the release height (600 m).
constexpr int HS_TOP_LEVEL = 29;

// The values an EMISFACT qualifier needs; 0 for a word that is not one.
int qualifier_count(std::string_view q) {
    struct Entry {
        std::string_view word;
        int count;
    };
    static constexpr Entry table[] = {
        {"SEASON", 4},    {"MONTH", 12},   {"HROFDY", 24},    {"WSPEED", 6},
        {"SEASHR", 96},   {"HRDOW", 72},   {"HRDOW7", 168},   {"SHRDOW", 288},
        {"SHRDOW7", 672}, {"MHRDOW", 864}, {"MHRDOW7", 2016},
    };
    for (const auto& e : table)
        if (text_eq(q, e.word)) return e.count;
    return 0;
}

int keycount(int isrc, int slot) {
    return KEYCOUNT.allocated() ? KEYCOUNT(isrc, slot) : 0;
}

std::string_view id_of(int isrc) {
    return rtrim(std::string_view(SRCID(isrc)));
}

// Number of the ncol columns of a membership matrix in which the source's entry is 1.
int memberships(const Array<int, 2>& memb, int isrc, int ncol) {
    if (!memb.allocated()) return 0;
    int n = 0;
    for (int j = 1; j <= ncol; ++j)
        if (memb(isrc, j) == 1) ++n;
    return n;
}

// 1. Each building keyword must have a value for every sector once any has one.
void check_building(int isrc) {
    const int hgt = keycount(isrc, KC_BUILDHGT);
    const int wid = keycount(isrc, KC_BUILDWID);
    const int len = keycount(isrc, KC_BUILDLEN);
    const int xadj = keycount(isrc, KC_XBADJ);
    const int yadj = keycount(isrc, KC_YBADJ);
    if (hgt <= 0 && wid <= 0 && len <= 0 && xadj <= 0 && yadj <= 0) return;
    if (hgt < NSEC) ERRHDL("SO", MODNAM, "E", "236", id_of(isrc));
    if (wid < NSEC) ERRHDL("SO", MODNAM, "E", "237", id_of(isrc));
    if (len < NSEC) ERRHDL("SO", MODNAM, "E", "241", id_of(isrc));
    if (xadj < NSEC) ERRHDL("SO", MODNAM, "E", "246", id_of(isrc));
    if (yadj < NSEC) ERRHDL("SO", MODNAM, "E", "247", id_of(isrc));
}

// 2. Emission factors complete; an hourly source's first record read now, so
// that faults of the hourly file show during set-up.
void check_emission_factors(int isrc) {
    const std::string_view q = rtrim(std::string_view(QFLAG(isrc)));
    if (q.empty()) return;
    if (q == "HOURLY") {
        const int saved = LINENO;
        ++HQLINE;
        LINENO = 1;
        KURDAT = 0;
        HRQREAD(isrc);
        LINENO = saved;
        return;
    }
    const int need = qualifier_count(q);
    if (need > 0 && keycount(isrc, KC_EMISFACT) < need)
        ERRHDL("SO", MODNAM, "E", "239", id_of(isrc));
}

// 3. The particle keywords agree and the mass fractions sum to 1.
void check_particles(int isrc) {
    const int ndiam = keycount(isrc, KC_PARTDIAM);
    const int nfrac = keycount(isrc, KC_MASSFRAX);
    const int ndens = keycount(isrc, KC_PARTDENS);
    if (ndiam <= 0 && nfrac <= 0 && ndens <= 0) return;
    NPD(isrc) = ndiam;
    if (ndiam != nfrac || ndiam != ndens) ERRHDL("SO", MODNAM, "E", "240", id_of(isrc));
    if (NPD(isrc) > NPDMAX) {
        ERRHDL("SO", MODNAM, "E", "245", coset_detail::fmt1("(I8)", NPDMAX));
    } else if (NPD(isrc) >= 1 && APHI.allocated()) {
        double sum = 0.0;
        for (int k = 1; k <= NPD(isrc); ++k) sum += APHI(k, isrc);
        if (sum < 0.98 || sum > 1.02) ERRHDL("SO", MODNAM, "W", "330", id_of(isrc));
    }
}

// 4. Deposition needs particle or gas data, and not both.
void check_particle_or_gas(int isrc) {
    const bool depo_asked = DEPOS || DDEP || WDEP || DDPLETE || WETDPLT;
    if (NPD(isrc) == 0 && depo_asked && !DO_GASDEPVD && GASGIVEN(isrc) == 'N')
        ERRHDL("SO", MODNAM, "E", "242", id_of(isrc));
    if (NPD(isrc) > 0 && GASGIVEN(isrc) == 'Y') ERRHDL("SO", MODNAM, "E", "289", id_of(isrc));
}

// 5. An AREAPOLY source: all vertices given, the polygon closed, the side of
// the square of equal area and the centroid.
void check_polygon(int isrc) {
    const int nvert = NVERT.allocated() ? NVERT(isrc) : 0;
    if (keycount(isrc, KC_AREAVERT) < nvert) {
        ERRHDL("SO", MODNAM, "E", "265", id_of(isrc));
        return;
    }
    // The vertices stored are bounded by the vertex arrays. A source without
    // vertices (no SRCPARAM line) has no edges and so no area.
    if (!POLYX.allocated() || nvert > POLYX.extent(1)) return;
    if (nvert >= 1 && !store_vertex(MODNAM, isrc, nvert + 1, POLYX(1, isrc), POLYY(1, isrc)))
        return;

    double sum_c = 0.0;
    double sum_cx = 0.0;
    double sum_cy = 0.0;
    for (int k = 1; k <= nvert; ++k) {
        const double x0 = POLYX(k, isrc);
        const double y0 = POLYY(k, isrc);
        const double x1 = POLYX(k + 1, isrc);
        const double y1 = POLYY(k + 1, isrc);
        const double c = x0 * y1 - x1 * y0;
        sum_c += c;
        sum_cx += (x0 + x1) * c;
        sum_cy += (y0 + y1) * c;
    }
    const double area = 0.5 * sum_c;
    const double side = std::sqrt(std::fabs(area));
    XINIT(isrc) = side;
    YINIT(isrc) = side;
    if (std::fabs(area) < 1.0e-4) {
        ERRHDL("SO", MODNAM, "E", "266", id_of(isrc));
        CENTX(isrc) = 0.0;
        CENTY(isrc) = 0.0;
    } else {
        CENTX(isrc) = sum_cx / (6.0 * area);
        CENTY(isrc) = sum_cy / (6.0 * area);
    }
}

// 9. Group memberships; under PSD credit the two fixed result groups.
void check_groups() {
    if (PSDCREDIT) {
        if (GRPID.allocated() && GRPID.extent(1) >= 2) {
            NUMGROUP = 2;
            GRPID(1) = fixed("NAAQS", 8);
            GRPID(2) = fixed("PSDINC", 8);
        }
        for (int isrc = 1; isrc <= NUMSRC; ++isrc)
            if (memberships(PSDMEMB, isrc, NPSDGRPS) == 0)
                ERRHDL("SO", MODNAM, "E", "317", id_of(isrc));
        return;
    }
    bool any_back = false;
    for (int igrp = 1; igrp <= NUMGROUP; ++igrp) {
        int members = 0;
        for (int isrc = 1; isrc <= NUMSRC; ++isrc)
            if (GRPMEMB(isrc, igrp) == 1) ++members;
        if (GRPBACK(igrp)) any_back = true;
        if (members == 0 && !GRPBACK(igrp))
            ERRHDL("SO", MODNAM, "W", "319", rtrim(std::string_view(GRPID(igrp))));
    }
    if (BGRDON && !any_back) ERRHDL("SO", MODNAM, "W", "317", "BACKGROUND");
    for (int isrc = 1; isrc <= NUMSRC; ++isrc)
        if (memberships(GRPMEMB, isrc, NUMGROUP) == 0)
            ERRHDL("SO", MODNAM, "W", "317", id_of(isrc));
}

// 10. Urban sources and areas.
void check_urban() {
    if (URBANOPT && NURBSRC == 0) ERRHDL("SO", MODNAM, "E", "130", "URBANSRC");
    if (NURBAREAS <= 1 || !URBMEMB.allocated()) return;
    for (int a = 1; a <= NURBAREAS; ++a) {
        bool any = false;
        for (int isrc = 1; isrc <= NUMSRC && !any; ++isrc) any = URBMEMB(isrc, a) == 1;
        if (!any) ERRHDL("SO", MODNAM, "E", "318", rtrim(std::string_view(URBID(a))));
    }
    for (int isrc = 1; isrc <= NUMSRC; ++isrc)
        if (memberships(URBMEMB, isrc, NURBAREAS) > 1)
            ERRHDL("SO", MODNAM, "E", "302", id_of(isrc));
}

// 14. Background table complete and its units decided.
void check_background() {
    if (!BGRDON) return;
    if (NBGVAL < NBF) ERRHDL("SO", MODNAM, "E", "238", "NBF =" + coset_detail::fmt1("(I6)", NBF));
    if (KWCOUNT_SO(so_slot::BACKUNIT) > 0) return;
    if (text_eq(POLLUTID, "NO2") || text_eq(POLLUTID, "SO2")) {
        BGUNITS = fixed("PPB", 200);
    } else if (text_eq(POLLUTID, "CO")) {
        BGUNITS = fixed("PPM", 200);
    } else {
        BGUNITS = fixed("UG/M3", 200);
    }
}

}  // namespace

void SRCQA() {
    NCAPSRC = NHORSRC = NURBSRC = 0;

    for (int isrc = 1; isrc <= NUMSRC; ++isrc) {
        check_building(isrc);
        check_emission_factors(isrc);
        check_particles(isrc);
        check_particle_or_gas(isrc);
        if (text_eq(SRCTYP(isrc), "AREAPOLY")) check_polygon(isrc);

        // 6. Counts by kind.
        if (URBFLAG(isrc) == 'Y') ++NURBSRC;
        if (text_eq(SRCTYP(isrc), "POINTCAP")) ++NCAPSRC;
        if (text_eq(SRCTYP(isrc), "POINTHOR")) ++NHORSRC;

        // 7. Grid interval of the release height, searched up to 600 m.
        LOCATE(GLEVHT, 1, HS_TOP_LEVEL, HS(isrc), HSGRIDX(isrc));
    }

    // 8. The hourly file back to its start for the hour loop.
    if (HRLYEMIS && unit(UNIT_HOUREMIS).is_open()) {
        unit(UNIT_HOUREMIS).rewind();
        HQLINE = 0;
    }

    check_groups();
    check_urban();

    // 11, 12. Memberships that must be unique.
    if (OLMMEMB.allocated())
        for (int isrc = 1; isrc <= NUMSRC; ++isrc)
            if (memberships(OLMMEMB, isrc, NOLMGRPS) > 1)
                ERRHDL("SO", MODNAM, "E", "282", id_of(isrc));
    if (PSDCREDIT && PSDMEMB.allocated())
        for (int isrc = 1; isrc <= NUMSRC; ++isrc)
            if (memberships(PSDMEMB, isrc, NPSDGRPS) > 1)
                ERRHDL("SO", MODNAM, "E", "286", id_of(isrc));

    // 13. The NO2 options need non-negative rates and an in-stack ratio.
    if (OLM || PVMRM) {
        for (int isrc = 1; isrc <= NUMSRC; ++isrc)
            if (QS(isrc) < 0.0) ERRHDL("SO", MODNAM, "E", "338", id_of(isrc));
        if (NO2_RATIO.allocated())
            for (int isrc = 1; isrc <= NUMSRC; ++isrc)
                if (NO2_RATIO(isrc) < 0.0) ERRHDL("SO", MODNAM, "E", "336", id_of(isrc));
    }

    check_background();
}

}  // namespace korvan
