// The OU (output) pathway: the printed tables and the result files of a run.
#pragma once

namespace korvan {

// Handles one OU line (fields in RUNSTREAM_STATE) of an ordinary run.
void OUCARD();
// The checks of the whole pathway at its FINISHED line.
void OUTQA();

// Keyword handlers, each working on the current line.
void OUSUMM();    // SUMMFILE
void FILEFORM();  // FILEFORM FIX|EXP (also used by the event-run dispatcher)
void NOHEADER();  // NOHEADER ALL | file keywords
void OUHIGH();    // RECTABLE
void OUMXVL();    // MAXTABLE
void OUDALY();    // DAYTABLE
void OUMXFL();    // MAXIFILE
void OUPOST();    // POSTFILE (PERIOD/ANNUAL through PERPST)
void PERPST();
void OUPLOT();    // PLOTFILE (PERIOD/ANNUAL through PERPLT)
void PERPLT();
void OUPLIX();    // PLIXFILE
void OURANK();    // RANKFILE
void OUSEAS();    // SEASONHR
void OUEVAL();    // EVALFILE
void OUMAXDLY();  // MAXDAILY, for the period IAVPER
void OUMXDLY_BYYR();  // MXDYBYYR, for the period IAVPER
void OUMAXD_CONT();   // MAXDCONT, for the period IAVPER

}  // namespace korvan
