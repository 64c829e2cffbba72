// The convective velocity distribution of the current plume and the vertical
// terms of the plume at the receptor height ZEVAL.
#pragma once

namespace korvan {

// The two-Gaussian distribution of the vertical velocity in the mixed layer.
struct ConvectivePdf {
    double skew;   // skewness
    double r;      // spread of each branch over its mean velocity
    double alpha;  // (1 + r^2) / (1 + 3 r^2)
    double beta;   // 1 + r^2
    double aup;    // mean updraft velocity / w*
    double adn;    // mean downdraft velocity / w* (negative)
    double bup;    // updraft spread / w*
    double bdn;    // downdraft spread / w*
    double lamup;  // updraft weight
    double lamdn;  // downdraft weight
};
// w the convective velocity, zi the mixing height, sw the direct plume's
// sigma-w, hcom the centre of mass and sfcplume whether it is in the surface layer.
ConvectivePdf convective_pdf(double w, double zi, double sw, double hcom, bool sfcplume);

// Vertical term (1/m) at height z of a Gaussian plume of sigma-z sz at height
// he, reflected at the ground only.
double vertical_ground(double sz, double he, double z);
// The same, reflected at the ground and at the lid zlid.
double vertical_lid(double sz, double he, double zlid, double z);
// Vertical term at z of the two-branch convective plume: branch heights he1,
// he2, their sigma-z sz1, sz2 and weights lamup, lamdn; fact +1 for the direct
// plume, -1 for the indirect plume; reflected at the ground and at zi.
double vertical_convective(double he1, double he2, double sz1, double sz2, double fact, double z,
                           double zi, double lamup, double lamdn);

// PDF values of the plume state from CONVVEL, ZI, SWEFFD, HCOM and SFCPLUME.
void PDF();
// FZPLUME at ZEVAL: single plume with a lid, without a lid, two-branch plume.
void VRTSBL(double SZARG, double HEARG, double ZIARG);
void VRTSBN(double SZARG, double HEARG);
void VRTCBL(double HE1, double HE2, double SZ1, double SZ2, double FACT);

}  // namespace korvan
