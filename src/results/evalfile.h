// The evaluation file (EVALFILE): per computed hour of a chosen source, each
// receptor arc's highest normalised value with the plume and meteorological
// values that belong to it, merged over the processes and written by the root.
#pragma once

#include <array>

namespace korvan {

// The plume state of a source in an hour, the same for all its receptors.
enum class EvalState {
    Stable,      // stable hour, or convective with the release at or above ZI
    Penetrated,  // convective, release below ZI, nearly all of the plume above it
    Direct,      // the other convective cases
};

EvalState evalfile_state(bool stable_hour, double hs, double zi, double penfrac);

// One arc's record, values 1..19 in the order of EVALARC (element 0 unused).
using ArcValues = std::array<double, 20>;

// The plume quantities of the current source and receptor that an arc keeps.
struct EvalPlume {
    double SRCRECDIST = 0.0;    // horizontal source-receptor distance (m)
    double ADJSTACKHT = 0.0;    // release height after stack-tip downwash (m)
    double STABPLUMEHT = 0.0;   // height of the stable plume (m)
    double DIRECTRISE = 0.0;    // rise of the direct convective plume (m)
    double PENRISE = 0.0;       // rise of the penetrated plume (m)
    double SIGYTOTAL = 0.0;     // sigma-y of the stable or direct plume (m)
    double SIGYPEN = 0.0;       // sigma-y of the penetrated plume, 0 when none (m)
    double SIGZSTABLE = 0.0;    // sigma-z of the stable plume (m)
    double STABLIDHT = 0.0;     // reflecting height of the stable plume (m)
    double PENLIDHT = 0.0;      // reflecting height of the penetrated plume (m)
    double UEFF = 0.0, SVEFF = 0.0, SWEFF = 0.0;     // stable plume
    double UEFFD = 0.0, SVEFFD = 0.0, SWEFFD = 0.0;  // direct plume
    double UEFF3 = 0.0, SVEFF3 = 0.0, SWEFF3 = 0.0;  // penetrated plume
};

// Puts a receptor's value c = chi/Q with emission term e into the arc record
// when c is strictly greater than the arc's: values 1 to 3, 11 and those that
// the state names. False (nothing changed) otherwise.
bool evalfile_update(ArcValues& arc, double c, double e, const EvalPlume& p, EvalState state);

// The hour's values that the derived numbers of a record read.
struct EvalHour {
    EvalState state = EvalState::Stable;
    double ZI = 0.0;
    double MOLEN = 0.0;
    double CONVVEL = 0.0;
    double BUOYFLUX = 0.0;
    double URISE = 0.0;
};

// The derived numbers of one arc's record.
struct EvalDerived {
    double W = 0.0;  // normalised crosswind-integrated value
    double D = 0.0;  // dimensionless crosswind-integrated value
    double U = 0.0;  // wind speed written
    double S = 0.0;  // sigma-y written
    double H = 0.0;  // plume height over ZI
    double X = 0.0;  // dimensionless distance
    double V = 0.0;  // CONVVEL, or the stable sigma-z
    double F = 0.0;  // dimensionless buoyancy flux
};

EvalDerived evalfile_derived(const ArcValues& arc, const EvalHour& h);

// Whether a process's arc entry (chi/Q c, receptor r; 0 for none) replaces the
// kept one in the merge over processes: the larger chi/Q wins, and of equal
// ones the lower receptor, as receptor order decides on one process.
bool evalfile_entry_wins(double c, int r, double kept_c, int kept_r);

// Clears every arc's record before the receptor loop of source ISRC.
void EVLINI();
// Updates the arc of receptor IREC from HRVAL(1) of source ISRC.
void EVALCK();
// After the receptor loop of source ISRC: merges the processes' arcs and, on
// the root, writes one record per arc. Every process calls it for every
// chosen source of a computed hour, also without emission or after a run
// error of its own; records are written only for a source whose arcs were
// started this hour on every process without a run error.
void EVALFL();

}  // namespace korvan
