// ALLSETUP and ALLRESULT: the arrays of the model state, allocated once from
// the limits of the pre-scan (set-up arrays) and the counts of the set-up
// (result arrays).
//
// Arrays are allocated in groups ("statements"), in a fixed order. Within a
// group the first request that fails ends the group; the arrays after it stay
// unallocated. A failed group is reported once and the next group still runs.
#include "main/allocate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/array1.h"
#include "common/fixed_format.h"
#include "common/free_format.h"
#include "common/text.h"
#include "common/text_array.h"
#include "common/units.h"
#include "calc/calc1_area.h"
#include "main/messages.h"
#include "parallel/mpiKorvan.h"
#include "parallel/mpiUtils.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/evalfile_arcs.h"
#include "state/event_list.h"
#include "state/event_results.h"
#include "state/hour_stores.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/message_state.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/no2_work.h"
#include "state/olm_groups.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/output_types.h"
#include "state/psd_groups.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

// Allocation status of a request: 0 when it succeeded.
constexpr int STAT_REFUSED = 1;    // the memory was refused
constexpr int STAT_TOO_LARGE = 2;  // the size does not fit the address range

// Each request adds one, whether for a numeric, text or character array; a request skipped after a
// failure in its statement adds nothing. ALLSETUP and ALLRESULT both restart it at zero, so a
// position counts within one call.
int request_count = 0;                               // requests of the current call
// Each action holds its array by reference, so the array must outlive its entry. ALLSETUP and
// ALLRESULT both append here and neither empties the list; release_model_arrays does.
std::vector<std::function<void()>> release_actions;  // one per allocated array

// Clamping here is what lets request() cast each extent to unsigned: an extent of -1 becomes 0 and
// gives an empty array, where the bare cast would give a huge size and a false STAT_TOO_LARGE.
std::int64_t extent_of(long long n) {
    return n < 0 ? 0 : n;
}

// One allocation request of elements of `element_bytes` bytes; a negative
// extent counts as zero. The size in bytes is formed with an overflow check.
// `allocate` takes the extents and makes the array, false when memory is
// refused. Every allocation of the request happens here, under the guard.
template <class A, std::size_t R, class Allocate>
int request(A& a, std::uint64_t element_bytes, const std::array<std::int64_t, R>& ext,
            Allocate allocate) {
    // Counting comes before the test below, so the first request of a call is number 1.
    ++request_count;
    // With ALLOC_FAIL_AT at 5, the fifth request of the call reports a refusal and its array is
    // not touched. Zero or a negative value turns this off.
    if (ALLOC_FAIL_AT > 0 && request_count == ALLOC_FAIL_AT) return STAT_REFUSED;
    std::uint64_t bytes = element_bytes;
    // The product is checked at each factor, since a wrapped product could look like a small valid
    // size. For 8-byte elements and extents of 2,000,000,000 by 2,000,000,000, the first step
    // gives 1.6E10 and the second would give 3.2E19, beyond the 64-bit limit of about 1.8E19, so
    // the request ends before any memory is asked for.
    for (const std::int64_t e : ext) {
        if (__builtin_mul_overflow(bytes, static_cast<std::uint64_t>(e), &bytes))
            return STAT_TOO_LARGE;
    }
    // A product can fit 64 unsigned bits and still exceed what a pointer difference can express;
    // such a size is refused here as well.
    if (bytes > static_cast<std::uint64_t>(PTRDIFF_MAX)) return STAT_TOO_LARGE;
    try {
        if (!std::apply(allocate, ext)) return STAT_REFUSED;
        // The release is registered inside the guard because growing the list can itself run out
        // of memory. The handler then frees the array just made, so no array stays allocated
        // without an entry in the list.
        release_actions.emplace_back([&a] { a.deallocate(); });
    } catch (const std::bad_alloc&) {
        // Reached when the array's own allocation throws or when the list cannot grow; in both
        // cases the array ends up unallocated, as after a plain refusal.
        a.deallocate();
        return STAT_REFUSED;
    }
    return 0;
}

// Takes the element size from the array type and clamps every count. Pass exactly R counts: one
// too many does not compile, and one left out would be taken as a zero extent.
template <class T, int R, class... N>
int request(Array<T, R>& a, N... n) {
    const std::array<std::int64_t, R> ext{extent_of(static_cast<long long>(n))...};
    return request(a, sizeof(T), ext, [&a](auto... e) { return a.allocate(e...); });
}

