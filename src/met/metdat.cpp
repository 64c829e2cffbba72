// The report block on the meteorological input (METDAT): files, version and
// stations, up to the first 24 surface records and the first hour's profile.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "common/fixed_format.h"
#include "common/free_format.h"
#include "common/text.h"
#include "common/units.h"
#include "main/messages.h"
#include "main/summary.h"
#include "met/metext.h"
#include "met/metext_detail.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/profile_hour.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

using metext_detail::LineStatus;
using metext_detail::MX;
using metext_detail::SurfaceRow;

constexpr int FIRST_ROWS = 24;

// A read error of the surface file names its line; the message line number
// stays the record count of the hour.
void read_failed() {
    const long long line =
        unit(UNIT_SURF).records_read() + (metext_detail::last_read_failed() ? 1 : 0);
    const int record = LINENO;
    LINENO = static_cast<int>(std::min<long long>(line, INT_MAX));
    ERRHDL(MX, "METDAT", "E", "510", "SURFFILE");
    LINENO = record;
    RUNERR = true;
}

// The current hour's surface values, as read.
SurfaceRow current_row() {
    SurfaceRow r;
    r.iyy = IYY;
    r.imm = IMM;
    r.idd = IDD;
    r.jday = JDAY;
    r.ihour = IHOUR;
    r.heatflx = HEATFLX;
    r.fricvel = FRICVEL;
    r.convvel = CONVVEL;
    r.ptgradzi = PTGRADZI;
    r.zicnv = ZICNV;
    r.zimch = ZIMCH;
    r.molen = MOLEN;
    r.roughlen = ROUGHLEN;
    r.bowen = BOWEN;
    r.albedo = ALBEDO;
    r.refwspd = REFWSPD;
    r.refwdir = REFWDIR;
    r.refwsht = REFWSHT;
    r.ta = TA;
    r.reftaht = REFTAHT;
    r.ipcode = IPCODE;
    r.prate = PRATE;
    r.rh = RH;
    r.sfcp = SFCP;
    r.ccvr = CCVR;
    return r;
}

void write_row(FileUnit& u, const SurfaceRow& r) {
    const int yy = r.iyy % 100;
    if (metext_detail::deposition_form()) {
        fmt_write(u,
                  "(1X,3(I2.2,1X),I2.2,1X,F6.1,1X,3(F6.3,1X),2(F5.0,1X),F8.1,3F5.2,1X,F7.2,1X,"
                  "F5.0,1X,F4.0,1X,F6.1,1X,F4.0,I3,F7.2,F6.0,F6.0,I3)",
                  yy, r.imm, r.idd, r.ihour, r.heatflx, r.fricvel, r.convvel, r.ptgradzi, r.zicnv,
                  r.zimch, r.molen, r.roughlen, r.bowen, r.albedo, r.refwspd, r.refwdir, r.refwsht,
                  r.ta, r.reftaht, r.ipcode, r.prate, r.rh, r.sfcp, r.ccvr);
    } else {
        fmt_write(u,
                  "(1X,3(I2.2,1X),I3,1X,I2.2,1X,F6.1,1X,3(F6.3,1X),2(F5.0,1X),F8.1,1X,F5.2,1X,"
                  "2(F6.2,1X),F7.2,1X,F5.0,3(1X,F6.1))",
                  yy, r.imm, r.idd, r.jday, r.ihour, r.heatflx, r.fricvel, r.convvel, r.ptgradzi,
                  r.zicnv, r.zimch, r.molen, r.roughlen, r.bowen, r.albedo, r.refwspd, r.refwdir,
                  r.refwsht, r.ta, r.reftaht);
    }
}

// After a record of 31 December hour 24 the next line may be the header
// that a file of several years repeats: it is passed over. False on a read
// error; at the end of the file the next read finds the end again.
bool pass_repeated_header(const SurfaceRow& prev) {
    if (!metext_detail::year_end(prev.imm, prev.idd, prev.ihour)) return true;
    const std::string* line = nullptr;
    const LineStatus s = metext_detail::surface_line(line);
    if (s == LineStatus::Error) return false;
    if (s == LineStatus::Ok && !metext_detail::is_header(*line)) metext_detail::hold_line();
    return true;
}

