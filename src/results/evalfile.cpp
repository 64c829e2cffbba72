/*
 * Keeps, for each receptor arc, the plume and weather values behind the highest HRVAL(1) per unit
 * of emission, and writes one record per arc. EVLINI clears the arcs and marks the source as
 * started in EVALSRC; EVALCK then runs for a receptor while the plume state still belongs to it;
 * EVALFL merges the processes and writes on the root. The arcs live in the shared EVALARC arrays,
 * while the update and the derived numbers work on an ArcValues copy and on values passed in.
 */
#include "results/evalfile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/fixed_format.h"
#include "parallel/mpiKorvan.h"
#include "results/result_files.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/evalfile_arcs.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/model_constants.h"
#include "state/mpivars.h"
#include "state/output_types.h"
#include "state/plume_state.h"
#include "state/point_plume.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/source_arrays.h"
#include "state/stack_met.h"
#include "state/surface_hour.h"
#include "state/urban_areas.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

constexpr double TINY = 1.0e-10;      // smaller divisors give the missing value
constexpr double MISSING = -999.0;
constexpr double PENETRATED = 0.999;  // fraction above which a plume counts as penetrated

// The plume values of the current source and receptor, as the drivers left them.
EvalPlume current_plume() {
    EvalPlume p;
    p.SRCRECDIST = DISTR;
    p.ADJSTACKHT = HSTIP;
    p.STABPLUMEHT = HESTB;
    p.DIRECTRISE = RISEDIR;
    p.PENRISE = RISEPEN;
    p.SIGYTOTAL = SYTOT;
    // Without penetration the record gets 0 instead of whatever SYTOT3 holds.
    p.SIGYPEN = PENFRAC > 0.0 ? SYTOT3 : 0.0;
    p.SIGZSTABLE = SZTOT;
    p.STABLIDHT = ZREFSTB;
    p.PENLIDHT = ZREFPEN;
    p.UEFF = UEFF;
    p.SVEFF = SVEFF;
    p.SWEFF = SWEFF;
    p.UEFFD = UEFFD;
    p.SVEFFD = SVEFFD;
    p.SWEFFD = SWEFFD;
    p.UEFF3 = UEFF3;
    p.SVEFF3 = SVEFF3;
    p.SWEFF3 = SWEFF3;
    return p;
}

EvalState current_state() {
    return evalfile_state(STABFLG, HS_CUR, ZI, PENFRAC);
}

// The Monin-Obukhov length written: the urban area's under the urban option
// (its absolute value unless the area's urban layer applies), else MOLEN.
double obukhov_length() {
    // The tests run in this order because URBIDX may index UAMOL only once the array is allocated
    // and the index lies within it.
    if (URBLAYON && URBIDX >= 1 && UAMOL.allocated() && URBIDX <= UAMOL.extent(1))
        return UASTAB(URBIDX) ? UAMOL(URBIDX) : std::abs(UAMOL(URBIDX));
    return MOLEN;
}

ArcValues arc_values(int a) {
    ArcValues v{};
    for (int k = 1; k <= NEVALARC; ++k) v[static_cast<std::size_t>(k)] = EVALARC[static_cast<std::size_t>(k)](a);
    return v;
}

}  // namespace

EvalState evalfile_state(bool stable_hour, double hs, double zi, double penfrac) {
    // Both limits are strict on the convective side: a release of 50 m under a ZI of 50 m is
    // Stable, and a penfrac of exactly 0.999 is still Direct.
    if (stable_hour || hs >= zi) return EvalState::Stable;
    return penfrac > PENETRATED ? EvalState::Penetrated : EvalState::Direct;
}

bool evalfile_update(ArcValues& arc, double c, double e, const EvalPlume& p, EvalState state) {
    // The negated test also turns away a NaN, and a tie keeps the earlier receptor. As EVLINI sets
    // the arcs to 0, a zero or negative c does not enter.
    if (!(c > arc[ARCCHIQ])) return false;
    arc[ARCCHIQ] = c;
    arc[ARCCHIQ2] = c;
    arc[ARCEMIS] = e;
    arc[ARCDIST] = p.SRCRECDIST;
    arc[ARCSIGY] = p.SIGYTOTAL;
    // Values that a state does not name keep what the arc held. This leaves no mixture, since the
    // state is the same for all receptors of a source in an hour and EVLINI has zeroed the arc.
    switch (state) {
        case EvalState::Stable:
            arc[ARCUEFF] = p.UEFF;
            arc[ARCSVEFF] = p.SVEFF;
            arc[ARCSWEFF] = p.SWEFF;
            arc[ARCHGT] = p.STABPLUMEHT;
            arc[ARCSIGZ] = p.SIGZSTABLE;
            arc[ARCLID] = p.STABLIDHT;
            break;
        case EvalState::Penetrated:
            // The direct wind speed goes here even for a penetrated plume, whose own speed is kept
            // in ARCUPEN; evalfile_derived needs both.
            arc[ARCUEFF] = p.UEFFD;
            arc[ARCSVEFF] = p.SVEFF3;
            arc[ARCSWEFF] = p.SWEFF3;
            arc[ARCSIGYPEN] = p.SIGYPEN;
            arc[ARCUPEN] = p.UEFF3;
            arc[ARCHGT] = p.ADJSTACKHT + p.PENRISE;
            arc[ARCLID] = p.PENLIDHT;
            break;
        case EvalState::Direct:
            arc[ARCUEFF] = p.UEFFD;
            arc[ARCSVEFF] = p.SVEFFD;
            arc[ARCSWEFF] = p.SWEFFD;
            arc[ARCSIGYPEN] = p.SIGYPEN;
            arc[ARCUPEN] = p.UEFF3;
            arc[ARCHGT] = p.ADJSTACKHT + p.DIRECTRISE;
            arc[ARCLID] = p.PENLIDHT;
            break;
    }
    return true;
}

