// Integration of the plume of an area element over an area source polygon.
//
// In the wind frame of the receptor (x the downwind distance of the receptor
// from a point of the source, y the crosswind offset) the crosswind integral
// of a Gaussian element across a chord of the polygon is a difference of two
// normal CDF values, so the area integral becomes a sum of along-wind line
// integrals of the plume times the CDF of the side's y / sigma-y. Parts of a
// side more than 3.9 sigma-y to one side take the CDF as exactly 0 or 1; the
// parts at 1 are collected as segments, merged and integrated once with the
// crosswind-integrated plume.
//
// The routines here are pure of the model state: the plume at a distance is
// supplied by an AreaPlume (the driver's evaluates the model's area element,
// the tests use closed forms), and all work lists live in an AreaWork sized
// once for the largest vertex count, so the integration allocates nothing.
#pragma once

#include <span>
#include <type_traits>
#include <vector>

namespace korvan {

// A non-owning reference to a callable double(double); no allocation.
class ScalarFn {
  public:
    template <class F>
        requires(!std::is_same_v<std::remove_cv_t<F>, ScalarFn>)
    ScalarFn(F& f)  // implicit by design, like a function reference
        : obj_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* o, double x) { return (*static_cast<F*>(o))(x); }) {}
    double operator()(double x) const { return call_(obj_, x); }

  private:
    void* obj_;
    double (*call_)(void*, double);
};

// The plume of one area element of unit emission at downwind distance x > 0.
class AreaPlume {
  public:
    virtual ~AreaPlume() = default;
    // Sets the plume state at x for an evaluation of the plume function
    // (depletion, heights and layer-averaged meteorology at x).
    virtual void at_distance(double x) = 0;
    // Total lateral dispersion of the element's plume at x (sets the plume's
    // heights, meteorology and sigma-y at x).
    virtual double sigma_y(double x) = 0;
    // The element's value at x for the current output type, per unit
    // emission, with the lateral factor fyc (the CDF of the side's position,
    // or 1 on the crosswind-integrated segments).
    virtual double element(double x, double fyc) = 0;
};

// Normal CDF at z = (k - 40)/10, k = 1 to 79, to four decimals; entry 80 is
// never read. Index from 1.
double NCDFTAB(int k);
// The CDF of the normalised crosswind value v, interpolated in NCDFTAB:
// 0 at or below -3.9, 1 at or above 3.9.
double area_cdf(double v);

// Sorts ra ascending (heap sort).
void HPSORT(std::span<double> ra);

// Brent's root of f(x) = fn(x) - 3.9 iflag between x1 and x2, where vn1 and
// vn2 are fn at the two ends. Leaves root unchanged when the ends do not
// bracket the root; at most 10 iterations.
void ZBRENT(int iflag, double x1, double x2, double vn1, double vn2, double tol, double& root,
            ScalarFn fn);

// Integral of f from a to b (signed) by the trapezoid rule with Romberg
// extrapolation. eps relative and delta absolute tolerance, ndim the most
// levels, nmin the fewest before a stop; aux holds ndim values. ier 0 when
// converged (or both end values 0), 2 when not; icount the level at which it
// stopped (ndim + 1 when not converged).
double QATR3(ScalarFn f, double a, double b, double eps, double delta, int ndim, int nmin,
             int& ier, int& icount, std::span<double> aux);
// Two-point Gauss-Legendre integral of f from a to b.
double QG2(ScalarFn f, double a, double b);

// Work lists of the integration, sized for polygons of up to nvmax vertices.
// Clipping a polygon at the 1 m line can add one point per side, so the
// point lists hold 2 nvmax + 1 entries (the closing point included), the
// segment lists as many, and the merge lists twice that.
class AreaWork {
  public:
    AreaWork() = default;
    explicit AreaWork(int nvmax) { resize(nvmax); }
    void resize(int nvmax);
    // Cuts the clipped polygon's lists to at most `points` entries.
    void limit_points(int points);
    int capacity() const { return static_cast<int>(clipx.size()); }

    // Clipped polygon (from 0; point nclip repeats point 0).
    std::vector<double> clipx, clipy, clipyn, clipcdf;
    int nclip = 0;
    // Side being integrated: from point iside to iside + 1 (from 0).
    int iside = 0;
    // The plume function is evaluated crosswind-integrated.
    bool segmode = false;
    // Recorded segments beyond +3.9 sigma-y, start and end x in the side's
    // direction; after the merge the kept intervals in mstart, mend, mweight.
    std::vector<double> segstart, segend;
    std::vector<int> segdir;
    int nseg = 0;
    std::vector<double> ends, mstart, mend;
    std::vector<int> mweight;
    std::vector<double> aux;
};

// Crosswind coordinate of side w.iside at distance x.
double XWIDTH(const AreaWork& w, double x);
// Normalised crosswind value vn = y / sigma-y(x) and its CDF f.
void PWIDTH(AreaPlume& plume, double x, double y, double& vn, double& f);
// The plume function of side w.iside at x: the element with the CDF of the
// side's position as lateral factor, or with 1 in segment mode.
double PLUMEF(AreaPlume& plume, const AreaWork& w, double x);
// Integral along side w.iside from x1 to x2, recording its parts beyond
// +3.9 sigma-y as segments; the fast form uses the two-point rule on
// intervals short against their distance.
double PSIDE(AreaPlume& plume, AreaWork& w, double x1, double x2);
double PSIDE_TOX(AreaPlume& plume, AreaWork& w, double x1, double x2);
// Merges the recorded segments and integrates them crosswind-integrated.
double PSIDE2(AreaPlume& plume, AreaWork& w);
double PSIDE2_TOX(AreaPlume& plume, AreaWork& w);

enum class AreaStatus { Ok, TooManyVertices };

// The integral over the polygon of vertices (vx[i], vy[i]), i = 0 to nvert
// (point nvert repeats point 0), in the receptor's wind frame: the part at
// least 1.01 m upwind of the receptor, per unit emission, before the rate
// and the unit factor. TooManyVertices (and value 0) when the clipped polygon
// does not fit in w.
AreaStatus AREAIN(std::span<const double> vx, std::span<const double> vy, int nvert, bool fast,
                  AreaPlume& plume, AreaWork& w, double& value);

// Where an area source's vertices lie relative to a receptor and the wind.
struct AreaExtent {
    double xdeparea = 0.0;  // distance of the once-per-receptor depletion (m)
    double awidth = 0.0;    // crosswind extent of the vertices (m)
    double alength = 0.0;   // along-wind extent of the vertices (m)
    double xmaxvert = 0.0;  // how far the most upwind vertex lies upwind (m)
    double xdist = 0.0;     // downwind distance of the receptor from the centroid (m)
    double ydist = 0.0;     // crosswind distance from the centroid (m)
    double distr = 0.0;     // radial distance from the centroid (m)
};

// Wind-frame offsets of the receptor (recx, recy) from the vertices
// (polyx[i], polyy[i]), i = 0 to nvert, into vx, vy (nvert + 1 values), and
// the source's extents; sinwd, coswd of the hour's wind direction.
AreaExtent ARDIST(double recx, double recy, std::span<const double> polyx,
                  std::span<const double> polyy, int nvert, double centx, double centy,
                  double sinwd, double coswd, std::span<double> vx, std::span<double> vy);

}  // namespace korvan