// Rows 2 to 24: the next records of the surface file. False after a read error.
bool later_rows(FileUnit& u, SurfaceRow prev) {
    SurfaceRow r;
    for (int row = 2; row <= FIRST_ROWS; ++row) {
        if (!pass_repeated_header(prev)) {
            read_failed();
            return false;
        }
        const ListStatus s = metext_detail::read_record(metext_detail::row_targets(r));
        if (s == ListStatus::End) return true;
        if (s == ListStatus::Error) {
            read_failed();
            return false;
        }
        write_row(u, r);
        prev = r;
    }
    return true;
}

// Leaves the surface file after its first data record again.
void reposition() {
    metext_detail::rewind_surface();
    const std::string* line = nullptr;
    if (metext_detail::surface_line(line) != LineStatus::Ok) {
        read_failed();
        return;
    }
    SurfaceRow r;
    if (metext_detail::read_record(metext_detail::row_targets(r)) != ListStatus::Ok) read_failed();
}

}  // namespace

void METDAT(int iounit) {
    FileUnit& u = unit(iounit);
    HEADER(iounit);
    fmt_write(u, "(/,36X,'*** UP TO THE FIRST 24 HOURS OF ','METEOROLOGICAL DATA ***',/)");
    fmt_write(u,
              "(3X,'Surface file:   ',A80,3X,'Met Version: ',A6,/,3X,'Profile file:   ',A80,/,3X,"
              "'Surface format: ',A105,/,3X,'Profile format: ',A105)",
              fixed(SFCFILNAM, 80), fixed(METVERS, 6), fixed(PRFFILNAM, 80), fixed(SFCFMT, 105),
              fixed(PRFFMT, 105));
    fmt_write(u,
              "(3X,'Surface station no.: ',I8,18X,'Upper air station no.: ',I8,/,18X,'Name: ',"
              "A40,3X,'Name: ',A40,/,18X,'Year: ',I6,37X,'Year: ',I6)",
              SFSTAID, UASTAID, fixed(SFSTANAM, 40), fixed(UASTANAM, 40), SFSTAYR, UASTAYR);
    fmt_write(u, "(/,' First 24 hours of scalar data')");
    if (metext_detail::deposition_form()) {
        fmt_write(u,
                  "(' YR',' MO',' DY',' HR','     H0','     U*','     W*','  DT/DZ',' ZICNV',"
                  "' ZIMCH','  M-O LEN','  Z0 ','BOWEN','  ALB','  REF WS','   WD','   HT',"
                  "'  REF TA','  HT',' IPCOD',' PRATE','  RH',' SFCP',' CCVR',/,66('- '))");
    } else {
        fmt_write(u,
                  "(' YR',' MO',' DY',' JDY',' HR','     H0','     U*','     W*','  DT/DZ',"
                  "' ZICNV',' ZIMCH','  M-O LEN','    Z0','  BOWEN',' ALBEDO','  REF WS',"
                  "'   WD','     HT','  REF TA','     HT',/,61('- '))");
    }

    const SurfaceRow first = current_row();
    write_row(u, first);
    if (!later_rows(u, first)) return;
    reposition();

    if (NPRFLEV > 10) HEADER(iounit);
    fmt_write(u, "(/,/,' First hour of profile data')");
    fmt_write(u,
              "(' YR',' MO',' DY',' HR',' HEIGHT',' F','  WDIR','    WSPD',' AMB_TMP',"
              "' sigmaA','  sigmaW','  sigmaV')");
    for (int i = 1; i <= NPRFLEV; ++i) {
        fmt_write(u, "(1X,4(I2.2,1X),F6.1,1X,I1,1X,F5.0,1X,F7.2,1X,F7.1,1X,F6.1,1X,F7.2,1X,F7.2)",
                  PRFYY % 100, PRFMM, PRFDD, PRFHH, PLEVHT(i), PLEVTOP(i), PLEVWD(i), PLEVWS(i),
                  PLEVTT(i), PLEVSTH(i), PLEVSW(i), PLEVSV(i));
    }
    fmt_write(u, "(/,' F indicates top of profile (=1) or below (=0)')");
}

}  // namespace korvan
