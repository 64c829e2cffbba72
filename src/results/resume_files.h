// The result files continued from an earlier run under INITFILE: each is cut
// after its records up to the restart date, and the resumed run writes on.
#pragma once

#include <cstdint>
#include <string>

#include "results/result_files.h"

namespace korvan {

// Root, at the end of the OU pathway under INITFILE: fixes the place of every
// result file opened with keep. A file of MAXIFILE, POSTFILE or MAXDAILY
// entries keeps its records up to the restart date; a MXDYBYYR file keeps the
// year blocks of the years the restart file holds; a file of PERIOD/ANNUAL
// POSTFILE entries only is emptied. A file that cannot be read is E510 with the
// keyword; in a MULTYEAR run, records past the restart date are E592
// (MAXIFILE) or E593 (the others) with the first such record's date key.
// The files are only read here; their cuts are made by
// CUT_RESUMED_RESULT_FILES.
void RESUME_RESULT_FILES();

// Root, once the restart file has been accepted: makes the cuts that
// RESUME_RESULT_FILES found. A file that cannot be reopened is E510 with the
// keyword and a run error.
void CUT_RESUMED_RESULT_FILES();

namespace resume_detail {

// An 8-digit YYMMDDHH key widened to YYYYMMDDHH by the two-digit-year rule.
long long widen(int key, int century, int pivot);

struct Cut {
    bool ok = true;           // false: the file could not be read
    std::uint64_t keep = 0;   // bytes kept
    int dropped_key = -1;     // date key of the first record dropped, -1 when none
};

// A text result file of the given kind: the records up to the restart date
// (YYYYMMDDHH) are kept; for MXDYBYYR the first `year_records` data records.
// POSTFILE: a header record after data records begins the PERIOD/ANNUAL block
// that the earlier run wrote at its end, and is dropped with what follows.
Cut search_text(const std::string& path, ResultKind kind, long long restart, int ntyp,
                long long year_records, int century, int pivot);

// An unformatted POSTFILE: the records up to the restart date are kept. In a
// file shared with a PERIOD/ANNUAL POSTFILE a record that is not one of the
// file's short-term entries (its group and hours), or repeats one at its date,
// is the earlier run's period record: it is dropped with what follows.
Cut search_records(const std::string& path, long long restart, int century, int pivot);

}  // namespace resume_detail

}  // namespace korvan
