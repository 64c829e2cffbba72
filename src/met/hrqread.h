// The hourly emission file (unit UNIT_HOUREMIS): reading one source's record.
#pragma once

namespace korvan {

// Reads the next record of the hourly emission file for source isrc, with
// HQLINE as the message line number, into the record values of the hour.
void HRQREAD(int isrc);

}  // namespace korvan
