// The result-file keywords of the OU pathway: each entry's fields, its unit,
// the sharing of one file by several entries, the opening on the root process
// and the header records written at set-up. The records themselves are
// written by the result-file writers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "results/ouset.h"
#include "results/ouset_detail.h"
#include "results/period_files.h"
#include "results/plixfile.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"

namespace korvan {

namespace ouset_detail {

// The first 12 characters of the label of each of the first n output types,
// as 3A4 items.
std::vector<std::string> type_labels(int n) {
    std::vector<std::string> words;
    for (int t = 1; t <= n; ++t)
        for (int w = 1; w <= 3; ++w) words.emplace_back(std::string_view(TYPLABEL(w, t)));
    return words;
}

// The column records of the POSTFILE, MAXDAILY and MXDYBYYR headers, made
// for n output types from the layout template with its repeat counts.
void type_columns(FileUnit& u, std::string_view head_template, int n) {
    const std::string layout = fmt(head_template, n, n + 2).front();
    const std::vector<std::string> words = type_labels(n);
    const std::vector<FmtArg> args(words.begin(), words.end());
    u.write(fmt_lines(layout, args));
}

}  // namespace ouset_detail

namespace {

using namespace ouset_detail;
using K = ResultKind;

// Field-count checks: E200 for none, E201 below `least`, E202 above `most`.
bool field_count(std::string_view modnam, int least, int most) {
    if (NFLDS == 2) {
        ERRHDL(PWAY, modnam, "E", "200", KWORD);
    } else if (NFLDS < least) {
        ERRHDL(PWAY, modnam, "E", "201", KWORD);
    } else if (NFLDS > most) {
        ERRHDL(PWAY, modnam, "E", "202", KWORD);
    } else {
        return true;
    }
    return false;
}

// The unit of an entry: field `field` when the line has it, else the default
// (with W565 when `warn`). False after E208 or E560.
bool entry_unit(std::string_view modnam, int field, int dflt, bool warn, int& unit) {
    if (NFLDS >= field) return unit_field(field, modnam, unit);
    unit = dflt;
    if (warn) default_unit_warning(modnam);
    return true;
}

constexpr std::string_view POST_COLUMNS =
    "('(''*'',8X,''X'',13X,''Y'',4X,',I1,'(2X,3A4),4X,''ZELEV'',  4X,''ZHILL'',4X,''ZFLAG'',"
    "4X,''AVE'',5X,''GRP'',7X,''DATE'',5X,  ''NET ID'',/,''*'',',I1,'(1X,''____________ ''),"
    "1X, 3('' ______  ''),''______  ________  ________  ________'')')";
constexpr std::string_view MAXDAILY_COLUMNS =
    "('(''*'',8X,''X'',13X,''Y'',4X,',I1,'(2X,3A4),4X,''ZELEV'',4X,''ZHILL'',4X,''ZFLAG'',"
    "4X,''AVE'',5X,''GRP'',5X,''JDAY'',3X,''HR'',4X,''DATE'',5X,''NET ID'',/,''*'',',I1,"
    "'(1X,''____________ ''),1X,3('' ______  ''),''______  ________  ____  ___  ________'',"
    "''  ________'')')";
constexpr std::string_view MXDYBYYR_COLUMNS =
    "('(''*'',8X,''X'',13X,''Y'',4X,',I1,'(2X,3A4),4X,''ZELEV'',4X,''ZHILL'',4X,''ZFLAG'',"
    "4X,''RANK'',4X,''GRP'',5X,''JDAY'',3X,''HR'',4X,''DATE'',5X,''NET ID'',/,''*'',',I1,"
    "'(1X,''____________ ''),1X,3('' ______  ''),''______  ________  ____  ___  ________'',"
    "''  ________'')')";

// ---- MAXIFILE -----------------------------------------------------------------

void maxifile_header(FileUnit& u, int g, int a) {
    common_header(u);
    const std::string label(std::string_view(AVELBL(a)));
    const std::string grp(std::string_view(GRPID(g)));
    fmt_write(u,
              "('*',9X,'MAXI-FILE FOR ',A5,' VALUES ','>= A THRESHOLD OF ',G12.4,/,'*',9X,"
              "'FOR SOURCE GROUP: ',A8,/,'*',9X,'FORMAT: ',A)",
              label, MAXIFILE_THRESH(g, a), grp, FMT_MAXIFILE);
    const std::vector<std::string> w = type_labels();
    fmt_write(u,
              "('*AVE',3X,'GRP',5X,'DATE',11X,'X',13X,'Y',8X,'ZELEV',3X,'ZHILL',3X,'ZFLAG',2X,"
              "3A4,/,'*___',2(1X,'________'),2(2X,'____________'),3(2X,'______'),"
              "'  ____________')",
              w[0], w[1], w[2]);
}

// ---- POSTFILE ---------------------------------------------------------------

// The form field: 1 PLOT, 0 UNFORM, -1 after E203 "FORMAT".
int post_form(std::string_view modnam) {
    if (text_eq(FLDTXT(5), "UNFORM")) return 0;
    if (text_eq(FLDTXT(5), "PLOT")) return 1;
    ERRHDL(PWAY, modnam, "E", "203", "FORMAT");
    return -1;
}

// Compares with every short-term POSTFILE entry and every PERIOD/ANNUAL one.
void post_sharing(Sharing& s, const ResultEntry& self) {
    auto st = [&] {
        for (int a2 = 1; a2 <= NUMAVPER; ++a2)
            for (int g2 = 1; g2 <= NUMGROUP; ++g2)
                s.with({K::POSTFILE, g2, a2}, POSTFILE_NAME(g2, a2), POSTFILE_UNIT(g2, a2));
    };
    auto per = [&] {
        for (int g2 = 1; g2 <= NUMGROUP; ++g2)
            s.with({K::PERPOST, g2}, PERPOST_NAME(g2), PERPOST_UNIT(g2));
    };
    // The entry itself holds no name yet, so it meets nothing; its own kind first.
    if (self.kind == K::POSTFILE) {
        st();
        per();
    } else {
        per();
        st();
    }
}

// A text and a binary POSTFILE entry cannot write one file: the second one's
// records would be lost.
bool post_form_clash(const Sharing& s, int form) {
    if (!s.shared) return false;
    const int other = s.owner.kind == K::POSTFILE ? POSTFILE_FORM(s.owner.i, s.owner.j)
                                                  : PERPOST_FORM(s.owner.i);
    return other != form;
}

// ---- PLOTFILE ---------------------------------------------------------------

void plot_sharing(Sharing& s, const ResultEntry& self) {
    const int nrank = std::min<int>(NHIVAL, static_cast<int>(PLOTFILE_SEL.extent(1)));
    auto st = [&] {
        for (int a2 = 1; a2 <= NUMAVPER; ++a2)
            for (int g2 = 1; g2 <= NUMGROUP; ++g2)
                for (int r2 = 1; r2 <= nrank; ++r2)
                    s.with({K::PLOTFILE, r2, g2, a2}, PLOTFILE_NAME(r2, g2, a2),
                           PLOTFILE_UNIT(r2, g2, a2));
    };
    auto per = [&] {
        for (int g2 = 1; g2 <= NUMGROUP; ++g2)
            s.with({K::PERPLOT, g2}, PERPLOT_NAME(g2), PERPLOT_UNIT(g2));
    };
    if (self.kind == K::PLOTFILE) {
        st();
        per();
    } else {
        per();
        st();
    }
}

// ---- MAXDAILY and MXDYBYYR ----------------------------------------------------

struct DailyKind {
    std::string_view modnam;
    ResultKind kind;
    bool* used;
    Array<int>* sel;
    Array<int>* units;
    TextArray<>* names;
    int base;  // default unit: base + 2g
    int noheader;
    std::string_view title;
    std::string_view columns;
};

void daily_file(const DailyKind& d) {
    *d.used = true;
    if (!field_count(d.modnam, 4, 5)) return;
    const int g = group_field(3, d.modnam);
    if (g == 0) return;
    if (++(*d.sel)(g) > 1) {
        ERRHDL(PWAY, d.modnam, "E", "211", KWORD);
        return;
    }
    const std::string name = name_field(4, d.modnam);
    int unit = 0;
    if (!entry_unit(d.modnam, 5, d.base + 2 * g, g > 9, unit)) return;
    Sharing s{name, unit};
    for (int g2 = 1; g2 <= NUMGROUP; ++g2)
        if (g2 != g) s.with({d.kind, g2}, (*d.names)(g2), (*d.units)(g2));
    if (s.conflict) {
        ERRHDL(PWAY, d.modnam, "E", "550", KWORD);
        return;
    }
    (*d.names)(g) = name;
    (*d.units)(g) = unit;
    const ResultEntry entry{d.kind, g};
    if (!open_entry({d.modnam, entry, name, unit, true, KWORD, "MXDLY"}, s)) return;
    if (!setup_header_wanted(d.noheader)) return;
    FileUnit& u = *result_text(entry);
    common_header(u);
    const std::string grp(std::string_view(GRPID(g)));
    // The records carry one value (the concentration) however many output
    // types the run has, and the header describes them so.
    fmt_write(u, d.title, grp, NUMREC, daily_record_format());
    type_columns(u, d.columns, 1);
}

}  // namespace

void OUMXFL() {
    constexpr std::string_view MODNAM = "OUMXFL";
    DO_MAXIFILE = true;
    if (!field_count(MODNAM, 6, 7)) return;
    const int a = period_field(3, MODNAM);
    const int g = a == 0 ? 0 : group_field(4, MODNAM);
    if (a == 0 || g == 0) return;
    if (++MAXIFILE_SEL(g, a) > 1) {
        ERRHDL(PWAY, MODNAM, "E", "211", KWORD);
        return;
    }
    double thresh = 0.0;
    if (!coset_detail::read_double(5, thresh)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    MAXIFILE_THRESH(g, a) = thresh;
    const std::string name = name_field(6, MODNAM);
    int unit = 0;
    if (!entry_unit(MODNAM, 7, 100 + 10 * g + a, g >= 10 || a >= 10, unit)) return;
    Sharing s{name, unit};
    for (int a2 = 1; a2 <= NUMAVPER; ++a2)
        for (int g2 = 1; g2 <= NUMGROUP; ++g2)
            if (g2 != g || a2 != a)
                s.with({K::MAXIFILE, g2, a2}, MAXIFILE_NAME(g2, a2), MAXIFILE_UNIT(g2, a2));
    if (s.conflict) {
        ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
        return;
    }
    MAXIFILE_NAME(g, a) = name;
    MAXIFILE_UNIT(g, a) = unit;
    const ResultEntry entry{K::MAXIFILE, g, a};
    if (open_entry({MODNAM, entry, name, unit, true, "MAXIFILE", "MAXFL"}, s) &&
        setup_header_wanted(1))
        maxifile_header(*result_text(entry), g, a);
}

void OUPOST() {
    constexpr std::string_view MODNAM = "OUPOST";
    DO_POSTFILE = true;
    if (!field_count(MODNAM, 6, 7)) return;
    if ((text_eq(FLDTXT(3), "PERIOD") && DO_PERIOD) || (text_eq(FLDTXT(3), "ANNUAL") && DO_ANNUAL)) {
        PERPST();
        return;
    }
    if (text_eq(FLDTXT(3), "PERIOD") || text_eq(FLDTXT(3), "ANNUAL")) {
        ERRHDL(PWAY, MODNAM, "E", "203", " AVEPER ");
        return;
    }
    const int a = period_field(3, MODNAM);
    const int g = a == 0 ? 0 : group_field(4, MODNAM);
    if (a == 0 || g == 0) return;
    const int form = post_form(MODNAM);
    if (form < 0) return;
    POSTFILE_FORM(g, a) = form;
    if (++POSTFILE_SEL(g, a) > 1) {
        ERRHDL(PWAY, MODNAM, "E", "211", KWORD);
        return;
    }
    const std::string name = name_field(6, MODNAM);
    int unit = 0;
    if (!entry_unit(MODNAM, 7, 200 + 10 * g + a, g >= 10 || a >= 10, unit)) return;
    const ResultEntry entry{K::POSTFILE, g, a};
    Sharing s{name, unit};
    post_sharing(s, entry);
    if (s.conflict || post_form_clash(s, form)) {
        ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
        return;
    }
    POSTFILE_NAME(g, a) = name;
    POSTFILE_UNIT(g, a) = unit;
    if (!open_entry({MODNAM, entry, name, unit, form == 1, "POSTFILE", "PSTFL"}, s)) return;
    if (form != 1 || !setup_header_wanted(2)) return;
    FileUnit* u = result_text(entry);
    if (u == nullptr) return;  // shares an unformatted file
    common_header(*u);
    const std::string label(std::string_view(AVELBL(a)));
    const std::string grp(std::string_view(GRPID(g)));
    fmt_write(*u,
              "('*',9X,'POST/PLOT FILE OF CONCURRENT ',A5,' VALUES',' FOR SOURCE GROUP: ',A8,/,"
              "'*',9X,'FOR A TOTAL OF ',I5,' RECEPTORS.',/,'*',9X,'FORMAT: ',A)",
              label, grp, NUMREC, FMT_POSTFILE);
    type_columns(*u, POST_COLUMNS);
}

void PERPST() {
    constexpr std::string_view MODNAM = "PERPST";
    DO_PERPOST = true;
    const int g = group_field(4, MODNAM);
    if (g == 0) return;
    if (++PERPOST_SEL(g) > 1) {
        ERRHDL(PWAY, MODNAM, "E", "211", KWORD);
        return;
    }
    const int form = post_form(MODNAM);
    if (form < 0) return;
    PERPOST_FORM(g) = form;
    const std::string name = name_field(6, MODNAM);
    int unit = 0;
    if (!entry_unit(MODNAM, 7, 295 + 10 * g, g >= 10, unit)) return;
    const ResultEntry entry{K::PERPOST, g};
    Sharing s{name, unit};
    post_sharing(s, entry);
    if (s.conflict || post_form_clash(s, form)) {
        ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
        return;
    }
    PERPOST_NAME(g) = name;
    PERPOST_UNIT(g) = unit;
    // Written at the end of the run, after its own header: always a new file.
    open_entry({MODNAM, entry, name, unit, form == 1, {}, "PSTFL"}, s);
}

void OUPLOT() {
    constexpr std::string_view MODNAM = "OUPLOT";
    DO_PLOTFILE = true;
    if (!field_count(MODNAM, 5, 7)) return;
    if ((text_eq(FLDTXT(3), "PERIOD") && DO_PERIOD) || (text_eq(FLDTXT(3), "ANNUAL") && DO_ANNUAL)) {
        PERPLT();
        return;
    }
    if (text_eq(FLDTXT(3), "PERIOD") || text_eq(FLDTXT(3), "ANNUAL")) {
        ERRHDL(PWAY, MODNAM, "E", "203", " AVEPER ");
        return;
    }
    const int a = period_field(3, MODNAM);
    const int g = a == 0 ? 0 : group_field(4, MODNAM);
    if (a == 0 || g == 0) return;
    // The rank: a number's whole part or a rank word.
    int rank = 0;
    float v = 0.0f;
    if (number(5, v)) {
        rank = std::fabs(v) < 2147483647.0f ? static_cast<int>(std::trunc(v)) : 0;
    } else {
        rank = rank_word(FLDTXT(5));
        if (rank == 0) {
            ERRHDL(PWAY, MODNAM, "E", "203", "HIVALU");
            return;
        }
    }
    if (rank < 1 || rank > NHIVAL || rank > static_cast<int>(RECTABLE_SEL.extent(1)) ||
        RECTABLE_SEL(rank, a) != 1) {
        ERRHDL(PWAY, MODNAM, "E", "203", "HIVALU");
        return;
    }
    if (++PLOTFILE_SEL(rank, g, a) > 1) {
        ERRHDL(PWAY, MODNAM, "E", "211", KWORD);
        return;
    }
    if (NFLDS == 5) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    const std::string name = name_field(6, MODNAM);
    int unit = 0;
    if (!entry_unit(MODNAM, 7, 300 + 100 * rank + 10 * g + a, g > 9 || a > 9, unit)) return;
    const ResultEntry entry{K::PLOTFILE, rank, g, a};
    Sharing s{name, unit};
    plot_sharing(s, entry);
    if (s.conflict) {
        ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
        return;
    }
    PLOTFILE_NAME(rank, g, a) = name;
    PLOTFILE_UNIT(rank, g, a) = unit;
    open_entry({MODNAM, entry, name, unit, true, {}, "PLTFL"}, s);
}

void PERPLT() {
    constexpr std::string_view MODNAM = "PERPLT";
    DO_PERPLOT = true;
    if (NFLDS > 6) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    const int g = group_field(4, MODNAM);
    if (g == 0) return;
    if (++PERPLOT_SEL(g) > 1) {
        ERRHDL(PWAY, MODNAM, "E", "211", KWORD);
        return;
    }
    const std::string name = name_field(5, MODNAM);
    int unit = 0;
    if (!entry_unit(MODNAM, 6, 300 + 10 * g, g > 9, unit)) return;
    const ResultEntry entry{K::PERPLOT, g};
    Sharing s{name, unit};
    plot_sharing(s, entry);
    if (s.conflict) {
        ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
        return;
    }
    PERPLOT_NAME(g) = name;
    PERPLOT_UNIT(g) = unit;
    open_entry({MODNAM, entry, name, unit, true, {}, "PLTFL"}, s);
}

void OUPLIX() {
    constexpr std::string_view MODNAM = "OUPLIX";
    DO_PLIXFILE = true;
    if (!field_count(MODNAM, 5, 6)) return;
    // An entry's identifier holds the receptor in three digits and the group
    // in two: larger numbers would run into each other.
    if (NUMREC > PLIX_MAXREC) {
        ERRHDL(PWAY, MODNAM, "E", "219", coset_detail::fmt1("(I8)", PLIX_MAXREC));
        return;
    }
    if (NUMGROUP > PLIX_MAXGRP) {
        ERRHDL(PWAY, MODNAM, "E", "235", coset_detail::fmt1("(I8)", PLIX_MAXGRP));
        return;
    }
    const int a = period_field(3, MODNAM);
    if (a == 0) return;
    if (AVELEN(a) != 1) ERRHDL(PWAY, MODNAM, "W", "296", fmt("(2X,I4,2X)", AVELEN(a)).front());
    if (++PLIXFILE_SEL(a) > 1) {
        ERRHDL(PWAY, MODNAM, "E", "211", KWORD);
        return;
    }
    double cutoff = 0.0;
    if (!coset_detail::read_double(4, cutoff)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    PLIXFILE_CUTOFF(a) = cutoff;
    const std::string name = name_field(5, MODNAM);
    int unit = 0;
    if (!entry_unit(MODNAM, 6, 300 + a, a >= 5, unit)) return;
    Sharing s{name, unit};
    for (int a2 = 1; a2 <= NUMAVPER; ++a2)
        if (a2 != a) s.with({K::PLIXFILE, a2}, PLIXFILE_NAME(a2), PLIXFILE_UNIT(a2));
    if (s.conflict) {
        ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
        return;
    }
    PLIXFILE_NAME(a) = name;
    PLIXFILE_UNIT(a) = unit;
    const ResultEntry entry{K::PLIXFILE, a};
    if (!open_entry({MODNAM, entry, name, unit, false, {}, "PLXFL"}, s) || !RUN) return;
    // The three header records, one set per PLIXFILE line.
    RecordWriter& w = *result_records(entry);
    w.put_text(std::string_view(TITLEONE).substr(0, 68), 80).end_record();
    const std::int32_t periods = AVELEN(a) > 0 ? NHRSEL / AVELEN(a) : 0;
    const std::int32_t head[10] = {SFSTAYR,     NUMGROUP,   NUMREC,     periods, PLIXGRIDTYP,
                                   PLIXGRIDNX, PLIXGRIDNY, 0,          0,       0};
    w.put(std::span<const std::int32_t>(head, 10)).end_record();
    const std::int32_t zeros[9] = {};
    w.put(cutoff).put(std::span<const std::int32_t>(zeros, 9)).end_record();
}

void OURANK() {
    constexpr std::string_view MODNAM = "OURANK";
    DO_RANKFILE = true;
    if (!field_count(MODNAM, 5, 6)) return;
    const int a = period_field(3, MODNAM);
    if (a == 0) return;
    if (MAXTABLE_ON(a) != 1) {
        ERRHDL(PWAY, MODNAM, "E", "203", "AVEPER");
        return;
    }
    if (++RANKFILE_SEL(a) > 1) {
        ERRHDL(PWAY, MODNAM, "E", "211", KWORD);
        return;
    }
    float v = 0.0f;
    int count = 0;
    if (!number(4, v) || !nearest(v, count)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    if (count > NMAX) {
        ERRHDL(PWAY, MODNAM, "E", "275", coset_detail::fmt1("(I8)", NMAX));
        return;
    }
    if (count > MAXTABLE_NUM(a)) {
        ERRHDL(PWAY, MODNAM, "E", "203", "RANKVALU");
        return;
    }
    RANKFILE_NUM(a) = count;
    const std::string name = name_field(5, MODNAM);
    int unit = 0;
    if (!entry_unit(MODNAM, 6, 100 + a, false, unit)) return;
    Sharing s{name, unit};
    for (int a2 = 1; a2 <= NUMAVPER; ++a2)
        if (a2 != a) s.with({K::RANKFILE, a2}, RANKFILE_NAME(a2), RANKFILE_UNIT(a2));
    if (s.conflict) {
        ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
        return;
    }
    RANKFILE_NAME(a) = name;
    RANKFILE_UNIT(a) = unit;
    open_entry({MODNAM, {K::RANKFILE, a}, name, unit, true, {}, "RNKFL"}, s);
}

void OUSEAS() {
    constexpr std::string_view MODNAM = "OUSEAS";
    DO_SEASONHR = true;
    if (!field_count(MODNAM, 4, 5)) return;
    const int g = group_field(3, MODNAM);
    if (g == 0) return;
    if (++SEASONHR_SEL(g) > 1) {
        ERRHDL(PWAY, MODNAM, "E", "211", KWORD);
        return;
    }
    const std::string name = name_field(4, MODNAM);
    int unit = 0;
    if (!entry_unit(MODNAM, 5, 302 + 10 * g, g > 9, unit)) return;
    Sharing s{name, unit};
    for (int g2 = 1; g2 <= NUMGROUP; ++g2)
        if (g2 != g) s.with({K::SEASONHR, g2}, SEASONHR_NAME(g2), SEASONHR_UNIT(g2));
    if (s.conflict) {
        ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
        return;
    }
    SEASONHR_NAME(g) = name;
    SEASONHR_UNIT(g) = unit;
    open_entry({MODNAM, {K::SEASONHR, g}, name, unit, true, {}, "SEAHR"}, s);
}

void OUEVAL() {
    constexpr std::string_view MODNAM = "OUEVAL";
    if (!field_count(MODNAM, 4, 5)) return;
    const std::string id = fixed(std::string_view(FLDTXT(3)).substr(0, 12), 12);
    int src = 0;
    for (int s = 1; s <= NUMSRC && src == 0; ++s)
        if (text_eq(SRCID(s), id)) src = s;
    if (src == 0) {
        ERRHDL(PWAY, MODNAM, "E", "203", "SRCID");
        return;
    }
    EVALFILE_SEL(src) = true;
    const std::string name = name_field(4, MODNAM);
    int unit = 0;
    if (!entry_unit(MODNAM, 5, 400 + 5 * src, false, unit)) return;
    Sharing s{name, unit};
    for (int s2 = 1; s2 <= NUMSRC; ++s2)
        if (s2 != src) s.with({K::EVALFILE, s2}, EVALFILE_NAME(s2), EVALFILE_UNIT(s2));
    // A conflict is reported and the file is opened all the same.
    if (s.conflict) ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
    EVALFILE_NAME(src) = name;
    EVALFILE_UNIT(src) = unit;
    Sharing own = s;
    own.conflict = false;
    open_entry({MODNAM, {K::EVALFILE, src}, name, unit, true, {}, "EVLFL"}, own);
}

void OUMAXDLY() {
    daily_file({"OUMAXDLY", K::MAXDAILY, &DO_MAXDAILY, &MAXDAILY_SEL, &MAXDAILY_UNIT,
                &MAXDAILY_NAME, 499, 6,
                "('*',9X,'MAXDAILY FILE OF DAILY MAXIMUM 1-HR VALUES',' BY DAY FOR SOURCE GROUP: ',"
                "A8,/,'*',9X,'FOR A TOTAL OF ',I5,' RECEPTORS.',/,'*',9X,'FORMAT: ',A)",
                MAXDAILY_COLUMNS});
}

void OUMXDLY_BYYR() {
    daily_file({"OUMXDLY_BYYR", K::MXDYBYYR, &DO_MXDYBYYR, &MXDYBYYR_SEL, &MXDYBYYR_UNIT,
                &MXDYBYYR_NAME, 599, 7,
                "('*',9X,'MXDYBYYR FILE OF RANKED DAILY MAXIMUM 1-HR ',' VALUES BY YEAR FOR SOURCE "
                "GROUP: ',A8,/,'*',9X,'FOR A TOTAL OF ',I5,' RECEPTORS.',/,'*',9X,'FORMAT: ',A)",
                MXDYBYYR_COLUMNS});
}

void OUMAXD_CONT() {
    constexpr std::string_view MODNAM = "OUMAXD_CONT";
    DO_MAXDCONT = true;
    if (DO_MULTYEAR) {
        ERRHDL(PWAY, MODNAM, "E", "153", "MULTYEAR");
        return;
    }
    if (DO_SAVEFILE) {
        ERRHDL(PWAY, MODNAM, "E", "153", "SAVEFILE");
        return;
    }
    if (DO_INITFILE) {
        ERRHDL(PWAY, MODNAM, "E", "153", "INITFILE");
        return;
    }
    if (!field_count(MODNAM, 6, 8)) return;
    const int g = group_field(3, MODNAM);
    if (g == 0) return;
    if (MAXDCONT_SEL(g) == 1) {
        ERRHDL(PWAY, MODNAM, "E", "161", std::string_view(GRPID(g)));
        return;
    }
    MAXDCONT_SEL(g) = 1;
    auto rank_field = [&](int i, int& rank) {
        float v = 0.0f;
        if (!number(i, v) || !nearest(v, rank)) {
            ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
            return false;
        }
        if (rank > NHIVAL) {
            ERRHDL(PWAY, MODNAM, "E", "270", coset_detail::fmt1("(I8)", NHIVAL));
            return false;
        }
        return true;
    };
    int upper = 0;
    if (!rank_field(4, upper)) return;
    MAXDCONT_RANKS(g, 1) = upper;
    std::string name;
    int unit = 0;
    const int dflt = 701 + 2 * g;
    if (text_eq(FLDTXT(5), "THRESH")) {
        double thresh = 0.0;
        if (!coset_detail::read_double(6, thresh)) {
            ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
            return;
        }
        MAXDCONT_THRESH(g) = thresh;
        MAXDCONT_RANKS(g, 2) = NHIVAL;
        // A threshold line needs its own file-name field.
        if (NFLDS < 7) {
            ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
            return;
        }
        name = name_field(7, MODNAM);
        if (!entry_unit(MODNAM, 8, dflt, g >= 10, unit)) return;
        // The ranks the threshold search can reach.
        const int limit_e = SO2_1HR ? 8 : 12;
        const int limit_w = SO2_1HR ? 24 : 28;
        const std::string detail = "Max Rank =" + coset_detail::fmt1("(I2)", NHIVAL);
        if (NHIVAL <= limit_e) {
            ERRHDL(PWAY, MODNAM, "E", "273", detail);
        } else if (NHIVAL <= limit_w) {
            ERRHDL(PWAY, MODNAM, "W", "273", detail);
        }
    } else {
        int lower = 0;
        if (!rank_field(5, lower)) return;
        MAXDCONT_RANKS(g, 2) = lower;
        if (upper > lower) {
            ERRHDL(PWAY, MODNAM, "E", "272", fmt("('U=',I3,2X,'L=',I3)", upper, lower).front());
            return;
        }
        MAXDCONT_THRESH(g) = 0.0;
        name = name_field(6, MODNAM);
        if (!entry_unit(MODNAM, 7, dflt, g >= 10, unit)) return;
    }
    Sharing s{name, unit};
    for (int g2 = 1; g2 <= NUMGROUP; ++g2)
        if (g2 != g) s.with({K::MAXDCONT, g2}, MAXDCONT_NAME(g2), MAXDCONT_UNIT(g2));
    if (s.conflict) {
        ERRHDL(PWAY, MODNAM, "E", "550", KWORD);
        return;
    }
    MAXDCONT_NAME(g) = name;
    MAXDCONT_UNIT(g) = unit;
    open_entry({MODNAM, {K::MAXDCONT, g}, name, unit, true, {}, "MXDCN"}, s);
}

}  // namespace korvan
