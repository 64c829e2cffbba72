// The hourly emission file: one record per hourly source and hour, written
// like a runstream line ("SO HOUREMIS year month day hour id rate ..."), read
// and checked for one source, then moved into that source's parameters.
#include "met/hrqread.h"

#include <cmath>
#include <string>
#include <string_view>

#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "input/setup.h"
#include "main/messages.h"
#include "state/hourly_emis.h"
#include "state/met_dates.h"
#include "state/met_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

constexpr int LAST_YEAR = 2147;  // the last year a 32-bit YYYYMMDDHH key holds

std::string date_detail(int key) {
    return fixed(fmt("(I10.10)", key).front(), 12);
}

enum class Kind { Point, Volume, AreaOrLine, OpenPit, Other };

Kind kind_of(int isrc) {
    const std::string_view t = rtrim(std::string_view(SRCTYP(isrc)));
    if (t.substr(0, 5) == "POINT") return Kind::Point;
    if (t == "VOLUME") return Kind::Volume;
    if (t.substr(0, 4) == "AREA" || t == "LINE") return Kind::AreaOrLine;
    if (t == "OPENPIT") return Kind::OpenPit;
    return Kind::Other;
}

// Field i as one number; false for an illegal number or a repeat.
bool number(int i, double& value) {
    int status = 0;
    STODBL(FLDTXT(i), FLDLEN, value, status);
    return status == 1;
}

bool whole_number(int i, double& value) {
    float v = 0.0f;
    int status = 0;
    STONUM(FLDTXT(i), FLDLEN, v, status);
    value = v;
    return status == 1;
}

// Splits the record held in RUNST1 as a runstream line, with the start column
// of the hourly file (fixed by its first record) in place of the runstream's.
void split_record() {
    const int runstream_start = LOCB_START;
    const bool runstream_keep = LOCB_KEEP;
    LOCB_START = HQLOCB;
    LOCB_KEEP = false;
    QVRUNST1TORUNST();
    LWRUPR();
    DEFINE();  // at LINENO 1 (the file's first record) it fixes the start column
    GETFLD();
    NFLDS = std::min(NFLDS, MAXFLDS);
    HQLOCB = LOCB_START;
    LOCB_START = runstream_start;
    LOCB_KEEP = runstream_keep;
}

// The values of a record that cannot be used: the source emits nothing.
void zero_values() {
    HRQEM = HRTS = HRVS = HRHS = HRSY = HRSZ = 0.0;
}

void run_error(std::string_view code, std::string_view detail) {
    ERRHDL(PWAY, "HRQREAD", "E", code, detail);
    RUNERR = true;
}

// Reads the rate from field 8 and the further values into the targets, from
// field 9 on; false (E208) at an illegal number, the values before it kept.
bool read_values(std::initializer_list<double*> further) {
    if (!number(8, HRQEM)) {
        run_error("208", "HOUREMIS");
        return false;
    }
    if (HRQEM <= -90.0) {
        ERRHDL(PWAY, "HRQREAD", "W", "341", date_detail(HRQDATE));
        HRQEM = 0.0;
    }
    int i = 9;
    for (double* target : further) {
        if (!number(i++, *target)) {
            run_error("208", "HOUREMIS");
            return false;
        }
    }
    return true;
}

void read_record(int isrc, bool setup_pass) {
    FileUnit& u = unit(UNIT_HOUREMIS);
    static std::string record;
    if (!u.read(record, RUNST_LEN)) {
        if (u.read_error()) {
            run_error("510", "HOUREMIS");
        } else {
            EOFHIT = true;
        }
        return;
    }
    RUNST1.assign(record);
    RUNST1.resize(RUNST_LEN, ' ');
    split_record();

    if (NFLDS < 7) {
        run_error("384", fixed(fmt("(I8)", KURDAT).front(), 12));
        return;
    }
    double f[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!whole_number(3 + i, f[i])) {
            run_error("208", "HOUREMIS");
            return;
        }
    }
    HRQDATE = hourly_date_key(f[0], f[1], f[2], f[3]);
    if (rtrim(std::string_view(FLDTXT(7)).substr(0, 12)) != rtrim(std::string_view(SRCID(isrc)))) {
        run_error("342", rtrim(std::string_view(SRCID(isrc))));
        return;
    }
    if (NFLDS == 7) {
        if (!REPLAYHR) ERRHDL(PWAY, "HRQREAD", "W", "344", date_detail(HRQDATE));
        zero_values();
        return;
    }

    const int n = NFLDS;
    const Kind kind = kind_of(isrc);
    const bool long_form = HRQPARM(isrc);
    // The long form of a volume or area-type source: decided by the set-up
    // read, and required of every later record alike.
    auto long_form_record = [&](std::initializer_list<double*> values) {
        if (setup_pass) {
            HRQPARM(isrc) = true;
        } else if (!long_form) {
            run_error("345", date_detail(HRQDATE));
            HRQEM = 0.0;
            return;
        }
        read_values(values);
    };
    auto short_form_record = [&] {
        if (long_form) {
            run_error("345", date_detail(HRQDATE));
            HRQEM = 0.0;
            return;
        }
        read_values({});
    };
    auto fault = [&](std::string_view code, std::initializer_list<double*> zeroed) {
        run_error(code, date_detail(HRQDATE));
        for (double* v : zeroed) *v = 0.0;
    };

    if (kind == Kind::Point && n == 10) {
        read_values({&HRTS, &HRVS});
    } else if (kind == Kind::Volume && n == 11) {
        long_form_record({&HRHS, &HRSY, &HRSZ});
    } else if (kind == Kind::Volume && n == 8) {
        short_form_record();
    } else if (kind == Kind::AreaOrLine && n == 10) {
        long_form_record({&HRHS, &HRSZ});
    } else if (kind == Kind::AreaOrLine && n == 8) {
        short_form_record();
    } else if (kind == Kind::OpenPit && n == 8) {
        read_values({});
    } else if (kind == Kind::Point && n > 10) {
        fault("346", {&HRQEM, &HRTS, &HRVS});
    } else if (kind == Kind::Volume && n > (long_form ? 11 : 8)) {
        fault("346", {&HRQEM, &HRHS, &HRSY, &HRSZ});
    } else if (kind == Kind::AreaOrLine && n > (long_form ? 10 : 8)) {
        fault("346", {&HRQEM, &HRHS, &HRSZ});
    } else if (kind == Kind::OpenPit && n > 8) {
        fault("346", {&HRQEM});
    } else if (kind == Kind::Point && (n == 8 || n == 9)) {
        fault("384", {&HRQEM, &HRTS, &HRVS});
    } else if (kind == Kind::Volume && long_form && (n == 9 || n == 10)) {
        fault("384", {&HRQEM, &HRHS, &HRSY, &HRSZ});
    } else if (kind == Kind::AreaOrLine && long_form && n == 9) {
        fault("384", {&HRQEM, &HRHS, &HRSZ});
    } else {
        fault("345", {&HRQEM});
    }
}

