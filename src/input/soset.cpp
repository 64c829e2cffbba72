// The SO (source) pathway: the keyword dispatcher, the unit keywords and the
// checks made when the pathway is finished.
#include "input/soset.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/text.h"
#include "input/coset_detail.h"
#include "input/includ.h"
#include "main/messages.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/hourly_emis.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_types.h"
#include "state/position_indices.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan {

namespace {

constexpr std::string_view MODNAM = "SOCARD";

// Slots of the CO gas deposition keywords in KWCOUNT_CO.
constexpr int CO_GDSEASON = 18;
constexpr int CO_GDLANUSE = 20;

bool kw(std::string_view word) {
    return text_eq(KWORD, word);
}

int count(int slot) {
    return KWCOUNT_SO(slot);
}

bool given(int slot) {
    return KWCOUNT_SO(slot) > 0;
}

// Counts the keyword of the line.
void tally(int slot) {
    ++KWCOUNT_SO(slot);
}

// Source groups come last: a keyword after the first group line is reported.
void order_rule() {
    if (PSDCREDIT) {
        if (given(so_slot::PSDGROUP)) ERRHDL(PWAY, MODNAM, "E", "140", "PSDGROUP");
    } else if (given(so_slot::SRCGROUP)) {
        ERRHDL(PWAY, MODNAM, "E", "140", "SRCGROUP");
    }
}

// Counts the keyword and applies the order rule.
void ordered(int slot) {
    tally(slot);
    order_rule();
}

// A repeated keyword: E135 on the second and later lines.
bool repeated(int slot) {
    if (count(slot) > 1) {
        ERRHDL(PWAY, MODNAM, "E", "135", KWORD);
        return true;
    }
    return false;
}

// ---- Unit keywords ---------------------------------------------------------

// The text of an output-type table entry, cut to 40 characters.
std::string label(std::string_view text) {
    return fixed(text, 40);
}

// Number of output-type entries of the tables (0 when not allocated).
int type_entries() {
    if (!EMIFAC.allocated() || !TYPEMISUNITS.allocated() || !TYPOUTUNITS.allocated() ||
        !TYPPERUNITS.allocated())
        return 0;
    return static_cast<int>(std::min(
        {EMIFAC.extent(1), TYPEMISUNITS.extent(1), TYPOUTUNITS.extent(1), TYPPERUNITS.extent(1)}));
}

// The line of a unit keyword: factor, emission label, output label.
struct UnitLine {
    double factor = 0.0;
    std::string emis;    // field 4, upper case
    std::string out;     // field 5, upper case
    std::string out_yr;  // field 5 as typed, followed by "/YR"
};

bool read_unit_line(std::string_view modnam, UnitLine& u) {
    if (NFLDS < 3) {
        ERRHDL(PWAY, modnam, "E", "200", KWORD);
        return false;
    }
    if (NFLDS <= 4) {
        ERRHDL(PWAY, modnam, "E", "201", KWORD);
        return false;
    }
    if (NFLDS > 5) {
        ERRHDL(PWAY, modnam, "E", "202", KWORD);
        return false;
    }
    if (!coset_detail::read_double(3, u.factor)) {
        ERRHDL(PWAY, modnam, "E", "208", KWORD);
        return false;
    }
    u.emis = label(rtrim(FLDTXT(4)));
    u.out = label(rtrim(FLDTXT(5)));
    u.out_yr = label(coset_detail::raw_field(5) + "/YR");
    return true;
}

void set_type(int ityp, const UnitLine& u, bool per_year) {
    if (ityp < 1 || ityp > type_entries()) return;
    EMIFAC(ityp) = u.factor;
    TYPEMISUNITS(ityp) = u.emis;
    TYPOUTUNITS(ityp) = u.out;
    TYPPERUNITS(ityp) = per_year ? u.out_yr : u.out;
}

// EMISUNIT: the emission unit of the single output type.
void EMUNIT() {
    UnitLine u;
    if (!read_unit_line("EMUNIT", u)) return;
    set_type(1, u, !CONC && DO_ANNUAL);
}

// CONCUNIT: the emission and concentration units.
void COUNIT() {
    UnitLine u;
    if (!read_unit_line("COUNIT", u)) return;
    set_type(1, u, false);
}

// DEPOUNIT: the emission and deposition units of the deposition types.
void DPUNIT() {
    UnitLine u;
    if (!read_unit_line("DPUNIT", u)) return;
    for (int t = CONC ? 2 : 1; t <= NTYP; ++t) set_type(t, u, DO_ANNUAL);
}

// ELEVUNIT: the unit of source base elevations.
void SOELUN() {
    if (NFLDS == 3) {
        if (text_eq(FLDTXT(3), "METERS")) {
            SOELEVUNIT = "METERS";
        } else if (text_eq(FLDTXT(3), "FEET")) {
            SOELEVUNIT = fixed("FEET", 6);
        } else {
            ERRHDL(PWAY, "SOELUN", "E", "203", "SO_ELEV");
        }
    } else if (NFLDS < 3) {
        ERRHDL(PWAY, "SOELUN", "E", "200", "ElevUnit");
    } else {
        ERRHDL(PWAY, "SOELUN", "E", "202", KWORD);
    }
}

// BACKUNIT: the unit of the background values.
void BACK_UNIT() {
    if (NFLDS < 3) {
        ERRHDL(PWAY, "BACK_UNIT", "E", "200", KWORD);
    } else if (NFLDS > 3) {
        ERRHDL(PWAY, "BACK_UNIT", "E", "202", KWORD);
    } else if (text_eq(FLDTXT(3), "PPM") || text_eq(FLDTXT(3), "PPB") ||
               text_eq(FLDTXT(3), "UG/M3")) {
        BGUNITS = fixed(rtrim(FLDTXT(3)), 200);
    } else {
        ERRHDL(PWAY, "BACK_UNIT", "E", "203", "BackUnits");
    }
}

// PARTDIAM, MASSFRAX and PARTDENS: a source and at least one value.
void PARTDEP() {
    if (NFLDS < 3) {
        ERRHDL(PWAY, "PARTDEP", "E", "200", KWORD);
    } else if (NFLDS == 3) {
        ERRHDL(PWAY, "PARTDEP", "E", "201", KWORD);
    } else if (kw("PARTDIAM")) {
        INPPDM();
    } else if (kw("MASSFRAX")) {
        INPPHI();
    } else {
        INPPDN();
    }
}

// ---- STARTING and FINISHED ---------------------------------------------------

void starting() {
    tally(so_slot::STARTING);
    ISRC = IGROUP = NUMSRC = NUMGROUP = NOLMGRPS = NPSDGRPS = 0;
    NCAPSRC = NHORSRC = NURBSRC = NFLATSRC = 0;
    if (count(so_slot::STARTING) == 1) {
        if (KEYCOUNT.allocated()) KEYCOUNT.fill(0);
    } else {
        ERRHDL(PWAY, MODNAM, "E", "135", KWORD);
    }
}

void set_label(int i, std::string_view text) {
    MODELOPTS(i) = fixed(text, 9);
}

void finished() {
    // 1. A second FINISHED is reported and the checks run again.
    tally(so_slot::FINISHED);
    if (count(so_slot::FINISHED) > 1) ERRHDL(PWAY, MODNAM, "E", "135", KWORD);

    // 2. The group keywords come last.
    const std::string_view last = PSDCREDIT ? "PSDGROUP" : "SRCGROUP";
    if (!text_eq(KWORDPREV, last)) ERRHDL(PWAY, MODNAM, "E", "140", last);

    // 3. Mandatory keywords.
    constexpr struct {
        int slot;
        std::string_view word;
    } mandatory[] = {{so_slot::STARTING, "STARTING"},
                     {so_slot::LOCATION, "LOCATION"},
                     {so_slot::SRCPARAM, "SRCPARAM"}};
    for (const auto& m : mandatory)
        if (!given(m.slot)) ERRHDL(PWAY, MODNAM, "E", "130", m.word);
    if (PSDCREDIT) {
        if (!given(so_slot::PSDGROUP)) ERRHDL(PWAY, MODNAM, "E", "130", "PSDGROUP");
    } else if (!given(so_slot::SRCGROUP)) {
        ERRHDL(PWAY, MODNAM, "E", "130", "SRCGROUP");
    }
    if (count(so_slot::SRCPARAM) < count(so_slot::LOCATION))
        ERRHDL(PWAY, MODNAM, "E", "130", "SRCPARAM");
    if (given(so_slot::BACKUNIT) && !given(so_slot::BACKGRND))
        ERRHDL(PWAY, MODNAM, "E", "193", "SO BACKGRND");

    // 4. Nothing more without sources.
    if (NUMSRC == 0) {
        ERRHDL(PWAY, MODNAM, "E", "248", "NUMSRC=0");
        return;
    }

    // 5. Gas deposition is a non-default option.
    if (given(so_slot::GASDEPOS)) {
        if (DFAULT) {
            ERRHDL(PWAY, MODNAM, "E", "196", "GASDEPOS");
        } else {
            NONDFAULT = true;
        }
    }

    // 6. The deposition kinds the inputs allow.
    if (DO_GASDEPVD ||
        (KWCOUNT_CO(CO_GDSEASON) > 0 && KWCOUNT_CO(CO_GDLANUSE) > 0 && given(so_slot::GASDEPOS)))
        GASDRYDEP = true;
    if (given(so_slot::GASDEPOS)) GASWETDEP = true;
    if ((given(so_slot::PARTDIAM) && given(so_slot::MASSFRAX) && given(so_slot::PARTDENS)) ||
        given(so_slot::METHOD_2)) {
        PARTDRYDEP = true;
        PARTWETDEP = true;
    }

    // 7. Depletion follows deposition unless it was turned off.
    if (DRYDPLT_SEEN || (!NODRYDPLT_SEEN && (GASDRYDEP || PARTDRYDEP))) DDPLETE = true;
    if (WETDPLT_SEEN || (!NOWETDPLT_SEEN && (GASWETDEP || PARTWETDEP))) WETDPLT = true;

    // 8. A user deposition velocity excludes wet depletion.
    if (DO_GASDEPVD && WETDPLT) ERRHDL(PWAY, MODNAM, "E", "243", "GASDEPVD");

    // 9. Depletion labels of the page header.
    if (DDPLETE) {
        set_label(14, AREADPLT ? "AREADPLT" : ROMBERG ? "ROMBERG" : "DRYDPLT");
    } else {
        set_label(14, NODRYDPLT_SEEN ? "NODRYDPLT" : "");
    }
    if (WETDPLT) {
        set_label(15, "WETDPLT");
    } else {
        set_label(15, NOWETDPLT_SEEN ? "NOWETDPLT" : "");
    }

    // 10. Deposition outputs and depletion need deposition inputs.
    if ((DEPOS || DDPLETE || DDEP) && !(GASDRYDEP || PARTDRYDEP))
        ERRHDL("SO", MODNAM, "E", "244", "DRYDEP");
    if ((DEPOS || WETDPLT || WDEP) && !(GASWETDEP || PARTWETDEP))
        ERRHDL("SO", MODNAM, "E", "244", "WETDEP");

    // 11. The source checks.
    SRCQA();

    // 12. The deposition constants.
    if (GASDRYDEP || PARTDRYDEP) VDP1();

    // 13. Default or non-default label.
    set_label(1, DFAULT ? "RegDFAULT" : NONDFAULT ? "NonDFAULT" : "");
}

}  // namespace

