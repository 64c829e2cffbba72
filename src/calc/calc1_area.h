// The parts of the area-source driver that the open-pit driver shares: the
// area element's dispersion and plume, the integration over the working
// source's polygon and the receptor loop.
#pragma once

#include "calc/areain.h"

namespace korvan {

// Sizes the integration's lists for polygons of up to nvmax vertices: the
// vertex offsets of the working source and the clip and segment lists. The
// environment variable KORVAN_TEST_AREA_POINTS, when set, cuts the clipped
// polygon's lists to that many points (a test seam for the vertex-limit error
// of a receptor, which the full lists never reach).
void AREA_ALLOCATE(int nvmax);

// Lateral dispersion of an area element at distance X: the ambient part only,
// the element's width being carried by the integration.
void ADISY(double X);
// The element's value VALUE at X for output type ITYP per unit emission,
// before the emission rate and the unit factor; FYC its lateral factor.
void KOR_ACHI(double X, double ADJ, double VDINP, int KITER, double FYC, double& VALUE);
// Vertical and lateral part of the element's plume at height ZARG.
void ACPLUME(double ZARG, double FYARG, double& VALUE);

// The receptor geometry of receptor IRECV (RECX ... ZRECBASE) from the
// working source's centroid, and the offsets of its vertices in the wind frame.
AreaExtent ARDIST(int IRECV);
// HRVAL(ITYP) of the working source at the current receptor, integrated over
// the offsets ARDIST left. E406 and RUNERR when the clipped polygon does not fit.
void AREAIN();

// The source-hour set-up of an area or pit source after METINI: no plume rise,
// the deposition and scavenging set-up.
void area_source_hour();
// The receptor loop of an area or pit source. total_area is the source's area
// for the point approximation; pit, when not null, the actual pit whose inside
// receptors are skipped.
struct PitShape;
void area_receptors(double total_area, const PitShape* pit);

}  // namespace korvan