// The requests of one statement: after the first failure the later requests
// of the statement are not made.
class Statement {
  public:
    // Returning the statement lets plain, text() and chars() requests follow one another in one
    // chain. Their order matters: it decides which arrays exist after a failure and which number
    // each request has for ALLOC_FAIL_AT.
    template <class T, int R, class... N>
    Statement& operator()(Array<T, R>& a, N... n) {
        if (status_ == 0) status_ = request(a, n...);
        return *this;
    }
    // A text array of elements of the given length, all blanks.
    template <int R, class... N>
    Statement& text(TextArray<R>& a, int length, N... n) {
        if (status_ == 0) {
            const std::array<std::int64_t, R> ext{extent_of(static_cast<long long>(n))...};
            const std::int64_t len = extent_of(length);
            // The text length takes the place of the element size in the overflow check: 100
            // identifiers of 12 characters make 1200 bytes. It is passed to allocate ahead of the
            // extents and is not one of the R dimensions.
            status_ = request(a, static_cast<std::uint64_t>(len), ext,
                              [&a, len](auto... e) { return a.allocate(len, e...); });
        }
        return *this;
    }
    // A one-character array whose elements start as blanks.
    template <int R, class... N>
    Statement& chars(Array<char, R>& a, N... n) {
        if (status_ == 0) {
            status_ = request(a, n...);
            // The fill waits for a successful request, because after a failure there is no storage
            // to write to. Tests such as SOPARM's comparison of PARMGIVEN with 'Y' then start from
            // a known blank.
            if (status_ == 0) a.fill(' ');
        }
        return *this;
    }
    int status() const { return status_; }

  private:
    int status_ = 0;
};

// The status of several statements checked together: the first nonzero one.
struct Chain {
    int status = 0;
    // Unlike the requests within a Statement, the statements of a chain do not stop one another:
    // each has already made its requests by the time it is added. Only the status to report is
    // narrowed to the first failure, so one message covers them all.
    void add(const Statement& s) {
        if (status == 0) status = s.status();
    }
};

// The status is right-justified in eight columns and then padded to twelve: status 1 becomes seven
// blanks, the digit and four more blanks.
std::string status_detail(int status) {
    return fixed(fmt("(I8)", status).front(), 12);
}

// Every process takes the branch that follows an allocation failure when it
// happened on any of them, so no process is left waiting in a collective call.
void agree_on_allocerr() {
    // The maximum of flags that are 0 or 1 acts as a logical OR: flags 0, 0 and 1 give 1
    // everywhere. Every process must reach this call, so ALLSETUP and ALLRESULT make it last and
    // unconditionally, not in the branch of a failed group.
    int flag = ALLOCERR ? 1 : 0;
    MPIALLREDUCE_MAXINTEGERARRAY(&flag, 1);
    ALLOCERR = flag != 0;
}

// ---- Set-up arrays ----------------------------------------------------------

void setup_failed(const Statement& s, const char* group) {
    // Reports a failed group and sets ALLOCERR, but does not stop the set-up, so the groups after
    // it are still tried. Without a group text the error message is issued and the line on the
    // output unit is left out.
    if (s.status() == 0) return;
    MSGDETAIL = status_detail(s.status());
    ERRHDL(PWAY, "ALLSETUP", "E", "298", MSGDETAIL);
    ALLOCERR = true;
    if (group != nullptr)
        unit(UNIT_OUT).write(free_line({"  Error Occurred During Allocation of ", group}));
}

void setup_statement_1() {
    Statement s;
    s(AVELEN, NAVE).text(AVELBL, 5, NAVE).text(TYPLABEL, 4, 6, NTYP).text(TYPNAME, 5, NTYP);
    setup_failed(s, nullptr);
}

// All these lines feed one Statement, so a refusal at SRCX also leaves SRCID, SRCTYP and GRPID
// unallocated. The per-source arrays hold NSRC entries; SOLOCA keeps within them by refusing a
// source whose index would pass NSRC.
void setup_statement_2() {
    Statement s;
    s(SRCX, NSRC)(SRCY, NSRC)(ZS, NSRC)(QS, NSRC)(HS, NSRC)(TS, NSRC)(VS, NSRC)(DS, NSRC);
    s(SYINIT, NSRC)(SZINIT, NSRC)(LINEX1, NSRC)(LINEY1, NSRC)(LINEX2, NSRC)(LINEY2, NSRC);
    s(LINEWID, NSRC)(CAPFACT, NSRC)(HSGRIDX, NSRC)(FVSIN_SRC, NSRC)(FVCOS_SRC, NSRC)(NPD, NSRC);
    s(EVALFILE_SEL, NSRC).chars(URBFLAG, NSRC)(HRQPARM, NSRC)(FLATSRC, NSRC)(METH2FLAG, NSRC);
    s(GEPWARNED, NSRC)(GRPMEMB, NSRC, NGRP).text(SRCID, 12, NSRC).text(SRCTYP, 8, NSRC);
    s.chars(PARMGIVEN, NSRC).chars(GASGIVEN, NSRC)(O3TABLE, NO3F).text(GRPID, 8, NGRP);
    s.text(QFLAG, 8, NSRC).text(TYPEMISUNITS, 40, NTYP).text(TYPOUTUNITS, 40, NTYP);
    s.text(TYPPERUNITS, 40, NTYP)(BGTABLE, NBF)(EMIFAC, NTYP)(GRPBACK, NGRP);
    setup_failed(s, "Basic Source Arrays!");
}

