// The season-by-hour file: the averages of the concentration sums (SHAVE)
// and the file of every group that asked for it (SHOUT).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "results/end_of_run.h"
#include "results/ouset_detail.h"
#include "results/result_files.h"
#include "state/long_term_results.h"
#include "state/model_counts.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/receptor_arrays.h"
#include "state/source_groups.h"

namespace korvan {

namespace {

// Bounds the value columns of a record, because the argument array in SHOUT is sized from it;
// SHOUT cuts NUMOTYP down to this.
constexpr int MAX_TYPES = 4;

// The valid hours of a season and hour of day.
int valid_hours(int s, int h) {
    // With 90 hours counted and 6 of them calm this gives 84, the divisor in SHAVE.
    return SHVALS_NHRS(s, h) - SHVALS_NCALM(s, h);
}

}  // namespace

// Divides the sums in place, so it must run once, after the last hour is added and before SHOUT
// writes; a second call would divide the averages again.
void SHAVE() {
    if (!SHVALS.allocated()) return;
    for (int s = 1; s <= 4; ++s) {
        for (int h = 1; h <= 24; ++h) {
            // A season-hour without valid hours (outside the modelled period,
            // or only calm and missing hours) has no average: it holds 0.
            const int valid = valid_hours(s, h);
            for (int g = 1; g <= NUMGROUP; ++g) {
                for (int r = 1; r <= NUMREC; ++r) {
                    // Only output type 1 is averaged; SHOUT writes the other types as they are
                    // stored. A sum of 420 over 84 valid hours becomes 5.
                    double& v = SHVALS(r, g, s, h, 1);
                    v = valid > 0 ? v / static_cast<double>(valid) : 0.0;
                }
            }
        }
    }
}

// Each selected group gets 4 x 24 blocks of NUMREC records, with receptors running fastest. A
// write failure ends the routine, so later groups are not written.
void SHOUT() {
    constexpr std::string_view MODNAM = "SHOUT";
    if (ISNOTROOT) return;
    const int n = std::min(NUMOTYP, MAX_TYPES);
    const std::string ns = std::to_string(n);
    const std::string columns =
        "('*',8X,'X',13X,'Y',4X," + ns +
        "(2X,3A4),3X,'ZELEV',3X,'ZHILL',3X,'ZFLAG',4X,'GRP',5X,'NHRS',2X,'SEAS',2X,'HOUR',3X,"
        "'NET ID',/,'*'," +
        std::to_string(n + 2) +
        "(1X,'____________ '),3(' ______ '),' ________  ____  ____  ____  ________')";
    // Changes the value columns alone: with two types the record format gets 2(1X,E13.6) for EXP
    // and 2(1X,F13.8) otherwise.
    const bool exp = std::string_view(FILEFORM_OPT).substr(0, 3) == "EXP";
    // The file's own record format, held in 80 characters.
    const std::string record = fixed("(2(1X,F13.5)," + ns + (exp ? "(1X,E13.6)" : "(1X,F13.8)") +
                                         ",3(1X,F7.2),2X,A8,2X,3(I4,2X),A8)",
                                     80);
    const std::vector<std::string> words = ouset_detail::type_labels();
    const std::vector<FmtArg> word_args(words.begin(), words.end());
    const TextArray<>& grpid = GRPID;
    const TextArray<>& netid = RECNETID;
    // One slot per field of the longest record: 2 coordinates, 4 values, 3 heights and 5 closing
    // fields, 14 in all. The list of placeholders has to be kept in step with MAX_TYPES.
    std::array<FmtArg, 10 + MAX_TYPES> args{FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0),
                                            FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0),
                                            FmtArg(0), FmtArg(0), FmtArg(0), FmtArg(0)};
    for (int g = 1; g <= NUMGROUP; ++g) {
        if (SEASONHR_SEL(g) != 1) continue;
        const ResultEntry entry{ResultKind::SEASONHR, g};
        FileUnit* u = result_text(entry);
        if (u == nullptr) continue;
        if (!NOHEADER_SEL[4]) {
            ouset_detail::common_header(*u);
            // The header prints the same format string that fmt_append uses below, so the two
            // cannot disagree.
            fmt_write(*u,
                      "('*',9X,'FILE OF SEASON/HOUR VALUES FOR ','SOURCE GROUP: ',A8,/,'*',9X,"
                      "'FOR A TOTAL OF ',I5,' RECEPTORS.',/,'*',9X,'FORMAT: ',A)",
                      grpid(g), NUMREC, record);
            u->write(fmt_lines(columns, word_args));
        }
        // The buffer belongs to the unit; it gathers one season-hour for all receptors, is written
        // in one call and is cleared for the next.
        std::string& buf = u->record_buffer();
        for (int s = 1; s <= 4; ++s) {
            for (int h = 1; h <= 24; ++h) {
                const int valid = valid_hours(s, h);
                buf.clear();
                for (int r = 1; r <= NUMREC; ++r) {
                    std::size_t k = 0;
                    args[k++] = XR(r);
                    args[k++] = YR(r);
                    for (int t = 1; t <= n; ++t) args[k++] = SHVALS(r, g, s, h, t);
                    args[k++] = ZELEV(r);
                    args[k++] = ZHILL(r);
                    args[k++] = ZFLAG(r);
                    args[k++] = grpid(g);
                    args[k++] = valid;
                    args[k++] = s;
                    args[k++] = h;
                    args[k++] = netid(r);
                    // k is 10 + n here, so with one type 11 arguments are passed and the unused
                    // slots stay out.
                    fmt_append(buf, record, std::span<const FmtArg>(args.data(), k));
                }
                u->write_records(buf);
            }
        }
        // Flushing first lets an error in the last buffered records show in the check that
        // follows.
        u->flush();
        if (result_write_failed(entry, MODNAM,
                                ouset_detail::unit_detail("SHFIL", SEASONHR_UNIT(g))))
            return;
    }
}

}  // namespace korvan
