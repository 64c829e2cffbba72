// The met state of a fresh run for the tests of the hourly reader and the hour loop.
#pragma once

#include "input/setup.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"

namespace korvan::testing {

// A fresh run before its first hour: the defaults, no ME keyword counted, no
// event run or replay, SURFDATA 22222 of `year`, UAIRDATA 11111, the
// two-digit-year window 1950-2049 and no date read.
inline void fresh_met_run(int year) {
    VARINI();
    KWCOUNT_ME.fill(0);
    EVENTRUN = REPLAYHR = EOFHIT = false;
    CENTURY = 19;
    YRPIVOT = 50;
    SFSTAYR = year;
    SFSTAID = 22222;
    UASTAID = 11111;
    IHOUR = IYY = IMM = IDD = IYYYY = JDAY = KURDAT = KURDAT4 = 0;
}

}  // namespace korvan::testing
