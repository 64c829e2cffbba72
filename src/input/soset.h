// The SO (source) pathway: the dispatcher and its keyword handlers. Every
// handler works on the current line in RUNSTREAM_STATE and reports through
// ERRHDL under its own module name.
#pragma once

#include <array>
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
