// The restart files: reading at the start of a run, dumps during and after it.
#pragma once

namespace korvan {

// All processes: on the root reads the restart records of the initial file
// (open on UNIT_INIT), fills the result arrays and sets the new ISDATE; the
// values then reach every process.
void RSINIT();

// All processes: reduces the result arrays to the root, which writes the
// restart records to the save file.
void RSDUMP();

}  // namespace korvan
