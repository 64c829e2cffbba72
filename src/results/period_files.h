// The result files and daily tables written as the hour loop closes periods,
// days and years.
#pragma once

#include <string>
#include <string_view>

namespace korvan {

// Prints the day's concurrent values of period IAVPER, output type ITYP.
void PRTDAY();
// Writes the closing period's MAXIFILE lines (root).
void MAXFIL();
// Writes the closing period's POSTFILE output (root).
void POSTFL();
// Adds the closing period's entries to the PLIXFILE buffers (root).
void PLIXFL();
// At a day end: the MAXDAILY lines and the day's maxima into the ranked daily maxima.
void MXDLYFL();
// Writes the MXDYBYYR lines of a rank (root).
void MXDYBYYR(int rank);
// Writes the PLOTFILE entry of rank ival, group igrp and period iave in the
// design-value modes: its header block (unless NOHEADER) and one record per
// receptor (root). False when a record could not be written.
bool PLOTFL_DESIGN(int ival, int igrp, int iave);

// A record format of several output types (one value column per type) in
// its one-value form; a one-type format is returned as it is (200 characters).
std::string one_value_format(std::string_view format);
// The format of MAXDAILY and MXDYBYYR records, which carry one value.
std::string daily_record_format();

}  // namespace korvan
