// The result-file keywords of the OU pathway: each entry's fields, its unit,
// the sharing of one file by several entries, the opening on the root process
// and the header records written at set-up. The records themselves are
// written by the result-file writers.
#include <algorithm>
#include <cmath>
#include <initializer_list>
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

// The unit of an entry: field `field` when the line has it, else the default
// (with W565 when `warn`). False after E208 or E560.
bool entry_unit(std::string_view modnam, int field, int dflt, bool warn, int& unit) {
    if (NFLDS >= field) return unit_field(field, modnam, unit);
    unit = dflt;
    if (warn) default_unit_warning(modnam);
    return true;
}

// E211 when the line selects an entry that an earlier line selected.
bool select_once(int& sel, std::string_view modnam) {
    if (++sel > 1) {
        ERRHDL(PWAY, modnam, "E", "211", KWORD);
        return false;
    }
    return true;
}

// The averaging period of field 3 and the group of field 4; false after
// either's error (the group is not read when the period is wrong).
bool period_and_group(std::string_view modnam, int& a, int& g) {
    a = period_field(3, modnam);
    g = a == 0 ? 0 : group_field(4, modnam);
    return a != 0 && g != 0;
}

// A PERIOD or ANNUAL line of a short-term keyword: made by `long_term` when
// that average is computed, else E203 " AVEPER ". True when the line was one.
bool long_term_line(std::string_view modnam, void (*long_term)()) {
    const bool period = text_eq(FLDTXT(3), "PERIOD");
    const bool annual = text_eq(FLDTXT(3), "ANNUAL");
    if ((period && DO_PERIOD) || (annual && DO_ANNUAL)) {
        long_term();
        return true;
    }
    if (period || annual) {
        ERRHDL(PWAY, modnam, "E", "203", " AVEPER ");
        return true;
    }
    return false;
}

// A new entry's file: its name and its unit.
struct EntryFile {
    std::string name;
    int unit = 0;
};

// The file name of field `field` and the unit of the field after it, or the
// default unit (with W565 when `warn`). False after E208 or E560.
bool entry_file(std::string_view modnam, int field, int dflt, bool warn, EntryFile& f) {
    f.name = name_field(field, modnam);
    return entry_unit(modnam, field + 1, dflt, warn, f.unit);
}

// Calls f with the name and unit slots of the entry.
template <class F>
void with_slots(const ResultEntry& e, F&& f) {
    switch (e.kind) {
        case K::MAXIFILE: return f(MAXIFILE_NAME(e.i, e.j), MAXIFILE_UNIT(e.i, e.j));
        case K::POSTFILE: return f(POSTFILE_NAME(e.i, e.j), POSTFILE_UNIT(e.i, e.j));
        case K::PERPOST: return f(PERPOST_NAME(e.i), PERPOST_UNIT(e.i));
        case K::PLOTFILE: return f(PLOTFILE_NAME(e.i, e.j, e.k), PLOTFILE_UNIT(e.i, e.j, e.k));
        case K::PERPLOT: return f(PERPLOT_NAME(e.i), PERPLOT_UNIT(e.i));
        case K::PLIXFILE: return f(PLIXFILE_NAME(e.i), PLIXFILE_UNIT(e.i));
        case K::RANKFILE: return f(RANKFILE_NAME(e.i), RANKFILE_UNIT(e.i));
        case K::SEASONHR: return f(SEASONHR_NAME(e.i), SEASONHR_UNIT(e.i));
        case K::EVALFILE: return f(EVALFILE_NAME(e.i), EVALFILE_UNIT(e.i));
        case K::MAXDAILY: return f(MAXDAILY_NAME(e.i), MAXDAILY_UNIT(e.i));
        case K::MXDYBYYR: return f(MXDYBYYR_NAME(e.i), MXDYBYYR_UNIT(e.i));
        case K::MAXDCONT: return f(MAXDCONT_NAME(e.i), MAXDCONT_UNIT(e.i));
    }
}

// Calls f for every entry of a kind, in the order a new file is compared with them.
template <class F>
void each_entry(ResultKind kind, F&& f) {
    switch (kind) {
        case K::MAXIFILE:
        case K::POSTFILE:
            for (int a = 1; a <= NUMAVPER; ++a)
                for (int g = 1; g <= NUMGROUP; ++g) f(ResultEntry{kind, g, a});
            return;
        case K::PLOTFILE: {
            const int nrank = std::min<int>(NHIVAL, static_cast<int>(PLOTFILE_SEL.extent(1)));
            for (int a = 1; a <= NUMAVPER; ++a)
                for (int g = 1; g <= NUMGROUP; ++g)
                    for (int r = 1; r <= nrank; ++r) f(ResultEntry{kind, r, g, a});
            return;
        }
        case K::PLIXFILE:
        case K::RANKFILE:
            for (int a = 1; a <= NUMAVPER; ++a) f(ResultEntry{kind, a});
            return;
        case K::EVALFILE:
            for (int s = 1; s <= NUMSRC; ++s) f(ResultEntry{kind, s});
            return;
        case K::PERPOST:
        case K::PERPLOT:
        case K::SEASONHR:
        case K::MAXDAILY:
        case K::MXDYBYYR:
        case K::MAXDCONT:
            for (int g = 1; g <= NUMGROUP; ++g) f(ResultEntry{kind, g});
            return;
    }
}

