// The rules every result-file keyword of the OU pathway follows: the period,
// group, file-name and unit fields, the sharing of one file by several
// entries, the root-only opening and the first header records.
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "main/messages.h"
#include "results/ouset_detail.h"
#include "results/output_names.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/source_groups.h"

namespace korvan::ouset_detail {

// NFLDS counts the two leading fields, so 2 means nothing follows the keyword. That case is tested
// first because it would otherwise come out as E201. The limits count those fields too: MAXIFILE
// passes 6 and 7, for four or five fields of its own.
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

bool number(int i, float& value) {
    int status = 0;
    STONUM(FLDTXT(i), FLDLEN, value, status);
    return status == 1;
}

bool nearest(double value, int& n) {
    // This has to come before the rounding: NaN, infinities and values beyond the int range have
    // no valid conversion. On false, n keeps its old value.
    if (!std::isfinite(value) || std::fabs(value) >= 2147483647.0) return false;
    n = static_cast<int>(std::lround(value));
    return true;
}

int period_of_length(int hours) {
    for (int a = 1; a <= NUMAVPER; ++a)
        if (AVELEN(a) == hours) return a;
    return 0;
}

int period_field(int i, std::string_view modnam) {
    int hours = 0;
    // The word stands for a 720-hour period only in a run with monthly averages; otherwise it goes
    // to the number parser like other text and ends as E208.
    if (DO_MONTH && text_eq(FLDTXT(i), "MONTH")) {
        hours = 720;
    } else {
        float v = 0.0f;
        if (!number(i, v) || !nearest(v, hours)) {
            ERRHDL(PWAY, modnam, "E", "208", KWORD);
            return 0;
        }
    }
    const int a = period_of_length(hours);
    // E208 means the field could not be read as hours, E203 that the hours were read but no period
    // of the run has that length.
    if (a == 0) ERRHDL(PWAY, modnam, "E", "203", "AVEPER");
    return a;
}

int group_field(int i, std::string_view modnam) {
    // The field is cut to 8 characters and then padded to 8, so a longer name matches on its first
    // 8.
    const std::string id = fixed(std::string_view(FLDTXT(i)).substr(0, 8), 8);
    for (int g = 1; g <= NUMGROUP; ++g)
        if (text_eq(GRPID(g), id)) return g;
    ERRHDL(PWAY, modnam, "E", "203", "GRPID");
    return 0;
}

int rank_word(std::string_view word) {
    static constexpr std::array<std::string_view, 10> words = {
        "FIRST", "SECOND", "THIRD", "FOURTH", "FIFTH", "SIXTH", "SEVENTH", "EIGHTH", "NINTH", "TENTH"};
    static constexpr std::array<std::string_view, 10> ordinals = {
        "1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH", "9TH", "10TH"};
    // Both tables must keep the same order, since the position gives the rank: SECOND and 2ND both
    // sit at index 1 and return 2.
    for (std::size_t k = 0; k < words.size(); ++k)
        if (text_eq(word, words[k]) || text_eq(word, ordinals[k])) return static_cast<int>(k + 1);
    return 0;
}

std::string name_field(int i, std::string_view modnam) {
    // An overlong name does not stop the caller: it gets 200 blanks and carries on, with the error
    // already reported.
    if (coset_detail::field_length(i) > 200) {
        ERRHDL(PWAY, modnam, "E", "291", coset_detail::fmt1("(I8)", 200));
        return std::string(200, ' ');
    }
    return fixed(coset_detail::raw_field(i), 200);
}

bool unit_field(int i, std::string_view modnam, int& unit) {
    float v = 0.0f;
    if (!number(i, v) || !nearest(v, unit)) {
        ERRHDL(PWAY, modnam, "E", "208", KWORD);
        return false;
    }
    // Units 31 to 100 pass silently. By now the parsed number is already in `unit`, so a caller
    // must heed the result before using it.
    if (unit < 31) {
        ERRHDL(PWAY, modnam, "E", "560", KWORD);
        return false;
    }
    if (unit > 100) ERRHDL(PWAY, modnam, "W", "565", KWORD);
    return true;
}

void default_unit_warning(std::string_view modnam) {
    ERRHDL(PWAY, modnam, "W", "565", KWORD);
}

Meeting meet(std::string_view name, int unit, std::string_view other_name, int other_unit) {
    // An entry never set has a blank name and unit 0.
    if (is_blank(other_name) && other_unit == 0) return Meeting::Apart;
    // Trailing blanks are ignored because stored names may be padded. With a.out on unit 31
    // already present, a.out on 31 shares, while a.out on 32 or b.out on 31 conflicts.
    const bool same_name = rtrim(name) == rtrim(other_name);
    const bool same_unit = unit == other_unit;
    if (same_name && same_unit) return Meeting::Shared;
    if (same_name || same_unit) return Meeting::Conflict;
    return Meeting::Apart;
}

void Sharing::with(const ResultEntry& other, std::string_view other_name, int other_unit) {
    // One conflict settles the matter, even if an earlier entry was shareable; settle_file
    // therefore tests `conflict` first.
    if (conflict) return;
    switch (meet(name, unit, other_name, other_unit)) {
        case Meeting::Shared:
            // The first match stays the owner, so the order in which entries are compared decides
            // whose file is shared.
            if (!shared) {
                shared = true;
                owner = other;
            }
            break;
        case Meeting::Conflict:
            conflict = true;
            break;
        case Meeting::Apart:
            break;
    }
}

std::string unit_detail(std::string_view prefix, int unit) {
    return std::string(prefix) + coset_detail::fmt1("(I3.3)", unit);
}

bool open_entry(const FileRequest& r, const Sharing& sharing) {
    const bool resumed = DO_INITFILE && !r.resumed_by_keyword.empty();
    if (sharing.shared) {
        share_result_file(r.entry, sharing.owner);
        if (resumed) note_resumed_entry(r.entry, r.resumed_by_keyword, r.modnam);
        // The owner's own opening may have failed, so success depends on a text or record file
        // really being there.
        return ISROOT && (result_text(r.entry) != nullptr || result_records(r.entry) != nullptr);
    }
    // Returning false here also keeps the other processes from writing headers, as callers write
    // them only after true.
    if (!ISROOT) {
        note_written_file(r.name);
        return false;
    }
    const std::string name(trim(r.name));
    // With the error code the test does not throw on a file system error; the file then counts as
    // absent.
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(name, ec);
    if (resumed && !exists) {
        ERRHDL(PWAY, r.modnam, "E", "585", r.resumed_by_keyword);
        return false;
    }
    // Under INITFILE a PERIOD/ANNUAL POSTFILE is not emptied at once: a
    // resumable POSTFILE entry read later may share its file. Its place is
    // fixed at the end of the pathway (RESUME_RESULT_FILES).
    const bool keep = resumed || (DO_INITFILE && exists && r.entry.kind == ResultKind::PERPOST);
    // The claim comes first, so a refused name is never opened and the existing file keeps its
    // contents.
    if (!claim_output_name(name) ||
        !open_result_file(r.entry, name, r.formatted, keep, unit_detail(r.prefix, r.unit))) {
        ERRHDL(PWAY, r.modnam, "E", "500", unit_detail(r.prefix, r.unit));
        return false;
    }
    if (resumed) note_resumed_entry(r.entry, r.resumed_by_keyword, r.modnam);
    return true;
}

bool setup_header_wanted(int noheader_index) {
    // FATAL is read when the keyword's line is handled, so only errors found up to then suppress
    // its header.
    return !DO_INITFILE && RUN && !FATAL && !NOHEADER_SEL[static_cast<std::size_t>(noheader_index)];
}

void common_header(FileUnit& u) {
    const std::string title = fixed(TITLEONE, 68);
    fmt_write(u, "('* KORVAN (',A6,'): ',A68,5X,A8)", VERSIONLBL, title, RUNDATE);
    // The run time must be the first argument, as the layout takes it before the options.
    std::vector<FmtArg> args{FmtArg(RUNTIME)};
    for (int i = 1; i <= NMODELOPTS; ++i) args.emplace_back(std::string_view(MODELOPTS(i)));
    u.write(fmt_lines("('* MODELING OPTIONS USED:',T93,A8,/,'* ',23(A9,1X))", args));
}

}  // namespace korvan::ouset_detail
