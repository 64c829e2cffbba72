// The maximum-daily-contribution pass and its file.
#include "results/maxdcont.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "common/console.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "main/dates.h"
#include "main/messages.h"
#include "met/meset.h"
#include "met/metext.h"
#include "parallel/mpiKorvan.h"
#include "parallel/mpiMaxdcont.h"
#include "report/output_detail.h"
#include "results/calcave.h"
#include "results/ouset_detail.h"
#include "results/result_files.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/grid_profiles.h"
#include "state/hour_stores.h"
#include "state/hour_values.h"
#include "state/hourly_emis.h"
#include "state/maxdaily_results.h"
#include "state/maxdcont_results.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/mpivars.h"
#include "state/no2_work.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/source_groups.h"
#include "state/surface_hour.h"
#include "state/urban_bl.h"

namespace korvan {

namespace {

using K = ResultKind;

// The data-line format of a block for n groups, 100 characters.
std::string data_line_format(int n) {
    // The I4 field holds four digits, so the count is capped at 9999; MAXDCNT_FILE caps the
    // contributions it passes the same way. Three groups give "   3(F13.5,2X:)", where the colon
    // ends the line when the values run out.
    const std::string m = fmt("(I4)", std::min(n, 9999)).front();
    const std::string f =
        FILEFORM_OPT == "EXP"
            ? "(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X," + m + "(E13.6,2X:))"
            : "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X," + m + "(F13.5,2X:))";
    // One text serves twice: it formats the data lines and is also printed in the title's FORMAT
    // record, so a reader can decode the file from its own header.
    return fixed(f, 100);
}

// The two column-header records for n groups.
std::string column_header_format(int n) {
    // The count is used twice, for the CONT names and for the rules beneath them, so both records
    // have as many columns as there are groups.
    const std::string c = fmt("(I4)", n).front();
    return "('*',8X,'X',13X,'Y',4X,(2X,3A4),4X,'ZELEV',4X,'ZHILL',4X,'ZFLAG',4X,'AVE',5X,'GRP',"
           "7X,'RANK',5X,'NET ID',1X," +
           c +
           "(2X,'CONT ',A8),/,'*',3(1X,'____________ '),1X,3(' ______  '),'______  ________  "
           "________  ________'," +
           c + "('  _____________'))";
}

// The three title records: by mode (the PM2.5 title names no daily maximum)
// and by threshold.
std::string title_format(bool thresh) {
    std::string f = PM25_24H ? "('*',9X,'MAXDCONT FILE OF ',A5,'-HIGHEST ',A5,"
                             : "('*',9X,'MAXDCONT FILE OF ',A5,'-HIGHEST MAX DAILY ',A5,";
    f += "' VALUES AVERAGED OVER ',I3,' YEARS FOR SOURCE GROUP: ',A8,";
    // This field takes an argument of its own, so the caller must pass the threshold exactly when
    // thresh is true. Otherwise each later argument would land in the wrong field.
    if (thresh) f += "' ; ABOVE THRESH = ',F13.5,";
    f += "/,'*',9X,'FOR A TOTAL OF ',I6,' RECEPTORS AND ',I4,' SOURCE GROUPS;  WITH ',"
         "'CONTRIBUTIONS FROM OTHER SOURCE GROUPS PAIRED IN TIME & ','SPACE',/,'*',9X,"
         "'FORMAT: ',A)";
    return f;
}

}  // namespace

void MAXDCNT_FILE(int g, int r) {
    constexpr std::string_view MODNAM = "MAXDCNT_FILE";
    if (!ISROOT) return;
    const ResultEntry entry{K::MAXDCONT, g};
    FileUnit* u = result_text(entry);
    if (u == nullptr) return;
    // During the pass NUMREC is 1, so the receptor count comes from MXDC_NUMREC; NUMREC serves
    // only when no count was saved.
    const int nrec = MXDC_NUMREC > 0 ? MXDC_NUMREC : NUMREC;
    const int ngrp = NUMGROUP;
    const int m = std::min(ngrp, 9999);
    const std::string label = output_detail::rank_label(r);
    const std::string layout = data_line_format(ngrp);
    const TextArray<>& avelbl = AVELBL;
    const TextArray<>& grpid = GRPID;
    const TextArray<>& netid = RECNETID;
    const TextArray<2>& typlabel = TYPLABEL;
    const double thresh = MAXDCONT_THRESH(g);

    // Index 8 is MAXDCONT in the NOHEADER order. The header is written with each block, so every
    // rank of a group starts with its own title and column names.
    if (!NOHEADER_SEL[8]) {
        ouset_detail::common_header(*u);
        const std::string title = title_format(thresh > 0.0);
        if (thresh > 0.0) {
            fmt_write(*u, title, label, avelbl(1), NUMYRS, grpid(g), thresh, nrec, ngrp, layout);
        } else {
            fmt_write(*u, title, label, avelbl(1), NUMYRS, grpid(g), nrec, ngrp, layout);
        }
        // The three label parts fill 3A4 and the group names follow in index order, the same order
        // in which the data lines list the contributions.
        std::vector<FmtArg> args{typlabel(1, 1), typlabel(2, 1), typlabel(3, 1)};
        for (int j = 1; j <= ngrp; ++j) args.emplace_back(grpid(j));
        u->write(fmt_lines(column_header_format(ngrp), args));
    }

    // The period label in six columns: a blank and the label.
    const std::string ave = " " + std::string(avelbl(1));
    std::vector<FmtArg> args;
    args.reserve(static_cast<std::size_t>(10 + m));
    // The unit's own buffer is reused for each receptor, so it has to be emptied before a line is
    // appended.
    std::string& buf = u->record_buffer();
    for (int i = 1; i <= nrec && !u->failed(); ++i) {
        args.clear();
        // The order of these ten values must match data_line_format: coordinates and design value,
        // three heights, then period, group, rank and network. The contributions come after them.
        for (const FmtArg a :
             {FmtArg(MXDC_SAVEX(i)), FmtArg(MXDC_SAVEY(i)), FmtArg(SUMHNH(i, g, r)),
              FmtArg(MXDC_SAVEZELEV(i)), FmtArg(MXDC_SAVEZHILL(i)), FmtArg(MXDC_SAVEZFLAG(i)),
              FmtArg(ave), FmtArg(grpid(g)), FmtArg(label), FmtArg(netid(i))})
            args.push_back(a);
        // MXDC_CONT has the group first and the receptor second, while SUMHNH above has the
        // receptor first.
        for (int j = 1; j <= m; ++j) args.emplace_back(MXDC_CONT(j, i));
        buf.clear();
        fmt_append(buf, layout, args);
        u->write_records(buf);
    }
    // The block reaches the disk before the next rank is computed; a write
    // that failed ends the run with its message.
    flush_result_file(entry);
    if (result_write_failed(entry, MODNAM, ouset_detail::unit_detail("MXDCN", MAXDCONT_UNIT(g))))
        RUNERR = true;
}

int maxdcont_hour_slot(int yyyy, int mm, int dd, int hh) {
    // The modelled year began this calendar year unless the hour comes
    // before the start month, day and hour.
    const bool before = mm < STMON || (mm == STMON && (dd < STDAY || (dd == STDAY && hh < STHR)));
    // With a start on 1 March, an hour of 10 February 2004 belongs to the modelled year that began
    // in 2003.
    const int y0 = before ? yyyy - 1 : yyyy;
    int start = 0;
    int day = 0;
    JULIAN(y0, STMON, STDAY, start);
    JULIAN(yyyy, mm, dd, day);
    if (y0 != yyyy) {
        int last = 0;
        JULIAN(y0, 12, 31, last);
        // Adding the length of the start year lets the day number run on past 31 December. With a
        // start on 1 July 2003 (day 182), 2 January 2004 becomes day 2 + 365 = 367.
        day += last;
    }
    // Slots count from 1. With STHR = 1 and the start above, hour 5 of 2 January 2004 gives 24 *
    // (367 - 182) + 5 - 1 + 1 = 4445.
    return 24 * (day - start) + hh - STHR + 1;
}

namespace {

// Copies level column (h, ., y) of a profile store into profile p.
void restore_levels(Array<double>& p, const Array<double, 3>& store, int h, int y) {
    // A store that was never allocated leaves the profile as it stands, so callers need no test of
    // their own for it.
    if (!store.allocated() || !p.allocated()) return;
    // The level count is also held to the size of the target profile, so that no level is written
    // past its end.
    const int n = std::min<int>(NGRIDHTS, static_cast<int>(p.extent(1)));
    for (int k = 1; k <= n; ++k) p(k) = store(h, k, y);
}

}  // namespace

// HEATFLX_HRS stands for all the hour stores: the callers index the others with the same h and y
// untested, so those must be at least as large. An hour before the start yields a slot below 1 and
// is refused here.
bool maxdcont_slot_stored(int h, int y) {
    return HEATFLX_HRS.allocated() && h >= 1 && h <= HEATFLX_HRS.extent(1) && y >= 1 &&
           y <= HEATFLX_HRS.extent(2);
}

void MAXD_METEXT() {
    PWAY = "MX";
    PRVYYYY = IYYYY;
    PRVKURDAT = KURDAT;
    PRVHOUR = IHOUR;
    const int h = HOURSLOT;
    const int y = YEARSLOT;
    if (!maxdcont_slot_stored(h, y)) return;

    // The records still hold the hour replayed before, which may lie in another year. Each stored
    // value that the later steps read has to be restored here, or it would carry over from that
    // hour.
    HEATFLX = HEATFLX_HRS(h, y);
    REFWSPD = REFWSPD_HRS(h, y);
    REFWSHT = REFWSHT_HRS(h, y);
    TA = TA_HRS(h, y);
    REFTAHT = REFTAHT_HRS(h, y);
    REFWDIR = REFWDIR_HRS(h, y);
    FRICVEL = FRICVEL_HRS(h, y);
    CONVVEL = CONVVEL_HRS(h, y);
    ZICNV = ZICNV_HRS(h, y);
    ZIMCH = ZIMCH_HRS(h, y);
    MOLEN = MOLEN_HRS(h, y);
    PTGRADZI = PTGRADZI_HRS(h, y);
    ROUGHLEN = ROUGHLEN_HRS(h, y);

    // BOWEN_HRS is tested on behalf of the whole deposition group, so these stores have to be
    // allocated together.
    if ((PARTDRYDEP || PARTWETDEP || GASDRYDEP || GASWETDEP) && BOWEN_HRS.allocated()) {
        BOWEN = BOWEN_HRS(h, y);
        ALBEDO = ALBEDO_HRS(h, y);
        IPCODE = IPCODE_HRS(h, y);
        PRATE = PRATE_HRS(h, y);
        RH = RH_HRS(h, y);
        SFCP = SFCP_HRS(h, y);
        CCVR = CCVR_HRS(h, y);
        SFCRNET = SFCRNET_HRS(h, y);
        SOILW = SOILW_HRS(h, y);
        SOILFAC = SOILFAC_HRS(h, y);
        SATVAP = SATVAP_HRS(h, y);
        // The two earlier precipitation values come from the stores as well, replacing what
        // MAXDCALC shifted along after the last replayed hour. That hour need not be the one
        // before this in time.
        PRATEPRV1 = PRATEPRV1_HRS(h, y);
        PRATEPRV2 = PRATEPRV2_HRS(h, y);
    }

    RURALFV = RURALFV_HRS(h, y);
    RURALMOL = RURALMOL_HRS(h, y);
    // SET_METDATA below and the counting in MAXDCALC both depend on these two flags, so they must
    // be restored before either runs.
    CALMFLG = CALMFLG_HRS(h, y);
    MISSFLG = MISSFLG_HRS(h, y);
    CONVFLG = CONVFLG_HRS(h, y);
    STABFLG = STABFLG_HRS(h, y);
    URBLAYON = URBLAYON_HRS(h, y);
    ZIGLEV = ZIGLEV_HRS(h, y);
    WSZI = WSZI_HRS(h, y);
    SVZI = SVZI_HRS(h, y);
    SWZI = SWZI_HRS(h, y);
    WSBLZI = WSBLZI_HRS(h, y);
    SVBLZI = SVBLZI_HRS(h, y);
    SWBLZI = SWBLZI_HRS(h, y);
    PTZI = PTZI_HRS(h, y);

    restore_levels(GPWD, GPWD_HRS, h, y);
    restore_levels(GPWS, GPWS_HRS, h, y);
    restore_levels(GPSW, GPSW_HRS, h, y);
    restore_levels(GPSV, GPSV_HRS, h, y);
    restore_levels(GPTG, GPTG_HRS, h, y);
    restore_levels(GPPT, GPPT_HRS, h, y);
    if (NSEC > 0) restore_levels(GPRHO, GPRHO_HRS, h, y);
    if (PVMRM) restore_levels(GPEPS, GPEPS_HRS, h, y);

    // UAZI_HRS is the test for all the urban stores, and its third extent limits the number of
    // urban entries read.
    if (NURB > 0 && UAZI_HRS.allocated()) {
        restore_levels(GPSW_R, GPSW_R_HRS, h, y);
        restore_levels(GPSV_R, GPSV_R_HRS, h, y);
        restore_levels(GPTG_R, GPTG_R_HRS, h, y);
        restore_levels(GPPT_R, GPPT_R_HRS, h, y);
        const int nurb = std::min<int>(NURB, static_cast<int>(UAZI_HRS.extent(3)));
        for (int a = 1; a <= nurb && a <= UAZI.extent(1); ++a) {
            UASTAB(a) = UASTAB_HRS(h, y, a);
            UAMOL(a) = UAMOL_HRS(h, y, a);
            UAFRIC(a) = UAFRIC_HRS(h, y, a);
            UACONV(a) = UACONV_HRS(h, y, a);
            UAZI(a) = UAZI_HRS(h, y, a);
            // The profile stores are indexed by hour, level, year and urban entry, whereas the
            // working arrays have the level first. GPSW_U gives the level limit for all four.
            for (int k = 1; k <= NGRIDHTS && k <= GPSW_U.extent(1); ++k) {
                GPPT_U(k, a) = GPPT_U_HRS(h, k, y, a);
                GPTG_U(k, a) = GPTG_U_HRS(h, k, y, a);
                GPSV_U(k, a) = GPSV_U_HRS(h, k, y, a);
                GPSW_U(k, a) = GPSW_U_HRS(h, k, y, a);
            }
        }
    }

    // This comes last because it completes the hour from the surface values and profiles restored
    // above.
    if (!CALMFLG && !MISSFLG) SET_METDATA();
}

namespace {

// The stored emissions of the hour's slot, for the sources that take theirs
// from the hourly emission file.
void restore_emissions(int h, int y) {
    if (!HRLYEMIS || !QS_HRS.allocated()) return;
    const std::string_view hourly = "HOURLY";
    // The loop stops at the smaller of the source count and the store's size, so a source without
    // a store column keeps its current values.
    const int nsrc = std::min<int>(NUMSRC, static_cast<int>(QS_HRS.extent(3)));
    for (int s = 1; s <= nsrc; ++s) {
        // Sources with any other QFLAG keep the emission rate they already have.
        if (!text_eq(QFLAG(s), hourly)) continue;
        const std::string_view type = rtrim(std::string_view(SRCTYP(s)));
        // The rate is restored for every hourly source; which release parameters follow depends on
        // the source type.
        QS(s) = QS_HRS(h, y, s);
        // Only the first five letters are compared, so longer type names beginning with POINT are
        // included. Unlike the volume and area branches, this one does not ask for HRQPARM.
        if (type.substr(0, 5) == "POINT") {
            if (TS_HRS.allocated()) TS(s) = TS_HRS(h, y, s);
            if (VS_HRS.allocated()) VS(s) = VS_HRS(h, y, s);
        } else if (type == "VOLUME" && HRQPARM(s)) {
            if (HS_HRS.allocated()) HS(s) = HS_HRS(h, y, s);
            if (SYINIT_HRS.allocated()) SYINIT(s) = SYINIT_HRS(h, y, s);
            if (SZINIT_HRS.allocated()) SZINIT(s) = SZINIT_HRS(h, y, s);
        } else if ((type.substr(0, 4) == "AREA" || type == "LINE") && HRQPARM(s)) {
            // Area and line sources take HS and SZINIT but no SYINIT, which only the volume branch
            // restores.
            if (HS_HRS.allocated()) HS(s) = HS_HRS(h, y, s);
            if (SZINIT_HRS.allocated()) SZINIT(s) = SZINIT_HRS(h, y, s);
        }
    }
}

// Clears the short-term sums and counters and the hour's values.
void clear_sums() {
    // AVEVAL accumulates over the hours of a replayed day, so a value left here would be added to
    // the next year's or the next receptor's result.
    AVEVAL.fill(0.0);
    AVE_NHRS.fill(0);
    AVE_NCALM.fill(0);
    AVE_NMISS.fill(0);
    HRVAL.fill(0.0);
    KORVAL.fill(0.0);
}

// Sets the hour's date keys from YYYYMMDDHH key k; iyy is the two-digit year.
void set_replay_date(int k, int iyy) {
    // Key 2003071514 with iyy = 3 gives year 2003, month 7, day 15, hour 14 and KURDAT = 3071514.
    // All the date keys must change together, since the slot, the window test and the averaging
    // each read a different one.
    KURDAT4 = k;
    IYYYY = k / 1000000;
    IMM = k / 10000 % 100;
    IDD = k / 100 % 100;
    IHOUR = k % 100;
    IYY = iyy;
    KURDAT = IYY * 1000000 + IMM * 10000 + IDD * 100 + IHOUR;
    PRFKEY = KURDAT;
    LEAPYRFLG = LEAPYR(IYYYY);
    JULIAN(IYYYY, IMM, IDD, JDAY);
}

// Replays, for receptor i moved into receptor 1, the hours of each year that
// made target group g's daily maximum of rank r, and averages every group's
// value of those hours over the years into MXDC_CONT(., i).
void replay_receptor(int g, int r, int i) {
    // The hour calculation sees a single receptor, so the saved one is copied into place 1. This
    // overwrites the run's first receptor until MAXDCONT_LOOP puts it back.
    XR(1) = MXDC_SAVEX(i);
    YR(1) = MXDC_SAVEY(i);
    ZELEV(1) = MXDC_SAVEZELEV(i);
    ZHILL(1) = MXDC_SAVEZHILL(i);
    ZFLAG(1) = MXDC_SAVEZFLAG(i);
    const int years = std::min<int>(NUMYRS, static_cast<int>(DAYMAX_BYYEARDATE.extent(4)));
    for (int y = 1; y <= years; ++y) {
        // The date has the form YYMMDDHH in one integer, for instance 3071524 for hour 24 of 15
        // July in year 03.
        const int d = DAYMAX_BYYEARDATE(i, g, r, y);
        // No daily maximum of that rank was kept for the year.
        if (d == 0) continue;
        const int iyy = d / 1000000;
        const long long yyyy = widen_year(iyy, CENTURY, YRPIVOT);
        IENDDATE = static_cast<int>(yyyy * 1000000 + d % 1000000);
        // Subtracting 23 touches only the hour digits because a PM2.5 day ends at hour 24:
        // 2003071524 gives 2003071501. The loop can then step through the keys by 1 without
        // crossing into another day. In the 1-hour modes start and end are the same hour.
        ISDATE = PM25_24H ? IENDDATE - 23 : IENDDATE;
        for (int k = ISDATE; k <= IENDDATE; ++k) {
            set_replay_date(k, iyy);
            // The date keys must be set first, as the slot is worked out from them; MAXDCALC then
            // reads both.
            HOURSLOT = maxdcont_hour_slot(IYYYY, IMM, IDD, IHOUR);
            YEARSLOT = y;
            MAXDCALC();
        }
        // Period 1 and output type 1 now hold the year's value for each group: the hour itself, or
        // the 24-hour average that AVER left at hour 24.
        for (int j = 1; j <= NUMGROUP; ++j) MXDC_CONT(j, i) += AVEVAL(1, j, 1, 1);
        clear_sums();
    }
    // The divisor is the full number of years, so a skipped year counts as zero: 12 and 9 out of
    // three years give 21 / 3 = 7.
    if (NUMYRS > 0)
        for (int j = 1; j <= NUMGROUP; ++j) MXDC_CONT(j, i) /= NUMYRS;
}

}  // namespace

void MAXDCALC() {
    EOFHIT = false;
    DO_SAVEFILE = false;
    IAVPER = 1;
    const int h = HOURSLOT;
    const int y = YEARSLOT;
    // A slot outside the stores was never kept: the hour adds nothing.
    if (!maxdcont_slot_stored(h, y)) return;

    MAXD_METEXT();
    restore_emissions(h, y);
    // Without a background store the value is set to zero, so that none is left over from an
    // earlier hour.
    BGHOUR = BGRDON && BGHOUR_HRS.allocated() ? BGHOUR_HRS(h, y) : 0.0;
    if ((OLM || PVMRM) && O3CONC_HRS.allocated()) {
        O3CONC = O3CONC_HRS(h, y);
        // A negative stored ozone value marks a gap, and the NO2 step below is then left out for
        // this hour.
        O3GAP = O3CONC < 0.0;
    }

    if (ISDATE <= KURDAT4 && KURDAT4 <= IENDDATE) {
        // A calm hour is tested first, so an hour that is both calm and missing is counted only as
        // calm when CALMPROC is set. Such hours also enter AVE_NHRS, from which AVER subtracts
        // them again: 24 hours with 2 calm and 1 missing are divided by 21.
        if (CALMFLG && CALMPROC) {
            ++AVE_NCALM(1);
            ++AVE_NHRS(1);
        } else if (MISSFLG && MISSPROC) {
            ++AVE_NMISS(1);
            ++AVE_NHRS(1);
        } else if (ZI <= 0.0) {
            // The hour is counted without a calculation, so it adds zero to the sum but still
            // counts in the divisor.
            ++AVE_NHRS(1);
        } else {
            HRCALC_DONE = true;
            ++AVE_NHRS(1);
            CALC();
        }
    }

    // This step must precede the averaging below and the clearing of the hour's arrays.
    if (!O3GAP && !CALMFLG && !MISSFLG) {
        if (PVMRM) {
            if (PSDCREDIT) {
                PVMRM_CALC("NAAQSRC");
                PVMRM_CALC("ALLBASE");
            } else {
                PVMRM_CALC("ALLSRCS");
            }
        } else if (OLM) {
            OLM_CALC();
        }
    }

    // The 24-hour average of a PM2.5 day.
    if (AVELEN(1) != 1 && AVELEN(1) > 0 && IHOUR % AVELEN(1) == 0) {
        // For a 24-hour period this is reached at hour 24, the last of the replay window, so the
        // sums are divided once. A 1-hour value needs no division.
        IAVPER = 1;
        AVER();
        // AVER reads these counters, so they may be cleared only after it.
        AVE_NHRS(1) = AVE_NCALM(1) = AVE_NMISS(1) = 0;
    }

    // Only the hour's arrays are cleared; AVEVAL must last until replay_receptor has taken the
    // result from it. The allocation tests cover arrays that not every run has.
    for (Array<double>* a : {&HRVAL, &KORVAL, &PRMVAL})
        if (a->allocated()) a->fill(0.0);
    if ((PVMRM || OLM) && CHI.allocated()) CHI.fill(0.0);
    if (PSDCREDIT) {
        if (PSDCHI_A.allocated()) PSDCHI_A.fill(0.0);
        if (PSDCHI_B.allocated()) PSDCHI_B.fill(0.0);
    }
    HRCALC_DONE = false;
    MONTHEND = false;
    // The older value moves first; in the opposite order both would end up equal to PRATE.
    PRATEPRV2 = PRATEPRV1;
    PRATEPRV1 = PRATE;
}

std::vector<int> maxdcont_owners(const std::vector<bool>& qualifies, int procs) {
    std::vector<int> owner(qualifies.size(), -1);
    int c = 0;
    for (std::size_t i = 0; i < qualifies.size(); ++i)
        if (qualifies[i]) owner[i] = c++ % std::max(procs, 1);
    return owner;
}

void MAXDCONT_LOOP() {
    constexpr std::string_view MODNAM = "MAXDCONT_LOO";
    // Each process goes on to decide for itself which receptors qualify, so they all need the same
    // design values from here on.
    MPIBCASTMAXDCONT();
    PWAY = "MX";
    clear_sums();

    // The run's receptors, kept while receptor 1 holds the one being replayed.
    const int nrec = std::min<int>(NUMREC, static_cast<int>(MXDC_SAVEX.extent(1)));
    MXDC_NUMREC = nrec;
    for (int i = 1; i <= nrec; ++i) {
        MXDC_SAVEX(i) = XR(i);
        MXDC_SAVEY(i) = YR(i);
        MXDC_SAVEZELEV(i) = ZELEV(i);
        MXDC_SAVEZHILL(i) = ZHILL(i);
        MXDC_SAVEZFLAG(i) = ZFLAG(i);
    }
    // replay_receptor overwrites both window dates for each replayed day, so the run's own are
    // kept for the end of the pass.
    const int kept_isdate = ISDATE;
    const int kept_ienddate = IENDDATE;

    // The receptor range is worked out again after NUMREC has changed, here and when the full
    // count returns at the end.
    NUMREC = 1;
    SINGLEREC = true;
    MPICALCRECEPTORRANGE();
    REPLAYHR = true;

    // A rank can be replayed only if both its design value and its dates were stored, so the
    // smaller extent limits it.
    const int nranks = std::min<int>(SUMHNH.extent(3), DAYMAX_BYYEARDATE.extent(3));
    std::vector<bool> qualifies(static_cast<std::size_t>(nrec));
    for (int g = 1; g <= NUMGROUP; ++g) {
        if (MAXDCONT_SEL(g) <= 0) continue;
        const double thresh = MAXDCONT_THRESH(g);
        // A threshold of 0 or below selects every receptor and never stops
        // the ranks, like a rank range.
        const bool by_threshold = thresh > 0.0;
        bool stopped = false;
        const int last = std::min(MAXDCONT_RANKS(g, 2), nranks);
        for (int r = std::max(MAXDCONT_RANKS(g, 1), 1); r <= last; ++r) {
            // replay_receptor adds to this array, so the previous rank must be wiped. Receptors
            // not replayed by this process stay at zero.
            MXDC_CONT.fill(0.0);
            if (ISROOT)
                console_progress(
                    fmt("('+','Now Processing MAXDCONT for Group ',A8,' and Rank No. ',I4)",
                        std::string_view(GRPID(g)), r));
            // A value equal to the threshold qualifies. Each process builds the same list and
            // therefore the same owners, without exchanging them.
            for (int i = 1; i <= nrec; ++i)
                qualifies[static_cast<std::size_t>(i - 1)] =
                    !by_threshold || SUMHNH(i, g, r) >= thresh;
            const std::vector<int> owner = maxdcont_owners(qualifies, PROCCOUNT);
            for (int i = 1; i <= nrec; ++i)
                if (owner[static_cast<std::size_t>(i - 1)] == PROCINDEX) replay_receptor(g, r, i);

            // Each receptor's row comes from the process that replayed it.
            MPIGATHERMAXDCONT(owner);
            // The target's own value must give back its design value; checked
            // on the root over all receptors, so that the warning reaches the
            // report alike on any process count.
            if (ISROOT && !MXDC_W498) {
                for (int i = 1; i <= nrec; ++i) {
                    if (owner[static_cast<std::size_t>(i - 1)] < 0) continue;
                    // The tolerance is absolute. The first receptor that differs raises the
                    // warning, and MXDC_W498 then keeps it from being repeated for later ranks and
                    // groups.
                    if (std::abs(MXDC_CONT(g, i) - SUMHNH(i, g, r)) > 1.0e-5) {
                        ERRHDL("MX", MODNAM, "W", "498", GRPID(g));
                        MXDC_W498 = true;
                        break;
                    }
                }
            }
            // Every process makes this call, but only the root writes; the barrier that follows
            // holds the processes together before the next rank.
            MAXDCNT_FILE(g, r);
            MPIMAXDCONTBARRIER();

            if (by_threshold) {
                double m = SUMHNH(1, g, r);
                for (int i = 2; i <= nrec; ++i) m = std::max(m, SUMHNH(i, g, r));
                if (nrec >= 1 && m < thresh) {
                    // The test follows the writing, so the rank that ends the search still has its
                    // block. With a threshold of 40 and maxima of 52, 44 and 38, ranks 1 to 3 are
                    // written and 3 is recorded as the last rank.
                    MAXDCONT_RANKS(g, 2) = r;
                    stopped = true;
                    break;
                }
            }
        }
        // The ranks ran out before the maximum fell below the threshold, so further values above
        // it may exist that the file does not list.
        if (ISROOT && by_threshold && !stopped)
            ERRHDL("MX", MODNAM, "W", "415",
                   fmt("('GRP ',A8)", std::string_view(GRPID(g))).front());
    }

    // The saved receptors go back before NUMREC is raised again, so that place 1 no longer holds
    // the one replayed last.
    for (int i = 1; i <= nrec; ++i) {
        XR(i) = MXDC_SAVEX(i);
        YR(i) = MXDC_SAVEY(i);
        ZELEV(i) = MXDC_SAVEZELEV(i);
        ZHILL(i) = MXDC_SAVEZHILL(i);
        ZFLAG(i) = MXDC_SAVEZFLAG(i);
    }
    NUMREC = nrec;
    SINGLEREC = false;
    MPICALCRECEPTORRANGE();
    IENDDATE = kept_ienddate;
    ISDATE = kept_isdate;
}

}  // namespace korvan
