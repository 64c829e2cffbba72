// Date and polygon utilities.
#pragma once

namespace korvan {

// Day of year of a calendar date (0 with E203 / RUNERR for a bad month or day).
void JULIAN(int year, int month, int day, int& jday);
// Day of month of a day of year in the given month; out unchanged on bad input.
void GREGOR(int year, int month, int jday, int& day);
// Point in polygon: -1 outside, 0 on an edge or vertex, +1 inside. The vertex
// arrays hold n values from index 0.
void PNPOLY(double px, double py, const double* xv, const double* yv, int n, int& inout);
// Checks the latitude text HDRLAT of the surface-file header.
void DCDLAT();

}  // namespace korvan
