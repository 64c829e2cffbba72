// The RE pathway: the keyword dispatcher, the discrete receptors and the
// checks made when the pathway is finished. Receptor networks are built in
// reset_grids.cpp.
#include "input/reset.h"

#include <string>
#include <string_view>

#include "common/text.h"
#include "input/includ.h"
#include "input/reset_detail.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/model_constants.h"
#include "state/model_options.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

namespace {

using reset_detail::field;
using reset_detail::field_is;
using reset_detail::i8;
using reset_detail::read_plain;

// Slots of the RE keywords in KWCOUNT_RE.
enum Slot : int {
    K_STARTING = 1,
    K_GRIDCART = 2,
    K_GRIDPOLR = 3,
    K_DISCCART = 4,
    K_DISCPOLR = 5,
    K_EVALCART = 8,
    K_ELEVUNIT = 9,
    K_INCLUDED = 11,
    K_FINISHED = 50,
};

constexpr std::string_view MODNAM = "RECARD";

bool kw(std::string_view word) {
    return text_eq(KWORD, word);
}

bool given(int slot) {
    return KWCOUNT_RE(slot) > 0;
}

bool any_receptor_keyword() {
    return given(K_GRIDCART) || given(K_GRIDPOLR) || given(K_DISCCART) || given(K_DISCPOLR) ||
           given(K_EVALCART);
}

// ELEVUNIT: the unit of receptor elevations and hill heights.
void REELUN() {
    if (NFLDS == 3) {
        if (field_is(3, "METERS")) {
            REELEVUNIT = "METERS";
        } else if (field_is(3, "FEET")) {
            REELEVUNIT = "FEET";
        } else {
            ERRHDL(PWAY, "REELUN", "E", "203", "RE_ELEV");
        }
    } else if (NFLDS < 3) {
        ERRHDL(PWAY, "REELUN", "E", "200", "ElevUnit");
    } else {
        ERRHDL(PWAY, "REELUN", "E", "202", KWORD);
    }
}

// True (with E219) when a discrete receptor has no room left.
bool receptors_full(std::string_view modnam) {
    for (const int count : {XRCOUNT, YRCOUNT, ZELEVCOUNT, ZHILLCOUNT, ZFLAGCOUNT}) {
        if (count >= NREC) {
            ERRHDL(PWAY, modnam, "E", "219", i8(NREC));
            return true;
        }
    }
    return false;
}

// The optional heights of a discrete receptor, which the ELEV and FLAGPOLE
// options select. The fields stand `shift` positions after those of DISCCART.
struct OptionalHeights {
    int shift;
    std::string_view modnam;

    int nf() const { return NFLDS - shift; }

    // W228 and W229 for fields missing or beyond those the options use.
    void warn(std::string_view w229_detail) const {
        const int n = nf();
        if (!ELEV && !FLAGPOLE) {
            if (n > 4) ERRHDL(PWAY, modnam, "W", "229", KWORD);
        } else if (!ELEV) {
            if (n > 5) ERRHDL(PWAY, modnam, "W", "229", KWORD);
        } else if (!FLAGPOLE) {
            if (n < 6) ERRHDL(PWAY, modnam, "W", "228", KWORD);
            if (n > 6) ERRHDL(PWAY, modnam, "W", "229", w229_detail);
        } else {
            if (n < 7) ERRHDL(PWAY, modnam, "W", "228", KWORD);
        }
    }

