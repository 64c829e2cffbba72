// The message summary and the page header of the printed report.
#pragma once

namespace korvan {

// Writes the message summary to the unit: the counts by type, the hours
// processed (when there are any), and the error and warning records of the
// message scratch file. Leaves the scratch file positioned after its last
// record.
void SUMTBL(int iounit);

// Starts a new page on the unit: form feed, version, titles, run date and
// time, page number (report and summary file only) and the option labels.
// Counts the page of the report (UNIT_OUT) and of the summary file (UNIT_SUMM).
void HEADER(int iounit);

}  // namespace korvan
