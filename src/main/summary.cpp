// The message summary of the report and the page header of every report page.
#include "main/summary.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "main/messages.h"
#include "state/message_state.h"
#include "state/model_options.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

// Prints the closing message tally and the heading of each report page. SUMTBL writes the totals
// from the shared counters, then goes through the scratch message file twice, once for type E
// records and once for type W, with next_record slicing each fixed-column record and rebuilding it
// for the listing. The scratch unit is also where later messages go, so SUMTBL leaves it
// positioned at its end on success and on failure alike. HEADER works independently of this and
// advances the page counters it prints.
constexpr std::size_t RECORD_LEN = 86;
constexpr int MAX_WARNINGS_LISTED = 999;

// A free-format output line: one blank in front of the text.
void free_line(FileUnit& u, std::string_view text) {
    u.write(" " + std::string(text));
}

// An integer field of a scratch record: blanks are ignored, all blanks is 0.
bool read_int_field(std::string_view f, long long& value) {
    // Embedded blanks are skipped rather than ending the number, so "1 2" gives 12 and "- 5" gives
    // -5. A sign counts only before the first digit, and a sign with no digits is rejected.
    value = 0;
    bool neg = false;
    bool sign_seen = false;
    bool digit_seen = false;
    for (char c : f) {
        if (c == ' ') continue;
        if ((c == '+' || c == '-') && !sign_seen && !digit_seen) {
            sign_seen = true;
            neg = c == '-';
        } else if (c >= '0' && c <= '9') {
            // Tested before the multiplication, so value * 10 + 9 still fits. The sum stays
            // non-negative until the end, which makes the final negation safe too.
            if (value > (LLONG_MAX - 9) / 10) return false;
            value = value * 10 + (c - '0');
            digit_seen = true;
        } else {
            return false;
        }
    }
    if (sign_seen && !digit_seen) return false;
    if (neg) value = -value;
    return true;
}

// The next scratch record: 1 read, 0 end of file, -1 read error. On success
// type holds the message type and copy the record as listed in the summary
// (the record layout with one blank column in front).
int next_record(FileUnit& u, char& type, std::string& copy) {
    std::string line;
    if (!u.read(line)) return u.read_error() ? -1 : 0;
    // The slices below need all 86 columns: the last one starts at offset 74 and takes 12. Offset
    // 3 holds the type letter, and offsets 7 to 14 the line number.
    const std::string l = fixed(line, RECORD_LEN);
    long long lineno = 0;
    // An unreadable line number is reported as -1, just like a failed read, so one damaged record
    // ends the listing.
    if (!read_int_field(std::string_view(l).substr(7, 8), lineno)) return -1;
    type = l[3];
    const auto lines =
        fmt("(1X,A2,1X,A1,A3,I8,1X,A6,':',A50,1X,A12)", l.substr(0, 2), l.substr(3, 1),
            l.substr(4, 3), lineno, l.substr(16, 6), l.substr(23, 50), l.substr(74, 12));
    copy = lines.empty() ? std::string() : lines.front();
    return 1;
}

// A read error ends the summary: later messages still go after the last record.
void read_failed(FileUnit& scratch) {
    scratch.to_end();
    ERRHDL(PWAY, "SUMTBL", "E", "510", "ERRORMSG");
}

}  // namespace

