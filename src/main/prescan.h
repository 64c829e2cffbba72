// The pre-scan of the control file that sizes every array.
#pragma once

namespace korvan {

// Reads the control file (unit UNIT_INP) from its first line to "OU FINISHED"
// or its end, following INCLUDED files, counts every limit of ARRAY_LIMITS,
// sets EVENTRUN, the early option switches and the two-digit-year window, and
// leaves the control file rewound with LINENO 0. Reports only the few errors
// it can see (E115, E203, E208, E279, E291, E365, E500, E510, W360, and the
// counts that do not fit a 32-bit integer); FATAL tells the caller to stop.
void PRESET();

// Counts the current SO line.
void SRCSIZ();
// Counts the current RE line (grids through PRECART and PREPOLR).
void RECSIZ();
// Counts the lines of the INCLUDED file named on the current line.
void PREINCLUD();
// Sets CENTURY, YRPIVOT and SFSTAYR from the current ME SURFDATA line.
void SET_WINDOW();

// Count the current GRIDCART and GRIDPOLR line: networks, grid dimensions and,
// at a network's END, its receptors.
void PRECART();
void PREPOLR();

}  // namespace korvan
