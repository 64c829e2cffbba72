// The ME (meteorology) pathway: its keywords, the run window and day
// selection, and the opening and header checks of the meteorological files.
#pragma once

namespace korvan {

// Slots of the ME keywords in KWCOUNT_ME.
enum MeSlot : int {
    ME_STARTING = 1,
    ME_SURFFILE = 2,
    ME_PROFFILE = 3,
    ME_SURFDATA = 4,
    ME_UAIRDATA = 5,
    ME_STARTEND = 6,
    ME_DAYRANGE = 7,
    ME_WDROTATE = 8,
    ME_SITEDATA = 9,
    ME_PROFBASE = 10,
    ME_WINDCATS = 11,
    ME_SCIMBYHR = 12,
    ME_NUMYEARS = 13,
    ME_FINISHED = 50,
};

// Handles one ME line (fields in RUNSTREAM_STATE).
void MECARD();

// SURFDATA: surface station identifier, year, name and coordinates.
void SFDATA();
// STARTEND: the run window.
void STAEND();
// DAYRANGE: days of the year to model, added to the day tables.
void DAYRNG();
// SCIMBYHR: SCIM sampling and its listing files.
void SCIMIT();
// Opens the surface and profile files and checks the surface-file header.
void MEOPEN();

// True for a leap year of the four-digit calendar.
bool LEAPYR(int year);

// True when day jday (1 to 366) of data year `year` is selected for modelling:
// a month/day entry selects its calendar date in every year, a day-of-year
// entry its day number. For the hour loop and the calm and missing counts.
bool DAYSELECTED(int year, int jday);

}  // namespace korvan
