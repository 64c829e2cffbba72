// The maximum-daily-contribution pass.
#pragma once

#include <vector>

namespace korvan {

// Replays the stored hours for the qualifying receptors and writes the
// MAXDCONT file; uses the receptor save arrays of MAXDCONT_RESULTS.
void MAXDCONT_LOOP();

// Restores the stored meteorology of slot (HOURSLOT, YEARSLOT) into the hour's
// records and, unless the hour is calm or missing, completes it by
// SET_METDATA (which repeats no message while REPLAYHR is set). A slot the
// stores do not hold leaves the records as they are.
void MAXD_METEXT();

// One replayed hour (HOURSLOT, YEARSLOT, with the date keys set) for receptor
// 1: meteorology, hourly emissions, background and ozone from the stores,
// counted and computed into averaging period 1, then the NO2 step.
void MAXDCALC();

// The process that replays each receptor: the c-th qualifying receptor goes
// to rank (c - 1) mod procs; -1 for receptors that do not qualify.
std::vector<int> maxdcont_owners(const std::vector<bool>& qualifies, int procs);

// The stores hold hour slot h of year slot y.
bool maxdcont_slot_stored(int h, int y);

// Root only: writes the block of rank r of target group g to the group's
// MAXDCONT file, one line per receptor of the run (MXDC_NUMREC), from the
// saved receptor data and MXDC_CONT.
void MAXDCNT_FILE(int g, int r);

// The hour slot under which the hour loop kept hour hh of yyyy-mm-dd: counted
// from 1 at the run's start hour STHR on STMON/STDAY of the calendar year in
// which the hour's modelled year began, 29 February counted where it falls.
int maxdcont_hour_slot(int yyyy, int mm, int dd, int hh);

}  // namespace korvan