// A group whose limit is zero is not requested and its arrays stay unallocated. Code that reads
// them has to test for that, as check_particles does for APHI and check_polygon for NVERT and
// POLYX. The gas arrays have no such condition and are requested in every run.
void setup_statements_3_to_8() {
    if (NSEC > 0) {
        Statement s;
        s(BUILDHGT, NSEC, NSRC)(BUILDWID, NSEC, NSRC)(BUILDLEN, NSEC, NSRC);
        s(XBADJ, NSEC, NSRC)(YBADJ, NSEC, NSRC);
        setup_failed(s, "Source Downwash Arrays!");
    }
    if (NQF > 0) {
        Statement s;
        s(QFACT, NQF, NSRC);
        setup_failed(s, "Source Emission Factor Arrays!");
    }
    if (NPDMAX > 0) {
        Statement s;
        s(APDIAM, NPDMAX, NSRC)(APHI, NPDMAX, NSRC)(APDENS, NPDMAX, NSRC);
        s(AVGRAV, NPDMAX, NSRC)(ATSTOP, NPDMAX, NSRC);
        s(ESCFRAC, NPDMAX)(QADJCAT, NPDMAX)(CATDIAM, NPDMAX)(CATFRAC, NPDMAX)(CATDENS, NPDMAX);
        s(CATGRAV, NPDMAX)(CATSTOP, NPDMAX)(SCHMIDT, NPDMAX)(VDEPCAT, NPDMAX);
        s(CATWETDEPL, NPDMAX)(CATDRYDEPL, NPDMAX)(PSCVRT, NPDMAX)(PWASHOUT, NPDMAX);
        s(PCOLLEFF, NPDMAX)(CUNFAC, NPDMAX)(FINEFRAC, NSRC);
        setup_failed(s, "Source Particle Deposition Arrays!");
    }
    {
        Statement s;
        s(PDIFF, NSRC)(PDIFFW, NSRC)(HENRY, NSRC)(RCLI, NSRC);
        setup_failed(s, "Gas Deposition Arrays!");
    }
    if (NVMAX > 0) {
        Statement s;
        // The vertex index comes first and the source second. check_polygon closes a polygon by
        // storing its first vertex again at nvert + 1, so four corners take five of the NVMAX
        // places.
        s(XINIT, NSRC)(YINIT, NSRC)(ANGLE, NSRC)(POLYX, NVMAX, NSRC)(POLYY, NVMAX, NSRC);
        s(POLYX_CUR, NVMAX)(POLYY_CUR, NVMAX);
        s(PITROT, NSRC)(PITDEEP, NSRC)(AVOLUM, NSRC)(RADIUS, NSRC)(NVERT, NSRC);
        s(CENTX, NSRC)(CENTY, NSRC);
        setup_failed(s, "Area Source Arrays!");
        // The integration's work lists, for clipped polygons of up to 2 NVMAX + 1 points.
        AREA_ALLOCATE(NVMAX);
    }
    if (NURB > 0) {
        Statement s;
        s(URBMEMB, NSRC, NURB).text(URBID, 8, NURB).text(UANAME, 200, NURB)(UAPOP, NURB);
        s(UAZ0, NURB)(UAZI, NURB)(UACONV, NURB)(UAFRIC, NURB)(UAMOL, NURB);
        s(GPSW_U, 87, NURB)(GPSV_U, 87, NURB)(GPTG_U, 87, NURB)(GPPT_U, 87, NURB)(UASTAB, NURB);
        setup_failed(s, "Urban Arrays!");
    }
}

// XR, YR, ZELEV, ZFLAG and ZHILL are requested in both branches, with one entry per event in an
// event run and one per receptor otherwise. Loops over them must use the count that fits the run.
// The remaining arrays of the branch not taken stay unallocated.
void setup_statement_9() {
    Statement s;
    if (EVENTRUN) {
        s(DAYHRQ, NSRC, 24)(DAYHRTS, NSRC, 24)(DAYHRVS, NSRC, 24)(DAYHRHS, NSRC, 24);
        s(DAYHRSY, NSRC, 24)(DAYHRSZ, NSRC, 24);
        s(EVPERIOD, NEVE)(EVENDDATE, NEVE)(EVJULDAY, NEVE)(EVGROUPIX, NEVE);
        s(XR, NEVE)(YR, NEVE)(ZELEV, NEVE)(ZFLAG, NEVE)(ZHILL, NEVE);
        s.text(EVNAME, 10, NEVE).text(EVGROUPID, 8, NEVE);
        setup_failed(s, "EVENT Processing Arrays!");
    } else {
        s(XR, NREC)(YR, NREC)(ZELEV, NREC)(ZFLAG, NREC)(ZHILL, NREC)(RECSRC, NREC);
        s.text(RECNETID, 8, NREC).text(RECKIND, 2, NREC)(RECARC, NREC).text(ARCNAME, 8, NARC);
        s.text(NETID, 8, NNET).text(NETKIND, 8, NNET)(NETXPT, IXM, NNET)(NETYPT, IYM, NNET);
        s(NETXORG, NNET)(NETYORG, NNET)(NETFIRST, NNET)(NETLAST, NNET)(NETNX, NNET);
        s(NETNY, NNET);
        setup_failed(s, "Receptor Arrays!");
    }
}

