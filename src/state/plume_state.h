// The working values that the plume routines share for the current source and
// receptor: plume heights and rises, the convective velocity distribution, the
// vertical term and the dispersion coefficients. Each is rewritten at every
// evaluation; a routine reads only what its caller set for the current source
// and receptor.
#pragma once

#include "state/model_state.h"

namespace korvan {

// Plume heights (m) and rises (m) at the current distance.
inline double HESTB = 0.0;    // height of the stable plume
inline double HEPEN = 0.0;    // height of the penetrated plume
inline double PENFRAC = 0.0;  // fraction of the plume that penetrates the mixed layer
inline double RISESTB = 0.0;  // rise of the stable plume
inline double RISEDIR = 0.0;  // rise of the direct convective plume
inline double RISEPEN = 0.0;  // rise of the penetrated plume

// Convective velocity distribution (sum of two Gaussians), set by PDF.
inline double SKEW = 0.0;      // skewness of the vertical velocity
inline double PDFR = 0.0;      // spread of each branch over its mean velocity
inline double PDFALPHA = 0.0;  // (1 + R^2) / (1 + 3 R^2)
inline double PDFBETA = 0.0;   // 1 + R^2
inline double AUP = 0.0;       // mean updraft velocity over CONVVEL
inline double ADN = 0.0;       // mean downdraft velocity over CONVVEL (negative)
inline double BUP = 0.0;       // spread of the updraft branch over CONVVEL
inline double BDN = 0.0;       // spread of the downdraft branch over CONVVEL
inline double LAMUP = 0.0;     // weight of the updraft branch
inline double LAMDN = 0.0;     // weight of the downdraft branch

// Vertical term of the plume at the receptor height ZEVAL.
inline double ZEVAL = 0.0;    // receptor height at which the vertical term is taken (m)
inline double FZPLUME = 0.0;  // the vertical term (1/m)

// Dispersion coefficients (m). Stable plume: SYAMB, SYBUOY, SYDOWN, SYTOT,
// SZAMB (SZAMBEL before the surface blend), SZBUOY, SZDOWN, SZTOT. Direct plume:
// SYAMB, SYBUOY, SYDOWN, SYTOT and the updraft/downdraft ...D1/...D2 sigma-z.
// Indirect plume: SYAMBN and ...N1/...N2. Penetrated plume: ...3.
inline double SYAMB = 0.0;
inline double SYAMBN = 0.0;
inline double SYAMB3 = 0.0;
inline double SYBUOY = 0.0;
inline double SYBUOY3 = 0.0;
inline double SYDOWN = 0.0;
inline double SYDOWN3 = 0.0;
inline double SYTOT = 0.0;
inline double SYTOT3 = 0.0;
inline double SZAMB = 0.0;
inline double SZAMBEL = 0.0;
inline double SZSFC = 0.0;  // surface-layer sigma-z
inline double SZAMBD1 = 0.0;
inline double SZAMBD2 = 0.0;
inline double SZAMBN1 = 0.0;
inline double SZAMBN2 = 0.0;
inline double SZAMB3 = 0.0;
inline double SZBUOY = 0.0;
inline double SZBUOYD = 0.0;
inline double SZBUOYN = 0.0;
inline double SZBUOY3 = 0.0;
inline double SZDOWN = 0.0;
inline double SZDOWND1 = 0.0;
inline double SZDOWND2 = 0.0;
inline double SZDOWNN1 = 0.0;
inline double SZDOWNN2 = 0.0;
inline double SZDOWN3 = 0.0;
inline double SZTOT = 0.0;
inline double SZTOTD1 = 0.0;
inline double SZTOTD2 = 0.0;
inline double SZTOTN1 = 0.0;
inline double SZTOTN2 = 0.0;
inline double SZTOT3 = 0.0;

// Restored by reset_model_state().
KORVAN_STATE(plume_state, HESTB, HEPEN, PENFRAC, RISESTB, RISEDIR, RISEPEN, SKEW, PDFR, PDFALPHA,
             PDFBETA, AUP, ADN, BUP, BDN, LAMUP, LAMDN, ZEVAL, FZPLUME, SYAMB, SYAMBN, SYAMB3,
             SYBUOY, SYBUOY3, SYDOWN, SYDOWN3, SYTOT, SYTOT3, SZAMB, SZAMBEL, SZSFC, SZAMBD1,
             SZAMBD2, SZAMBN1, SZAMBN2, SZAMB3, SZBUOY, SZBUOYD, SZBUOYN, SZBUOY3, SZDOWN, SZDOWND1,
             SZDOWND2, SZDOWNN1, SZDOWNN2, SZDOWN3, SZTOT, SZTOTD1, SZTOTD2, SZTOTN1, SZTOTN2,
             SZTOT3);

}  // namespace korvan
