// The source section of the input summary (PRTSRC): the source parameter
// tables, the tables of source, OLM and PSD group members, then the sections
// of the other source data.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "input/soset.h"
#include "main/summary.h"
#include "report/inpsum.h"
#include "report/inpsum_detail.h"
#include "state/array_limits.h"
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

using inpsum_detail::fmt_write_values;

namespace inpsum_detail {

// The emission-unit label of the table headings.
std::string_view emission_unit_label() {
    // One of the three unit keywords is enough to replace the default label. Both labels are 12
    // characters long and fill the A12 field of the headings, which keeps the columns after it in
    // place.
    const bool user = KWCOUNT_SO(so_slot::EMISUNIT) > 0 || KWCOUNT_SO(so_slot::CONCUNIT) > 0 ||
                      KWCOUNT_SO(so_slot::DEPOUNIT) > 0;
    return user ? "(USER UNITS)" : " (GRAMS/SEC)";
}

// The particle categories, or METH2 for a METHOD_2 source (5 characters).
std::string particle_label(int i) {
    if (METH2FLAG(i)) return "METH2";
    // Written into the whole 5-character label, so the trailing blank stays.
    return fixed(fmt("(I4,1X)", NPD(i)).at(0), 5);
}

// The base elevation, or FLAT for a source modelled flat (8 characters).
std::string elevation_label(int i) {
    if (FLATSRC(i)) return "    FLAT";
    return fmt("(F8.1)", ZS(i)).at(0);
}

// The blank after NO makes both words three characters, so they start in the same column of the A3
// field.
std::string_view urban_label(int i) {
    return URBFLAG(i) == 'Y' ? "YES" : "NO ";
}

// YES when some sector has a building of non-zero height, width and length.
std::string_view building_label(int i) {
    // The three dimensions must be non-zero in the same sector; a height in one and a width in
    // another do not count. The test is for non-zero and not for positive, so a height stored
    // negative still counts as a building.
    for (int k = 1; k <= NSEC; ++k)
        if (BUILDHGT(k, i) != 0.0 && BUILDWID(k, i) != 0.0 && BUILDLEN(k, i) != 0.0) return "YES";
    return "NO ";
}

// Tells the capped and horizontal variants from the other point sources. The blank before NO
// places the word at the right of its three columns.
std::string_view cap_label(int i) {
    if (text_eq(SRCTYP(i), "POINTCAP")) return "CAP";
    if (text_eq(SRCTYP(i), "POINTHOR")) return "HOR";
    return " NO";
}

// The emission-factor kind; HRLYSIG for hourly records with release parameters.
std::string_view variation_label(int i) {
    // Both conditions are needed: hourly records that carry emission rates alone keep the plain
    // kind, cut to the seven columns of the table.
    if (text_eq(QFLAG(i), "HOURLY") && HRQPARM(i)) return "HRLYSIG";
    return std::string_view(QFLAG(i)).substr(0, 7);
}

}  // namespace inpsum_detail

