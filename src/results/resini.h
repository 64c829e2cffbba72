// Clearing of the result arrays before the hours are summed (declared with the
// summing routines).
#pragma once

#include "results/calcave.h"
