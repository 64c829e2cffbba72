// The end-of-run result steps: averages, the highest period values and the
// period and short-term plot and post files.
#pragma once

namespace korvan {

// Turns the season-by-hour sums SHVALS into averages.
void SHAVE();
// Turns the ANNVAL sums into period averages.
void PERAVE();
// Keeps the ten highest period or annual values of output type ITYP.
void HIPER();
// Writes the period or annual POSTFILE output (root).
void PSTANN();
// Writes the period or annual PLOTFILE output (root).
void PLTANN();
// Writes the short-term PLOTFILE records (root).
void PLOTFL();
// Writes the season-by-hour file (root).
void SHOUT();
// Writes the RANKFILE records of output type ITYP (root).
void RANKFL();
// Makes the event file from the event runstream scratch file (root).
void EVEFIL();
// Appends the MAXIFILE threshold events to the event file (root).
void MXEVNT();

}  // namespace korvan
