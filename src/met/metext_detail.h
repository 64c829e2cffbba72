// The surface-file reading shared by the hourly reader and the report block.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/free_format.h"

namespace korvan::metext_detail {

// The pathway of the hour's messages.
inline constexpr std::string_view MX = "MX";

// Characters of a surface or profile line that are read.
inline constexpr std::size_t LINE_LEN = 256;

// Result of taking a line of the surface file.
enum class LineStatus { Ok, End, Error };

// The next line of the surface file: the held-back line first, if any.
LineStatus surface_line(const std::string*& line);
// Holds the line last taken, so that the next read takes it again.
void hold_line();
// True when the last line taken could not be read (a read error of the file).
bool last_read_failed();
// Rewinds the surface file and drops a held line.
void rewind_surface();

// One data record of the surface file.
struct SurfaceRow {
    int iyy = 0, imm = 0, idd = 0, jday = 0, ihour = 0;
    double heatflx = 0, fricvel = 0, convvel = 0, ptgradzi = 0, zicnv = 0, zimch = 0, molen = 0,
           roughlen = 0, bowen = 0, albedo = 0, refwspd = 0, refwdir = 0, refwsht = 0, ta = 0,
           reftaht = 0;
    int ipcode = 0;
    double prate = 0, rh = 0, sfcp = 0;
    int ccvr = 0;
};

// True when any deposition kind is in use: the records have 25 fields.
bool deposition_form();

// The targets of a data record: 20 fields, or 25 with deposition in use.
std::vector<ListTarget> row_targets(SurfaceRow& row);

// Reads the next data record free-format into the targets; a short line
// continues on the next line. End: the file ended; Error: a field that does not
// read or a read error of the file.
ListStatus read_record(std::span<const ListTarget> targets);

// A line of the surface file is a repeated header when it holds a colon.
inline bool is_header(std::string_view line) {
    return line.find(':') != std::string_view::npos;
}

// The record of 31 December hour 24 is followed by a repeated header in a file
// of several years.
inline bool year_end(int imm, int idd, int ihour) {
    return imm == 12 && idd == 31 && ihour == 24;
}

// The date fields of a surface record within their ranges: a year that a
// date key YYYYMMDDHH holds, month 1-12, a day of the month (29 February in
// any year), day of the year 1-366 and hour 1-24. A record outside them is a
// read error: its hour would index the hour-of-day tables.
inline bool date_fields_valid(int yy, int mm, int dd, int jday, int hh) {
    static constexpr int kLongest[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return yy >= 0 && yy <= 2146 && mm >= 1 && mm <= 12 && dd >= 1 && dd <= kLongest[mm - 1] &&
           jday >= 1 && jday <= 366 && hh >= 1 && hh <= 24;
}

}  // namespace korvan::metext_detail