// The checks of a release height and an initial dimension moved in from the file.
void check_height(int isrc) {
    if (HS(isrc) < 0.0) {
        ERRHDL(PWAY, "HRQEXT", "E", "209", "HRHS");
    } else if (HS(isrc) > 3000.0) {
        ERRHDL(PWAY, "HRQEXT", "E", "324", rtrim(std::string_view(SRCID(isrc))));
        RUNERR = true;
    } else if (HS(isrc) > 100.0 && !REPLAYHR) {
        ERRHDL(PWAY, "HRQEXT", "W", "320", "HRHS");
    }
}

void check_dimension(double& v, std::string_view detail) {
    if (v < 0.0) {
        ERRHDL(PWAY, "HRQEXT", "E", "209", detail);
        v = 1.0e-5;
    } else if (v < 1.0e-5) {
        if (!REPLAYHR) ERRHDL(PWAY, "HRQEXT", "W", "320", detail);
        v = 1.0e-5;
    } else if (v > 200.0 && !REPLAYHR) {
        ERRHDL(PWAY, "HRQEXT", "W", "320", detail);
    }
}

}  // namespace

int hourly_date_key(double year, double month, double day, double hour) {
    for (double v : {year, month, day, hour})
        if (!std::isfinite(v) || v < 0.0 || v > 1.0e6) return -1;
    long long y = std::llround(year);
    const long long m = std::llround(month);
    const long long d = std::llround(day);
    const long long h = std::llround(hour);
    if (m > 99 || d > 99 || h > 99) return -1;
    if (y <= 99) y += 100LL * CENTURY + (y < YRPIVOT ? 100 : 0);
    if (y > LAST_YEAR) return -1;
    const long long key = y * 1000000 + m * 10000 + d * 100 + h;
    if (key > 2147483647LL) return -1;
    return static_cast<int>(key);
}

void HRQREAD(int isrc) {
    // The set-up read hands in line number 1 with no hour's date yet.
    const int handed = LINENO;
    const bool setup_pass = handed == 1 && KURDAT == 0;
    LINENO = HQLINE;
    read_record(isrc, setup_pass);
    LINENO = handed;
}

void HRQEXT(int isrc) {
    const Kind kind = kind_of(isrc);
    const bool long_form = HRQPARM(isrc);
    QS(isrc) = HRQEM;
    if (kind == Kind::Point) {
        TS(isrc) = HRTS;
        VS(isrc) = HRVS;
    } else if (kind == Kind::Volume && long_form) {
        HS(isrc) = HRHS;
        SYINIT(isrc) = HRSY;
        SZINIT(isrc) = HRSZ;
    } else if (kind == Kind::AreaOrLine && long_form) {
        HS(isrc) = HRHS;
        SZINIT(isrc) = HRSZ;
    }

    if (kind == Kind::Point) {
        double& ts = TS(isrc);
        double& vs = VS(isrc);
        if (ts == 0.0) {
            ts = -1.0e-5;  // an exit at the ambient temperature
        } else if (ts > 2000.0) {
            if (!REPLAYHR) ERRHDL(PWAY, "HRQEXT", "W", "320", "HRTS");
        } else if (QS(isrc) != 0.0 && ts > 0.0 && ts < 200.0 && !REPLAYHR) {
            ERRHDL(PWAY, "HRQEXT", vs > 200.0 ? "E" : "W", "320", "HRTS");
            RUNERR = true;
        }
        if (vs < 0.0) {
            if (!REPLAYHR) ERRHDL(PWAY, "HRQEXT", "W", "325", rtrim(std::string_view(SRCID(isrc))));
            vs = 1.0e-5;
        }
        if (vs < 1.0e-5) vs = 1.0e-5;
        if (vs > 50.0 && !REPLAYHR) ERRHDL(PWAY, "HRQEXT", "I", "320", "HRVS");
    } else if (kind == Kind::Volume && long_form) {
        check_height(isrc);
        check_dimension(SYINIT(isrc), "HRSY");
        check_dimension(SZINIT(isrc), "HRSZ");
    } else if (kind == Kind::AreaOrLine && long_form) {
        check_height(isrc);
        check_dimension(SZINIT(isrc), "HRSZ");
    }
}

}  // namespace korvan
