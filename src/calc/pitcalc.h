// Open-pit sources: the share of each particle category that escapes the pit,
// and the effective rectangle at the pit's upwind corner that replaces the
// pit's opening for the hour. Pure functions; angles in degrees.
#pragma once

#include <array>
#include <span>

namespace korvan {

// Escape fraction of a particle category of settling velocity vgrav (m/s)
// with the 10 m wind speed u10 (m/s).
double ESCAPE(double vgrav, double u10);
// Emission of a category that escapes (qs the pit's emission, escfrac and
// catfrac the category's escape and mass fractions), added to qtot.
double ADJEMI(double qs, double escfrac, double catfrac, double& qtot);
// Mass fractions of the escaping emission: catfrac = qcatadj / qtot.
void AMFRAC(std::span<const double> qcatadj, double qtot, std::span<double> catfrac);

// Angle between directions a and b folded into 0 to 90.
double CTHETA(double a, double b);
// Angle of the flow to the pit's long axis and the pit's along-wind length.
struct PitWind {
    double theta = 0.0;  // degrees, 0 to 90
    double alw = 0.0;    // along-wind length (m)
};
PitWind LWIND(double flowvec, double pitrot, double pitlong, double pitshort);
// Relative depth of the pit: (effective depth - release height) / along-wind length.
double PDEPTH(double pitdeep, double pitrelh, double pitalw);
// Area of the effective pit as a fraction of the pit's area.
double PTFRAC(double pitreld);
// Emission per unit area of the effective pit, which keeps the total.
double PITEMI(double qtot, double pitfra);

// Rotates points (x, y) into the wind frame: xr along the wind (larger is
// farther downwind), yr across it.
void AVERTS(std::span<const double> x, std::span<const double> y, std::span<double> xr,
            std::span<double> yr, double sinwd, double coswd);

// The pit as SETSRC holds it: corners 1 to 5 (5 repeats 1, from index 0) of
// the rectangle of sides xinit, yinit rotated by angle.
struct PitShape {
    std::array<double, 5> polyx{};
    std::array<double, 5> polyy{};
    double xinit = 0.0;
    double yinit = 0.0;
    double angle = 0.0;
    double pitlong = 0.0;
    double pitshort = 0.0;
};
// A receptor strictly inside the actual pit gets no value; one on the pit's
// edge or outside is computed.
bool pit_skips_receptor(double recx, double recy, const PitShape& pit);

// The effective rectangle: its corners in the pit's corner layout, its
// centroid and sides.
struct PitEffective {
    int iup = 0;  // upwind corner of the pit, 1 to 4
    double efflen = 0.0;  // side along the pit's long axis (m)
    double effwid = 0.0;  // side along its short axis (m)
    double effang = 0.0;  // orientation from north (degrees)
    double effx = 0.0;    // x side (m)
    double effy = 0.0;    // y side (m)
    std::array<double, 5> polyx{};
    std::array<double, 5> polyy{};
    double centx = 0.0;
    double centy = 0.0;
};
// Builds the effective rectangle of the fraction pitfra of the pit's area
// for the wind angle pittheta to the long axis.
PitEffective PITEFF(const PitShape& pit, double pitfra, double pittheta, double sinwd,
                    double coswd);

}  // namespace korvan
