// MAIN1: the model-wide state, one header per record under main/modules/.
#pragma once

#include "main/modules/message_state.h"
#include "main/modules/met_files.h"
#include "main/modules/run_files.h"
#include "main/modules/run_flags.h"
#include "main/modules/run_window.h"
#include "main/modules/runstream_state.h"
#include "main/modules/unit_table.h"
