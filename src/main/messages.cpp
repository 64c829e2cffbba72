// The message handler: one fixed-layout record per message on the process's
// scratch file, and the readers that count and list those records.
#include "main/messages.h"

#include <mpi.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/text.h"
#include "common/units.h"
#include "input/setup.h"
#include "main/dates.h"
#include "main/message_table.h"
#include "met/meset.h"
#include "parallel/mpiKorvan.h"
#include "state/message_state.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

constexpr std::size_t TEXT_LEN = 50;
constexpr std::size_t RECORD_LEN = 86;
constexpr int FATAL_LIMIT = 999;
constexpr int MAX_LINENO = 99999999;

// The table texts padded to their 50 columns, built once.
const std::array<std::string, NUM_MESSAGES>& padded_texts() {
    static const std::array<std::string, NUM_MESSAGES> texts = [] {
        std::array<std::string, NUM_MESSAGES> t;
        // Built in place: fixed() here, a moved temporary, draws a false
        // -Wstringop-overread from g++ 12 under link-time optimisation.
        for (int i = 0; i < NUM_MESSAGES; ++i) {
            std::string& text = t[static_cast<std::size_t>(i)];
            text = MESSAGE_TABLE[static_cast<std::size_t>(i)].text;
            text.resize(TEXT_LEN, ' ');
        }
        return t;
    }();
    return texts;
}

const std::string& not_found_text() {
    static const std::string t =
        fixed("SYSTEM ERROR: MESSAGE NOT FOUND FOR THIS NUMBER!", TEXT_LEN);
    return t;
}

// An integer right-justified in w columns; asterisks when it does not fit.
std::string int_field(long long value, std::size_t w) {
    std::string digits = std::to_string(value);
    if (digits.size() > w) return std::string(w, '*');
    return std::string(w - digits.size(), ' ') + digits;
}

// The value without trailing blanks, cut to w characters, right-justified in w.
std::string right_field(std::string_view s, std::size_t w) {
    std::string_view t = rtrim(s);
    if (t.size() > w) t = t.substr(0, w);
    return std::string(w - t.size(), ' ') + std::string(t);
}

std::string make_record(std::string_view pathway, std::string_view type, std::string_view code,
                        long long lineno, std::string_view modnam, std::string_view text,
                        std::string_view detail) {
    std::string r;
    r.reserve(RECORD_LEN);
    r += fixed(pathway, 2);
    r += ' ';
    r += fixed(type, 1);
    r += fixed(code, 3);
    r += int_field(lineno < MAX_LINENO ? lineno : MAX_LINENO, 8);
    r += ' ';
    r += right_field(modnam, 6);
    r += ':';
    r += fixed(text, TEXT_LEN);
    r += ' ';
    r += right_field(detail, 12);
    return r;
}

// A scratch record read back in the record layout.
struct MessageRecord {
    std::string pathway, type, code, modnam, text, detail;
    long long lineno = 0;
};

// An integer input field: blanks are ignored, an all-blank field is 0. False
// for anything that is not an optionally signed string of digits.
bool read_int_field(std::string_view f, long long& value) {
    std::string t;
    for (char c : f)
        if (c != ' ') t += c;
    value = 0;
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i == t.size()) return t.empty();
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        if (value > (LLONG_MAX - 9) / 10) return false;
        value = value * 10 + (t[i] - '0');
    }
    if (neg) value = -value;
    return true;
}

// Splits a line into the record's fields; short lines are padded with blanks.
// False when the line-number field cannot be read.
bool parse_record(const std::string& line, MessageRecord& rec) {
    const std::string l = fixed(line, RECORD_LEN);
    rec.pathway = l.substr(0, 2);
    rec.type = l.substr(3, 1);
    rec.code = l.substr(4, 3);
    rec.modnam = l.substr(16, 6);
    rec.text = l.substr(23, TEXT_LEN);
    rec.detail = l.substr(74, 12);
    return read_int_field(std::string_view(l).substr(7, 8), rec.lineno);
}

// A record written back field by field as it was read.
std::string copy_record(const MessageRecord& rec) {
    return rec.pathway + ' ' + rec.type + rec.code + int_field(rec.lineno, 8) + ' ' + rec.modnam +
           ':' + rec.text + ' ' + rec.detail;
}

// Reads the next scratch record: 1 read, 0 end of file, -1 read error.
int next_record(FileUnit& u, MessageRecord& rec) {
    std::string line;
    if (!u.read(line)) return u.read_error() ? -1 : 0;
    return parse_record(line, rec) ? 1 : -1;
}