    // Reads the heights the options select; the others keep their values.
    void read(double& zelev, double& zhill, double& zflag) const {
        const int n = nf();
        if (ELEV) {
            if (n >= 5) read_plain(5 + shift, zelev, modnam);
            if (n >= 6) read_plain(6 + shift, zhill, modnam);
            if (FLAGPOLE && n == 7) read_plain(7 + shift, zflag, modnam);
        } else if (FLAGPOLE) {
            if (n == 5) read_plain(5 + shift, zflag, modnam);
            if (n == 7) read_plain(7 + shift, zflag, modnam);
        }
    }
};

// Appends a discrete receptor whose values stand in the next free entries.
void add_discrete(std::string_view kind) {
    ++XRCOUNT;
    ++YRCOUNT;
    ++ZELEVCOUNT;
    ++ZHILLCOUNT;
    ++ZFLAGCOUNT;
    reset_detail::label_receptor(XRCOUNT, "", kind);
    RECARC(XRCOUNT) = 0;
    PLIXGRIDTYP = 0;
}

// DISCCART: a receptor at x, y.
void DISCAR() {
    constexpr std::string_view mod = "DISCAR";
    if (NFLDS < 4) {
        ERRHDL(PWAY, mod, "E", "200", KWORD);
        return;
    }
    if (NFLDS > 7) {
        ERRHDL(PWAY, mod, "E", "202", KWORD);
        return;
    }
    const OptionalHeights opt{0, mod};
    opt.warn(KWORD);
    if (receptors_full(mod)) return;

    read_plain(3, XR(XRCOUNT + 1), mod);
    read_plain(4, YR(YRCOUNT + 1), mod);
    opt.read(ZELEV(ZELEVCOUNT + 1), ZHILL(ZHILLCOUNT + 1), ZFLAG(ZFLAGCOUNT + 1));
    add_discrete("DC");
}

// DISCPOLR: a receptor at a distance and direction from a source.
void DISPOL() {
    constexpr std::string_view mod = "DISPOL";
    if (NFLDS < 5) {
        ERRHDL(PWAY, mod, "E", "200", KWORD);
        return;
    }
    if (NFLDS > 8) {
        ERRHDL(PWAY, mod, "E", "202", KWORD);
        return;
    }
    const OptionalHeights opt{1, mod};
    opt.warn(" ZFLAG ");
    if (receptors_full(mod)) return;

    const std::string_view id = field(3);
    if (id.size() > 12) {
        ERRHDL(PWAY, mod, "E", "230", id.substr(0, 12));
        NETBAD = true;
        return;
    }

    double dist = 0.0;
    double dir = 0.0;
    read_plain(4, dist, mod);
    if (read_plain(5, dir, mod)) dir = reset_detail::one_turn(dir);
    // The heights are read first and stored only with the receptor, so that a
    // refused receptor leaves nothing behind in the next free entries.
    double zelev = ZELEV(ZELEVCOUNT + 1);
    double zhill = ZHILL(ZHILLCOUNT + 1);
    double zflag = ZFLAG(ZFLAGCOUNT + 1);
    opt.read(zelev, zhill, zflag);

    const int s = reset_detail::find_source(id);
    if (s == 0) {
        ERRHDL(PWAY, mod, "E", "300", KWORD);
        return;
    }
    const double theta = dir * DEG2RAD;
    XR(XRCOUNT + 1) = SRCX(s) + dist * std::sin(theta);
    YR(YRCOUNT + 1) = SRCY(s) + dist * std::cos(theta);
    ZELEV(ZELEVCOUNT + 1) = zelev;
    ZHILL(ZHILLCOUNT + 1) = zhill;
    ZFLAG(ZFLAGCOUNT + 1) = zflag;
    add_discrete("DP");
    RECSRC(XRCOUNT) = s;
}

// EVALCART: a receptor of an arc of the evaluation file.
void EVCART() {
    constexpr std::string_view mod = "EVCART";
    if (NFLDS < 8) {
        ERRHDL(PWAY, mod, "E", "201", KWORD);
        return;
    }
    if (NFLDS > 9) {
        ERRHDL(PWAY, mod, "E", "202", KWORD);
        return;
    }
    if (receptors_full(mod)) return;

    read_plain(3, XR(XRCOUNT + 1), mod);
    read_plain(4, YR(YRCOUNT + 1), mod);
    read_plain(5, ZELEV(ZELEVCOUNT + 1), mod);
    read_plain(6, ZHILL(ZHILLCOUNT + 1), mod);
    read_plain(7, ZFLAG(ZFLAGCOUNT + 1), mod);

    // Arc IDs are kept to 8 characters and compared as kept, so that a longer
    // ID names one arc and not a new arc of the same name on every line.
    const std::string arc = fixed(field(8), 8);
    int iarc = 0;
    for (int i = 1; i <= NUMARC; ++i) {
        if (text_eq(ARCNAME(i), arc)) {
            iarc = i;
            break;
        }
    }
    if (iarc == 0) {
        if (NUMARC + 1 > NARC) {
            // The arc table keeps its NARC entries: NUMARC never passes it.
            ERRHDL(PWAY, mod, "E", "254", i8(NARC));
            return;
        }
        ++NUMARC;
        ARCNAME(NUMARC) = fixed(arc, 8);
        iarc = NUMARC;
    }
    add_discrete("DC");
    RECARC(XRCOUNT) = iarc;
}

// FINISHED: the receptor count, the flagpole heights, missing elevations and
// the conversion of elevations given in feet.
void finish_pathway() {
    if (!given(K_STARTING)) ERRHDL(PWAY, MODNAM, "E", "130", "STARTING");
    if (!any_receptor_keyword()) ERRHDL(PWAY, MODNAM, "E", "185", " ");
    if (NETSTARTED) ERRHDL(PWAY, MODNAM, "E", "175", OPENNETID);

    NUMREC = XRCOUNT;
    if (NUMREC == 0) ERRHDL(PWAY, MODNAM, "E", "227", "NUMREC=0");

    if (!FLAGPOLE)
        for (int i = 1; i <= NUMREC; ++i) ZFLAG(i) = 0.0;

    const bool feet = text_eq(REELEVUNIT, "FEET");
    for (IREC = 1; IREC <= NUMREC; ++IREC) {
        if (ZELEV(IREC) < -9998.99 || ZHILL(IREC) < -9998.99) {
            ERRHDL(PWAY, MODNAM, "E", "259", i8(IREC));
        } else if (feet) {
            ZELEV(IREC) *= 0.3048;
            ZHILL(IREC) *= 0.3048;
        }
    }
}

}  // namespace