void setup_statements_10_to_13() {
    {
        Statement s;
        s(RECTABLE_SEL, NVAL, NAVE)(MAXTABLE_ON, NAVE)(MAXTABLE_NUM, NAVE)(DAYTABLE_ON, NAVE);
        s(MAXIFILE_SEL, NGRP, NAVE)(POSTFILE_SEL, NGRP, NAVE)(PLOTFILE_SEL, NVAL, NGRP, NAVE);
        s(PERPOST_SEL, NGRP)(PERPLOT_SEL, NGRP)(RECTABLE_ON, NAVE)(PLIXFILE_SEL, NAVE);
        s(RANKFILE_SEL, NAVE)(RANKFILE_NUM, NAVE)(MAXIFILE_THRESH, NGRP, NAVE);
        s(PLIXFILE_CUTOFF, NAVE)(MAXIFILE_UNIT, NGRP, NAVE)(POSTFILE_UNIT, NGRP, NAVE);
        s(POSTFILE_FORM, NGRP, NAVE)(PLOTFILE_UNIT, NVAL, NGRP, NAVE)(PERPOST_UNIT, NGRP);
        s(PERPOST_FORM, NGRP)(PERPLOT_UNIT, NGRP)(PLIXFILE_UNIT, NAVE)(RANKFILE_UNIT, NAVE);
        s(EVALFILE_UNIT, NSRC).text(MAXIFILE_NAME, 200, NGRP, NAVE);
        s.text(POSTFILE_NAME, 200, NGRP, NAVE).text(PLOTFILE_NAME, 200, NVAL, NGRP, NAVE);
        s.text(PERPOST_NAME, 200, NGRP).text(PERPLOT_NAME, 200, NGRP);
        s.text(PLIXFILE_NAME, 200, NAVE).text(RANKFILE_NAME, 200, NAVE);
        s.text(EVALFILE_NAME, 200, NSRC)(SEASONHR_SEL, NGRP).text(SEASONHR_NAME, 200, NGRP);
        s(SEASONHR_UNIT, NGRP)(MAXDAILY_SEL, NGRP)(MAXDAILY_UNIT, NGRP);
        s.text(MAXDAILY_NAME, 200, NGRP)(MXDYBYYR_SEL, NGRP)(MXDYBYYR_UNIT, NGRP);
        s.text(MXDYBYYR_NAME, 200, NGRP)(MAXDCONT_SEL, NGRP)(MAXDCONT_UNIT, NGRP);
        s.text(MAXDCONT_NAME, 200, NGRP)(MAXDCONT_RANKS, NGRP, 2)(MAXDCONT_THRESH, NGRP);
        setup_failed(s, "Output Option Arrays!");
    }
    {
        Statement s;
        s(PLIXFILE_BUFID, NAVE, 100)(PLIXFILE_BUFVAL, NAVE, 100)(PLIXFILE_BUFCNT, NAVE);
        setup_failed(s, "PLIXFILE Arrays!");
    }
    {
        Statement s;
        // The sum is formed in 64 bits because NSRC + 1 would overflow an int at the largest NSRC.
        // The 13 columns of KEYCOUNT match the keyword slots used by SRCQA, whose highest is 13; a
        // further slot needs this extent raised too.
        s.text(SRCLIST, 12, static_cast<long long>(NSRC) + 1)(KEYCOUNT, NSRC, 13);
        setup_failed(s, "Temporary Source Arrays!");
    }
    if (!EVENTRUN) {
        Statement s;
        s(ELEVROWKEY, NREC)(ELEVROWVAL, NREC)(HILLROWKEY, NREC)(HILLROWVAL, NREC);
        s(FLAGROWKEY, NREC)(FLAGROWVAL, NREC);
        setup_failed(s, "Temporary Receptor Arrays!");
    }
}

// The NO2 work arrays by receptor hold only this process's receptors: one row
// per receptor it can be dealt (RECLOCAL gives a receptor's row).
void setup_statements_14_to_17() {
    // Leaving here also skips the PSDCREDIT arrays, so PSDMEMB and its companions exist only when
    // PVMRM or OLM is on as well. NO2_RATIO stays unallocated too, which SRCQA tests before
    // reading it.
    if (!PVMRM && !OLM) return;
    const int nrow = MPILOCALRECEPTORROWS(NREC);
    {
        Statement s;
        s(NO2_RATIO, NSRC)(CHI, nrow, NSRC, NTYP);
        setup_failed(s, "PVMRM/OLM CHI Array!");
    }
    if (PVMRM) {
        Statement s;
        s(HCEN_RS, nrow, NSRC)(HPEN_RS, nrow, NSRC)(UEFF_RS, nrow, NSRC);
        s(UPEN_RS, nrow, NSRC)(FOPT_RS, nrow, NSRC)(PENFRAC_SRC, NSRC);
        setup_failed(s, "PVMRM Source Data Arrays!");
    }
    if (OLM) {
        Statement s;
        s.text(OLMGRPID, 8, NOLM)(INOLMGRP, NSRC)(OLMMEMB, NSRC, NOLM);
        setup_failed(s, "OLMGROUP Source Data Arrays!");
    }
    if (PSDCREDIT) {
        Statement s;
        s.text(PSDTYPE, 2, NSRC).text(PSDGRPID, 8, NPSD)(INPSDGRP, NSRC)(PSDMEMB, NSRC, NPSD);
        s(PSDCHI_A, nrow, NTYP)(PSDCHI_B, nrow, NTYP);
        setup_failed(s, "PSDCREDIT Source Data Arrays!");
    }
}

