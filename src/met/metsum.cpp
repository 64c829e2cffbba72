// The sampled-mode (SCIM) listings of the meteorology and the meteorological
// debug listing.
#include "met/metsum.h"

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "met/metext_detail.h"
#include "state/current_source.h"
#include "state/effective_met.h"
#include "state/grid_profiles.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/mpivars.h"
#include "state/plume_state.h"
#include "state/profile_hour.h"
#include "state/receptor_arrays.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

// The arguments alternate between the surface and the upper-air station because each printed line
// holds both side by side. The names are brought to 40 characters to suit the A40 fields.
void station_block(FileUnit& u) {
    fmt_write(u,
              "(1X,'SURFACE STATION NO.: ',I6,20X,'UPPER AIR STATION NO.: ',I6,/,16X,'NAME: ',A40,"
              "3X,'NAME: ',A40,/,16X,'YEAR: ',I6,37X,'YEAR: ',I6,/)",
              SFSTAID, UASTAID, fixed(SFSTANAM, 40), fixed(UASTANAM, 40), SFSTAYR, UASTAYR);
}

// Writes the titles, file names, station data and column headings of both listings. The headings
// are laid out for the row formats in METSUM, so a change of width or order there has to be made
// here too.
void listing_headers(FileUnit& sfc, FileUnit& prf) {
    fmt_write(sfc,
              "(/,1X,'*** SUMMARY OF THE SAMPLED SURFACE ','METEOROLOGICAL DATA USED WITH THE SCIM "
              "OPTION ***',/)");
    fmt_write(sfc, "(1X,'Surface file:   ',A80,/,1X,'Surface format: ',A105)", fixed(SFCFILNAM, 80),
              fixed(SFCFMT, 105));
    station_block(sfc);
    // The deposition form has no JDY column and ends with five more: precipitation code and rate,
    // humidity, pressure and cloud cover.
    if (metext_detail::deposition_form()) {
        fmt_write(sfc,
                  "(' YR',' MO',' DY',' HR','     H0','     U*','     W*','  DT/DZ',' ZICNV',"
                  "' ZIMCH','  M-O LEN','   Z0 ','BOWEN','  ALB','  REF WS','   WD','   HT',"
                  "'  REF TA','  HT',' IPCOD',' PRATE','  RH',' SFCP',' CCVR',/,66('- '))");
    } else {
        fmt_write(sfc,
                  "(' YR',' MO',' DY',' JDY',' HR','     H0','     U*','     W*','  DT/DZ',"
                  "' ZICNV',' ZIMCH','  M-O LEN','    Z0','  BOWEN',' ALBEDO','  REF WS',"
                  "'   WD','     HT','  REF TA','     HT',/,61(' -'))");
    }
    fmt_write(prf,
              "(/,1X,'*** SUMMARY OF THE SAMPLED PROFILE ','METEOROLOGICAL DATA USED WITH THE SCIM "
              "OPTION ***',/)");
    fmt_write(prf, "(1X,'Profile file:   ',A80,/,1X,'Profile format: ',A105)", fixed(PRFFILNAM, 80),
              fixed(PRFFMT, 105));
    station_block(prf);
    fmt_write(prf,
              "(' YR',' MO',' DY',' HR',' HEIGHT',' F','  WDIR','    WSPD',' AMB_TMP',' sigmaA',"
              "'  sigmaW',/,29(' -'))");
}

// The temperature in degrees Celsius; the missing code stays as it is.
double celsius(double t) { return t == -999.0 ? t : t - 273.16; }

}  // namespace

void METSUM() {
    // In a parallel run one process writes the listings, so that the lines do not appear several
    // times.
    if (ISNOTROOT) return;
    FileUnit& sfc = unit(UNIT_SCIMSFC);
    FileUnit& prf = unit(UNIT_SCIMPRF);
    // The headings go out with the first sampled record, before its own line.
    if (LINENO == SCIMFIRSTREC) listing_headers(sfc, prf);
    // The year field I2.2 has room for two digits only.
    const int yy = IYY % 100;
    if (metext_detail::deposition_form()) {
        // This row prints 24 values and leaves out JDAY, in step with its heading. The count and
        // order of the arguments must match the format.
        fmt_write(sfc,
                  "(1X,3(I2.2,1X),I2.2,1X,F6.1,1X,3(F6.3,1X),2(F5.0,1X),F8.1,1X,F5.3,2F5.2,1X,"
                  "F7.2,1X,F5.0,1X,F4.0,1X,F6.1,1X,F4.0,I3,F7.2,F6.0,F6.0,I3)",
                  yy, IMM, IDD, IHOUR, HEATFLX, FRICVEL, CONVVEL, PTGRADZI, ZICNV, ZIMCH, MOLEN,
                  ROUGHLEN, BOWEN, ALBEDO, REFWSPD, REFWDIR, REFWSHT, TA, REFTAHT, IPCODE, PRATE,
                  RH, SFCP, CCVR);
    } else {
        // This row has 20 values, with JDAY as a three-digit field between day and hour. The
        // reference temperature stays in kelvin here, unlike the profile temperatures below.
        fmt_write(sfc,
                  "(1X,3(I2.2,1X),I3,1X,I2.2,1X,F6.1,1X,3(F6.3,1X),2(F5.0,1X),F8.1,1X,F5.3,1X,"
                  "2(F6.2,1X),F7.2,1X,F5.0,3(1X,F6.1))",
                  yy, IMM, IDD, JDAY, IHOUR, HEATFLX, FRICVEL, CONVVEL, PTGRADZI, ZICNV, ZIMCH,
                  MOLEN, ROUGHLEN, BOWEN, ALBEDO, REFWSPD, REFWDIR, REFWSHT, TA, REFTAHT);
    }
    // Each level gets its own line with the profile date repeated. The temperature is turned into
    // Celsius, so 293.16 K prints as 20.0, while a value of exactly -999 is printed unchanged.
    for (int i = 1; i <= NPRFLEV; ++i) {
        fmt_write(prf, "(1X,4(I2.2,1X),F6.1,1X,I1,1X,F5.0,1X,F7.2,1X,F7.1,1X,F6.1,1X,F7.2)",
                  PRFYY % 100, PRFMM, PRFDD, PRFHH, PLEVHT(i), PLEVTOP(i), PLEVWD(i), PLEVWS(i),
                  celsius(PLEVTT(i)), PLEVSTH(i), PLEVSW(i));
    }
}