namespace {

using namespace inpsum_detail;

constexpr int SOURCES_PER_PAGE = 40;
constexpr int GROUP_LINES_PER_PAGE = 20;
constexpr int IDS_PER_LINE = 8;

// Lists every source whose type begins with POINT, in source order. The count covers listed
// sources only, so sources of other types between them do not shorten a page.
void point_table(FileUnit& u) {
    int count = 0;
    for (int i = 1; i <= NUMSRC; ++i) {
        if (std::string_view(SRCTYP(i)).substr(0, 5) != "POINT") continue;
        // True for counts 0, 40, 80 and so on, before the source is counted. The heading therefore
        // appears with the first point source, and a run without one prints no table.
        if (count % SOURCES_PER_PAGE == 0) {
            HEADER(UNIT_OUT);
            fmt_write(u,
                      "(/,/,50X,'*** POINT SOURCE DATA ***',/,/,15X,'NUMBER EMISSION RATE',20X,"
                      "'BASE     STACK   STACK',4X,'STACK     STACK    BLDG   URBAN  CAP/  EMIS "
                      "RATE',/,3X,'SOURCE',7X,'PART. ',A12,5X,'X',8X,'Y',6X,'ELEV.    ','HEIGHT  "
                      "TEMP.   EXIT VEL. DIAMETER',2X,'EXISTS SOURCE ','HOR   SCALAR',/,4X,' ID  "
                      "       CATS.              ',1X,2('(METERS) (METERS) '),'(DEG.K) ',' (M/SEC) "
                      "',1X,'(METERS)',22X,'VARY BY',/,65(' -'),/)",
                      emission_unit_label());
        }
        ++count;
        // The order of the values must follow the layout. The variation is taken straight from
        // QFLAG here, so an hourly source shows HOURLY whether or not HRQPARM is set.
        fmt_write(u, "(1X,A12,2X,A5,2X,E11.5,2F10.1,A8,4F9.2,4X,A3,5X,A3,2X,A3,2X,A7)", SRCID(i),
                  particle_label(i), QS(i), SRCX(i), SRCY(i), elevation_label(i), HS(i), TS(i),
                  VS(i), DS(i), building_label(i), urban_label(i), cap_label(i),
                  std::string_view(QFLAG(i)).substr(0, 7));
    }
}

// Pages are built as in point_table, with a count of its own, so the first volume source opens a
// new page.
void volume_table(FileUnit& u) {
    int count = 0;
    for (int i = 1; i <= NUMSRC; ++i) {
        if (!text_eq(SRCTYP(i), "VOLUME")) continue;
        if (count % SOURCES_PER_PAGE == 0) {
            HEADER(UNIT_OUT);
            fmt_write(u,
                      "(/,/,50X,'*** VOLUME SOURCE DATA ***',/,/,15X,'NUMBER EMISSION RATE',20X,"
                      "'BASE    RELEASE    INIT.',4X,'INIT.   URBAN  EMISSION RATE',/,3X,'SOURCE',"
                      "7X,'PART. ',A12,5X,'X',8X,'Y',6X,'ELEV.   ','HEIGHT      SY       SZ     "
                      "SOURCE  SCALAR VARY',/,4X,' ID         CATS.              ',1X,3('(METERS) "
                      "(METERS) '),13X,'BY',/,61(' -'),/)",
                      emission_unit_label());
        }
        ++count;
        // The initial dispersions SYINIT and SZINIT take the place of the stack data, and
        // variation_label marks hourly sources that have release parameters.
        fmt_write(u, "(1X,A12,2X,A5,2X,E11.5,2F10.1,A8,F9.2,1X,F8.2,1X,F8.2,5X,A3,3X,A7)", SRCID(i),
                  particle_label(i), QS(i), SRCX(i), SRCY(i), elevation_label(i), HS(i), SYINIT(i),
                  SZINIT(i), urban_label(i), variation_label(i));
    }
}

// One group table: the members of every group, eight IDs a line, twenty lines
// a page. is_member(source, group) tells a member; `extra` is appended last
// when background(group) is true.
template <class Member, class Background>
void group_table(FileUnit& u, std::string_view heading, const TextArray<>& ids, int ngroups,
                 Member is_member, Background background) {
    // Lines are counted across groups and not per group: short groups share a page, and a long one
    // may continue under a new heading.
    int line = 0;
    std::vector<FmtArg> v;
    for (int g = 1; g <= ngroups; ++g) {
        int n = 0;
        for (int s = 1; s <= NUMSRC; ++s)
            if (is_member(s, g)) SRCLIST(++n) = SRCID(s);
        // SRCLIST is a shared array refilled from index 1 for each group, and entries beyond n are
        // left over from earlier use. It needs room for all sources and one more entry for the
        // background.
        if (background(g)) SRCLIST(++n) = "BACKGROUND  ";
        // Eight members give one line and nine give two. An empty group gives -1 / 8 + 1 = 1,
        // because integer division drops the fraction, so its ID is still printed, with no members
        // after it.
        const int lines = (n - 1) / IDS_PER_LINE + 1;
        for (int l = 1; l <= lines; ++l) {
            if (line % GROUP_LINES_PER_PAGE == 0) {
                HEADER(UNIT_OUT);
                fmt_write(u, heading);
            }
            ++line;
            v.clear();
            // Only the first line of a group carries its ID. The continuation layout skips 11
            // columns instead, the width of the ID field with its margins, so that the members
            // line up.
            if (l == 1) v.emplace_back(ids(g));
            for (int k = IDS_PER_LINE * (l - 1) + 1; k <= std::min(IDS_PER_LINE * l, n); ++k)
                v.emplace_back(SRCLIST(k));
            if (l == 1) {
                fmt_write_values(u, "(/,/,2X,A8,1X,8(1X,A12,','))", v);
            } else {
                fmt_write_values(u, "(/,11X,8(1X,A12,','))", v);
            }
        }
    }
}

void group_tables(FileUnit& u) {
    const auto none = [](int) { return false; };
    // The table of source groups is left out under PSDCREDIT. The OLM and PSD tables depend only
    // on their own group counts, so more than one table may be printed.
    if (!PSDCREDIT && NUMGROUP > 0)
        group_table(
            u,
            "(/,/,43X,'*** SOURCE IDs DEFINING SOURCE GROUPS ***',/,/,1X,'GROUP ID',49X,"
            "'SOURCE IDs',/)",
            GRPID, NUMGROUP, [](int s, int g) { return GRPMEMB(s, g) == 1; },
            [](int g) { return static_cast<bool>(GRPBACK(g)); });
    // OLM and PSD groups have no background entry, hence the predicate that answers false for each
    // group.
    if (NOLMGRPS > 0)
        group_table(
            u,
            "(/,41X,'*** SOURCE IDs DEFINING OLM SOURCE GROUPS ***',/,41X,'***        FOR "
            "COMBINING PLUMES           ***',/,/,1X,'OLMGRP ID',49X,'SOURCE IDs',/)",
            OLMGRPID, NOLMGRPS, [](int s, int g) { return OLMMEMB(s, g) == 1; }, none);
    if (NPSDGRPS > 0)
        group_table(
            u,
            "(/,41X,'*** SOURCE IDs DEFINING PSD SOURCE GROUPS ***',/,41X,'***      FOR PVMRM "
            "PSDCREDIT OPTION       ***',/,/,1X,'PSDGRP ID',49X,'SOURCE IDs',/)",
            PSDGRPID, NPSDGRPS, [](int s, int g) { return PSDMEMB(s, g) == 1; }, none);
}

}  // namespace

// Sets the order of the source section: parameter tables by source type first, then the groups,
// then the data that only some sources or options have. The deposition and building tables choose
// their sources themselves and print nothing when none qualifies, so they are called without a
// condition.
void PRTSRC() {
    FileUnit& u = unit(UNIT_OUT);
    point_table(u);
    volume_table(u);
    area_tables(u);
    group_tables(u);
    // Either of the two options is enough for the in-stack ratios to be listed, and then for all
    // sources.
    if (OLM || PVMRM) no2_ratio_table(u);
    deposition_table(u);
    building_table(u);
    emission_scalar_tables(u);
}

}  // namespace korvan
