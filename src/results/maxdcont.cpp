// The maximum-daily-contribution pass and its file.
#include "results/maxdcont.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/text.h"
#include "main/dates.h"
#include "main/messages.h"
#include "main/modules.h"
#include "met/metext.h"
#include "report/output_detail.h"
#include "results/ouset_detail.h"
#include "results/result_files.h"

namespace korvan {

namespace {

using K = ResultKind;

// The data-line format of a block for n groups, 100 characters.
std::string data_line_format(int n) {
    const std::string m = fmt("(I4)", std::min(n, 9999)).front();
    const std::string f = FILEFORM_OPT == "EXP"
                              ? "(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X," + m +
                                    "(E13.6,2X:))"
                              : "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X," + m +
                                    "(F13.5,2X:))";
    return fixed(f, 100);
}

// The two column-header records for n groups.
std::string column_header_format(int n) {
    const std::string c = fmt("(I4)", n).front();
    return "('*',8X,'X',13X,'Y',4X,(2X,3A4),4X,'ZELEV',4X,'ZHILL',4X,'ZFLAG',4X,'AVE',5X,'GRP',"
           "7X,'RANK',5X,'NET ID',1X," +
           c + "(2X,'CONT ',A8),/,'*',3(1X,'____________ '),1X,3(' ______  '),'______  ________  "
               "________  ________'," +
           c + "('  _____________'))";
}

// The three title records: by mode (the PM2.5 title names no daily maximum)
// and by threshold.
std::string title_format(bool thresh) {
    std::string f = PM25_24H ? "('*',9X,'MAXDCONT FILE OF ',A5,'-HIGHEST ',A5,"
                             : "('*',9X,'MAXDCONT FILE OF ',A5,'-HIGHEST MAX DAILY ',A5,";
    f += "' VALUES AVERAGED OVER ',I3,' YEARS FOR SOURCE GROUP: ',A8,";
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

    if (!NOHEADER_SEL[8]) {
        ouset_detail::common_header(*u);
        const std::string title = title_format(thresh > 0.0);
        if (thresh > 0.0) {
            fmt_write(*u, title, label, avelbl(1), NUMYRS, grpid(g), thresh, nrec, ngrp, layout);
        } else {
            fmt_write(*u, title, label, avelbl(1), NUMYRS, grpid(g), nrec, ngrp, layout);
        }
        std::vector<FmtArg> args{typlabel(1, 1), typlabel(2, 1), typlabel(3, 1)};
        for (int j = 1; j <= ngrp; ++j) args.emplace_back(grpid(j));
        u->write(fmt_lines(column_header_format(ngrp), args));
    }

    // The period label in six columns: a blank and the label.
    const std::string ave = " " + std::string(avelbl(1));
    std::vector<FmtArg> args;
    args.reserve(static_cast<std::size_t>(10 + m));
    std::string& buf = u->record_buffer();
    for (int i = 1; i <= nrec && !u->failed(); ++i) {
        args.clear();
        for (const FmtArg a : {FmtArg(MXDC_SAVEX(i)), FmtArg(MXDC_SAVEY(i)), FmtArg(SUMHNH(i, g, r)),
                               FmtArg(MXDC_SAVEZELEV(i)), FmtArg(MXDC_SAVEZHILL(i)),
                               FmtArg(MXDC_SAVEZFLAG(i)), FmtArg(ave), FmtArg(grpid(g)),
                               FmtArg(label), FmtArg(netid(i))})
            args.push_back(a);
        for (int j = 1; j <= m; ++j) args.emplace_back(MXDC_CONT(j, i));
        buf.clear();
        fmt_append(buf, layout, args);
        u->write_records(buf);
    }
    // The block reaches the disk before the next rank is computed.
    if (!result_write_failed(entry, MODNAM, ouset_detail::unit_detail("MXDCN", MAXDCONT_UNIT(g))))
        flush_result_file(entry);
}

int maxdcont_hour_slot(int yyyy, int mm, int dd, int hh) {
    // The modelled year began this calendar year unless the hour comes
    // before the start month, day and hour.
    const bool before = mm < STMON || (mm == STMON && (dd < STDAY || (dd == STDAY && hh < STHR)));
    const int y0 = before ? yyyy - 1 : yyyy;
    int start = 0;
    int day = 0;
    JULIAN(y0, STMON, STDAY, start);
    JULIAN(yyyy, mm, dd, day);
    if (y0 != yyyy) {
        int last = 0;
        JULIAN(y0, 12, 31, last);
        day += last;
    }
    return 24 * (day - start) + hh - STHR + 1;
}

namespace {

// Copies level column (h, ., y) of a profile store into profile p.
void restore_levels(Array<double>& p, const Array<double, 3>& store, int h, int y) {
    if (!store.allocated() || !p.allocated()) return;
    const int n = std::min<int>(NGRIDHTS, static_cast<int>(p.extent(1)));
    for (int k = 1; k <= n; ++k) p(k) = store(h, k, y);
}

}  // namespace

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
        PRATEPRV1 = PRATEPRV1_HRS(h, y);
        PRATEPRV2 = PRATEPRV2_HRS(h, y);
    }

    RURALFV = RURALFV_HRS(h, y);
    RURALMOL = RURALMOL_HRS(h, y);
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
            for (int k = 1; k <= NGRIDHTS && k <= GPSW_U.extent(1); ++k) {
                GPPT_U(k, a) = GPPT_U_HRS(h, k, y, a);
                GPTG_U(k, a) = GPTG_U_HRS(h, k, y, a);
                GPSV_U(k, a) = GPSV_U_HRS(h, k, y, a);
                GPSW_U(k, a) = GPSW_U_HRS(h, k, y, a);
            }
        }
    }

    if (!CALMFLG && !MISSFLG) SET_METDATA();
}

// Reduced until the hour stores exist: there are no stored hours to replay.
void MAXDCONT_LOOP() {}

}  // namespace korvan