void SUMTBL(int iounit) {
    FileUnit& out = unit(iounit);
    FileUnit& scratch = unit(UNIT_MSGTMP);

    free_line(out, " --------- Summary of Total Messages --------");
    free_line(out, " ");
    fmt_write(out, "(' A Total of   ',I10,' Fatal Error Message(s)')", ERRCOUNT);
    fmt_write(out, "(' A Total of   ',I10,' Warning Message(s)')", WRNCOUNT);
    fmt_write(out, "(' A Total of   ',I10,' Informational Message(s)')", INFCOUNT);

    if (HRSPROC > 0) {
        // The guard on HRSPROC prevents a division by zero, and the casts prevent integer
        // division. With 8760 hours, 876 missing gives 10.00 and no caution, while 877 gives 10.01
        // and prints it.
        const float pct = static_cast<float>(MISSCOUNT) / static_cast<float>(HRSPROC) * 100.0f;
        fmt_write(out, "(/,' A Total of   ',I10,' Hours Were Processed')", HRSPROC);
        fmt_write(out, "(/,' A Total of   ',I10,' Calm Hours Identified')", CALMCOUNT);
        fmt_write(out, "(/,' A Total of   ',I10,' Missing Hours Identified (',F6.2,' Percent)')",
                  MISSCOUNT, pct);
        if (pct > 10.0f) {
            out.write("");
            out.write(" CAUTION!:  Number of Missing Hours Exceeds 10 Percent of Total!");
            out.write("            Data May Not Be Acceptable for Regulatory Applications.");
            out.write("            See the guidance on meteorological monitoring data");
            out.write("            for regulatory modelling applications.");
        }
        if (DEPOS || WDEP || WETDPLT) {
            // PRECTOT is in millimetres; dividing by 25.4 gives inches, so 254 mm prints as
            // 10.000.
            fmt_write(out,
                      "(/,' Met Data File Includes ',F10.2,' Millimeters (',F10.3,"
                      "' Inches) of Precipitation')",
                      PRECTOT, PRECTOT / 25.4);
        }
    }

    free_line(out, " ");
    free_line(out, " ");
    free_line(out, "   ******** FATAL ERROR MESSAGES ******** ");

    char type = ' ';
    std::string copy;
    int got = 0;
    int nerr = 0;
    scratch.rewind();
    while ((got = next_record(scratch, type, copy)) == 1) {
        if (type != 'E') continue;
        ++nerr;
        out.write(copy);
    }
    // Leaving here skips the warning section as well, and "NONE" is not printed for a list that
    // could not be read completely.
    if (got < 0) return read_failed(scratch);
    if (nerr == 0) {
        free_line(out, "              ***  NONE  ***         ");
        free_line(out, " ");
    }

    free_line(out, " ");
    free_line(out, "   ********   WARNING MESSAGES   ******** ");

    int nwarn = 0;
    // The first pass stopped at the end of the file, so the second must start again from the first
    // record.
    scratch.rewind();
    while ((got = next_record(scratch, type, copy)) == 1) {
        if (type != 'W') continue;
        ++nwarn;
        // Counting comes before this test, so the ending can tell suppressed warnings from none at
        // all. The listing limit is never reached in this case.
        if (NOWARN) continue;
        if (nwarn > MAX_WARNINGS_LISTED) {
            free_line(out,
                      "More Than 999 Warning Messages Found.  See ERRORFIL Output for the "
                      "Remainder.");
            // Warnings 1 to 999 are listed and the 1000th prints the notice instead. The loop
            // stops with got still 1, so the error test below does not fire, but the file is left
            // part-way through.
            break;
        }
        out.write(copy);
    }
    if (got < 0) return read_failed(scratch);
    if (nwarn == 0) {
        free_line(out, "              ***  NONE  ***        ");
        free_line(out, " ");
    } else if (NOWARN) {
        free_line(out, " ** WARNINGS SUPPRESSED BY NOWARN OPTION **");
        free_line(out, " ");
    }

    // Messages reported from now on follow the last record.
    scratch.to_end();
}

void HEADER(int iounit) {
    FileUnit& u = unit(iounit);
    const bool report = iounit == UNIT_OUT;
    const bool summary = iounit == UNIT_SUMM;
    // The counters stop at INT_MAX instead of overflowing. Units other than these two advance
    // neither counter and get no second title line or page number.
    if (report && PAGENO < INT_MAX) ++PAGENO;
    if (summary && PAGENOSUM < INT_MAX) ++PAGENOSUM;

    fmt_write(u, "(A1,' *** KORVAN - VERSION ',A6,' ***',3X,'*** ',A68,' ***',8X,A8)", "\f",
              fixed(VERSIONLBL, 6), fixed(TITLEONE, 68), fixed(RUNDATE, 8));
    if (report || summary) {
        fmt_write(u, "(35X,'*** ',A68,' ***',8X,A8)", fixed(TITLETWO, 68), fixed(RUNTIME, 8));
        const int page = report ? PAGENO : PAGENOSUM;
        // Each wider number field starts further left, so the page number always ends in column
        // 127: T120 with I4, T118 with I6, T116 with I8. Page 1000 of the report is the first to
        // use I6.
        if (summary || page <= 999) {
            fmt_write(u, "(T120,'PAGE',I4)", page);
        } else if (page <= 99999) {
            fmt_write(u, "(T118,'PAGE',I6)", page);
        } else {
            fmt_write(u, "(T116,'PAGE',I8)", std::min(page, 99999999));
        }
    }

    std::string line4 = " **MODELOPTs: ";
    // MODELOPTS is indexed from 1. Eleven entries of ten columns after the 14-column label make a
    // 124-column line; the rest go on the next line.
    for (int i = 1; i <= 11; ++i) line4 += " " + fixed(MODELOPTS(i), 9);
    u.write(line4);
    std::string line5 = "    ";
    for (int i = 12; i <= NMODELOPTS; ++i) line5 += " " + fixed(MODELOPTS(i), 9);
    u.write(line5);
}

}  // namespace korvan
