// The hour's background concentration and ozone: the table look-ups, the
// reading of the hourly background and ozone files with their date checks,
// substitutes and unit conversions, and the ozone floor of stable hours.
#include "met/bgext.h"

#include <algorithm>
#include <array>
#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"
#include "common/free_format.h"
#include "common/text.h"
#include "common/units.h"
#include "main/messages.h"
#include "met/emfact.h"
#include "met/hrqread.h"
#include "state/background_o3.h"
#include "state/met_dates.h"
#include "state/model_options.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

constexpr std::size_t RECORD_LEN = 512;  // characters of a record that are read
constexpr double MISSING_AT = 900.0;     // a value this high, or negative, is missing
constexpr double O3_FLOOR_CAP = 78.4;    // ug/m3: the stable-hour floor is at most this

bool missing(double v) {
    return v >= MISSING_AT || v < 0.0;
}

std::string date_detail(int key) {
    return fixed(fmt("(I10.10)", key).front(), 12);
}

// The table value of the hour for the qualifier. Set-up makes every table as
// long as its qualifier asks, so a slot outside it comes from a date of the
// meteorological data that no check stopped: a read error of the file, and 0.
double table_value(const Array<double>& table, std::string_view qualifier, std::string_view who) {
    if (!table.allocated()) internal_error(who, "no table for the hour");
    const int slot = qualifier_slot(qualifier);
    if (slot < 1 || slot > table.extent(1)) {
        hour_index_error(who);
        return 0.0;
    }
    return table(slot);
}

ListReader& list_reader(int unit_number) {
    static ListReader background([](std::string& s) {
        return unit(UNIT_BKGRND).read(s, RECORD_LEN);
    });
    static ListReader ozone([](std::string& s) { return unit(UNIT_OZONE).read(s, RECORD_LEN); });
    return unit_number == UNIT_OZONE ? ozone : background;
}

}  // namespace

double background_to_ugm3(double value) {
    const bool ppb = text_eq(BGUNITS, "PPB");
    const bool ppm = text_eq(BGUNITS, "PPM");
    if (text_eq(POLLUTID, "NO2")) {
        if (ppb) return value / 0.5319;
        if (ppm) return value / 5.319e-4;
    } else if (text_eq(POLLUTID, "SO2")) {
        if (ppb) return value / 0.3823;
        if (ppm) return value / 3.823e-4;
    } else if (text_eq(POLLUTID, "CO")) {
        if (ppb) return value * 1.144;
        if (ppm) return value * 1144.0;
    }
    return value;
}

void BGVAL(double& value) {
    value = background_to_ugm3(table_value(BGTABLE, BGVARTYP, "BGVAL"));
}

void OZONVALS(double& value) {
    const double v = table_value(O3TABLE, O3VARTYP, "OZONVALS");
    if (text_eq(O3VUNITS, "PPM")) {
        value = v * 1960.0;
    } else if (text_eq(O3VUNITS, "UG/M3")) {
        value = v;
    } else {
        value = v * 1.96;
    }
}

HourlyRecord read_hourly_record(int unit_number, std::string_view layout, int& year, int& month,
                                int& day, int& hour, double& value) {
    FileUnit& u = unit(unit_number);
    const std::string_view form = rtrim(layout);
    if (text_eq(form, "FREE")) {
        const std::array<ListTarget, 5> targets{year, month, day, hour, value};
        const ListStatus s = list_reader(unit_number).read(std::span<const ListTarget>(targets));
        if (s == ListStatus::Ok) return HourlyRecord::Ok;
        if (s == ListStatus::End && !u.read_error()) return HourlyRecord::End;
        return HourlyRecord::Error;
    }
    // The layout is the user's text: only the fixed-format reader interprets it.
    static std::vector<ReadValue> values;
    static int source_unit = 0;
    static const RecordSource next = [](std::string& s) {
        return unit(source_unit).read(s, RECORD_LEN);
    };
    source_unit = unit_number;
    const ReadResult r = read_fixed(form, next, 5, values);
    if (!r.ok) return r.end && !u.read_error() ? HourlyRecord::End : HourlyRecord::Error;
    if (values.size() != 5) return HourlyRecord::Error;
    for (std::size_t i = 0; i < 4; ++i)
        if (values[i].kind != ReadValue::Int) return HourlyRecord::Error;
    if (values[4].kind != ReadValue::Real) return HourlyRecord::Error;
    year = static_cast<int>(values[0].i);
    month = static_cast<int>(values[1].i);
    day = static_cast<int>(values[2].i);
    hour = static_cast<int>(values[3].i);
    value = values[4].d;
    return HourlyRecord::Ok;
}

namespace {

// The message line number of an hourly file's record: the line its values
// were read from; the next line when the file ended, could not be read or no
// line was read (a layout that cannot be used).
int hourly_file_line(int unit_number, HourlyRecord got, long long before) {
    const FileUnit& u = unit(unit_number);
    const bool next =
        got == HourlyRecord::End || u.read_error() || u.records_read() == before;
    const long long line = u.records_read() + (next ? 1 : 0);
    return static_cast<int>(std::min<long long>(line, INT_MAX));
}

// Keeps the caller's message line number across a reader that names the
// lines of its own file.
struct KeepLineNumber {
    int saved = LINENO;
    KeepLineNumber() = default;
    KeepLineNumber(const KeepLineNumber&) = delete;
    KeepLineNumber& operator=(const KeepLineNumber&) = delete;
    ~KeepLineNumber() { LINENO = saved; }
};

}  // namespace