EvalDerived evalfile_derived(const ArcValues& arc, const EvalHour& h) {
    EvalDerived d;
    const bool stable = h.state == EvalState::Stable;
    if (stable) {
        // Only a stable hour has W and D; otherwise both stay 0. With a plume height of 120, ZI
        // 100, wind speed 5 and W 0.001, D is 120 * 5 * 0.001 = 0.6.
        d.W = CSQRT2PI * arc[ARCSIGY] * arc[ARCCHIQ2];
        d.D = std::max(arc[ARCHGT], h.ZI) * arc[ARCUEFF] * d.W;
    }
    d.U = arc[ARCUEFF];
    d.S = arc[ARCSIGY];
    d.H = h.ZI >= TINY ? arc[ARCHGT] / h.ZI : MISSING;
    if (h.MOLEN < 0.0) {
        // Distance 1000, CONVVEL 2, wind speed 4 and ZI 500 give 1000 * 2 / (4 * 500) = 1.
        d.X = d.U >= TINY && h.ZI >= TINY ? arc[ARCDIST] * h.CONVVEL / (d.U * h.ZI) : MISSING;
        d.V = h.CONVVEL;
    } else {
        d.X = MISSING;
        d.V = arc[ARCSIGZ];
    }
    // This swap must follow X, which is computed with the ARCUEFF speed and not with that of the
    // penetrated plume.
    if (h.state == EvalState::Penetrated) {
        d.U = arc[ARCUPEN];
        d.S = arc[ARCSIGYPEN];
    }
    // A zero ZI or rise wind speed would divide by zero: missing as well.
    const double f = h.ZI * h.CONVVEL * h.CONVVEL * h.URISE;
    d.F = h.CONVVEL >= TINY && std::abs(f) >= TINY ? h.BUOYFLUX / f : MISSING;
    return d;
}

bool evalfile_entry_wins(double c, int r, double kept_c, int kept_r) {
    if (c > kept_c) return true;
    // Receptor 0 means no entry. If receptors 12 and 7 both have 2.0, 7 is kept whichever comes
    // first, so the result does not depend on the merge order.
    return c == kept_c && r > 0 && (kept_r == 0 || r < kept_r);
}

void EVLINI() {
    for (int a = 1; a <= NUMARC; ++a) {
        for (int k = 1; k <= NEVALARC; ++k) EVALARC[static_cast<std::size_t>(k)](a) = 0.0;
        ARCREC(a) = 0;
    }
    // EVALFL writes only if it finds this mark equal to ISRC.
    EVALSRC = ISRC;
}

void EVALCK() {
    const int a = RECARC(IREC);
    if (a == 0) return;
    const double e = QHOUR * EMIFAC(1);
    if (e == 0.0) return;
    const double c = HRVAL(1) / e;
    // Repeats the test of evalfile_update so that a receptor that cannot win costs no copy of the
    // arc and plume values.
    if (!(c > EVALARC[ARCCHIQ](a))) return;
    ArcValues arc = arc_values(a);
    evalfile_update(arc, c, e, current_plume(), current_state());
    for (int k = 1; k <= NEVALARC; ++k) EVALARC[static_cast<std::size_t>(k)](a) = arc[static_cast<std::size_t>(k)];
    ARCREC(a) = IREC;
}

void EVALFL() {
    const bool started = EVALSRC == ISRC;
    // Cleared on each call, so that a later call without a new EVLINI does not count the old arcs
    // as started.
    EVALSRC = 0;
    // Comes before the early return because every process has to take part in the merge; one with
    // a run error joins in and passes false.
    const bool complete = MPIREDUCEEVALFL(!RUNERR);
    if (!ISROOT || !started || !complete) return;
    FileUnit* u = result_text({ResultKind::EVALFILE, ISRC});
    if (u == nullptr) return;

    EvalHour h;
    h.state = current_state();
    h.ZI = ZI;
    h.MOLEN = MOLEN;
    h.CONVVEL = CONVVEL;
    h.BUOYFLUX = FB;
    h.URISE = URISE;
    // Only the written length is the urban one; h.MOLEN stays MOLEN, so its sign decides between
    // the convective and stable forms of X and V.
    const double L = obukhov_length();
    // An arc that no receptor entered is written too, with zeros from EVLINI; its wind speed of 0
    // makes X the missing value.
    for (int i = 1; i <= NUMARC; ++i) {
        const ArcValues arc = arc_values(i);
        const EvalDerived d = evalfile_derived(arc, h);
        fmt_write(*u,
                  "(1X,A12,1X,I8.8,1X,A8,4(1X,G12.6),/,9X,6(1X,G12.4),/,9X,6(1X,G12.4),/,9X,"
                  "6(1X,G12.4),/,9X,4(1X,G12.4),1X,'0000000000',1X,G12.4,1X,G12.4)",
                  SRCID(ISRC), KURDAT, ARCNAME(i), arc[ARCCHIQ], arc[ARCEMIS], d.W, d.D,
                  arc[ARCDIST], d.U, arc[ARCSVEFF], arc[ARCSWEFF], d.S, arc[ARCHGT], L, ZI, FRICVEL,
                  d.V, FB, FM, BOWEN, PENFRAC, arc[ARCTERM4], arc[ARCTERM5], arc[ARCTERM6], d.X, d.H,
                  d.F, HS(ISRC), arc[ARCCHIQ2], FLOWVEC, arc[ARCLID]);
    }
}

}  // namespace korvan