// ---- Result arrays ----------------------------------------------------------

// Reports a failed check: `lead` is the start of the report line and `rest`
// its group text.
void result_failed(int status, const char* lead, const char* rest) {
    // The result-side counterpart of setup_failed, with its own message code and a blank line
    // before the report. It takes a bare status because the failure may come from a Chain. It also
    // only records the failure in ALLOCERR and lets later groups run.
    if (status == 0) return;
    MSGDETAIL = status_detail(status);
    ERRHDL(PWAY, "ALLRESULT", "E", "299", MSGDETAIL);
    ALLOCERR = true;
    unit(UNIT_OUT).write(free_line({" "}));
    unit(UNIT_OUT).write(free_line({lead, rest}));
}

void result_failed(int status, const char* group) {
    result_failed(status, "  Error Occurred During Allocation of ", group);
}

// The requests are made here, before the statement is returned; the caller only has to add it to a
// Chain so that a failure is reported. Event and ordinary runs both use this.
Statement result_statement_1() {
    Statement s;
    s(HRVAL, NUMOTYP)(KORVAL, NUMOTYP)(PRMVAL, NUMOTYP);
    return s;
}

// Depends on ALLRESULT having set NARC to the final arc count. Without arcs the statement is empty
// and its status is 0, which a Chain takes as success. The arc arrays are used from index 1 up to
// NEVALARC.
Statement result_statement_2() {
    Statement s;
    if (NARC > 0) {
        for (int k = 1; k <= NEVALARC; ++k) s(EVALARC[static_cast<std::size_t>(k)], NARC);
        s(ARCREC, NARC);
    }
    return s;
}

// The hour stores of the 24 hours of one event day, and the event's contributions.
Statement result_statement_15() {
    Statement s;
    for (auto* a : {&HEATFLX_HRS, &REFWSPD_HRS,  &REFWSHT_HRS,  &TA_HRS,      &REFTAHT_HRS,
                    &REFWDIR_HRS, &FRICVEL_HRS,  &CONVVEL_HRS,  &ZICNV_HRS,   &ZIMCH_HRS,
                    &MOLEN_HRS,   &PTGRADZI_HRS, &ROUGHLEN_HRS, &BOWEN_HRS,   &ALBEDO_HRS,
                    &SOILW_HRS,   &SOILWPRV_HRS, &SATVAP_HRS,   &SOILFAC_HRS, &PRATEPRV1_HRS,
                    &SFCRNET_HRS, &PRATE_HRS,    &RH_HRS,       &SFCP_HRS,    &PRATEPRV2_HRS})
        s(*a, 24, 1);
    s(IPCODE_HRS, 24, 1)(CCVR_HRS, 24, 1);
    for (auto* a : {&CALMFLG_HRS, &MISSFLG_HRS, &CONVFLG_HRS, &STABFLG_HRS, &URBLAYON_HRS})
        s(*a, 24, 1);
    s(NPRFLEV_HRS, 24, 1)(NPTGLEV_HRS, 24, 1)(O3CONC_HRS, 24, 1)(BGHOUR_HRS, 24, 1);
    for (auto* a : {&QS_HRS, &HS_HRS, &VS_HRS, &TS_HRS, &SYINIT_HRS, &SZINIT_HRS})
        s(*a, 24, 1, NSRC);
    s(PLEVTOP_HRS, 24, NPRFLEVS, 1);
    for (auto* a : {&PLEVHT_HRS, &PLEVWD_HRS, &PLEVWS_HRS, &PLEVTT_HRS, &PLEVSTH_HRS, &PLEVSW_HRS,
                    &PLEVSV_HRS, &PLEVPTG_HRS, &PLEVPTGZ_HRS})
        s(*a, 24, NPRFLEVS, 1);
    s(EV_SRCVAL, NSRC)(EV_HRSRCVAL, 24, NSRC)(EV_HRGRPVAL, 24)(EV_HRBGVAL, 24);
    s(DAYHRBG, 24)(DAYHRO3, 24)(DAYO3MISS, 24);
    return s;
}

