// RUNSTREAM_STATE: the control-file line being processed and the reader's state.
#pragma once

#include <string>

#include "common/array1.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline constexpr int RUNST_LEN = 512;  // characters of a runstream line
inline constexpr int MAXFLDS = 150;    // fields taken from a line
inline constexpr int FLDLEN = 200;     // characters of a field
inline constexpr int NKWTAB = 92;      // keywords of the keyword table

inline std::string RUNST1(RUNST_LEN, ' ');  // current line as read, in the case typed
inline std::string RUNST(RUNST_LEN, ' ');   // working copy, upper-cased
inline int RUNSTLEN = 0;                    // trimmed length of RUNST1

// Fields of the line: 1 pathway, 2 keyword, 3 onwards the parameters.
inline TextArray<> FLDTXT = [] {
    TextArray<> a;
    a.allocate(FLDLEN, MAXFLDS);
    return a;
}();
inline Array<int> FLDBEG = [] {
    Array<int> a;
    a.allocate(MAXFLDS);
    return a;
}();
inline Array<int> FLDEND = [] {
    Array<int> a;
    a.allocate(MAXFLDS);
    return a;
}();
inline int NFLDS = 0;  // fields of the line, pathway and keyword included

inline std::string PWAY = "  ";        // pathway of the current line
inline std::string PWAYPREV = "  ";    // pathway of the previous processed line
inline int PWAYNUM = 0;                // position of PWAY in the pathway table
inline int PWAYNUMPREV = 0;            // position of PWAYPREV
inline std::string KWORD(8, ' ');      // keyword of the current line
inline std::string KWORDPREV(8, ' ');  // keyword of the previous processed line
inline bool PWAYOPEN = false;          // STARTING seen, FINISHED not yet
inline bool PWAYDONE = true;           // the previous pathway is FINISHED
inline int LINENO = 0;                 // number of the line being read
inline bool BLANKLINE = false;         // the line is blank from the start column on
inline bool OPENFLD = false;           // the line ended inside a field
inline bool ECHOON = true;             // lines are echoed to the report
inline bool EOFHIT = false;            // reading has ended

// Start column `a` of the pathway field, fixed by the first line of the file
// (DEFINE at LINENO 1): the pathway is columns a..a+1, the keyword a+3..a+10 and
// the parameters are searched from column a+12 on. It holds for every later line
// and for INCLUDED files.
inline int LOCB_START = 1;
// While true, DEFINE does not fix the start column again on a line 1: the
// INCLUDED reader sets it while it reads an included file.
inline bool LOCB_KEEP = false;

// The INCLUDED file being read, as typed (200 characters).
inline std::string INCLFILE(200, ' ');

// SETUP met a runstream without any FINISHED line: it wrote the two report lines
// and returned; the main program must end the process (non-zero) at once.
inline bool SETUP_ABORTED = false;

// Per-pathway keyword counters (slot 50 counts the pathway's FINISHED lines).
inline Array<int> KWCOUNT_CO = [] {
    Array<int> a;
    a.allocate(50);
    return a;
}();
inline Array<int> KWCOUNT_SO = [] {
    Array<int> a;
    a.allocate(50);
    return a;
}();
inline Array<int> KWCOUNT_RE = [] {
    Array<int> a;
    a.allocate(50);
    return a;
}();
inline Array<int> KWCOUNT_ME = [] {
    Array<int> a;
    a.allocate(50);
    return a;
}();
inline Array<int> KWCOUNT_OU = [] {
    Array<int> a;
    a.allocate(50);
    return a;
}();

// The EV keyword counters of an event run: 1 STARTING, 2 EVENTPER, 3 EVENTLOC,
// 4 INCLUDED, 50 FINISHED.
inline Array<int> KWCOUNT_EV = [] {
    Array<int> a;
    a.allocate(50);
    return a;
}();

// The keyword table, 8 characters per entry, blank-padded.
extern const TextArray<> KWTABLE;

// Restored by reset_model_state().
KORVAN_STATE(runstream_state, RUNST1, RUNST, RUNSTLEN, FLDTXT, FLDBEG, FLDEND, NFLDS, PWAY,
             PWAYPREV, PWAYNUM, PWAYNUMPREV, KWORD, KWORDPREV, PWAYOPEN, PWAYDONE, LINENO,
             BLANKLINE, OPENFLD, ECHOON, EOFHIT, LOCB_START, LOCB_KEEP, SETUP_ABORTED, KWCOUNT_CO,
             KWCOUNT_SO, KWCOUNT_RE, KWCOUNT_ME, KWCOUNT_OU, KWCOUNT_EV, INCLFILE);

}  // namespace korvan
