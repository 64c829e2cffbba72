// Hourly summing into the result arrays, result reset, short-term period
// averages with their ranked high values, and the PERIOD/ANNUAL averages with
// their ten highest values. All work on the model state; the position indices
// IREC, ISRC, IGROUP, IAVPER and ITYP are set by the caller where read, and the
// loops run in them leave each at its count plus one.
#pragma once

#include <string_view>

namespace korvan {

// Adds HRVAL of source ISRC at receptor IREC to the sums of every group that
// holds the source: each short-term period, PERIOD/ANNUAL and season-by-hour.
void SUMVAL();

// Adds the hour's background BGHOUR to every receptor of every group that
// includes background, in every period and output type.
void SUMBACK();

// PSD credit: adds the NO2 step's values at receptor IREC to group 1
// ("NAAQSRC") or group 2 ("ALLBASE"); any other name adds nothing.
void SUMVALPSD(std::string_view name);

// Sets every allocated result array to 0 (flags to blank) and the result
// counters to 0; arrays that are not allocated are skipped.
void RESINI();

// Divides the concentration sums of period IAVPER by the minimum-divisor rule.
void AVER();

// Enters the values of period IAVPER into the ranked lists and resets the
// period's hour counters.
void HIVALS();

// Enters AVEVAL(IREC, IGROUP, IAVPER, ITYP) into the receptor's ranked list.
void NHIGH();

// Enters AVEVAL(IREC, IGROUP, IAVPER, ITYP) into the overall MAXTABLE list.
void MAXVALUE();

// Sets the calm/missing flag of a HIVALU entry (HSETFG) or a MAXTAB entry
// (MSETFG): INDT = 0 the entry at rank N + 1, INDT = 1 rank 1.
void HSETFG(int INDT, int N);
void MSETFG(int INDT, int N);

// Turns the PERIOD/ANNUAL sums in ANNVAL into averages (deposition totals
// scaled under SCIM).
void PERAVE();

// Enters every receptor's ANNVAL of output type ITYP into the ten highest
// values AMXVAL and their receptors IMCXLOC.
void HIPER();

}  // namespace korvan
