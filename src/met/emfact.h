// The temporal qualifiers of emission-factor, background and ozone tables, and
// the hour's emission rate after a source's emission factor.
#pragma once

#include <string_view>

namespace korvan {

// The number of values a table of this qualifier holds ("ANNUAL" 1 up to
// "MHRDOW7" 2016); 0 for a word that is not a qualifier. The word is compared
// on its first 8 characters, trailing blanks ignored.
int qualifier_values(std::string_view qualifier);

// True for the six qualifiers that select by the day of the week.
bool day_of_week_qualifier(std::string_view qualifier);

// The table slot of the current hour (IHOUR, IMM, SEASNO, WSCATNO, DOWCLASS,
// DOW7) for the qualifier; 0 for a word that is not a qualifier, or when an
// index it uses is outside its range.
int qualifier_slot(std::string_view qualifier);

// A table slot outside its table, from a date of the meteorological data:
// E510 "SURFFILE" under modnam and a run error, once for the hour.
void hour_index_error(std::string_view modnam);

// Sets QHOUR for the current source ISRC: the rate itself for a constant or
// hourly source, else the rate times the source's factor for the hour.
void EMFACT(double qarg);

}  // namespace korvan