void METDEB() {
    // The hour's block and the receptor lines go to the same unit, so the block has to come first
    // for its column headings to stand above the lines of its hour.
    FileUnit& u = unit(UNIT_METDBG);
    if (METDBGHDR) {
        // Headings and numbers share one format, so the values fill its fields strictly in order:
        // the date, six surface values, three averages up to ZI, three values at ZI and the
        // gradient.
        fmt_write(u,
                  "(1X,80('-'),/,/,'  SURFACE AND PROFILE MET DATA:',/,T48,'MONIN-     SFC',/,T17,"
                  "'MIXING   SFC                   OBUKHOV   ROUGH.',/,T17,'HEIGHT   TEMP    U*      "
                  "W*    LENGTH    LENGTH',/,'  YR MO DA HR','    (M)     (K)   (M/S)   (M/S)    (M)  "
                  "     (M)',/,/,1X,4I3,3X,F6.1,2X,F5.1,1X,F6.3,1X,F7.3,2X,F7.1,3X,F7.3,/,/,/,' "
                  "<--AVG: SFC TO ZI---> <--------VALUE AT ZI-------->',/,'   U    SIG-V  SIG-W      U"
                  "    SIG-V  SIG-W   VPTG',/,' (M/S)  (M/S)  (M/S)    (M/S)  (M/S)  (M/S)   (K/M)',/"
                  ",/,1X,F5.2,2(2X,F5.2),3X,F5.2,2X,F5.2,2X,F5.2,1X,F7.4,/,/)",
                  IYY, IMM, IDD, IHOUR, ZI, TA, FRICVEL, CONVVEL, MOLEN, ROUGHLEN, WSBLZI, SVBLZI,
                  SWBLZI, WSZI, SVZI, SWZI, PTGRADZI);
        fmt_write(u,
                  "(5X,' GRID     WIND    WIND                    POT.',/,5X,'HEIGHT    DIR.    "
                  "SPEED   SIG-V   SIG-W   TEMP.','  VPTG',/,5X,' (M)     (DEG)    (M/S)   (M/S)   "
                  "(M/S)    (K)  ',' (K/M)',/)");
        // The levels are listed from the top down, so the lowest height stands last.
        for (int k = NGLEVHT; k >= 1; --k) {
            fmt_write(u, "(I4,F7.1,2X,F6.1,2X,F7.2,1X,F7.2,1X,F7.2,1X,F6.2,1X,F9.6)", k, GLEVHT(k),
                      GPWD(k), GPWS(k), GPSV(k), GPSW(k), GPPT(k), GPTG(k));
        }
        fmt_write(u,
                  "(/,/,1X,'            <-STABLE/DIRECT EFF. VALUES-> ','<--INDIRECT EFF. VALUES--> "
                  "<--PENETRATED EFF. VALUES-->',/,' RECEPT  DIST.    U    SIG-V  SIG-W   ','       U"
                  "    SIG-V  SIG-W          U    SIG-V  SIG-W  ','   ',/)");
        // Clearing the flag keeps later calls to their receptor line until the flag is set again
        // elsewhere.
        METDBGHDR = false;
    }
    // The case decides which effective values are printed. In a stable hour, or with the source
    // height at or above the mixing height, there is one set, and it goes under the first heading.
    if (STABFLG || HS_CUR >= ZI) {
        fmt_write(u, "(1X,I5,1X,F6.0,1X,3(2X,F5.2))", IREC, XDIST, UEFF, SVEFF, SWEFF);
    } else if (PENFRAC >= 1.0) {
        // With the whole plume penetrated only the third set applies. A block is 3 x 7 + 6 = 27
        // characters wide, so 54X skips two blocks and puts the values under the penetrated
        // heading.
        fmt_write(u, "(1X,I5,1X,F6.0,1X,54X,3(2X,F5.2))", IREC, XDIST, UEFF3, SVEFF3, SWEFF3);
    } else if (PENFRAC <= 0.0) {
        // Nothing has penetrated, so the direct and indirect sets are printed and the third block
        // is left out.
        fmt_write(u, "(1X,I5,1X,F6.0,1X,2(3(2X,F5.2),6X))", IREC, XDIST, UEFFD, SVEFFD, SWEFFD,
                  UEFFI, SVEFFI, SWEFFI);
    } else {
        // A partly penetrated plume, with PENFRAC between 0 and 1, has all three sets.
        fmt_write(u, "(1X,I5,1X,F6.0,1X,3(3(2X,F5.2),6X))", IREC, XDIST, UEFFD, SVEFFD, SWEFFD,
                  UEFFI, SVEFFI, SWEFFI, UEFF3, SVEFF3, SWEFF3);
    }
}

}  // namespace korvan
