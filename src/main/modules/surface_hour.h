// SURFACE_HOUR: the hour's surface record and the values derived from it.
#pragma once

namespace korvan {

inline double PRATEPRV1 = 0.0;   // precipitation rate of the previous hour (mm/h)
inline double PRATEPRV2 = 0.0;   // precipitation rate two hours back (mm/h)
inline double PRECTOT = 0.0;     // running precipitation total (mm)
inline double SOILWPRV = 180.0;  // soil moisture of the previous hour
inline double SOILFAC = 0.9;     // soil-moisture stress factor

}  // namespace korvan
