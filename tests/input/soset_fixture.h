// A fixture for the SO pathway: the set-up arrays allocated for small limits,
// the defaults set, and runstream lines fed one by one to SOCARD.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "input/soset.h"
#include "main/allocate.h"
#include "main/message_fixture.h"
#include "state/array_limits.h"
#include "state/background_o3.h"
#include "state/current_source.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/position_indices.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan::testing {

using Lines = std::vector<std::string>;

class SoTest : public MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        release_model_arrays();
        LOCB_START = 1;
        LOCB_KEEP = false;
        KWCOUNT_CO.fill(0);
        KWCOUNT_SO.fill(0);
        for (bool* b : {&EVENTRUN, &OLM, &PVMRM, &PSDCREDIT, &MULTURBAN, &URBANSEEN, &URBSRCALL})
            *b = false;
        for (int* n : {&NSEC, &NQF, &NBF, &NO3F, &NPDMAX, &NEVE, &NOLM, &NURB, &NPSD, &NVMAX, &NNET,
                       &IXM, &IYM, &NARC})
            *n = 0;
        NPDMAX = 1;  // one particle category, as the pre-scan counts a PARTDIAM or METHOD_2 line
        NSRC = 6;
        NREC = 2;
        NGRP = 2;
        NAVE = 2;
        NVAL = 1;
        NTYP = 4;
        NMAX = 1;
        NYEARS = 5;
        set_limits();
        ALLSETUP();
        ASSERT_FALSE(ALLOCERR);
        VARINI();
        NUMSRC = NUMGROUP = NUMAVPER = NUMOTYP = 0;
        ISRC = IGROUP = 0;
        FLATSRCS = ROMBERG = false;
        BGUNITS.assign(200, ' ');
        MODELOPTS.fill(std::string(9, ' '));
    }
    // Changes the array limits before the arrays are allocated.
    virtual void set_limits() {}
    void TearDown() override {
        release_model_arrays();
        NSRC = NREC = NGRP = NAVE = NVAL = NTYP = NMAX = NPDMAX = 0;
        NUMSRC = NUMOTYP = 0;
        KWCOUNT_CO.fill(0);
        KWCOUNT_SO.fill(0);
        PSDCREDIT = OLM = PVMRM = false;
        MessageFileTest::TearDown();
    }

    // Splits one line and makes it the current line of the runstream.
    void split(const std::string& text) {
        testing::next_runstream_line(text);
    }
    // Hands one SO line to SOCARD.
    void line(const std::string& text) {
        split(text);
        SOCARD();
        KWORDPREV = KWORD;
    }
    void feed(const Lines& lines) {
        for (const auto& l : lines) line(l);
    }
    // Defines sources directly, as LOCATION lines would.
    void define_sources(const Lines& ids) {
        for (const auto& id : ids) {
            ++NUMSRC;
            SRCID(NUMSRC) = fixed(id, 12);
            SRCTYP(NUMSRC) = fixed("POINT", 8);
        }
        ISRC = NUMSRC;
    }
};

}  // namespace korvan::testing