void RECARD() {
    if (kw("STARTING")) {
        if (++KWCOUNT_RE(K_STARTING) > 1) ERRHDL(PWAY, MODNAM, "E", "135", KWORD);
        IREC = NNETWK = NUMREC = NUMARC = 0;
        XRCOUNT = YRCOUNT = ZELEVCOUNT = ZHILLCOUNT = ZFLAGCOUNT = 0;
        NETSTARTED = false;
    } else if (kw("GRIDCART")) {
        ++KWCOUNT_RE(K_GRIDCART);
        RECART();
    } else if (kw("GRIDPOLR")) {
        ++KWCOUNT_RE(K_GRIDPOLR);
        REPOLR();
    } else if (kw("DISCCART")) {
        ++KWCOUNT_RE(K_DISCCART);
        DISCAR();
    } else if (kw("DISCPOLR")) {
        ++KWCOUNT_RE(K_DISCPOLR);
        DISPOL();
    } else if (kw("EVALCART")) {
        ++KWCOUNT_RE(K_EVALCART);
        if (PSDCREDIT) {
            ERRHDL(PWAY, MODNAM, "E", "147", KWORD);
        } else {
            EVCART();
        }
    } else if (kw("ELEVUNIT")) {
        if (++KWCOUNT_RE(K_ELEVUNIT) > 1) {
            ERRHDL(PWAY, MODNAM, "E", "135", KWORD);
        } else if (any_receptor_keyword()) {
            ERRHDL(PWAY, MODNAM, "E", "152", "  RE");
        } else {
            REELUN();
        }
    } else if (kw("INCLUDED")) {
        ++KWCOUNT_RE(K_INCLUDED);
        const int lineno = LINENO;
        INCLUD();
        LINENO = lineno;
    } else if (kw("FINISHED")) {
        if (++KWCOUNT_RE(K_FINISHED) > 1) {
            ERRHDL(PWAY, MODNAM, "E", "135", KWORD);
        } else {
            finish_pathway();
        }
    } else {
        ERRHDL(PWAY, MODNAM, "E", "110", KWORD);
    }
}

}  // namespace korvan
