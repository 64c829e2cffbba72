// OUTPUT_FILES: the result-file switches, the file format option and the five
// record formats of the result files.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/array1.h"
#include "common/logical.h"
#include "common/text.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline constexpr int FMT_LEN = 200;  // characters held by a record format

inline bool DO_MAXIFILE = false;
inline bool DO_POSTFILE = false;
inline bool DO_PLOTFILE = false;
inline bool DO_PERPOST = false;  // PERIOD/ANNUAL POSTFILE
inline bool DO_PERPLOT = false;  // PERIOD/ANNUAL PLOTFILE
inline bool DO_PLIXFILE = false;
inline bool DO_RANKFILE = false;
inline bool DO_SEASONHR = false;  // set by the pre-scan, cleared by VARINI, set again by OU
inline bool DO_MAXDAILY = false;
inline bool DO_MXDYBYYR = false;
inline bool DO_MAXDCONT = false;  // set by the pre-scan, cleared by VARINI, set again by OU
inline bool DO_SUMMFILE = false;
inline std::string SUMMFILE_NAME(200, ' ');
// NOHEADER_SEL(1..8): the header of that result-file type is left out. Index 0 is unused.
inline std::array<bool, 9> NOHEADER_SEL{};

// "EXP" switches the result files to exponent format (the pre-scan sets it
// from OU FILEFORM and VARINI keeps it); anything else is fixed format.
inline std::string FILEFORM_OPT = "FIX";

// The fixed-point record formats of the result files (VARINI's defaults).
inline constexpr std::string_view FMT_MAXIFILE_FIX =
    "(1X,I3,1X,A8,1X,I8.8,2(1X,F13.5),3(1X,F7.2),1X,F13.5)";
inline constexpr std::string_view FMT_POSTFILE_FIX =
    "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)";
inline constexpr std::string_view FMT_PLOTFILE_FIX =
    "(3(1X,F13.5),3(1X,F8.2),3X,A5,2X,A8,2X,A5,5X,A8,2X,I8)";
inline constexpr std::string_view FMT_RANKFILE_FIX =
    "(1X,I6,1X,F13.5,1X,I8.8,2(1X,F13.5),3(1X,F7.2),2X,A8)";
inline constexpr std::string_view FMT_MAXDAILY_FIX =
    "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)";

// Their exponent forms (OU FILEFORM EXP with one output type).
inline constexpr std::string_view FMT_MAXIFILE_EXP =
    "(1X,I3,1X,A8,1X,I8.8,2(1X,F13.5),3(1X,F7.2),1X,E13.6)";
inline constexpr std::string_view FMT_POSTFILE_EXP =
    "(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)";
inline constexpr std::string_view FMT_PLOTFILE_EXP =
    "(2(1X,F13.5),1X,E13.6,3(1X,F8.2),3X,A5,2X,A8,2X,A5,5X,A8,2X,I8)";
// The plot-file form of the design-value modes, ranked values with their dates.
inline constexpr std::string_view FMT_PLOTFILE_DESIGN_EXP =
    "(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,A5,5X,A8,2X,10(E13.6,2X,I8.8,2X:))";
inline constexpr std::string_view FMT_RANKFILE_EXP =
    "(1X,I6,1X,E13.6,1X,I8.8,2(1X,F13.5),3(1X,F7.2),2X,A8)";
inline constexpr std::string_view FMT_MAXDAILY_EXP =
    "(2(1X,F13.5),1X,E13.6,3(1X,F8.2),2X,A6,2X,A8,2X,I4,2X,I3,2X,I8.8,2X,A8)";

// The largest value that a fixed field of w characters with d decimals holds
// (a larger one is written as a row of '*').
constexpr double largest_fixed_value(int width, int decimals) {
    double whole = 1.0;
    for (int i = 0; i < width - decimals - 1; ++i) whole *= 10.0;
    double step = 1.0;
    for (int i = 0; i < decimals; ++i) step /= 10.0;
    return whole - step;
}
// The result values of every fixed record format above (F13.5).
inline constexpr double RESULT_VALUE_LIMIT = largest_fixed_value(13, 5);
// The SEASONHR values (F13.8).
inline constexpr double SEASONHR_VALUE_LIMIT = largest_fixed_value(13, 8);

// Record formats of the result files, each held in 200 characters (blank-padded).
inline std::string FMT_MAXIFILE = fixed(FMT_MAXIFILE_FIX, FMT_LEN);
inline std::string FMT_POSTFILE = fixed(FMT_POSTFILE_FIX, FMT_LEN);
inline std::string FMT_PLOTFILE = fixed(FMT_PLOTFILE_FIX, FMT_LEN);
inline std::string FMT_RANKFILE = fixed(FMT_RANKFILE_FIX, FMT_LEN);
inline std::string FMT_MAXDAILY = fixed(FMT_MAXDAILY_FIX, FMT_LEN);