bool BGEXT() {
    // Without the file, or once an input file has ended: the table alone. An
    // hourly file without a table has no value then.
    if (!BGHRLY || EOFHIT) {
        if (!BGRDON || NBGVAL <= 0) return false;
        BGVAL(BGHOUR);
        return true;
    }

    constexpr std::string_view MODNAM = "BGEXT";
    ++BGLINE;
    double substitute = 0.0;
    if (NBGVAL > 0) BGVAL(substitute);
    BGDATE = 0;
    const KeepLineNumber keep;
    bool good = false;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    double value = 0.0;
    const long long before = unit(UNIT_BKGRND).records_read();
    const HourlyRecord got = read_hourly_record(UNIT_BKGRND, BGFMT, year, month, day, hour, value);
    LINENO = hourly_file_line(UNIT_BKGRND, got, before);
    if (got == HourlyRecord::End) {
        EOFHIT = true;
        ERRHDL(PWAY, MODNAM, "E", "454", date_detail(BGDATE));
        RUNERR = true;
    } else if (got == HourlyRecord::Error) {
        ERRHDL(PWAY, MODNAM, "E", "510", "BackGrndFile");
        RUNERR = true;
    } else {
        BGHOUR = value;
        BGDATE = hourly_date_key(year, month, day, hour);
        if (BGDATE != KURDAT4) {
            ERRHDL(PWAY, MODNAM, "E", "454", date_detail(BGDATE));
            RUNERR = true;
        } else if (missing(BGHOUR) && NBGVAL == 0) {
            ERRHDL(PWAY, MODNAM, "E", "452", date_detail(BGDATE));
            RUNERR = true;
        } else {
            if (missing(BGHOUR)) {
                ERRHDL(PWAY, MODNAM, "W", "453", date_detail(BGDATE));
                BGSUBHR = true;
            } else {
                BGSUBHR = false;
            }
            BGHOUR = background_to_ugm3(BGHOUR);
            good = true;
        }
    }
    if (BGSUBHR && NBGVAL > 0) BGHOUR = substitute;
    if (EOFHIT) {
        ERRHDL(PWAY, "HRLOOP", "E", "580", "HRLYBACKGRND");
        RUNERR = true;
    }
    return good;
}

void O3EXT() {
    if (!O3FILEON) {
        if (USEO3VAL) {
            OZONVALS(O3CONC);
        } else {
            O3CONC = O3BACK;
        }
        return;
    }

    constexpr std::string_view MODNAM = "O3EXT";
    ++O3LINE;
    if (USEO3VAL) OZONVALS(O3BACK);
    const KeepLineNumber keep;
    if (!EOFHIT) {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        double value = 0.0;
        const long long before = unit(UNIT_OZONE).records_read();
        const HourlyRecord got =
            read_hourly_record(UNIT_OZONE, O3FMT, year, month, day, hour, value);
        LINENO = hourly_file_line(UNIT_OZONE, got, before);
        if (got == HourlyRecord::End) {
            EOFHIT = true;
            if (KURDAT4 != 0) {
                ERRHDL(PWAY, MODNAM, "E", "457", date_detail(0));
                RUNERR = true;
            }
        } else if (got == HourlyRecord::Error) {
            ERRHDL(PWAY, MODNAM, "E", "510", "OZONEFIL");
            RUNERR = true;
        } else {
            const int date = hourly_date_key(year, month, day, hour);
            if (date != KURDAT4) {
                ERRHDL(PWAY, MODNAM, "E", "457", date_detail(date));
                RUNERR = true;
            } else if (missing(value)) {
                if (O3BACK >= 0.0) {
                    O3CONC = O3BACK;
                    O3GAP = false;
                    if (!REPLAYHR) ERRHDL(PWAY, MODNAM, "I", "458", date_detail(KURDAT4));
                } else {
                    O3GAP = true;
                    if (!REPLAYHR) ERRHDL(PWAY, MODNAM, "I", "459", date_detail(KURDAT4));
                }
            } else {
                O3GAP = false;
                if (text_eq(O3UNITS, "PPB")) {
                    O3CONC = value * 1.96;
                } else if (text_eq(O3UNITS, "PPM")) {
                    O3CONC = value * 1960.0;
                } else {
                    O3CONC = value;
                }
            }
        }
    }

    // The ozone history by hour of the day, and the floor of a stable hour.
    const bool slot_ok = IHOUR >= 1 && IHOUR <= 24;
    if (O3GAP) {
        if (slot_ok) O3PAST24(IHOUR) = 0.0;
        O3CONC = -9.0;
        return;
    }
    if (slot_ok) O3PAST24(IHOUR) = O3CONC;
    if (STABFLG) {
        double largest = O3PAST24(1);
        for (int h = 2; h <= 24; ++h) largest = std::max(largest, O3PAST24(h));
        const double m = std::min(O3_FLOOR_CAP, largest);
        const double l = MOLEN;
        const double f = (l > 0.0 && l <= 50.0) ? 1.0 : l > 250.0 ? 0.0 : (250.0 - l) / 200.0;
        O3CONC = std::max(O3CONC, f * m);
    }
}

}  // namespace korvan