// Counts a calm (440) or missing (460) hour reported with its date key as the
// message detail, when the hour lies in the run window on a selected day.
void count_hour(int icode, std::string_view detail) {
    double dnum = 0.0;
    int status = 0;
    STODBL(detail, static_cast<int>(detail.size()), dnum, status);
    // A key outside the range of date keys cannot name a modelled hour.
    if (!(std::fabs(dnum) < 2147483647.5)) return;
    const long long key = std::llround(dnum);

    const bool in_window = DO_INITFILE || !STARTEND_GIVEN || (ISDATE <= key && key <= IENDDATE);
    if (!in_window) return;
    const int year = static_cast<int>(key / 1000000);
    const int month = static_cast<int>((key / 10000) % 100);
    const int day = static_cast<int>((key / 100) % 100);
    if (month <= 0 || day <= 0) return;
    int jday = 0;
    JULIAN(year, month, day, jday);
    if (jday < 1 || jday > 366) return;
    if (!DAYSELECTED(year, jday)) return;
    if (icode == 440) ++CALMCOUNT;
    if (icode == 460) ++MISSCOUNT;
}

}  // namespace

std::string_view message_text(std::string_view code) {
    const std::string c = fixed(code, 3);
    for (int i = 0; i < NUM_MESSAGES; ++i)
        if (c == MESSAGE_TABLE[static_cast<std::size_t>(i)].code)
            return padded_texts()[static_cast<std::size_t>(i)];
    return not_found_text();
}

void ERRHDL(std::string_view pathway, std::string_view modnam, std::string_view type,
            std::string_view code, std::string_view detail) {
    FileUnit& u = unit(UNIT_MSGTMP);
    if (fixed(type, 1) == "E") {
        FATAL = true;
        if (FATALCOUNT < INT_MAX) ++FATALCOUNT;
        if (FATALCOUNT == FATAL_LIMIT) {
            u.write(make_record(pathway, type, "999", LINENO, "ERRHDL",
                                "Number of Fatal Errors Has Reached Limit of 999", ""));
            MPINOTEMESSAGE();
            return;
        }
        if (FATALCOUNT > FATAL_LIMIT) return;
    }
    u.write(make_record(pathway, type, code, LINENO, modnam, message_text(code), detail));
    MPINOTEMESSAGE();
}

void TERRST() {
    ERRCOUNT = 0;
    WRNCOUNT = 0;
    INFCOUNT = 0;
    CALMCOUNT = 0;
    MISSCOUNT = 0;
    FileUnit& u = unit(UNIT_MSGTMP);
    u.rewind();

    MessageRecord rec;
    long long nread = 0;
    int got;
    while ((got = next_record(u, rec)) == 1) {
        ++nread;
        float fnum = 0.0f;
        int status = 0;
        STONUM(rec.code, 3, fnum, status);
        const int icode = static_cast<int>(std::lround(fnum));
        if (rec.type == "E") {
            ++ERRCOUNT;
        } else if (rec.type == "W") {
            ++WRNCOUNT;
        } else if (rec.type == "I") {
            ++INFCOUNT;
            if (icode == 440 || icode == 460) {
                const int before = FATALCOUNT;
                count_hour(icode, rec.detail);
                // A date message was appended to this file: find the next
                // unread record again (the new one is read and counted too).
                if (FATALCOUNT != before) {
                    u.rewind();
                    std::string skip;
                    for (long long k = 0; k < nread; ++k) u.read(skip);
                }
            }
        }
    }
    // Later messages go after the last record.
    u.to_end();
    if (got < 0) ERRHDL(PWAY, "TERRST", "E", "510", "ERRORMSG");
}

void MSGWRT() {
    FileUnit& out = unit(UNIT_ERRLST);
    out.write("  ");
    out.write("    ************ Error Message List *************");
    out.write("  ");
    out.write("    PW     --- Pathway                           ");
    out.write("    Code   --- Error Type + Error Code           ");
    out.write("    L#     --- The Line Number Where Error Occurs");
    out.write("    ModNam --- Module Name In Which Error Occurs ");
    out.write("    Hints  --- Hints For The Possible Solution   ");
    out.write("    *********************************************");
    out.write("  ");
    out.write("PW CODE    L#   MODNAM " + std::string(18, ' ') + "ERROR MESSAGES" +
              std::string(22, ' ') + "HINTS");
    out.write("-- ---- ------- ------ " + std::string(50, '-') + " ------------");
    out.write("  ");

    FileUnit& u = unit(UNIT_MSGTMP);
    u.rewind();
    MessageRecord rec;
    int got;
    while ((got = next_record(u, rec)) == 1) out.write(copy_record(rec));
    u.to_end();
    if (got < 0) ERRHDL(PWAY, "MSGWRT", "E", "510", "ERRORMSG");
}

void internal_error(std::string_view modnam, std::string_view what) {
    std::fflush(stdout);
    std::fprintf(stderr, "KORVAN internal error in %.*s: %.*s\n", static_cast<int>(modnam.size()),
                 modnam.data(), static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    int initialized = 0;
    int finalized = 0;
    MPI_Initialized(&initialized);
    MPI_Finalized(&finalized);
    if (initialized != 0 && finalized == 0) MPI_Abort(MPI_COMM_WORLD, 1);
    std::exit(1);
}

}  // namespace korvan
