// NO2_WORK: the values per receptor and source that the OLM and PVMRM steps
// need, and the flow-vector tables of the hour.
#pragma once

#include "common/array1.h"
#include "state/model_state.h"

namespace korvan {

inline Array<double> FVSIN_SRC;  // (NSRC) sine of the source's flow-vector angle of the hour
inline Array<double> FVCOS_SRC;  // (NSRC) cosine of that angle

// The arrays by receptor below hold only this process's receptors: their first
// extent is MPILOCALRECEPTORROWS(NREC), and receptor i lies in row RECLOCAL(i).

// Only with PVMRM or OLM: (rows, NSRC, NTYP) the hour's value of each source at
// each receptor per output type.
inline Array<double, 3> CHI;

// Only with PVMRM, (rows, NSRC) each.
inline Array<double, 2> HCEN_RS;   // plume height
inline Array<double, 2> HPEN_RS;   // penetrated-plume height
inline Array<double, 2> UEFF_RS;   // effective wind speed
inline Array<double, 2> UPEN_RS;   // penetrated-plume effective wind speed
inline Array<double, 2> FOPT_RS;   // terrain weighting factor
inline Array<double> PENFRAC_SRC;  // (NSRC) penetrated fraction of the source's plume

// Only with PSDCREDIT and PVMRM or OLM: (rows, NTYP) the hour's NO2 values of
// the two PSD credit passes.
inline Array<double, 2> PSDCHI_A;
inline Array<double, 2> PSDCHI_B;

// Restored by reset_model_state().
KORVAN_STATE(no2_work, FVSIN_SRC, FVCOS_SRC, CHI, HCEN_RS, HPEN_RS, UEFF_RS, UPEN_RS, FOPT_RS,
             PENFRAC_SRC, PSDCHI_A, PSDCHI_B);

}  // namespace korvan
