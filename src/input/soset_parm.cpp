// SRCPARAM: the emission rate, release height and dimensions of a source,
// checked by its type; the stack and volume types are handled here.
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/coset_detail.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/messages.h"
#include "state/model_counts.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

namespace {

constexpr double FLOOR = 1.0E-5;  // smallest exit velocity, diameter and initial size

// Field counts of a SRCPARAM line by source type (pathway, keyword and
// identifier included), and the operation that takes the parameters.
struct TypeRule {
    std::string_view type;
    int fewest;
    int most;
    void (*operation)(int, const SourceParams&);
};

constexpr TypeRule TYPE_RULES[] = {
    {"POINT", 8, 8, PPARM},     {"POINTCAP", 8, 8, PPARM}, {"POINTHOR", 8, 8, PPARM},
    {"VOLUME", 7, 7, VPARM},    {"AREA", 6, 9, APARM},     {"AREAPOLY", 6, 7, APPARM},
    {"AREACIRC", 6, 8, ACPARM}, {"OPENPIT", 8, 9, OPARM},  {"LINE", 6, 7, LPARM},
};

std::string source_id(int isrc) {
    return std::string(rtrim(SRCID(isrc)));
}

// A release height: below 0 an error, above 3000 m an error, above the
// warning height doubtful.
void check_height(std::string_view modnam, int isrc, double warn_above) {
    if (HS(isrc) < 0.0) {
        ERRHDL(PWAY, modnam, "E", "209", " HS ");
    } else if (HS(isrc) > 3000.0) {
        ERRHDL(PWAY, modnam, "E", "324", source_id(isrc));
    } else if (HS(isrc) > warn_above) {
        ERRHDL(PWAY, modnam, "W", "320", " HS ");
    }
}

// An initial dimension of a volume source.
void check_initial_size(double& value, std::string_view detail) {
    if (value < 0.0) {
        ERRHDL(PWAY, "VPARM", "E", "209", detail);
    } else if (value < FLOOR) {
        ERRHDL(PWAY, "VPARM", "W", "320", detail);
        value = FLOOR;
    } else if (value > 200.0) {
        ERRHDL(PWAY, "VPARM", "W", "320", detail);
    }
}

}  // namespace

void SOPARM() {
    // 1. Field count.
    if (NFLDS < 3) {
        ERRHDL(PWAY, "SOPARM", "E", "200", KWORD);
        return;
    }
    if (NFLDS == 3) {
        ERRHDL(PWAY, "SOPARM", "E", "201", KWORD);
        return;
    }

    // 2, 3. The source, once only.
    int isrc = 0;
    bool found = false;
    SINDEX(SRCID, NUMSRC, rtrim(FLDTXT(3)), isrc, found);
    if (!found) {
        ERRHDL(PWAY, "SOPARM", "E", "300", KWORD);
        return;
    }
    if (PARMGIVEN(isrc) == 'Y') {
        ERRHDL(PWAY, "SOPARM", "E", "315", source_id(isrc));
        return;
    }
    PARMGIVEN(isrc) = 'Y';

    // 4. The parameters, each field read once.
    SourceParams params;
    for (int i = 4; i <= NFLDS && i - 3 <= SourceParams::MAX; ++i) {
        double value = 0.0;
        if (coset_detail::read_double(i, value)) {
            params(i - 3) = value;
        } else {
            ERRHDL(PWAY, "SOPARM", "E", "208", KWORD);
        }
    }

    // 5. The type's field count, then its operation.
    for (const auto& rule : TYPE_RULES) {
        if (!text_eq(SRCTYP(isrc), rule.type)) continue;
        if (NFLDS < rule.fewest) {
            ERRHDL(PWAY, "SOPARM", "E", "201", KWORD);
        } else if (NFLDS > rule.most) {
            ERRHDL(PWAY, "SOPARM", "E", "202", KWORD);
        } else {
            rule.operation(isrc, params);
        }
        return;
    }
}

void PPARM(int isrc, const SourceParams& p) {
    QS(isrc) = p(1);
    HS(isrc) = p(2);
    TS(isrc) = p(3);
    VS(isrc) = p(4);
    DS(isrc) = p(5);

    if (QS(isrc) == 0.0) ERRHDL(PWAY, "PPARM", "W", "320", " QS ");

    check_height("PPARM", isrc, 600.0);

    // An exit temperature of 0 means the ambient temperature; a negative one
    // is an excess over it.
    if (TS(isrc) == 0.0) {
        TS(isrc) = -1.0E-5;
    } else if (TS(isrc) > 2000.0) {
        ERRHDL(PWAY, "PPARM", "W", "320", " TS ");
    } else if (TS(isrc) > 0.0 && TS(isrc) < 200.0) {
        ERRHDL(PWAY, "PPARM", "E", "320", " TS ");
        RUNERR = true;
    }

    if (VS(isrc) < 0.0) {
        ERRHDL(PWAY, "PPARM", "W", "325", source_id(isrc));
        VS(isrc) = FLOOR;
    } else if (VS(isrc) < FLOOR) {
        VS(isrc) = FLOOR;
    } else if (VS(isrc) > 50.0) {
        ERRHDL(PWAY, "PPARM", "W", "320", " VS ");
    }

    if (DS(isrc) < 0.0) {
        ERRHDL(PWAY, "PPARM", "E", "209", " DS ");
    } else if (DS(isrc) < FLOOR) {
        DS(isrc) = FLOOR;
    } else if (DS(isrc) > 20.0) {
        ERRHDL(PWAY, "PPARM", "W", "320", " DS ");
    }

    CAPFACT(isrc) = text_eq(SRCTYP(isrc), "POINTCAP") ? 2.0 : 1.0;
}

void VPARM(int isrc, const SourceParams& p) {
    QS(isrc) = p(1);
    HS(isrc) = p(2);
    SYINIT(isrc) = p(3);
    SZINIT(isrc) = p(4);

    if (QS(isrc) == 0.0) ERRHDL(PWAY, "VPARM", "W", "320", " QS ");
    check_height("VPARM", isrc, 100.0);
    check_initial_size(SYINIT(isrc), " SYINIT ");
    check_initial_size(SZINIT(isrc), " SZINIT ");
}

}  // namespace korvan