void SOCARD() {
    namespace k = so_slot;
    if (kw("STARTING")) {
        starting();
    } else if (kw("LOCATION")) {
        ordered(k::LOCATION);
        SOLOCA();
    } else if (kw("SRCPARAM")) {
        ordered(k::SRCPARAM);
        SOPARM();
    } else if (kw("BUILDHGT") || kw("BUILDWID") || kw("BUILDLEN") || kw("XBADJ") || kw("YBADJ")) {
        ordered(kw("BUILDHGT")   ? k::BUILDHGT
                : kw("BUILDWID") ? k::BUILDWID
                : kw("BUILDLEN") ? k::BUILDLEN
                : kw("XBADJ")    ? k::XBADJ
                                 : k::YBADJ);
        DSBLDG();
    } else if (kw("EMISFACT")) {
        ordered(k::EMISFACT);
        EMVARY();
    } else if (kw("EMISUNIT")) {
        ordered(k::EMISUNIT);
        if (repeated(k::EMISUNIT)) return;
        if (NUMOTYP != 1) {
            ERRHDL(PWAY, MODNAM, "E", "158", " ");
            return;
        }
        EMUNIT();
    } else if (kw("PARTDIAM") || kw("MASSFRAX") || kw("PARTDENS")) {
        ordered(kw("PARTDIAM") ? k::PARTDIAM : kw("MASSFRAX") ? k::MASSFRAX : k::PARTDENS);
        PARTDEP();
    } else if (kw("ELEVUNIT")) {
        ordered(k::ELEVUNIT);
        if (repeated(k::ELEVUNIT)) return;
        if (NUMSRC > 0) {
            ERRHDL(PWAY, MODNAM, "E", "152", "  SO");
            return;
        }
        SOELUN();
    } else if (kw("HOUREMIS")) {
        ordered(k::HOUREMIS);
        HRLYEMIS = true;
        HREMIS();
    } else if (kw("CONCUNIT") || kw("DEPOUNIT")) {
        const bool conc = kw("CONCUNIT");
        const int slot = conc ? k::CONCUNIT : k::DEPOUNIT;
        ordered(slot);
        repeated(slot);  // a repeat is still applied
        if (given(k::EMISUNIT)) {
            ERRHDL(PWAY, MODNAM, "E", "159", KWORD);
            return;
        }
        if (conc) {
            COUNIT();
        } else {
            DPUNIT();
        }
    } else if (kw("AREAVERT")) {
        ordered(k::AREAVERT);
        ARVERT();
    } else if (kw("INCLUDED")) {
        tally(k::INCLUDED);
        const int saved = LINENO;
        INCLUD();
        LINENO = saved;
    } else if (kw("SRCGROUP")) {
        tally(k::SRCGROUP);
        if (PSDCREDIT) {
            ERRHDL(PWAY, MODNAM, "E", "105", KWORD);
        } else {
            SOGRP();
        }
    } else if (kw("GASDEPOS")) {
        ordered(k::GASDEPOS);
        if (DO_GASDEPVD) {
            ERRHDL(PWAY, MODNAM, "E", "195", KWORD);
        } else {
            GASDEP();
        }
    } else if (kw("METHOD_2")) {
        tally(k::METHOD_2);
        if (DFAULT) {
            ERRHDL(PWAY, MODNAM, "E", "197", "METHOD_2");
        } else {
            order_rule();
            NONDFAULT = true;
            METH_2();
        }
    } else if (kw("URBANSRC")) {
        ordered(k::URBANSRC);
        if (URBANOPT) {
            URBANS();
        } else {
            ERRHDL(PWAY, MODNAM, "E", "130", "URBANOPT");
        }
    } else if (kw("NO2RATIO")) {
        ordered(k::NO2RATIO);
        if (PVMRM || OLM) {
            NO2RAT();
        } else {
            ERRHDL(PWAY, MODNAM, "E", "142", KWORD);
        }
    } else if (kw("OLMGROUP")) {
        ordered(k::OLMGROUP);
        if (OLM) {
            OLMGRP();
        } else {
            ERRHDL(PWAY, MODNAM, "E", "144", KWORD);
        }
    } else if (kw("PSDGROUP")) {
        tally(k::PSDGROUP);
        if (PSDCREDIT) {
            PSDGRP();
        } else {
            ERRHDL(PWAY, MODNAM, "E", "146", KWORD);
        }
    } else if (kw("BACKGRND")) {
        ordered(k::BACKGRND);
        BACK_GRND();
    } else if (kw("BACKUNIT")) {
        ordered(k::BACKUNIT);
        if (repeated(k::BACKUNIT)) return;
        BACK_UNIT();
    } else if (kw("FINISHED")) {
        finished();
    } else {
        ERRHDL(PWAY, MODNAM, "E", "110", KWORD);
    }
}

}  // namespace korvan
