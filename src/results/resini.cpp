// Clearing of the result state before the hours are processed.
#include "results/calcave.h"
#include "state/hour_values.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/short_term_results.h"

namespace korvan {

namespace {

// Sets the elements of an array to v; an array not allocated has none.
template <class A, class T>
void clear(A& a, const T& v) {
    if (a.allocated()) a.fill(v);
}

}  // namespace

// Every ranked list comes out empty: values 0, dates 0, receptors 0, flags blank.
void RESINI() {
    clear(AVE_NHRS, 0);
    clear(AVE_NCALM, 0);
    clear(AVE_NMISS, 0);
    clear(HRVAL, 0.0);
    clear(AVEVAL, 0.0);
    clear(HIVALU, 0.0);
    clear(HIVALU_DATE, 0);
    clear(HIVALU_FLAG, ' ');
    clear(HIVALU_MAX, 0.0);
    clear(HIVALU_MAXDATE, 0);
    clear(HIVALU_MAXREC, 0);
    clear(HIVALU_MAXFLAG, ' ');
    clear(MAXTAB_VAL, 0.0);
    clear(MAXTAB_DATE, 0);
    clear(MAXTAB_REC, 0);
    clear(MAXTAB_FLAG, ' ');
    ANN_NHRS = 0;
    ANN_NCALM = 0;
    ANN_NMISS = 0;
    ANN_NHRSALL = 0;
    clear(ANNVAL, 0.0);
    clear(SUMANN, 0.0);
    clear(AMXVAL, 0.0);
    clear(IMCXLOC, 0);
    clear(SUMHNH, 0.0);
    clear(SUMHNH_TOP, 0.0);
    clear(SUMHNH_TOPREC, 0);
    clear(SHVALS, 0.0);
    clear(DAYMAX_VAL, 0.0);
    clear(DAYMAX_RANKED, 0.0);
    clear(DAYMAX_BYYEAR, 0.0);
    clear(DAYMAX_HOUR, 0);
    clear(DAYMAX_RANKDATE, 0);
    clear(DAYMAX_BYYEARDATE, 0);
    clear(SHVALS_NHRS, 0);
    clear(SHVALS_NCALM, 0);
}

}  // namespace korvan
