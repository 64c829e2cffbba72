// The hourly reader of the surface and profile files (METEXT), the profile
// level conversion (PFLINI, PFLCNV) and the checks of the first hour.
#include "met/metext.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/free_format.h"
#include "common/text.h"
#include "common/units.h"
#include "input/setup.h"
#include "main/dates.h"
#include "main/messages.h"
#include "met/gridding.h"
#include "met/meset.h"
#include "met/meset_detail.h"
#include "met/metext_detail.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/grid_profiles.h"
#include "state/hour_stores.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/model_constants.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/profile_hour.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"
#include "state/urban_bl.h"

namespace korvan {

namespace metext_detail {

namespace {

LineStatus last_status = LineStatus::Ok;  // of the last line taken

ListReader& surface_reader() {
    static ListReader r([](std::string& s) {
        const std::string* line = nullptr;
        if (surface_line(line) != LineStatus::Ok) return false;
        s = *line;
        return true;
    });
    return r;
}

}  // namespace

LineStatus surface_line(const std::string*& line) {
    if (SFCHELD) {
        SFCHELD = false;
        line = &SFCLINE;
        return last_status = LineStatus::Ok;
    }
    FileUnit& u = unit(UNIT_SURF);
    if (!u.read(SFCLINE, LINE_LEN)) {
        line = nullptr;
        return last_status = u.read_error() ? LineStatus::Error : LineStatus::End;
    }
    line = &SFCLINE;
    return last_status = LineStatus::Ok;
}

void hold_line() {
    SFCHELD = true;
}

bool last_read_failed() {
    return last_status == LineStatus::Error;
}

void rewind_surface() {
    SFCHELD = false;
    unit(UNIT_SURF).rewind();
}

bool deposition_form() {
    return PARTDRYDEP || PARTWETDEP || GASDRYDEP || GASWETDEP;
}

std::vector<ListTarget> row_targets(SurfaceRow& r) {
    std::vector<ListTarget> t{r.iyy,     r.imm,     r.idd,      r.jday,     r.ihour,
                              r.heatflx, r.fricvel, r.convvel,  r.ptgradzi, r.zicnv,
                              r.zimch,   r.molen,   r.roughlen, r.bowen,    r.albedo,
                              r.refwspd, r.refwdir, r.refwsht,  r.ta,       r.reftaht};
    if (deposition_form()) t.insert(t.end(), {r.ipcode, r.prate, r.rh, r.sfcp, r.ccvr});
    return t;
}

ListStatus read_record(std::span<const ListTarget> targets) {
    const ListStatus s = surface_reader().read(targets);
    if (s == ListStatus::End && last_status == LineStatus::Error) return ListStatus::Error;
    return s;
}

}  // namespace metext_detail

using metext_detail::LineStatus;
using metext_detail::MX;

// ---- Formulas ---------------------------------------------------------------------

int count_fields(std::string_view text) {
    text = rtrim(text);
    int n = 0;
    bool in_field = false;
    for (const char c : text) {
        const bool sep = c == ' ' || c == ',';
        if (!sep && !in_field) ++n;
        in_field = !sep;
    }
    return n;
}

double net_radiation(double molen, double ta, double albedo, double bowen, double heatflx,
                     int ccvr) {
    if (molen > 0.0 || molen < -99990.0 || ta < 0.0 || albedo == 1.0 || bowen == 0.0) return 0.0;
    const double ta2 = ta * ta;
    return ((5.67e-8 - 5.31e-13 * ta2) * ta2 * ta2 + 2.12 * (1.0 + 1.0 / bowen) * heatflx / 0.9 -
            6.0 * ccvr) /
           (1.0 - albedo);
}

SoilMoisture soil_moisture(double ta, double prate, double prateprv1, const SoilMoisture& prev) {
    SoilMoisture s = prev;
    // 0 K is the missing temperature, not a value the vapour pressure can take.
    if (ta <= 0.0 || prate < 0.0) {
        s.soilw = prev.soilwprv;
        return s;
    }
    s.satvap = 0.6112 * std::exp(19.83 - 5417.4 / ta);
    s.soilw = prev.soilwprv + prateprv1 - 0.5 * prev.soilfac * s.satvap / 3.167;
    s.soilwprv = s.soilw;
    s.soilfac = std::min(1.0, std::max(0.01, s.soilw / 200.0));
    return s;
}

// ---- Profile levels ---------------------------------------------------------------

void PFLINI() {
    PWAY = MX;
    for (int i = 1; i <= MXPLVL; ++i) {
        PLEVTOP(i) = 0;
        PLEVHT(i) = PLEVWD(i) = PLEVWS(i) = PLEVTT(i) = PLEVSTH(i) = PLEVSW(i) = PLEVSV(i) =
            PLEVPTG(i) = PLEVPTGZ(i) = -99.0;
    }
}

void PFLCNV(int ilev) {
    double ws = PLEVWS(ilev);
    const double wd = PLEVWD(ilev);
    if (ws < 0.0 || ws > 90.0) PLEVWS(ilev) = ws = -99.0;
    if (ws > 0.0 && wd == 0.0) {
        PLEVWD(ilev) = 360.0;
    } else if (wd > 900.0) {
        PLEVWD(ilev) = -999.0;
    } else if (ws == 0.0 && wd == 0.0) {
        PLEVWS(ilev) = ws = -99.0;
        PLEVWD(ilev) = -999.0;
    }

    const double sth = PLEVSTH(ilev);
    if (ws > 0.0 && sth >= 0.0 && sth < 99.0) {
        const double th = sth * DEG2RAD;
        const double f = std::sin(th) * (1.0 - 0.073864 * th);
        PLEVSV(ilev) = std::max(SVMIN, ws * th * std::sqrt(1.0 - f * f));
    } else {
        PLEVSV(ilev) = -99.0;
    }

    const double tt = PLEVTT(ilev);
    PLEVTT(ilev) = (tt > -90.0 && tt < 90.0) ? tt + 273.16 : -999.0;

    const double sw = PLEVSW(ilev);
    PLEVSW(ilev) = (sw < 0.0 || sw > 90.0) ? -99.0 : std::max(0.02, sw);
}

// ---- The hourly reader ---------------------------------------------------------

namespace {

constexpr std::string_view SURF = "SURFFILE";
constexpr std::string_view PROF = "PROFFILE";

// Field count of the 20- and 25-field forms.
constexpr int NONDEP_FIELDS = 20;
constexpr int DEP_FIELDS = 25;

// The line of the surface or profile file that a message names: the line
// last read when its values did not read, the next one when the file could
// not be read there or ended before it.
long long file_line(std::string_view file, bool next) {
    const FileUnit& u = unit(file == SURF ? UNIT_SURF : UNIT_PROF);
    return u.records_read() + (next ? 1 : 0);
}

// A message of the hourly reader that names a line of one of its files; the
// message line number stays the record count of the surface file.
void file_message(std::string_view code, std::string_view detail, long long line) {
    const int record = LINENO;
    LINENO = static_cast<int>(std::min<long long>(line, INT_MAX));
    ERRHDL(MX, "METEXT", "E", code, detail);
    LINENO = record;
}

// True when the profile file holds a further record (a line that is not blank).
bool profile_record_left() {
    FileUnit& u = unit(UNIT_PROF);
    std::string line;
    while (u.read(line, metext_detail::LINE_LEN))
        if (!trim(line).empty()) return true;
    return false;
}

// The end of either file. On the first record it is an error; on a later
// hour it is the end of the data when both files end together, and an error
// when the other file still holds a record: the hours of the longer file
// would be dropped without a word.
void end_of_file(std::string_view file) {
    EOFHIT = true;
    bool early = LINENO == 1;
    // The profile file ends after the surface file gave the hour's record.
    if (file == PROF) early = true;
    if (file == SURF && !early) early = profile_record_left();
    if (early) {
        file_message("580", file, file_line(file, true));
        RUNERR = true;
    }
}

void read_error(std::string_view file) {
    const bool next = file == SURF ? metext_detail::last_read_failed()
                                   : unit(UNIT_PROF).read_error();
    file_message("510", file, file_line(file, next));
    RUNERR = true;
}

bool holds_marks(std::string_view line) {
    return line.find("NAD") != std::string_view::npos || line.find("ADJ") != std::string_view::npos;
}

// A station identifier of a repeated header: the nearest integer of the field,
// 0 when it is not exactly one number.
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

// The next surface line, with the end-of-file or read-error message when
// there is none. Null when the call must end.
const std::string* next_surface_line() {
    const std::string* line = nullptr;
    const LineStatus s = metext_detail::surface_line(line);
    if (s == LineStatus::End) {
        end_of_file(SURF);
        return nullptr;
    }
    if (s == LineStatus::Error) {
        read_error(SURF);
        return nullptr;
    }
    return line;
}

// After 31 December hour 24: a repeated header line is taken and its station
// identifiers checked. False when the call must end.
bool repeated_header() {
    const std::string* line = next_surface_line();
    if (line == nullptr) return false;
    if (!metext_detail::is_header(*line)) {
        metext_detail::hold_line();
        return true;
    }
    if (header_id(*line, 55, 62) != SFSTAID) ERRHDL(MX, "METEXT", "W", "530", "SURFDATA");
    if (header_id(*line, 38, 45) != UASTAID) ERRHDL(MX, "METEXT", "W", "530", "UAIRDATA");
    return true;
}

// The record's text: its marks and, on the first hour, its field count. The
// line is held for the read of its values. False when the call must end.
bool record_text() {
    const std::string* line = next_surface_line();
    if (line == nullptr) return false;
    const bool marks = holds_marks(*line);
    if (LINENO == 1) {
        if (marks) NADADJ = true;
        const bool dep = metext_detail::deposition_form();
        if (count_fields(*line) < (dep ? DEP_FIELDS : NONDEP_FIELDS)) {
            file_message("495", dep ? "with DEP" : "Non-DEP ", file_line(SURF, false));
            RUNERR = true;
            EOFHIT = true;
            file_message("510", SURF, file_line(SURF, false));
            return false;
        }
    } else {
        NADADJ = marks;
    }
    metext_detail::hold_line();
    return true;
}

// The record's values into the surface fields, and its day of the year as
// read (field 4) into record_jday. False when the call must end.
bool record_values(int& record_jday) {
    // The last five fields are read only in the deposition form of the record.
    const std::array<ListTarget, 25> t{
        IYY,   IMM,     IDD,    record_jday, IHOUR, HEATFLX, FRICVEL, CONVVEL, PTGRADZI,
        ZICNV, ZIMCH,   MOLEN,  ROUGHLEN,    BOWEN, ALBEDO,  REFWSPD, REFWDIR, REFWSHT,
        TA,    REFTAHT, IPCODE, PRATE,       RH,    SFCP,    CCVR};
    const std::size_t n = metext_detail::deposition_form() ? t.size() : 20;
    const ListStatus s = metext_detail::read_record(std::span<const ListTarget>(t.data(), n));
    if (s == ListStatus::End) {
        end_of_file(SURF);
        return false;
    }
    if (s == ListStatus::Error) {
        read_error(SURF);
        return false;
    }
    return true;
}

ListReader& profile_reader() {
    static ListReader r(
        [](std::string& s) { return unit(UNIT_PROF).read(s, metext_detail::LINE_LEN); });
    return r;
}

// The hour's profile levels, up to the one with the top flag; lines beyond
// MXPLVL are read into the last level so that the file stays in step. False
// when the call must end.
bool profile_levels() {
    PFLINI();
    int i = 1;
    for (;;) {
        int top = 0;
        const ListStatus s =
            profile_reader().read({PRFYY, PRFMM, PRFDD, PRFHH, PLEVHT(i), top, PLEVWD(i), PLEVWS(i),
                                   PLEVTT(i), PLEVSTH(i), PLEVSW(i)});
        if (s == ListStatus::End && !unit(UNIT_PROF).read_error()) {
            end_of_file(PROF);
            return false;
        }
        if (s != ListStatus::Ok) {
            read_error(PROF);
            return false;
        }
        PFLCNV(i);
        NPRFLEV = i;
        PLEVTOP(i) = top;
        if (top != 0) return true;
        if (i < MXPLVL) {
            ++i;
        } else if (!PLVLWARN) {
            ERRHDL(MX, "METEXT", "E", "465", fmt("(I8)", MXPLVL).front());
            PLVLWARN = true;
            RUNERR = true;
        }
    }
}

// The deposition terms of the hour from the 25-field record.
void deposition_terms() {
    SFCRNET = net_radiation(MOLEN, TA, ALBEDO, BOWEN, HEATFLX, CCVR);
    if (PARTDRYDEP || GASDRYDEP) {
        const SoilMoisture s =
            soil_moisture(TA, PRATE, PRATEPRV1, {SOILW, SOILWPRV, SOILFAC, SATVAP});
        SOILW = s.soilw;
        SOILWPRV = s.soilwprv;
        SOILFAC = s.soilfac;
        SATVAP = s.satvap;
    }
}

std::string i2(int v) {
    return fmt("(I2.2)", v).front();
}
std::string i4(long long v) {
    return fmt("(I4)", v).front();
}
std::string key8(long long v) {
    return fmt("(I8.8)", v).front();
}

// The first record against the run's options: the first hour of the day, the
// data year, the start of year-based processing and the start and restart dates.
void first_hour_checks() {
    if (IHOUR > 1) {
        if ((PM25_24H || NO2_1HR || SO2_1HR) && DO_MAXDCONT) {
            ERRHDL(MX, "METEXT", "E", "491", "First Hr= " + i2(IHOUR));
        } else if (NUMAVPER > 1 || (NUMAVPER == 1 && AVELEN(1) != 1)) {
            ERRHDL(MX, "METEXT", "W", "488", "FirstDay");
        }
    }

    // The year as widened from the record before its two-digit reduction: a
    // four-digit year in the file stays as written.
    const long long year = IYYYY;
    if (year != SFSTAYR) {
        const bool dayrange = KWCOUNT_ME(ME_DAYRANGE) > 0;
        ERRHDL(MX, "METEXT", dayrange ? "E" : "W", dayrange ? "493" : "492", "StartYR " + i4(year));
        SFSTAYR = IYYYY;
        if (dayrange) RUNERR = true;
    }

    if ((PM25_24H || NO2_1HR || SO2_1HR || DO_ANNUAL || DO_MULTYEAR) && !STARTEND_GIVEN) {
        static constexpr int MONTH_DAYS[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        STHR = IHOUR;
        STDAY = IDD;
        STMON = IMM;
        STYR = IYYYY;
        JULIAN(STYR, STMON, STDAY, STJDAY);
        if (IHOUR > 1) {
            YEHOUR = IHOUR - 1;
            YEDAY = IDD;
            YEMON = IMM;
        } else {
            YEHOUR = 24;
            if (IDD > 1) {
                YEDAY = IDD - 1;
                YEMON = IMM;
            } else {
                YEMON = IMM > 1 ? IMM - 1 : 12;
                YEDAY = MONTH_DAYS[std::clamp(YEMON, 1, 12)];
            }
        }
        if (!DO_INITFILE) ISDATE = KURDAT4;
    }

    const int k = KURDAT4;
    const int s = ISDATE;
    const std::string s8 = key8(s % 100000000);
    if (DO_MULTYEAR) {
        if (DO_INITFILE) {
            if (k > s) {
                ERRHDL(MX, "METEXT", "W", "485", s8);
            } else if (k < s && !STARTEND_GIVEN) {
                ERRHDL(MX, "METEXT", "E", "487", s8);
                RUNERR = true;
            }
        }
    } else if (STARTEND_GIVEN && k > s) {
        ERRHDL(MX, "METEXT", "E", "483", key8(KURDAT));
        RUNERR = true;
    } else if (DO_INITFILE && k > s) {
        ERRHDL(MX, "METEXT", "E", "484", s8);
        RUNERR = true;
    }
}

// Copies profile p into level column (h, ., y) of its store.
void store_levels(Array<double, 3>& store, const Array<double>& p, int h, int y) {
    if (!store.allocated() || !p.allocated()) return;
    const int n = std::min<int>(NGRIDHTS, static_cast<int>(p.extent(1)));
    for (int k = 1; k <= n; ++k) store(h, k, y) = p(k);
}

// With MAXDCONT, the finished hour inside the run window goes to the next
// hour slot of the modelled year for the later replay; emissions, background
// and ozone are kept by the hour loop.
void store_hour() {
    if (!DO_MAXDCONT || KURDAT4 < ISDATE) return;
    ++HOURSLOT;
    YEARSLOT = NUMYRS + 1;
    if (YEARSLOT > NYEARS) {
        ERRHDL(MX, "METEXT", "E", "482", "NYEARS=" + fmt("(I4)", NYEARS).front());
        RUNERR = true;
        return;
    }
    if (DO_INITFILE || !HEATFLX_HRS.allocated()) return;
    const int h = HOURSLOT;
    const int y = YEARSLOT;
    if (h > HEATFLX_HRS.extent(1) || y > HEATFLX_HRS.extent(2)) return;
    HEATFLX_HRS(h, y) = HEATFLX;
    REFWSPD_HRS(h, y) = REFWSPD;
    REFWSHT_HRS(h, y) = REFWSHT;
    TA_HRS(h, y) = TA;
    REFTAHT_HRS(h, y) = REFTAHT;
    REFWDIR_HRS(h, y) = REFWDIR;
    FRICVEL_HRS(h, y) = FRICVEL;
    CONVVEL_HRS(h, y) = CONVVEL;
    ZICNV_HRS(h, y) = ZICNV;
    ZIMCH_HRS(h, y) = ZIMCH;
    MOLEN_HRS(h, y) = MOLEN;
    PTGRADZI_HRS(h, y) = PTGRADZI;
    ROUGHLEN_HRS(h, y) = ROUGHLEN;
    if ((PARTDRYDEP || PARTWETDEP || GASDRYDEP || GASWETDEP) && BOWEN_HRS.allocated()) {
        BOWEN_HRS(h, y) = BOWEN;
        ALBEDO_HRS(h, y) = ALBEDO;
        IPCODE_HRS(h, y) = IPCODE;
        PRATE_HRS(h, y) = PRATE;
        RH_HRS(h, y) = RH;
        SFCP_HRS(h, y) = SFCP;
        CCVR_HRS(h, y) = CCVR;
        SFCRNET_HRS(h, y) = SFCRNET;
        SOILW_HRS(h, y) = SOILW;
        SOILFAC_HRS(h, y) = SOILFAC;
        SATVAP_HRS(h, y) = SATVAP;
        PRATEPRV1_HRS(h, y) = PRATEPRV1;
        PRATEPRV2_HRS(h, y) = PRATEPRV2;
    }
    RURALFV_HRS(h, y) = RURALFV;
    RURALMOL_HRS(h, y) = RURALMOL;
    CALMFLG_HRS(h, y) = CALMFLG;
    MISSFLG_HRS(h, y) = MISSFLG;
    CONVFLG_HRS(h, y) = CONVFLG;
    STABFLG_HRS(h, y) = STABFLG;
    URBLAYON_HRS(h, y) = URBLAYON;
    ZIGLEV_HRS(h, y) = ZIGLEV;
    WSZI_HRS(h, y) = WSZI;
    SVZI_HRS(h, y) = SVZI;
    SWZI_HRS(h, y) = SWZI;
    WSBLZI_HRS(h, y) = WSBLZI;
    SVBLZI_HRS(h, y) = SVBLZI;
    SWBLZI_HRS(h, y) = SWBLZI;
    PTZI_HRS(h, y) = PTZI;
    store_levels(GPWD_HRS, GPWD, h, y);
    store_levels(GPWS_HRS, GPWS, h, y);
    store_levels(GPSW_HRS, GPSW, h, y);
    store_levels(GPSV_HRS, GPSV, h, y);
    store_levels(GPTG_HRS, GPTG, h, y);
    store_levels(GPPT_HRS, GPPT, h, y);
    if (NSEC > 0) store_levels(GPRHO_HRS, GPRHO, h, y);
    if (PVMRM) store_levels(GPEPS_HRS, GPEPS, h, y);
    if (NURB > 0 && UAZI_HRS.allocated()) {
        store_levels(GPSW_R_HRS, GPSW_R, h, y);
        store_levels(GPSV_R_HRS, GPSV_R, h, y);
        store_levels(GPTG_R_HRS, GPTG_R, h, y);
        store_levels(GPPT_R_HRS, GPPT_R, h, y);
        const int nurb = std::min<int>(NURB, static_cast<int>(UAZI_HRS.extent(3)));
        for (int a = 1; a <= nurb && a <= UAZI.extent(1); ++a) {
            for (int k = 1; k <= NGRIDHTS && k <= GPSW_U.extent(1); ++k) {
                GPSW_U_HRS(h, k, y, a) = GPSW_U(k, a);
                GPSV_U_HRS(h, k, y, a) = GPSV_U(k, a);
                GPTG_U_HRS(h, k, y, a) = GPTG_U(k, a);
                GPPT_U_HRS(h, k, y, a) = GPPT_U(k, a);
            }
            UAZI_HRS(h, y, a) = UAZI(a);
            UACONV_HRS(h, y, a) = UACONV(a);
            UAFRIC_HRS(h, y, a) = UAFRIC(a);
            UAMOL_HRS(h, y, a) = UAMOL(a);
            UASTAB_HRS(h, y, a) = UASTAB(a);
        }
    }
}

}  // namespace

void METEXT() {
    PWAY = MX;
    PRVYYYY = IYYYY;
    PRVKURDAT = KURDAT;
    PRVHOUR = IHOUR;
    FRICVEL = MOLEN = ROUGHLEN = SFCRNET = PRATE = 0.0;
    IPCODE = 0;
    ++LINENO;

    if (metext_detail::year_end(IMM, IDD, IHOUR) && !repeated_header()) return;
    if (!record_text()) return;
    int record_jday = 0;
    if (!record_values(record_jday)) return;
    if (!metext_detail::date_fields_valid(IYY, IMM, IDD, record_jday, IHOUR)) {
        read_error(SURF);
        return;
    }

    if (metext_detail::deposition_form()) deposition_terms();

    if (!VERSOK && !SCREEN && NW394 == 0 && !NADADJ) {
        VERSOK = true;
        ERRHDL(MX, "METEXT", "W", "394", "No NAD/ADJ");
        ++NW394;
    }

    CONVFLG = MOLEN <= 0.0;
    STABFLG = MOLEN > 0.0;

    if (!profile_levels()) return;

    if (!RUNERR) {
        NPTGLEV = 0;
        COMPTG();
    }

    const bool first = LINENO == 1;
    if (first) {
        JDAY = record_jday;
        if (!REPLAYHR) {
            METDAT(UNIT_OUT);
            if (DO_SUMMFILE) METDAT(UNIT_SUMM);
        }
    }

    SET_METDATA();

    if (first) first_hour_checks();
    store_hour();
}

}  // namespace korvan
