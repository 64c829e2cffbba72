// The CO (control) pathway: the dispatcher and its keyword handlers. Every
// handler works on the current line in RUNSTREAM_STATE and reports through
// ERRHDL under its own module name.
#pragma once

namespace korvan {

// Handles one CO line (fields in RUNSTREAM_STATE): counts the keyword, checks
// its repetition and order, calls its handler and, on FINISHED, makes the
// checks that need the whole pathway.
void COCARD();

// TITLEONE / TITLETWO.
void TITLES();
// MODELOPT: option flags, low-wind limits, output types and record formats.
void MODOPT();
// AVERTIME: the short-term averaging periods, PERIOD and ANNUAL.
void AVETIM();
// HALFLIFE / DCAYCOEF.
void EDECAY();
// URBANOPT: one urban area per line.
void URBOPT();
// LOW_WIND: user minimum sigma-v, minimum wind speed and maximum meander fraction.
void LOW_WND();

// Event, restart, multi-year and debug keywords.
void EVNTFL();  // EVENTFIL
void SAVEFL();  // SAVEFILE
void MYEAR();   // MULTYEAR
void DEBOPT();  // DEBUGOPT

// Gas deposition keywords.
void GDSEAS();  // GDSEASON
void GDDEF();   // GASDEPDF
void GDLAND();  // GDLANUSE
void GVSUBD();  // GASDEPVD

// Ozone and NO2 keywords.
void O3VAL();      // OZONEVAL
void O3VALS();     // O3VALUES
void O3FIL();      // OZONEFIL
void OZON_UNIT();  // OZONUNIT
void NO2STK();     // NO2STACK
void NO2EQ();      // NO2EQUIL

}  // namespace korvan
