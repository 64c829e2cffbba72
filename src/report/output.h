// The result tables of the report.
#pragma once

namespace korvan {

// Prints the result tables of the run, writes the RANKFILE and completes the
// event file when these are asked for.
void OUTPUT();

// The PERIOD or ANNUAL tables of output type ITYP, every group.
void PRTANN();

// The high-value tables of output type ITYP for every period and chosen rank;
// then the summary maxima of each group and rank, and (type 1) their events
// in the event runstream scratch file.
void PRTNHI();
// The tables of rank n for period IAVPER and output type ITYP, every group.
void SPRTHT(int n);

// The overall maximum tables of output type ITYP.
void PRTMAX();

// The summaries of output type ITYP on the unit (report or summary file): the
// ten highest PERIOD/ANNUAL values per group and the highest value of each
// chosen rank per period and group.
void PRTSUM(int iounit);
// The summaries of the multi-year design values of output type ITYP.
void PRTPM25SUM(int iounit);

// The design-value tables of output type ITYP and their ten highest values.
void PRTPM25();
void MAXPM25();

}  // namespace korvan
