// Building downwash of a point source: the wake of the hour's building, the
// numerical rise of the source-hour, the downwash value at a receptor and the
// weight that blends it with the plume value.
//
// One wake record, one trajectory and one rise work area per process; the
// point-source driver starts them once per source-hour.
#pragma once

#include "calc/numrise.h"
#include "calc/prime.h"
#include "calc/wake_tables.h"

namespace korvan {

// The wake scales of the hour's building (BH, BW, BL, XADJ, YADJ of the
// working source) with the wind at building height and USCAL; called by the
// point-source driver when BLDGWAKE is set.
void PRM_WAKE_SETUP();

// The effective meteorology over the wake layer (UEFF, SVEFF, SWEFF, TGEFF,
// SVRAW), the same for every receptor of the source-hour.
void PRM_EFFECTIVE_MET();

// The downwash rise of the source-hour, computed before the receptors so that
// every process (also one without receptors in the wake) computes it and a
// failure stops every process at the same source and hour. Sets UEFF and the
// other effective values as PRM_EFFECTIVE_MET. May set RUNERR (E499).
void PRM_SOURCE_RISE();

// Downwash rise RISESTB at distance X from the stack and whether the plume is
// affected by the wake. The first call of a source-hour (NUMRISEDUE) computes
// the trajectory; may set RUNERR (E499).
void PRMDELH(double X, bool& INWAKE);

// The downwash value PRMVAL at the current receptor, XBW downwind of the
// building's upwind face and YBW across its centre line.
void PRMCALC(double XBW, double YBW);

// The hour value HRVAL of the current receptor: KORVAL blended with the
// downwash value by GAMFACT when the source is in a building wake and the hour
// is stable or ZI >= HS; KORVAL alone otherwise. False when the downwash rise
// failed (RUNERR).
bool PRM_BLEND();

// Blending weight GAMFACT of the downwash value at the current receptor.
void GAMCALC(double X, double Y);

// The step length and arc limit of the numerical rise. The model's values,
// unless the environment variable KORVAN_TEST_RISE_DSTEP gives another step
// (a test seam for the step-limit failure).
prime::RiseConstants& prm_rise_constants();

// The wake record and trajectory of the current source-hour.
const prime::WakeData& prm_wake();
const prime::Trajectory& prm_trajectory();

}  // namespace korvan
