// The result tables of the report.
#pragma once

namespace korvan {

// Prints the result tables of the run, writes the RANKFILE and completes the
// event file when these are asked for.
void OUTPUT();

}  // namespace korvan