// Result-file tables, allocated by ALLSETUP. A _SEL entry is 1 where the file
// is wanted, _UNIT holds its unit, _NAME its name (200 characters), _FORM 0 for
// unformatted and 1 for formatted records.
inline Array<int, 2> MAXIFILE_SEL;        // (NGRP, NAVE)
inline Array<int, 2> POSTFILE_SEL;        // (NGRP, NAVE)
inline Array<int, 3> PLOTFILE_SEL;        // (NVAL, NGRP, NAVE)
inline Array<int> PERPOST_SEL;            // (NGRP)
inline Array<int> PERPLOT_SEL;            // (NGRP)
inline Array<int> PLIXFILE_SEL;           // (NAVE)
inline Array<int> RANKFILE_SEL;           // (NAVE)
inline Array<int> RANKFILE_NUM;           // (NAVE) ranks written
inline Array<double, 2> MAXIFILE_THRESH;  // (NGRP, NAVE) threshold value
inline Array<double> PLIXFILE_CUTOFF;     // (NAVE)
inline Array<int, 2> MAXIFILE_UNIT;       // (NGRP, NAVE)
inline Array<int, 2> POSTFILE_UNIT;       // (NGRP, NAVE)
inline Array<int, 2> POSTFILE_FORM;       // (NGRP, NAVE)
inline Array<int, 3> PLOTFILE_UNIT;       // (NVAL, NGRP, NAVE)
inline Array<int> PERPOST_UNIT;           // (NGRP)
inline Array<int> PERPOST_FORM;           // (NGRP)
inline Array<int> PERPLOT_UNIT;           // (NGRP)
inline Array<int> PLIXFILE_UNIT;          // (NAVE)
inline Array<int> RANKFILE_UNIT;          // (NAVE)
inline Array<int> EVALFILE_UNIT;          // (NSRC)
inline TextArray<2> MAXIFILE_NAME;        // (NGRP, NAVE)
inline TextArray<2> POSTFILE_NAME;        // (NGRP, NAVE)
inline TextArray<3> PLOTFILE_NAME;        // (NVAL, NGRP, NAVE)
inline TextArray<> PERPOST_NAME;          // (NGRP)
inline TextArray<> PERPLOT_NAME;          // (NGRP)
inline TextArray<> PLIXFILE_NAME;         // (NAVE)
inline TextArray<> RANKFILE_NAME;         // (NAVE)
inline TextArray<> EVALFILE_NAME;         // (NSRC)
inline Array<int> SEASONHR_SEL;           // (NGRP)
inline TextArray<> SEASONHR_NAME;         // (NGRP)
inline Array<int> SEASONHR_UNIT;          // (NGRP)
inline Array<int> MAXDAILY_SEL;           // (NGRP)
inline Array<int> MAXDAILY_UNIT;          // (NGRP)
inline TextArray<> MAXDAILY_NAME;         // (NGRP)
inline Array<int> MXDYBYYR_SEL;           // (NGRP)
inline Array<int> MXDYBYYR_UNIT;          // (NGRP)
inline TextArray<> MXDYBYYR_NAME;         // (NGRP)
inline Array<int> MAXDCONT_SEL;           // (NGRP)
inline Array<int> MAXDCONT_UNIT;          // (NGRP)
inline TextArray<> MAXDCONT_NAME;         // (NGRP)
inline Array<int, 2> MAXDCONT_RANKS;      // (NGRP, 2) upper and lower rank of the range
inline Array<double> MAXDCONT_THRESH;     // (NGRP)
inline Array<Logical> EVALFILE_SEL;       // (NSRC) an EVALFILE is wanted for the source

// PLIXFILE buffers of identifiers and values, 100 entries per averaging
// period, (NAVE, 100), and their fill counts (NAVE).
inline Array<int, 2> PLIXFILE_BUFID;
inline Array<double, 2> PLIXFILE_BUFVAL;
inline Array<int> PLIXFILE_BUFCNT;

// Restored by reset_model_state().
KORVAN_STATE(output_files, DO_MAXIFILE, DO_POSTFILE, DO_PLOTFILE, DO_PERPOST, DO_PERPLOT,
             DO_PLIXFILE, DO_RANKFILE, DO_SEASONHR, DO_MAXDAILY, DO_MXDYBYYR, DO_MAXDCONT,
             DO_SUMMFILE, SUMMFILE_NAME, NOHEADER_SEL, FILEFORM_OPT, FMT_MAXIFILE, FMT_POSTFILE,
             FMT_PLOTFILE, FMT_RANKFILE, FMT_MAXDAILY, MAXIFILE_SEL, POSTFILE_SEL, PLOTFILE_SEL,
             PERPOST_SEL, PERPLOT_SEL, PLIXFILE_SEL, RANKFILE_SEL, RANKFILE_NUM, MAXIFILE_THRESH,
             PLIXFILE_CUTOFF, MAXIFILE_UNIT, POSTFILE_UNIT, POSTFILE_FORM, PLOTFILE_UNIT,
             PERPOST_UNIT, PERPOST_FORM, PERPLOT_UNIT, PLIXFILE_UNIT, RANKFILE_UNIT, EVALFILE_UNIT,
             MAXIFILE_NAME, POSTFILE_NAME, PLOTFILE_NAME, PERPOST_NAME, PERPLOT_NAME, PLIXFILE_NAME,
             RANKFILE_NAME, EVALFILE_NAME, SEASONHR_SEL, SEASONHR_NAME, SEASONHR_UNIT, MAXDAILY_SEL,
             MAXDAILY_UNIT, MAXDAILY_NAME, MXDYBYYR_SEL, MXDYBYYR_UNIT, MXDYBYYR_NAME, MAXDCONT_SEL,
             MAXDCONT_UNIT, MAXDCONT_NAME, MAXDCONT_RANKS, MAXDCONT_THRESH, EVALFILE_SEL,
             PLIXFILE_BUFID, PLIXFILE_BUFVAL, PLIXFILE_BUFCNT);

}  // namespace korvan
