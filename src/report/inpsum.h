// The input summary of the report: the options page, the source, group and
// receptor tables, the source-receptor check and the meteorological summary.
#pragma once

namespace korvan {

// Prints the input summary in the report after a set-up without fatal error;
// the options page and the meteorological summary go to the summary file too.
void INPSUM();

// The model-options page on the unit (UNIT_OUT or UNIT_SUMM), on a new page.
void PRTOPT(int iounit);

// The O3VALUES ozone table and the non-hourly background table by their
// variation key (report only).
void PRTO3VALS();
void PRTBKG();

// The source parameter tables and the group tables (report only).
void PRTSRC();

// The receptor networks and the discrete receptors (report only).
void PRTREC();

// Lists the source-receptor pairs for which no value may be computed (report
// only). Leaves ISRC and IREC one past the last source and receptor.
void CHKREC();

// The days selected, the run window and the wind-speed categories, on a new page.
void PRTMET(int iounit);

}  // namespace korvan
