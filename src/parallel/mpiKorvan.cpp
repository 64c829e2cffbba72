#include "parallel/mpiKorvan.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/fixed_format.h"
#include "common/units.h"
#include "main/messages.h"
#include "main/modules/mpikorvanvars.h"
#include "main/modules/mpivars.h"
#include "main/modules/receptor_arrays.h"
#include "main/modules/run_flags.h"
#include "main/modules/unit_table.h"
#include "parallel/mpiUtils.h"

namespace korvan {

namespace {

// One element per process, 1 where `flag` is set on that process, after the
// all-process maximum.
std::vector<int> flags_by_process(bool flag) {
    std::vector<int> work(static_cast<std::size_t>(PROCCOUNT > 0 ? PROCCOUNT : 0), 0);
    if (flag && PROCINDEX >= 0 && PROCINDEX < PROCCOUNT)
        work[static_cast<std::size_t>(PROCINDEX)] = 1;
    MPIALLREDUCE_MAXINTEGERARRAY(work.data(), static_cast<int>(work.size()));
    return work;
}

std::string rank_detail(int rank) {
    return fmt("(I4)", rank).front();
}

}  // namespace

void MPIINITIALIZEKORVAN() {
    SINGLEREC = false;
    const int n = NUMREC > 0 ? NUMREC : 0;
    RECCHUNK = n;
    NRECPROC = n;
    RECLIST.allocate(n);
    for (int i = 1; i <= n; ++i) RECLIST(i) = i;
    LASTSPLIT = NUMREC;

    if (NRECPROC > 0) {
        console_write(
            fmt("('Process ',I3,' receptors: Count=',I6,' of Total=',I6,', First=',I6,"
                "', Last=',I6)",
                PROCINDEX, NRECPROC, NUMREC, RECLIST(1), RECLIST(NRECPROC)));
    } else {
        console_write(
            fmt("('Process ',I3,' receptors: Count=',I6,' of Total=',I6)", PROCINDEX, 0, NUMREC));
    }
}

void MPIREDUCEHRLOOP() {}

void MPIREDUCEOUTPUT() {}

void MPIREDUCEFATAL() {
    const std::vector<int> work = flags_by_process(FATAL);
    for (int i = 1; i <= static_cast<int>(work.size()); ++i) {
        if (work[static_cast<std::size_t>(i - 1)] != 1) continue;
        FATAL = true;
        ERRHDL("MP", "ReducF", "E", "901", rank_detail(i - 1));
        fmt_write(unit(UNIT_OUT), "(1X,'*** Fatal Error Occurred in MPI Process ',I4)", i - 1);
        if (ISROOT) console_write(fmt("(1X,'*** Fatal Error Occurred in MPI Process ',I4)", i - 1));
    }
}

void MPIREDUCERUNERR() {
    const bool own = RUNERR;
    const std::vector<int> work = flags_by_process(RUNERR);
    if (own) return;
    for (int i = 1; i <= static_cast<int>(work.size()); ++i) {
        if (work[static_cast<std::size_t>(i - 1)] != 1) continue;
        RUNERR = true;
        ERRHDL("MP", "ReducR", "E", "902", rank_detail(i - 1));
        if (ISROOT) console_write(fmt("(1X,'*** Run Error Occurred in MPI Process ',I4)", i - 1));
    }
}

}  // namespace korvan
