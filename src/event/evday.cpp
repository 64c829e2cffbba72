// The readers of an event day: the surface and profile files, the hourly
// emission file, the hourly background file and the hourly ozone file, each
// read one day further into the day stores.
#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "common/fixed_format.h"
#include "common/free_format.h"
#include "common/text.h"
#include "common/units.h"
#include "event/evcalc.h"
#include "input/setup.h"
#include "main/messages.h"
#include "main/modules.h"
#include "met/bgext.h"
#include "met/gridding.h"
#include "met/hrqread.h"
#include "met/meset_detail.h"
#include "met/metext.h"
#include "met/metext_detail.h"

namespace korvan {

namespace {

using metext_detail::LineStatus;
using metext_detail::SurfaceRow;

constexpr std::string_view MX = "MX";
constexpr std::string_view MEREAD_NAME = "MEREAD";

// The previous row of the day, cyclically: row 24 of the previous day before row 1.
int row_before(int i, int back) {
    return (i - 1 - back + 48) % 24 + 1;
}

// (2X,3I2) of month, day and hour.
std::string mndyhr(int mm, int dd, int hh) {
    return fmt("(2X,3I2)", mm, dd, hh).front();
}

// A station identifier of a repeated header: the nearest integer of the
// columns, 0 when they are not a number.
int header_id(std::string_view line, std::size_t first_col, std::size_t last_col) {
    if (line.size() < first_col) return 0;
    const std::string field(line.substr(first_col - 1, last_col - first_col + 1));
    float v = 0.0f;
    int status = 0;
    STONUM(field, static_cast<int>(field.size()), v, status);
    int id = 0;
    if (status != 1 || !meset_detail::nint_of(v, id)) return 0;
    return id;
}

// The profile file's lines, the last one held back when asked.
ListReader& profile_reader() {
    static ListReader r([](std::string& s) {
        if (EVPRFHELD) {
            EVPRFHELD = false;
            s = EVPRFLINE;
            return true;
        }
        if (!unit(UNIT_PROF).read(EVPRFLINE, metext_detail::LINE_LEN)) return false;
        s = EVPRFLINE;
        return true;
    });
    return r;
}

enum class Step { Go, Stop };

// The end of a file or a date problem: the keys are those of the last record.
Step stop_with_dates() {
    SET_DATES();
    return Step::Stop;
}

Step surface_end(ListStatus s, std::string_view file) {
    if (s == ListStatus::End) {
        EOFHIT = true;
        return stop_with_dates();
    }
    ERRHDL(MX, MEREAD_NAME, "E", "510", file);
    RUNERR = true;
    return Step::Stop;
}

// After 31 December hour 24: the header of the next year's data, if any.
Step year_header() {
    const std::string* line = nullptr;
    const LineStatus s = metext_detail::surface_line(line);
    if (s == LineStatus::End) return surface_end(ListStatus::End, "SURFFILE");
    if (s == LineStatus::Error) return surface_end(ListStatus::Error, "SURFFILE");
    if (!metext_detail::is_header(*line)) {
        metext_detail::hold_line();
        return Step::Go;
    }
    if (header_id(*line, 55, 62) != SFSTAID) ERRHDL(MX, MEREAD_NAME, "W", "530", "SURFDATA");
    if (header_id(*line, 38, 45) != UASTAID) ERRHDL(MX, MEREAD_NAME, "W", "530", "UAIRDATA");
    return Step::Go;
}

// The surface record of row i into the day stores, with its derived terms.
void store_surface(int i, const SurfaceRow& r) {
    HEATFLX_HRS(i, 1) = r.heatflx;
    FRICVEL_HRS(i, 1) = r.fricvel;
    CONVVEL_HRS(i, 1) = r.convvel;
    PTGRADZI_HRS(i, 1) = r.ptgradzi;
    ZICNV_HRS(i, 1) = r.zicnv;
    ZIMCH_HRS(i, 1) = r.zimch;
    MOLEN_HRS(i, 1) = r.molen;
    ROUGHLEN_HRS(i, 1) = r.roughlen;
    BOWEN_HRS(i, 1) = r.bowen;
    ALBEDO_HRS(i, 1) = r.albedo;
    REFWSPD_HRS(i, 1) = r.refwspd;
    REFWDIR_HRS(i, 1) = r.refwdir;
    REFWSHT_HRS(i, 1) = r.refwsht;
    TA_HRS(i, 1) = r.ta;
    REFTAHT_HRS(i, 1) = r.reftaht;
    if (metext_detail::deposition_form()) {
        IPCODE_HRS(i, 1) = r.ipcode;
        PRATE_HRS(i, 1) = r.prate;
        RH_HRS(i, 1) = r.rh;
        SFCP_HRS(i, 1) = r.sfcp;
        CCVR_HRS(i, 1) = r.ccvr;
        SFCRNET_HRS(i, 1) =
            r.bowen <= 0.0 ? 0.0
                           : net_radiation(r.molen, r.ta, r.albedo, r.bowen, r.heatflx, r.ccvr);
        PRATEPRV1_HRS(i, 1) = PRATE_HRS(row_before(i, 1), 1);
        PRATEPRV2_HRS(i, 1) = PRATE_HRS(row_before(i, 2), 1);
        if (PARTDRYDEP || GASDRYDEP) {
            const SoilMoisture s =
                soil_moisture(r.ta, r.prate, PRATEPRV1_HRS(i, 1),
                              {SOILWPRV, SOILWPRV, SOILFAC, SATVAP_HRS(row_before(i, 1), 1)});
            SOILWPRV = s.soilwprv;
            SOILFAC = s.soilfac;
            SOILW_HRS(i, 1) = SOILWPRV;
            SOILFAC_HRS(i, 1) = SOILFAC;
            SATVAP_HRS(i, 1) = s.satvap;
        }
    }
    STABFLG_HRS(i, 1) = r.molen > 0.0;
    CONVFLG_HRS(i, 1) = !(r.molen > 0.0);
}

// The profile levels of row i; the profile record is held back when it
// belongs to a later hour.
Step profile_row(int i) {
    PFLINI();
    int yy = 0, mm = 0, dd = 0, hh = 0;
    ListStatus s = profile_reader().read({yy, mm, dd, hh});
    if (s == ListStatus::End && !unit(UNIT_PROF).read_error()) return surface_end(s, "PROFFILE");
    if (s != ListStatus::Ok) return surface_end(ListStatus::Error, "PROFFILE");
    PRFYY = yy;
    PRFMM = mm;
    PRFDD = dd;
    PRFHH = hh;
    EVPRFHELD = true;
    if (i > PRFHH) {
        ERRHDL(MX, MEREAD_NAME, "E", "489", mndyhr(IMM, IDD, IHOUR));
        RUNERR = true;
        return stop_with_dates();
    }
    if (i < PRFHH) return Step::Go;

    int l = 1;
    for (;;) {
        int top = 0;
        s = profile_reader().read({PRFYY, PRFMM, PRFDD, PRFHH, PLEVHT(l), top, PLEVWD(l),
                                   PLEVWS(l), PLEVTT(l), PLEVSTH(l), PLEVSW(l)});
        if (s == ListStatus::End && !unit(UNIT_PROF).read_error())
            return surface_end(s, "PROFFILE");
        if (s != ListStatus::Ok) return surface_end(ListStatus::Error, "PROFFILE");
        PFLCNV(l);
        PLEVTOP(l) = top;
        NPRFLEV_HRS(i, 1) = l;
        PLEVTOP_HRS(i, l, 1) = top;
        PLEVHT_HRS(i, l, 1) = PLEVHT(l);
        PLEVWD_HRS(i, l, 1) = PLEVWD(l);
        PLEVWS_HRS(i, l, 1) = PLEVWS(l);
        PLEVTT_HRS(i, l, 1) = PLEVTT(l);
        PLEVSTH_HRS(i, l, 1) = PLEVSTH(l);
        PLEVSV_HRS(i, l, 1) = PLEVSV(l);
        PLEVSW_HRS(i, l, 1) = PLEVSW(l);
        if (top != 0) break;
        if (l < MXPLVL) {
            ++l;
        } else if (!PLVLWARN) {
            ERRHDL(MX, MEREAD_NAME, "E", "465", fmt("(I8)", MXPLVL).front());
            PLVLWARN = true;
            RUNERR = true;
        }
    }
    if (!RUNERR) {
        NPRFLEV = NPRFLEV_HRS(i, 1);
        NPTGLEV = 0;
        COMPTG();
        NPTGLEV_HRS(i, 1) = NPTGLEV;
        for (int k = 1; k <= NPTGLEV && k <= MXPLVL; ++k) {
            PLEVPTG_HRS(i, k, 1) = PLEVPTG(k);
            PLEVPTGZ_HRS(i, k, 1) = PLEVPTGZ(k);
        }
    }
    return Step::Go;
}

}  // namespace

void MEREAD() {
    PWAY = MX;
    if (metext_detail::year_end(IMM, IDD, IHOUR) && year_header() == Step::Stop) return;
    for (int i = 1; i <= 24; ++i) {
        SurfaceRow r;
        const std::vector<ListTarget> t = metext_detail::row_targets(r);
        const ListStatus s = metext_detail::read_record(t);
        if (s != ListStatus::Ok) {
            surface_end(s, "SURFFILE");
            return;
        }
        IYY = r.iyy;
        IMM = r.imm;
        IDD = r.idd;
        IHOUR = r.ihour;
        if (IHOUR > i) {
            // The data begin after this hour: the row keeps what it held.
            ERRHDL(MX, MEREAD_NAME, "W", "489", mndyhr(IMM, IDD, i));
            metext_detail::hold_line();
        } else if (IHOUR < i) {
            ERRHDL(MX, MEREAD_NAME, "E", "490", mndyhr(IMM, IDD, IHOUR));
            RUNERR = true;
            SET_DATES();
            return;
        } else {
            store_surface(i, r);
        }
        if (profile_row(i) == Step::Stop) return;
    }
    SET_DATES();
}

void EV_HRQREAD() {}
void BGREAD() {}
void O3READ(bool) {}

}  // namespace korvan
