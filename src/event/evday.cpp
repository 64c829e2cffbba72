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
#include "met/bgext.h"
#include "met/gridding.h"
#include "met/hrqread.h"
#include "met/meset_detail.h"
#include "met/metext.h"
#include "met/metext_detail.h"
#include "state/background_o3.h"
#include "state/event_results.h"
#include "state/hour_stores.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/profile_hour.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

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

std::string key10(int key) {
    return fmt("(I10.10)", key).front();
}

// A background or ozone value of 900 or more, or below 0, is missing.
bool missing_hourly(double v) {
    return v >= 900.0 || v < 0.0;
}

double ozone_to_ugm3(double v) {
    if (text_eq(O3UNITS, "PPB")) return v * 1.96;
    if (text_eq(O3UNITS, "PPM")) return v * 1960.0;
    return v;
}

// The ozone of hour h kept by hour of day, and raised to the floor of a
// stable hour: the largest kept value (at most 78.4), fully below a
// Monin-Obukhov length of 50 m and down to none at 250 m.
double ozone_floor(double v, int h) {
    O3PAST24(h) = v;
    if (!STABFLG_HRS(h, 1)) return v;
    double largest = O3PAST24(1);
    for (int k = 2; k <= 24; ++k) largest = std::max(largest, O3PAST24(k));
    const double m = std::min(78.4, largest);
    const double l = MOLEN_HRS(h, 1);
    double f = 0.0;
    if (l > 0.0 && l <= 50.0) {
        f = m;
    } else if (l <= 250.0) {
        f = m * (250.0 - l) / 200.0;
    }
    return std::max(v, f);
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
        if (!metext_detail::date_fields_valid(r.iyy, r.imm, r.idd, r.jday, r.ihour)) {
            surface_end(ListStatus::Error, "SURFFILE");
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

void EV_HRQREAD() {
    constexpr std::string_view MODNAM = "EV_HRQREAD";
    const bool kept = EOFHIT;
    EOFHIT = false;
    for (int h = 1; h <= 24; ++h) {
        ++HQLINE;
        for (int s = 1; s <= NUMSRC; ++s) {
            if (!text_eq(QFLAG(s), "HOURLY")) continue;
            HRQREAD(s);
            // A file that ends inside the day leaves no values for its
            // remaining hours: an error, as in a normal run.
            if (EOFHIT) {
                ERRHDL(PWAY, MODNAM, "E", "580", "HOUREMIS");
                RUNERR = true;
                EOFHIT = kept;
                return;
            }
            if (h == 24 && HRQDATE != KURDAT4) {
                ERRHDL(PWAY, MODNAM, "E", "455", key10(KURDAT4));
                RUNERR = true;
                EOFHIT = kept;
                return;
            }
            DAYHRQ(s, h) = HRQEM;
            const std::string_view type = rtrim(std::string_view(SRCTYP(s)));
            if (type.substr(0, 5) == "POINT") {
                DAYHRTS(s, h) = HRTS;
                DAYHRVS(s, h) = HRVS;
            } else if (type == "VOLUME" && HRQPARM(s)) {
                DAYHRHS(s, h) = HRHS;
                DAYHRSY(s, h) = HRSY;
                DAYHRSZ(s, h) = HRSZ;
            } else if ((type.substr(0, 4) == "AREA" || type == "LINE") && HRQPARM(s)) {
                DAYHRHS(s, h) = HRHS;
                DAYHRSZ(s, h) = HRSZ;
            } else if (type == "OPENPIT") {
                DAYHRTS(s, h) = HRTS;
            }
        }
    }
    EOFHIT = kept;
}

void BGREAD() {
    constexpr std::string_view MODNAM = "BGREAD";
    int last = 0;  // date key of the last record read
    for (int h = 1; h <= 24; ++h) {
        IHOUR = h;
        double table = 0.0;
        if (NBGVAL > 0) BGVAL(table);
        if (!BGHRLY) {
            if (NBGVAL > 0) DAYHRBG(h) = table;
            continue;
        }
        if (EOFHIT) break;
        int year = 0, month = 0, day = 0, hour = 0;
        double value = 0.0;
        const HourlyRecord got =
            read_hourly_record(UNIT_BKGRND, BGFMT, year, month, day, hour, value);
        // A file that ends inside the day fails the date check below.
        if (got == HourlyRecord::End) break;
        if (got == HourlyRecord::Error) {
            ERRHDL(PWAY, MODNAM, "E", "510", "BACKGRND");
            RUNERR = true;
            return;
        }
        last = hourly_date_key(year, month, day, hour);
        if (missing_hourly(value)) {
            if (NBGVAL == 0) {
                ERRHDL(PWAY, MODNAM, "E", "452", key10(last));
                RUNERR = true;
                return;
            }
            ERRHDL(PWAY, MODNAM, "W", "453", key10(last));
            BGSUBHR = true;
            DAYHRBG(h) = table;
        } else {
            BGSUBHR = false;
            DAYHRBG(h) = background_to_ugm3(value);
        }
    }
    if (BGHRLY && last != KURDAT4) {
        ERRHDL(PWAY, MODNAM, "E", "454", key10(last));
        RUNERR = true;
    }
}

void O3READ(bool first) {
    constexpr std::string_view MODNAM = "O3READ";
    if (first) O3PAST24.fill(78.4);
    int last = 0;  // date key of the last record read
    for (int h = 1; h <= 24; ++h) {
        IHOUR = h;
        DAYO3MISS(h) = false;
        if (!O3FILEON) {
            if (USEO3VAL) {
                OZONVALS(DAYHRO3(h));
            } else {
                DAYHRO3(h) = O3BACK;
            }
            continue;
        }
        int year = 0, month = 0, day = 0, hour = 0;
        double value = 0.0;
        const HourlyRecord got = read_hourly_record(UNIT_OZONE, O3FMT, year, month, day, hour, value);
        // A file that ends inside the day leaves no ozone for its remaining
        // hours: an error, as in a normal run.
        if (got == HourlyRecord::End) {
            ERRHDL(PWAY, MODNAM, "E", "457", key10(last));
            RUNERR = true;
            return;
        }
        if (got == HourlyRecord::Error) {
            ERRHDL(PWAY, MODNAM, "E", "510", "OZONEFIL");
            RUNERR = true;
            return;
        }
        last = hourly_date_key(year, month, day, hour);
        if (USEO3VAL) OZONVALS(O3BACK);
        if (missing_hourly(value)) {
            if (O3BACK >= 0.0) {
                DAYHRO3(h) = O3BACK;
                ERRHDL(PWAY, MODNAM, "I", "458", key10(last));
            } else {
                DAYO3MISS(h) = true;
                ERRHDL(PWAY, MODNAM, "I", "459", key10(KURDAT4));
            }
            continue;
        }
        DAYHRO3(h) = ozone_floor(ozone_to_ugm3(value), h);
    }
    if (O3FILEON && last != KURDAT4) {
        ERRHDL(PWAY, MODNAM, "E", "457", key10(last));
        RUNERR = true;
    }
}

}  // namespace korvan
