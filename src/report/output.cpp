// The result part of the report: the driver and the layout pieces the tables share.
#include "report/output.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/text.h"
#include "main/summary.h"
#include "report/output_detail.h"
#include "results/end_of_run.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/model_constants.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"

namespace korvan {

namespace output_detail {

namespace {

// Slots of the discrete-receptor keywords in KWCOUNT_RE (as the RE pathway counts them).
constexpr int KW_DISCCART = 4;
constexpr int KW_DISCPOLR = 5;
constexpr int KW_EVALCART = 8;

// The layout of a receptor table is fixed here, except for the number of grid columns and the
// place of the second discrete entry, which come from the table itself.
constexpr int GRID_ROWS = 40;          // grid rows per page
constexpr int DISCRETE_PER_PAGE = 80;  // discrete receptors per page, two to a line
constexpr std::size_t LINE_LEN = 132;

}  // namespace

FileUnit& out() {
    return unit(UNIT_OUT);
}

void write_values(FileUnit& u, std::string_view layout, std::span<const FmtArg> values) {
    std::string& buf = u.record_buffer();
    // fmt_append adds to the text it is given, so the unit's buffer must be emptied first, or
    // records of an earlier write would be repeated.
    buf.clear();
    fmt_append(buf, layout, values);
    u.write_records(buf);
}

// Fills SRCLIST with the members of group IGROUP and returns how many entries to print.
// write_source_list reads the same shared array, so it must run before anything else refills it.
int build_source_list() {
    int n = 0;
    if (PSDCREDIT) {
        // Under PSDCREDIT the members are not looked up, and a single entry stands for them all.
        SRCLIST(++n) = "N/A";
    } else {
        for (int s = 1; s <= NUMSRC; ++s)
            if (GRPMEMB(s, IGROUP) == 1) SRCLIST(++n) = SRCID(s);
    }
    const bool back = static_cast<bool>(GRPBACK(IGROUP));
    if (back) SRCLIST(++n) = "BACKGROUND";
    // The layout in write_source_list has 5 + 8 + 8 + 8 = 29 places. A group of 35 members with a
    // background makes 36 entries: entry 29 becomes the dots and 30 to 36 are dropped, the
    // background among them.
    const int limit = std::min(back ? NSRC + 1 : NSRC, 29);
    if (n > limit) {
        SRCLIST(limit) = " . . . ";
        n = limit;
    }
    return n;
}

// Expects the n returned by build_source_list, which keeps it within the 29 places of the layout.
// The colons end the record after the last entry, so unused places leave no stray commas.
void write_source_list(FileUnit& u, int n) {
    std::vector<FmtArg> args;
    args.reserve(static_cast<std::size_t>(n));
    const TextArray<>& list = SRCLIST;
    for (int i = 1; i <= n; ++i) args.emplace_back(list(i));
    write_values(u,
                 "(34X,'INCLUDING SOURCE(S):     ',5(A12,', ',:),/,17X,8(A12,', ',:),/,17X,"
                 "8(A12,', ',:),/,17X,8(A12,', ',:))",
                 args);
}

// Makes a five-character ordinal. Ranks 1 to 10 come from the table; higher ones are built from
// the leading digits and an ending. The leading part n / 10 has two columns, so ranks up to 999
// fit.
std::string rank_label(int n) {
    static const char* const first[] = {"  1ST", "  2ND", "  3RD", "  4TH", "  5TH",
                                        "  6TH", "  7TH", "  8TH", "  9TH", " 10TH"};
    if (n >= 1 && n <= 10) return first[n - 1];
    std::vector<std::string> r;
    const int teen = n % 100;
    // 11 to 19 take TH whatever their last digit, and so do 111 to 119: 12 gives 12TH and 112
    // gives 112TH.
    if (teen >= 11 && teen <= 19) {
        r = fmt("(I2,I1,'TH')", n / 10, n % 10);
    } else {
        // The ending, with its digit, is cut from the table. For 23 the entry for 3 gives 3RD
        // after the leading 2, so 23RD; a last digit of 0 uses the entry for 10, whose tail 0TH
        // turns 20 into 20TH.
        const int last = n % 10 == 0 ? 10 : n % 10;
        const std::string_view tail = std::string_view(first[last - 1]).substr(2);
        r = fmt("(I2,A3)", n / 10, tail);
    }
    return r.empty() ? std::string(5, ' ') : fixed(r.front(), 5);
}

// Depends on the shared index ITYP, so it is valid only while a loop over the output types is
// running or ITYP has been set otherwise. The headings print the word through an A4 field.
std::string_view type_word() {
    const TextArray<2>& label = TYPLABEL;
    return label(3, ITYP);
}

void write_units_line(FileUnit& u, int indent, std::string_view units) {
    // Only an indent of 36 has a layout of its own; any other value gives the line indented by 40.
    if (indent == 36) {
        fmt_write(u, "(/,36X,'** ',A4,' OF ',A8,' IN ',A40,' **',/)", type_word(), POLLUTID, units);
    } else {
        fmt_write(u, "(/,40X,'** ',A4,' OF ',A8,' IN ',A40,' **',/)", type_word(), POLLUTID, units);
    }
}

void write_summary_legend(FileUnit& u) {
    fmt_write(u,
              "(/,/,' *** RECEPTOR TYPES:  GC = GRIDCART',/,22X,'GP = GRIDPOLR',/,22X,"
              "'DC = DISCCART',/,22X,'DP = DISCPOLR')");
}

void write_maximum_legend(FileUnit& u) {
    fmt_write(u,
              "(/,1X,' *** RECEPTOR TYPES:  GC = GRIDCART',/,23X,'GP = GRIDPOLR',/,23X,"
              "'DC = DISCCART',/,23X,'DP = DISCPOLR')");
}

void ValueTable::units_line() {
    write_units_line(out(), 40, units_(ITYP));
}

// Takes the points of one column block. The layout has nine places and stops after the last point,
// so a narrower last block needs no padding.
void ValueTable::grid_heading(bool polar, std::span<const double> points) {
    std::vector<FmtArg> args(points.begin(), points.end());
    if (polar) {
        fmt_write(out(), "(3X,'DIRECTION |',48X,'DISTANCE (METERS)')");
        write_values(out(), "(3X,'(DEGREES) |',1X,9(1X,F12.2,:))", args);
    } else {
        fmt_write(out(), "(3X,' Y-COORD  |',48X,'X-COORD (METERS)')");
        write_values(out(), "(3X,' (METERS) |',1X,9(1X,F12.2,:))", args);
    }
}

// The label leads the row, and the values follow in the order of the receptor numbers given, which
// must match the points of the heading.
void ValueTable::grid_row(double label, std::span<const int> receptors) {
    std::vector<FmtArg> args{label};
    for (const int r : receptors) args.emplace_back(value(r));
    write_values(out(), "(2X,F10.2,1X,'|',1X,9(F13.5))", args);
}

void ValueTable::cart_heading() {
    fmt_write(out(),
              "(6X,' X-COORD (M)   Y-COORD (M)        ',A4,22X,' X-COORD (M)   Y-COORD (M) "
              "       ',A4,/,65(' -'))",
              type_word(), type_word());
}

// Returns the text instead of writing it, because print_discrete puts two entries on one line.
std::string ValueTable::cart_entry(int irec) {
    return fmt("(6X,2(F12.2,2X),F13.5)", XR(irec), YR(irec), value(irec)).front();
}

void ValueTable::polar_heading() {
    fmt_write(out(),
              "(5X,'ORIGIN',59X,'ORIGIN',/,5X,' SRCID         DIST (M)   DIR (DEG)        ',"
              "A4,18X,' SRCID         DIST (M)   DIR (DEG)        ',A4,/,65(' -'))",
              type_word(), type_word());
}

// Distance and direction are passed in, as only the caller knows the origin they are measured
// from.
std::string ValueTable::polar_entry(int irec, std::string_view origin, double dist, double dir) {
    return fmt("(2X,A12,': ',F12.2,2X,F10.2,2X,F13.5)", origin, dist, dir, value(irec)).front();
}

namespace {

// The page header has to come before the table's own title.
void start_page(ReceptorTable& t) {
    HEADER(UNIT_OUT);
    t.title_block();
}

// Prints one network in blocks: for each group of columns, all its rows in pages of 40 before the
// next group begins. Each page repeats the title, network line, units and column heading.
void print_grid(ReceptorTable& t, int k) {
    const int cols = t.columns();
    const int nx = NETNX(k);
    const int ny = NETNY(k);
    const bool polar = text_eq(NETKIND(k), "GRIDPOLR");
    // Both counts round up: with 9 columns a page, 36 points give 35 / 9 + 1 = 4 pages and 37 give
    // 5.
    const int col_pages = (nx - 1) / cols + 1;
    const int row_pages = (ny - 1) / GRID_ROWS + 1;
    std::vector<double> points;
    std::vector<int> recs;
    for (int j = 1; j <= col_pages; ++j) {
        const int i1 = cols * (j - 1) + 1;
        const int i2 = std::min(cols * j, nx);
        // The heading points depend only on the column block, so they are gathered once and reused
        // for all its row pages.
        points.clear();
        for (int i = i1; i <= i2; ++i) points.push_back(NETXPT(i, k));
        for (int p = 1; p <= row_pages; ++p) {
            start_page(t);
            const TextArray<>& id = NETID;
            const TextArray<>& kind = NETKIND;
            fmt_write(out(), "(/,35X,'*** NETWORK ID: ',A8,' ;  NETWORK TYPE: ',A8,' ***')",
                      id(k), kind(k));
            t.units_line();
            t.grid_heading(polar, points);
            fmt_write(out(), "(66(' -'),/)");
            for (int r = GRID_ROWS * (p - 1) + 1; r <= std::min(GRID_ROWS * p, ny); ++r) {
                recs.clear();
                double label = 0.0;
                if (polar) {
                    // Receptors are numbered along x first and then row by row. With NETFIRST = 1
                    // and nx = 12, column 10 of row 2 is receptor 1 + 12 + 9 = 22.
                    label = NETYPT(r, k);
                    for (int i = i1; i <= i2; ++i)
                        recs.push_back(NETFIRST(k) + (r - 1) * nx + (i - 1));
                } else {
                    // Cartesian rows are printed from the last y point down, so numbers count back
                    // from NETLAST. With 12 by 10 points and NETLAST = 120, the first row holds
                    // receptors 109 to 120 and the tenth 1 to 12.
                    label = NETYPT(ny - r + 1, k);
                    for (int i = i1; i <= i2; ++i) recs.push_back(NETLAST(k) - r * nx + i);
                }
                t.grid_row(label, recs);
            }
        }
    }
}

// Places an entry into the line at a 1-based column.
void place(std::string& line, int column, const std::string& entry) {
    const std::size_t at = static_cast<std::size_t>(column - 1);
    // An entry that would start past the end is dropped and a long one is cut, so the line keeps
    // its length. A column of 0 wraps to a huge unsigned offset and is dropped as well.
    if (at >= line.size()) return;
    line.replace(at, std::min(entry.size(), line.size() - at),
                 entry.substr(0, line.size() - at));
}

// Lists the receptors of one discrete kind, two to a line. The loop runs on the shared index IREC,
// so the methods of the table must not change it.
void print_discrete(ReceptorTable& t, bool polar) {
    const TextArray<>& reckind = RECKIND;
    const TextArray<>& srcid = SRCID;
    std::string line(LINE_LEN, ' ');
    int count = 0;
    const int second = polar ? t.polar_second_column() : t.cart_second_column();
    for (IREC = 1; IREC <= NUMREC; ++IREC) {
        if (!text_eq(reckind(IREC), polar ? "DP" : "DC")) continue;
        // 80 is even, so a page can only change when the left entry is due and the line is blank.
        if (count % DISCRETE_PER_PAGE == 0) {
            start_page(t);
            if (polar) {
                fmt_write(out(), "(/,47X,'*** DISCRETE POLAR RECEPTOR POINTS ***')");
            } else {
                fmt_write(out(), "(/,45X,'*** DISCRETE CARTESIAN RECEPTOR POINTS ***')");
            }
            t.units_line();
            if (polar) {
                t.polar_heading();
            } else {
                t.cart_heading();
            }
        }
        std::string entry;
        if (polar) {
            const int s = RECSRC(IREC);
            const double dx = XR(IREC) - SRCX(s);
            const double dy = YR(IREC) - SRCY(s);
            const double dist = std::sqrt(dx * dx + dy * dy);
            // The swapped arguments give a bearing clockwise from north: a receptor south-west of
            // its source gives -135, shown as 225, and one due north is shown as 360.
            double dir = std::atan2(dx, dy) * RAD2DEG;
            if (dir <= 0.0) dir += 360.0;
            entry = t.polar_entry(IREC, srcid(s), dist, dir);
        } else {
            entry = t.cart_entry(IREC);
        }
        ++count;
        if (count % 2 == 1) {
            // Odd entries wait in the line and even ones complete it. The line is then blanked, so
            // that an odd last entry does not print beside an old right-hand one.
            place(line, 1, entry);
        } else {
            place(line, second, entry);
            fmt_write(out(), "(A132)", line);
            line.assign(LINE_LEN, ' ');
        }
    }
    if (count % 2 == 1) fmt_write(out(), "(A132)", line);
}

}  // namespace

// Prints the networks first, then the discrete Cartesian and the discrete polar receptors, each
// under the keywords that define them.
void print_receptor_table(ReceptorTable& t) {
    for (int k = 1; k <= NNETWK; ++k) print_grid(t, k);
    if (KWCOUNT_RE(KW_DISCCART) > 0 || KWCOUNT_RE(KW_EVALCART) > 0) print_discrete(t, false);
    if (KWCOUNT_RE(KW_DISCPOLR) > 0) print_discrete(t, true);
    // Leaves IREC as a full pass over the receptors would, also when no discrete table was
    // printed.
    IREC = NUMREC + 1;
}

}  // namespace output_detail

// Drives the result tables in their fixed order: period or annual values, high values, maximum
// values, the summaries, and last the separate files. PWAY is set first and marks the output
// pathway as current.
void OUTPUT() {
    PWAY = "OU";
    // The table functions take no arguments and find the output type in the shared ITYP, so the
    // loop has to run on that variable itself. After each pass it is left at NUMOTYP + 1.
    auto each_type = [](void (*f)()) {
        for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) f();
    };
    // The 24-hour PM2.5 case asks for exactly one averaging period, while the 1-hour NO2 and SO2
    // cases accept one or more.
    const bool design = (PM25_24H && NUMAVPER == 1) || (NO2_1HR && NUMAVPER > 0) ||
                        (SO2_1HR && NUMAVPER > 0);