// How a keyword's new file is compared with the files of other entries.
struct FileRules {
    // The kinds compared with, in order; none: the entry's own kind.
    std::initializer_list<ResultKind> peers;
    // EVALFILE: a conflict is reported and the file is opened all the same.
    bool open_on_conflict = false;
    // POSTFILE: the entry's form (1 PLOT, 0 UNFORM); sharing the file of an
    // entry of the other form is a conflict. -1: no form check.
    int form = -1;
};

// A text and a binary POSTFILE entry cannot write one file: the second one's
// records would be lost.
bool form_clash(const Sharing& s, int form) {
    if (form < 0 || !s.shared) return false;
    const int other = s.owner.kind == K::POSTFILE ? POSTFILE_FORM(s.owner.i, s.owner.j)
                                                  : PERPOST_FORM(s.owner.i);
    return other != form;
}

// The end of every result-file keyword: the new entry's file is compared
// with every other entry of the rules' kinds, a conflict is E550, and
// otherwise the entry keeps its name and unit and its file is opened or
// shared (open_entry). True when the entry has a file to write.
bool settle_file(const FileRequest& r, const FileRules& rules = {}) {
    Sharing s{r.name, r.unit};
    const std::initializer_list<ResultKind> own = {r.entry.kind};
    for (const ResultKind kind : rules.peers.size() > 0 ? rules.peers : own)
        each_entry(kind, [&](const ResultEntry& e) {
            if (e != r.entry) with_slots(e, [&](auto&& name, int unit) { s.with(e, name, unit); });
        });
    if (s.conflict || form_clash(s, rules.form)) {
        ERRHDL(PWAY, r.modnam, "E", "550", KWORD);
        if (!rules.open_on_conflict) return false;
        s.conflict = false;
    }
    with_slots(r.entry, [&](auto&& name, int& unit) {
        name = r.name;
        unit = r.unit;
    });
    return open_entry(r, s);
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

// ---- MAXDAILY and MXDYBYYR ----------------------------------------------------

struct DailyKind {
    std::string_view modnam;
    ResultKind kind;
    bool* used;
    Array<int>* sel;
    int base;  // default unit: base + 2g
    int noheader;
    std::string_view title;
    std::string_view columns;
};

void daily_file(const DailyKind& d) {
    *d.used = true;
    if (!field_count(d.modnam, 4, 5)) return;
    const int g = group_field(3, d.modnam);
    if (g == 0 || !select_once((*d.sel)(g), d.modnam)) return;
    EntryFile f;
    if (!entry_file(d.modnam, 4, d.base + 2 * g, g > 9, f)) return;
    const ResultEntry entry{d.kind, g};
    if (!settle_file({d.modnam, entry, f.name, f.unit, true, KWORD, "MXDLY"})) return;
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
    int a = 0;
    int g = 0;
    if (!period_and_group(MODNAM, a, g) || !select_once(MAXIFILE_SEL(g, a), MODNAM)) return;
    double thresh = 0.0;
    if (!coset_detail::read_double(5, thresh)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    MAXIFILE_THRESH(g, a) = thresh;
    EntryFile f;
    if (!entry_file(MODNAM, 6, 100 + 10 * g + a, g >= 10 || a >= 10, f)) return;
    const ResultEntry entry{K::MAXIFILE, g, a};
    if (settle_file({MODNAM, entry, f.name, f.unit, true, "MAXIFILE", "MAXFL"}) &&
        setup_header_wanted(1))
        maxifile_header(*result_text(entry), g, a);
}

void OUPOST() {
    constexpr std::string_view MODNAM = "OUPOST";
    DO_POSTFILE = true;
    if (!field_count(MODNAM, 6, 7) || long_term_line(MODNAM, PERPST)) return;
    int a = 0;
    int g = 0;
    if (!period_and_group(MODNAM, a, g)) return;
    const int form = post_form(MODNAM);
    if (form < 0) return;
    POSTFILE_FORM(g, a) = form;
    if (!select_once(POSTFILE_SEL(g, a), MODNAM)) return;
    EntryFile f;
    if (!entry_file(MODNAM, 6, 200 + 10 * g + a, g >= 10 || a >= 10, f)) return;
    const ResultEntry entry{K::POSTFILE, g, a};
    if (!settle_file({MODNAM, entry, f.name, f.unit, form == 1, "POSTFILE", "PSTFL"},
                     {{K::POSTFILE, K::PERPOST}, false, form}))
        return;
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
    if (g == 0 || !select_once(PERPOST_SEL(g), MODNAM)) return;
    const int form = post_form(MODNAM);
    if (form < 0) return;
    PERPOST_FORM(g) = form;
    EntryFile f;
    if (!entry_file(MODNAM, 6, 295 + 10 * g, g >= 10, f)) return;
    // Written at the end of the run, after its own header: always a new file.
    settle_file({MODNAM, {K::PERPOST, g}, f.name, f.unit, form == 1, {}, "PSTFL"},
                {{K::PERPOST, K::POSTFILE}, false, form});
}

void OUPLOT() {
    constexpr std::string_view MODNAM = "OUPLOT";
    DO_PLOTFILE = true;
    if (!field_count(MODNAM, 5, 7) || long_term_line(MODNAM, PERPLT)) return;
    int a = 0;
    int g = 0;
    if (!period_and_group(MODNAM, a, g)) return;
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
    if (!select_once(PLOTFILE_SEL(rank, g, a), MODNAM)) return;
    if (NFLDS == 5) {
        ERRHDL(PWAY, MODNAM, "E", "201", KWORD);
        return;
    }
    EntryFile f;
    if (!entry_file(MODNAM, 6, 300 + 100 * rank + 10 * g + a, g > 9 || a > 9, f)) return;
    settle_file({MODNAM, {K::PLOTFILE, rank, g, a}, f.name, f.unit, true, {}, "PLTFL"},
                {{K::PLOTFILE, K::PERPLOT}});
}

void PERPLT() {
    constexpr std::string_view MODNAM = "PERPLT";
    DO_PERPLOT = true;
    if (NFLDS > 6) {
        ERRHDL(PWAY, MODNAM, "E", "202", KWORD);
        return;
    }
    const int g = group_field(4, MODNAM);
    if (g == 0 || !select_once(PERPLOT_SEL(g), MODNAM)) return;
    EntryFile f;
    if (!entry_file(MODNAM, 5, 300 + 10 * g, g > 9, f)) return;
    settle_file({MODNAM, {K::PERPLOT, g}, f.name, f.unit, true, {}, "PLTFL"},
                {{K::PERPLOT, K::PLOTFILE}});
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
    if (!select_once(PLIXFILE_SEL(a), MODNAM)) return;
    double cutoff = 0.0;
    if (!coset_detail::read_double(4, cutoff)) {
        ERRHDL(PWAY, MODNAM, "E", "208", KWORD);
        return;
    }
    PLIXFILE_CUTOFF(a) = cutoff;
    EntryFile f;
    if (!entry_file(MODNAM, 5, 300 + a, a >= 5, f)) return;
    const ResultEntry entry{K::PLIXFILE, a};
    if (!settle_file({MODNAM, entry, f.name, f.unit, false, {}, "PLXFL"}) || !RUN) return;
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
    if (!select_once(RANKFILE_SEL(a), MODNAM)) return;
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
    EntryFile f;
    if (!entry_file(MODNAM, 5, 100 + a, false, f)) return;
    settle_file({MODNAM, {K::RANKFILE, a}, f.name, f.unit, true, {}, "RNKFL"});
}

void OUSEAS() {
    constexpr std::string_view MODNAM = "OUSEAS";
    DO_SEASONHR = true;
    if (!field_count(MODNAM, 4, 5)) return;
    const int g = group_field(3, MODNAM);
    if (g == 0 || !select_once(SEASONHR_SEL(g), MODNAM)) return;
    EntryFile f;
    if (!entry_file(MODNAM, 4, 302 + 10 * g, g > 9, f)) return;
    settle_file({MODNAM, {K::SEASONHR, g}, f.name, f.unit, true, {}, "SEAHR"});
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
    EntryFile f;
    if (!entry_file(MODNAM, 4, 400 + 5 * src, false, f)) return;
    // A conflict is reported and the file is opened all the same.
    settle_file({MODNAM, {K::EVALFILE, src}, f.name, f.unit, true, {}, "EVLFL"}, {{}, true});
}

void OUMAXDLY() {
    daily_file({"OUMAXDLY", K::MAXDAILY, &DO_MAXDAILY, &MAXDAILY_SEL, 499, 6,
                "('*',9X,'MAXDAILY FILE OF DAILY MAXIMUM 1-HR VALUES',' BY DAY FOR SOURCE GROUP: ',"
                "A8,/,'*',9X,'FOR A TOTAL OF ',I5,' RECEPTORS.',/,'*',9X,'FORMAT: ',A)",
                MAXDAILY_COLUMNS});
}

void OUMXDLY_BYYR() {
    daily_file({"OUMXDLY_BYYR", K::MXDYBYYR, &DO_MXDYBYYR, &MXDYBYYR_SEL, 599, 7,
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
    EntryFile f;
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
        if (!entry_file(MODNAM, 7, dflt, g >= 10, f)) return;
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
        if (!entry_file(MODNAM, 6, dflt, g >= 10, f)) return;
    }
    settle_file({MODNAM, {K::MAXDCONT, g}, f.name, f.unit, true, {}, "MXDCN"});
}

}  // namespace korvan
