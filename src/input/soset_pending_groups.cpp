// REDUCED HANDLERS until groups, memberships and the end-of-pathway source
// checks are built: the handlers below accept the line and store nothing.
#include "input/soset.h"

namespace korvan {

void SOGRP() {}
void URBANS() {}
void NO2RAT() {}
void OLMGRP() {}
void PSDGRP() {}
void SRCQA() {}

}  // namespace korvan
