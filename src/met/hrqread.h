// The hourly emission file (unit UNIT_HOUREMIS): reading one source's record
// and moving it into the source's parameters.
#pragma once

namespace korvan {

// The date key YYYYMMDDHH of a record of an hourly input file, a year of 99 or
// less completed by the run's century rule (CENTURY, YRPIVOT). -1 when the
// fields make no key: a negative field, a year beyond 2147 or a month, day or
// hour beyond two digits, which would overflow the key or run into the digits
// of another field. -1 matches no hour.
int hourly_date_key(double year, double month, double day, double hour);

// Reads the next record of the hourly emission file for source isrc into the
// record values (HRQEM ... HRQDATE), with HQLINE as the message line number;
// EOFHIT at the end of the file. A call with LINENO 1 and KURDAT 0 is the
// set-up read, which decides HRQPARM for the source.
void HRQREAD(int isrc);

// Moves the record values into source isrc's parameters and checks them.
void HRQEXT(int isrc);

}  // namespace korvan
