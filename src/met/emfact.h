// The hour's emission rate of the current source.
#pragma once

namespace korvan {

// Sets QHOUR for source ISRC from the emission rate `rate` (g/s, per m2 for
// area types): the rate itself for a constant or hourly source (QFLAG blank or
// "HOURLY"), the rate times the source's factor of the hour otherwise.
void EMFACT(double rate);

}  // namespace korvan
