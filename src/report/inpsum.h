// The input summary of the report.
#pragma once

namespace korvan {

// Prints the input summary in the report after a set-up without fatal error.
void INPSUM();

}  // namespace korvan