    if (DO_PERIOD || DO_ANNUAL) each_type(PRTANN);
    // The design-value tables replace the ordinary high-value tables, so PRTNHI does not run in
    // the same report. MAXPM25 is called once, after PRTPM25 has run for all output types.
    if (design) {
        each_type(PRTPM25);
        MAXPM25();
    } else if (NHIVAL > 0) {
        each_type(PRTNHI);
    } else if (DO_EVENTFIL) {
        // The event file still receives an EV pathway, without events.
        fmt_write(unit(UNIT_EVTMP), "('EV STARTING')");
        fmt_write(unit(UNIT_EVTMP), "('EV FINISHED')");
    }
    if (NMXVAL > 0) each_type(PRTMAX);
    if (DO_PERIOD || DO_ANNUAL || NHIVAL > 0) {
        // Both units are written for one type before the next, so the summary file has its types
        // in the same order as the report.
        for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) {
            PRTSUM(UNIT_OUT);
            if (DO_SUMMFILE) PRTSUM(UNIT_SUMM);
        }
    }
    // This test is separate from the one for the design tables: NHIVAL must be positive, and the
    // number of averaging periods plays no part.
    if ((PM25_24H || NO2_1HR || SO2_1HR) && NHIVAL > 0) {
        for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) {
            PRTPM25SUM(UNIT_OUT);
            if (DO_SUMMFILE) PRTPM25SUM(UNIT_SUMM);
        }
    }
    if (DO_SEASONHR) SHOUT();
    if (DO_RANKFILE) {
        // The rank files are left out while ISNOTROOT is set, so in a run of several processes
        // those marked this way do not write them.
        for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP)
            if (!ISNOTROOT) RANKFL();
    }
    // Comes last and also runs when only the empty EV pathway was written above.
    if (DO_EVENTFIL && !ISNOTROOT) EVEFIL();
}

}  // namespace korvan
