// The SO (source) pathway: the dispatcher and its keyword handlers. Every
// handler works on the current line in RUNSTREAM_STATE and reports through
// ERRHDL under its own module name.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace korvan {

// The numeric parameters of one SRCPARAM line; parameter 1 is field 4.
struct SourceParams {
    static constexpr int MAX = 147;
    std::array<double, MAX> value{};
    double operator()(int i) const { return value[static_cast<std::size_t>(i - 1)]; }
    double& operator()(int i) { return value[static_cast<std::size_t>(i - 1)]; }
};

// Slots of the SO keywords in KWCOUNT_SO (slot 50 counts FINISHED, the slot
// the runstream reader's end-of-file check reads).
namespace so_slot {
enum : int {
    STARTING = 1,
    LOCATION = 2,
    SRCPARAM = 3,
    BUILDHGT = 4,
    BUILDWID = 5,
    BUILDLEN = 6,
    XBADJ = 7,
    YBADJ = 8,
    EMISFACT = 9,
    EMISUNIT = 10,
    PARTDIAM = 11,
    MASSFRAX = 12,
    PARTDENS = 13,
    METHOD_2 = 14,
    CONCUNIT = 15,
    DEPOUNIT = 16,
    GASDEPOS = 17,
    HOUREMIS = 18,
    NO2RATIO = 19,
    AREAVERT = 20,
    URBANSRC = 21,
    SRCGROUP = 22,
    OLMGROUP = 23,
    PSDGROUP = 24,
    BACKGRND = 25,
    BACKUNIT = 26,
    INCLUDED = 27,
    ELEVUNIT = 28,
    FINISHED = 50,
};
}  // namespace so_slot

// Handles one SO line: counts the keyword, checks its order and
// preconditions, calls its handler and, on FINISHED, makes the checks that
// need the whole pathway.
void SOCARD();

// Source identifiers and locations.
void SOLOCA();  // LOCATION
// Splits an identifier into the prefix before its first digit, the number of
// its first digit run and the suffix after that run.
void SETIDG(std::string_view id, std::string& prefix, int& number, std::string& suffix);
// True when the identifier lies in the range low..high (ends inclusive).
bool ASNGRP(std::string_view id, std::string_view low, std::string_view high);

// How a per-source keyword reads a source field ("ID" or "LOW-HIGH").
enum class SourceField {
    // Equal ends name one source, which must be defined (E300, detail the
    // keyword); other fields are ranges. DSBLDG, EMVARY, INPPDM, INPPHI,
    // INPPDN, GASDEP, METH_2, NO2RAT.
    IdOrRange,
    // Every field is a range, so a single identifier matches every identifier
    // with the same prefix, number and suffix; a range naming no source is not
    // reported. SOGRP, OLMGRP, PSDGRP, HREMIS.
    Range,
    // A field with a hyphen is a range; one without names the source of that
    // identifier, which must be defined (E300). URBANS.
    HyphenRange,
};

// Calls apply(isrc) for every defined source (1..NUMSRC, in source order)
// that the field names. The field is split at its hyphen by FSPLIT (E203 for a
// hyphen in the first column, E217 for two hyphens); each end is cut to 12
// characters. A range whose high end sorts below its low end in prefix, number
// or suffix is reported E203 with range_detail ("SRCRANGE"; PSDGRP passes
// "PSDRANGE"). Messages other than FSPLIT's go out under modnam with the
// current pathway. Returns false when the field was refused with a message
// (nothing applied): a hyphen in the first column, an invalid range, an
// undefined single identifier.
bool for_each_named_source(std::string_view modnam, std::string_view field, SourceField how,
                           const std::function<void(int)>& apply,
                           std::string_view range_detail = "SRCRANGE");

// Source parameters (SRCPARAM), by source type.
void SOPARM();
void PPARM(int isrc, const SourceParams& p);   // POINT, POINTCAP, POINTHOR
void VPARM(int isrc, const SourceParams& p);   // VOLUME
void APARM(int isrc, const SourceParams& p);   // AREA
void APPARM(int isrc, const SourceParams& p);  // AREAPOLY
void ACPARM(int isrc, const SourceParams& p);  // AREACIRC
void OPARM(int isrc, const SourceParams& p);   // OPENPIT
void LPARM(int isrc, const SourceParams& p);   // LINE
void GENCIR(int isrc);                         // vertices of an AREACIRC source
void ARVERT();                                 // AREAVERT

// Building dimensions (BUILDHGT, BUILDWID, BUILDLEN, XBADJ, YBADJ).
void DSBLDG();
// Appends the values of the current line to the source's array of the keyword.
void DSFILL(int isrc);

// Emission factors, hourly emissions and background.
void EMVARY();     // EMISFACT
void HREMIS();     // HOUREMIS
void BACK_GRND();  // BACKGRND

// Deposition inputs.
void INPPDM();  // PARTDIAM
void INPPHI();  // MASSFRAX
void INPPDN();  // PARTDENS
void GASDEP();  // GASDEPOS
void METH_2();  // METHOD_2
void VDP1();    // deposition constants, at SO FINISHED

// Groups and memberships.
void SOGRP();   // SRCGROUP
void URBANS();  // URBANSRC
void NO2RAT();  // NO2RATIO
void OLMGRP();  // OLMGROUP
void PSDGRP();  // PSDGROUP

// Source checks at SO FINISHED.
void SRCQA();

}  // namespace korvan
