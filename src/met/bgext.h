// The hour's background concentration and ozone: the BACKGRND and O3VALUES
// tables and the hourly background and ozone files.
#pragma once

#include <string_view>

namespace korvan {

// The hour's value of the BACKGRND table (BGTABLE by BGVARTYP), converted
// from BGUNITS to micrograms per cubic metre by the pollutant.
void BGVAL(double& value);

// The hour's value of the O3VALUES table (O3TABLE by O3VARTYP), converted
// from O3VUNITS to micrograms per cubic metre.
void OZONVALS(double& value);

// A background value in BGUNITS converted to micrograms per cubic metre for
// POLLUTID: NO2 and SO2 from parts per billion or million, CO likewise; any
// other pollutant or unit unchanged.
double background_to_ugm3(double value);

// The hour's background BGHOUR: from the table alone, or read from the hourly
// background file (unit UNIT_BKGRND) with the table's value in place of a
// missing one. Records and checks the record's date against KURDAT4; its
// errors set RUNERR. True when the hour has a background value.
bool BGEXT();

// The hour's ozone O3CONC, with OLM or PVMRM: from OZONEVAL or the O3VALUES
// table, or read from the hourly ozone file (unit UNIT_OZONE) with the
// stable-hour floor; O3GAP when it is missing with nothing in its place.
void O3EXT();

// How a record of an hourly background or ozone file was read.
enum class HourlyRecord { Ok, End, Error };

// Reads the next record of the unit: year, month, day, hour and value, free
// format when the layout is "FREE", else by the layout through the project's
// fixed-format reader (a layout it cannot read, or a record that does not
// match it, is an Error, never a crash).
HourlyRecord read_hourly_record(int unit_number, std::string_view layout, int& year, int& month,
                                int& day, int& hour, double& value);

}  // namespace korvan