void result_statements_3_to_10() {
    {
        Chain chain;
        chain.add(result_statement_1());
        chain.add(result_statement_2());
        // These requests are made even if one of the two statements above failed. HIVALU has one
        // element for each combination of its indices: 1000 receptors, 8 ranks, 3 groups, 4
        // averaging periods and 1 output type make 96,000 elements.
        Statement s;
        s(AVEVAL, NUMREC, NUMGROUP, NUMAVPER, NUMOTYP);
        s(HIVALU, NUMREC, NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        s(HIVALU_MAX, NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        s(HIVALU_MAXDATE, NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        s(HIVALU_MAXREC, NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        s(HIVALU_DATE, NUMREC, NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        chain.add(s);
        result_failed(chain.status, "Short Term Average Results Arrays!");
    }
    if (DO_PERIOD || DO_ANNUAL) {
        Statement s;
        s(ANNVAL, NUMREC, NUMGROUP, NUMOTYP)(AMXVAL, NHIANN, NUMGROUP, NUMOTYP);
        s(IMCXLOC, NHIANN, NUMGROUP, NUMOTYP);
        result_failed(s.status(), "Long Term Average Results Arrays!");
    }
    {
        Statement s;
        s(MAXTAB_VAL, NMXVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        s(MAXTAB_DATE, NMXVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        s(MAXTAB_REC, NMXVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        s(AVE_NHRS, NUMAVPER)(AVE_NCALM, NUMAVPER)(AVE_NMISS, NUMAVPER);
        result_failed(s.status(), "Overall Maximum Results Arrays!");
    }
    if (DO_SEASONHR) {
        Statement s;
        s(SHVALS, NUMREC, NUMGROUP, 4, 24, NUMOTYP);
        result_failed(s.status(), "SEASONHR Results Arrays!");
    }
    const bool daily_mode = PM25_24H || NO2_1HR || SO2_1HR;
    if (daily_mode) {
        // The daily ranks must reach at least as far as the high values asked for: with NRANKDLY
        // at 3 and NHIVAL at 8 it becomes 8. The new value stays in the model state, so it must be
        // set before the requests below use it as an extent.
        if (NHIVAL > NRANKDLY) NRANKDLY = NHIVAL;
        Statement s;
        s(DAYMAX_VAL, NUMREC, NUMGROUP)(DAYMAX_RANKED, NUMREC, NUMGROUP, NRANKDLY);
        s(DAYMAX_BYYEAR, NUMREC, NUMGROUP, NRANKDLY, NYEARS)(DAYMAX_HOUR, NUMREC, NUMGROUP);
        s(DAYMAX_RANKDATE, NUMREC, NUMGROUP, NRANKDLY);
        s(DAYMAX_BYYEARDATE, NUMREC, NUMGROUP, NRANKDLY, NYEARS);
        result_failed(s.status(), "MAXDAILY Results Arrays!");
    }
    {
        Statement s;
        s.chars(HIVALU_FLAG, NUMREC, NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        s.chars(MAXTAB_FLAG, NMXVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        s.chars(HIVALU_MAXFLAG, NHIVAL, NUMGROUP, NUMAVPER, NUMOTYP);
        result_failed(s.status(), "High Value Result Flag Arrays!");
    }
    if (DO_ANNUAL) {
        Statement s;
        s(SUMANN, NUMREC, NUMGROUP, NUMOTYP);
        result_failed(s.status(), "ANNUAL Results Arrays!");
    }
    if (daily_mode) {
        Statement s;
        s(SUMHNH, NUMREC, NUMGROUP, NHIVAL)(SUMHNH_TOP, NHIANN, NUMGROUP, NHIVAL);
        s(SUMHNH_TOPREC, NHIANN, NUMGROUP, NHIVAL);
        // When several of the options are on, the text names the first in this order, though the
        // arrays are the same for all three. The word "of" is in this text and so is left out of
        // the lead passed below.
        const char* rest = PM25_24H  ? " of PM-2.5 24-hr Results Arrays!"
                           : NO2_1HR ? " of NO2 1-hr Results Arrays!"
                                     : " of SO2 1-hr Results Arrays!";
        result_failed(s.status(), "  Error Occurred During Allocation", rest);
    }
}

// True when some defined source has a stack type (POINT, POINTCAP, POINTHOR).
bool any_stack_source() {
    if (!SRCTYP.allocated()) return false;
    const int n = std::min<std::int64_t>(NUMSRC, SRCTYP.extent(1));
    for (int i = 1; i <= n; ++i) {
        const auto t = rtrim(SRCTYP(i));
        if (t == "POINT" || t == "POINTCAP" || t == "POINTHOR") return true;
    }
    return false;
}

// The hour stores of an ordinary run, for the maximum-daily-contribution pass.
void result_statements_11_to_14() {
    constexpr int H = NHOURSLOTS;
    constexpr int Z = NGRIDHTS;
    {
        Statement s;
        for (auto* a : {&HEATFLX_HRS, &REFWSPD_HRS, &REFWSHT_HRS, &TA_HRS, &REFTAHT_HRS,
                        &REFWDIR_HRS, &FRICVEL_HRS, &CONVVEL_HRS, &ZICNV_HRS, &ZIMCH_HRS,
                        &MOLEN_HRS, &PTGRADZI_HRS, &ROUGHLEN_HRS})
            s(*a, H, NYEARS);
        for (auto* a : {&CALMFLG_HRS, &MISSFLG_HRS, &CONVFLG_HRS, &STABFLG_HRS, &URBLAYON_HRS})
            s(*a, H, NYEARS);
        for (auto* a : {&GPWD_HRS, &GPWS_HRS, &GPSW_HRS, &GPSV_HRS, &GPTG_HRS, &GPPT_HRS})
            s(*a, H, Z, NYEARS);
        for (auto* a :
             {&WSZI_HRS, &SVZI_HRS, &SWZI_HRS, &WSBLZI_HRS, &SVBLZI_HRS, &SWBLZI_HRS, &PTZI_HRS})
            s(*a, H, NYEARS);
        s(ZIGLEV_HRS, H, NYEARS)(RURALFV_HRS, H, NYEARS)(RURALMOL_HRS, H, NYEARS);
        result_failed(s.status(), "MAXDCONT Arrays!");
    }
    {
        Chain chain;
        if (PVMRM) {
            Statement s;
            s(GPEPS_HRS, H, Z, NYEARS)(O3CONC_HRS, H, NYEARS);
            chain.add(s);
        }
        // OLM with PVMRM is an input error reported by MODELOPT; the ozone store
        // is then already there and is not asked for a second time, so that the
        // input error is what the run reports.
        if (OLM && !O3CONC_HRS.allocated()) {
            Statement s;
            s(O3CONC_HRS, H, NYEARS);
            chain.add(s);
        }
        if (BGRDON) {
            Statement s;
            s(BGHOUR_HRS, H, NYEARS);
            chain.add(s);
        }
        if (NSEC > 0) {
            Statement s;
            s(GPRHO_HRS, H, Z, NYEARS);
            chain.add(s);
        }
        if (PARTDRYDEP || PARTWETDEP || GASDRYDEP || GASWETDEP) {
            Statement s;
            for (auto* a :
                 {&BOWEN_HRS, &ALBEDO_HRS, &SOILW_HRS, &SATVAP_HRS, &SOILFAC_HRS, &PRATEPRV1_HRS,
                  &PRATEPRV2_HRS, &PRATE_HRS, &RH_HRS, &SFCP_HRS, &SFCRNET_HRS})
                s(*a, H, NYEARS);
            s(IPCODE_HRS, H, NYEARS)(CCVR_HRS, H, NYEARS);
            chain.add(s);
        }
        result_failed(chain.status, "MAXDCONT Arrays!");
    }
    if (HRLYEMIS) {
        // Rates and heights are stored for every source as soon as hourly emissions are on. Exit
        // velocity and temperature are added only if a stack source is defined, and the initial
        // sizes only if there are volume sources or NVMAX is positive. All parts share one report.
        Chain chain;
        Statement q;
        q(QS_HRS, H, NYEARS, NSRC)(HS_HRS, H, NYEARS, NSRC);
        chain.add(q);
        if (any_stack_source()) {
            Statement s;
            s(VS_HRS, H, NYEARS, NSRC)(TS_HRS, H, NYEARS, NSRC);
            chain.add(s);
        }
        if (NVOLSRC > 0 || NVMAX > 0) {
            Statement s;
            s(SYINIT_HRS, H, NYEARS, NSRC)(SZINIT_HRS, H, NYEARS, NSRC);
            chain.add(s);
        }
        result_failed(chain.status, "  Error Occurred During Allocation",
                      " of MAXDCONT Arrays for HOUREMIS!");
    }
    if (NURB > 0) {
        Statement s;
        // The first four profiles have one copy per hour, level and year; the next four add the
        // urban area as last index, giving each area its own profile.
        for (auto* a : {&GPSW_R_HRS, &GPSV_R_HRS, &GPTG_R_HRS, &GPPT_R_HRS}) s(*a, H, Z, NYEARS);
        for (auto* a : {&GPSW_U_HRS, &GPSV_U_HRS, &GPTG_U_HRS, &GPPT_U_HRS})
            s(*a, H, Z, NYEARS, NURB);
        for (auto* a : {&UAZI_HRS, &UACONV_HRS, &UAFRIC_HRS, &UAMOL_HRS}) s(*a, H, NYEARS, NURB);
        s(UASTAB_HRS, H, NYEARS, NURB);
        result_failed(s.status(), "  Error Occurred During Allocation",
                      " of MAXDCONT Arrays for URBANOPT!");
    }
}

}  // namespace

// Call this once the limits are set, since every extent is read from them here. All groups are
// tried even after a failure, so one run can report several. ALLOCERR has its final value only
// after the last call, which brings the processes into agreement.
void ALLSETUP() {
    request_count = 0;
    ALLOCERR = false;
    setup_statement_1();
    setup_statement_2();
    setup_statements_3_to_8();
    setup_statement_9();
    setup_statements_10_to_13();
    setup_statements_14_to_17();
    agree_on_allocerr();
}

// Adds up the storage in units of 8 bytes and converts it to megabytes, plus a fixed 3.5:
// 1,310,720 units give 10 + 3.5 = 13.5. An event run returns 0. No array is sized from the result,
// but the terms follow the requests above, so a new large array needs a term here as well.
float storage_estimate() {
    if (EVENTRUN) return 0.0f;
    // Counts become float before they are multiplied, because int products can overflow: 50,000
    // receptors times 50,000 sources is 2.5E9, above the int limit of about 2.1E9.
    auto f = [](int n) { return static_cast<float>(n); };
    const float ngrp = f(NGRP), ntyp = f(NTYP), nave = f(NAVE), nrec = f(NREC), nsrc = f(NSRC);
    const float nhival = f(NHIVAL), nyears = f(NYEARS);

    float w = 0.0f;
    // With one group, type and averaging period, NMXVAL at 0 and NHIVAL at 2, this adds 1 * (1 *
    // (1 * 6 + 15) + 11) = 32 units.
    w += ngrp * (ntyp * (nave * (2.25f * f(NMXVAL) + 3.0f * nhival) + 15.0f) + 11.0f);
    w += 20.0f * (f(NUMARC) + f(NVMAX));
    w += nave * (ngrp * (3.0f * nhival + 8.0f) + 212.0f);
    w += nrec * (ntyp * (ngrp * (1.75f * nave * nhival + nave) + 2.0f * ngrp) + ngrp + 9.0f);
    w += 38.0f * ntyp;
    w += f(NNET) * (f(IXM) + f(IYM) + 9.0f);
    w += 14.0f * f(NPDMAX);
    // The factor 0.5 stands for 4-byte integers, half a unit each, such as the entries of the
    // URBMEMB and GRPMEMB membership matrices.
    w += nsrc * (5.0f * (f(NPDMAX) + f(NSEC)) + f(NQF) + 54.0f + 2.0f * f(NVMAX) +
                 0.5f * (f(NURB) + ngrp));
    if (DO_SEASONHR) w += 96.0f * ngrp * nrec * ntyp;
    if (PVMRM || OLM) {
        // The receptor count here is the full NREC, whereas CHI is allocated with only the rows
        // one process can be dealt.
        w += nrec * nsrc * ntyp + nsrc;
        if (PVMRM) {
            w += 5.0f * nsrc * nrec + nsrc;
            if (PSDCREDIT) w += 2.0f * nrec * ntyp + (f(NPSD) + 2.0f) * nsrc;
        } else if (OLM) {
            w += 0.5f * nsrc * f(NOLM) + nsrc + f(NOLM);
        }
    }
    // The condition is the one that allocates the daily maximum arrays. The ranked part counts
    // once overall and once per year: 8 ranks and 5 years give 1.5 * 8 * 6 + 1.5 = 73.5 units for
    // each group and receptor.
    if (PM25_24H || NO2_1HR || SO2_1HR)
        w += ngrp * nrec * (1.5f * f(NRANKDLY) * (1.0f + nyears) + 1.5f);
    if (DO_MAXDCONT) {
        w += 5604192.0f * nyears;
        if (PARTDRYDEP || PARTWETDEP || GASDRYDEP || GASWETDEP) w += 122976.0f * nyears;
        if (NSEC > 0) w += 764208.0f * nyears;
        if (PVMRM) w += 764208.0f * nyears;
        if (PVMRM || OLM) w += 8784.0f * nyears;
        if (BGRDON) w += 8784.0f * nyears;
        if (HRLYEMIS) {
            // 17568 is twice the 8784 used above for a single hourly store, because each of these
            // three conditions covers a pair of arrays: rate and height, velocity and temperature,
            // and the two initial sizes.
            w += 17568.0f * nsrc * nyears;
            if (NPOINTSRC > 0) w += 17568.0f * nsrc * nyears;
            if (NVOLSRC > 0 || NVMAX > 0) w += 17568.0f * nsrc * nyears;
        }
        if (NURB > 0) w += 3056832.0f * nyears * (f(NURB) + 1.0f) + 43920.0f * f(NURB) * nyears;
    }
    return w * 8.0f / 1048576.0f + 3.5f;
}

// Runs after the set-up, when the final counts are known. It clears ALLOCERR, so a failure in
// ALLSETUP has to be acted on before this call. The storage estimate is formed first and is
// therefore available even when an allocation fails.
void ALLRESULT() {
    request_count = 0;
    ALLOCERR = false;
    STORAGE_MB = storage_estimate();
    // From here on NARC is the number of arcs found, not the earlier limit; result_statement_2
    // sizes the arc arrays with it, so this must come before the branches below.
    NARC = NUMARC;
    if (EVENTRUN) {
        Chain chain;
        chain.add(result_statement_1());
        chain.add(result_statement_2());
        chain.add(result_statement_15());
        result_failed(chain.status, "Event Arrays!");
    } else {
        result_statements_3_to_10();
        if (DO_MAXDCONT) result_statements_11_to_14();
    }
    agree_on_allocerr();
}

// Frees the arrays of both ALLSETUP and ALLRESULT in the order they were made. Emptying the list
// afterwards makes a second call do nothing and lets a later set-up start with a fresh list.
void release_model_arrays() {
    for (auto& release : release_actions) release();
    release_actions.clear();
}

}  // namespace korvan
