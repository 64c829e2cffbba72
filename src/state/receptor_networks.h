// RECEPTOR_NETWORKS: the working state of the grid under construction and the
// receptor layout for the PLIXFILE header.
#pragma once

#include <string>

#include "common/array1.h"
#include "common/text_array.h"
#include "state/model_state.h"

namespace korvan {

inline bool NETEXPECTED = true;  // the next network line opens a new network
inline bool NETSTARTED = false;  // STA was seen and END not yet
inline bool NETBAD = false;      // the network under construction cannot be used
inline double NETX0 = 0.0;       // first x of an XYINC line; origin x of a polar grid
inline double NETY0 = 0.0;       // first y of an XYINC line; origin y of a polar grid
// Receptor layout: -9 nothing yet, 1 one polar grid alone, 2 one Cartesian grid
// alone, 0 anything else; with the point counts of that single grid.
inline int PLIXGRIDTYP = -9;
inline int PLIXGRIDNX = 0;
inline int PLIXGRIDNY = 0;

// Row buffers of the ELEV, HILL and FLAG lines of the network under
// construction (NREC each): row number and value of every row value, in the
// order given. Released once set-up is over, except in an event run.
inline Array<double> ELEVROWKEY;
inline Array<double> ELEVROWVAL;
inline Array<double> HILLROWKEY;
inline Array<double> HILLROWVAL;
inline Array<double> FLAGROWKEY;
inline Array<double> FLAGROWVAL;

// Network tables (NNET networks), allocated by ALLSETUP except in an event run.
inline TextArray<> NETID;        // network identifier (8 characters)
inline TextArray<> NETKIND;      // "GRIDCART" or "GRIDPOLR" (8 characters)
inline Array<double, 2> NETXPT;  // (IXM, NNET) x coordinates or ring distances (m)
inline Array<double, 2> NETYPT;  // (IYM, NNET) y coordinates (m) or directions (degrees)
inline Array<double> NETXORG;    // polar origin x (m)
inline Array<double> NETYORG;    // polar origin y (m)
inline Array<int> NETFIRST;      // first receptor of the network
inline Array<int> NETLAST;       // last receptor of the network
inline Array<int> NETNX;         // x points or distances
inline Array<int> NETNY;         // y points or directions

// Following a network over its lines (the pre-scan and the grid handlers).
inline std::string LINENETID(8, ' ');  // network identifier of the current line
inline std::string OPENNETID(8, ' ');  // network identifier of the previous network line
inline std::string NETSUBKEY(5, ' ');  // secondary keyword of the current line
inline int CURNX = 0;                  // x points or distances of the network under construction
inline int CURNY = 0;                  // y points or directions of the network under construction
inline int VALSTART = 0;  // first value field: one past the last secondary-keyword field

// The network under construction in the set-up pass (reset by RE STARTING or
// by the network's first line).
inline int NNETWK = 0;      // networks begun so far; index of the network under construction
inline int NETBASEREC = 0;  // receptors defined before the network's STA line
inline int NXYINCLN = 0;    // XYINC lines of the network
inline int NXYPNTSLN = 0;   // XPNTS and YPNTS lines of the network
inline int NORIGLN = 0;     // ORIG lines of the network
inline int NDISTLN = 0;     // DIST lines of the network
inline int NDDIRLN = 0;     // DDIR lines of the network
inline int NGDIRLN = 0;     // GDIR lines of the network
inline int NELEVLN = 0;     // ELEV row lines of the network
inline int NHILLLN = 0;     // HILL row lines of the network
inline int NFLAGLN = 0;     // FLAG row lines of the network
inline int NELEVVALS = 0;   // elevation row values given
inline int NHILLVALS = 0;   // hill-height row values given
inline int NFLAGVALS = 0;   // flagpole row values given

// Restored by reset_model_state().
KORVAN_STATE(receptor_networks, NETEXPECTED, NETSTARTED, NETBAD, NETX0, NETY0, PLIXGRIDTYP,
             PLIXGRIDNX, PLIXGRIDNY, ELEVROWKEY, ELEVROWVAL, HILLROWKEY, HILLROWVAL, FLAGROWKEY,
             FLAGROWVAL, NETID, NETKIND, NETXPT, NETYPT, NETXORG, NETYORG, NETFIRST, NETLAST, NETNX,
             NETNY, LINENETID, OPENNETID, NETSUBKEY, CURNX, CURNY, VALSTART, NNETWK, NETBASEREC,
             NXYINCLN, NXYPNTSLN, NORIGLN, NDISTLN, NDDIRLN, NGDIRLN, NELEVLN, NHILLLN, NFLAGLN,
             NELEVVALS, NHILLVALS, NFLAGVALS);

}  // namespace korvan
