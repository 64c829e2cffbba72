// The year-end test of the hour loop and the moving of a year's results into
// the multi-year results.
#pragma once

namespace korvan {

// True when an hour of month imm, day idd and hour ihour of year iyyyy closes
// a modelled year that ends at month yemon, day yeday, hour yehour. A year end
// on 29 February falls on 28 February in a common year.
bool closes_year(int imm, int idd, int ihour, int iyyyy, int yemon, int yeday, int yehour);

// Counts the hour in HRSREMAIN, or, at a year end, forms the annual average
// and adds it to SUMANN, adds the year's ranked daily maxima to SUMHNH and
// keeps them per year (E482 and RUNERR beyond NYEARS), writes the MXDYBYYR
// lines and clears the year's arrays.
void CHK_ENDYR();

}  // namespace korvan
