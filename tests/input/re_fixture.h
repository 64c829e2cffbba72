// A fixture for the RE pathway: the receptor and network arrays of a fresh
// run, two defined sources, and RE lines fed one by one to RECARD.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "input/reset.h"
#include "input/runstream_line.h"
#include "input/setup.h"
#include "main/message_fixture.h"
#include "state/array_limits.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"

namespace korvan::testing {

using Lines = std::vector<std::string>;

class ReTest : public MessageFileTest {
  protected:
    void SetUp() override {
        MessageFileTest::SetUp();
        LOCB_START = 1;
        LOCB_KEEP = false;
        KWCOUNT_RE.fill(0);
        KWCOUNT_SO.fill(0);
        KWORD.assign(8, ' ');
        KWORDPREV.assign(8, ' ');
        // The RE pathway is open (for the order checks of included lines).
        PWAY = PWAYPREV = "RE";
        PWAYNUM = PWAYNUMPREV = 3;
        PWAYOPEN = true;
        PWAYDONE = false;
        // Options: flat terrain, no flagpoles.
        ELEV = false;
        FLAT = true;
        FLAGPOLE = false;
        PSDCREDIT = false;
        REELEVUNIT = "METERS";
        // Limits of the pre-scan.
        NREC = 20;
        NNET = 3;
        IXM = 10;
        IYM = 10;
        NARC = 20;
        // The working state of the pathway, as the defaults leave it.
        NETEXPECTED = true;
        NETSTARTED = NETBAD = false;
        NNETWK = NUMREC = NUMARC = IREC = 0;
        XRCOUNT = YRCOUNT = ZELEVCOUNT = ZHILLCOUNT = ZFLAGCOUNT = 0;
        NETX0 = NETY0 = 0.0;
        PLIXGRIDTYP = -9;
        PLIXGRIDNX = PLIXGRIDNY = 0;
        LINENETID.assign(8, ' ');
        OPENNETID.assign(8, ' ');
        // Two sources: STK1 at (10, 20), STK2 at (100, 200).
        NSRC = 2;
        NUMSRC = 2;
        SRCID.allocate(12, NSRC);
        SRCX.allocate(NSRC);
        SRCY.allocate(NSRC);
        SRCID(1) = fixed("STK1", 12);
        SRCID(2) = fixed("STK2", 12);
        SRCX(1) = 10.0;
        SRCY(1) = 20.0;
        SRCX(2) = 100.0;
        SRCY(2) = 200.0;
    }
    void TearDown() override {
        release();
        SRCID.deallocate();
        SRCX.deallocate();
        SRCY.deallocate();
        NSRC = NUMSRC = NREC = NNET = IXM = IYM = NARC = 0;
        ELEV = true;
        FLAT = FLAGPOLE = PSDCREDIT = false;
        MessageFileTest::TearDown();
    }

    // Allocates the receptor and network arrays for the limits in force, with
    // every flagpole height at the CO default.
    void allocate(double zflag_default = 0.0) {
        release();
        for (auto* a : {&XR, &YR, &ZELEV, &ZHILL, &ZFLAG, &ELEVROWKEY, &ELEVROWVAL, &HILLROWKEY,
                        &HILLROWVAL, &FLAGROWKEY, &FLAGROWVAL})
            a->allocate(NREC);
        ZFLAG.fill(zflag_default);
        RECSRC.allocate(NREC);
        RECARC.allocate(NREC);
        RECNETID.allocate(8, NREC);
        RECKIND.allocate(2, NREC);
        for (int i = 1; i <= NREC; ++i) {
            RECNETID(i) = fixed("", 8);
            RECKIND(i) = fixed("", 2);
        }
        ARCNAME.allocate(8, NARC);
        for (int i = 1; i <= NARC; ++i) ARCNAME(i) = fixed("", 8);
        NETID.allocate(8, NNET);
        NETKIND.allocate(8, NNET);
        for (int i = 1; i <= NNET; ++i) {
            NETID(i) = fixed("", 8);
            NETKIND(i) = fixed("", 8);
        }
        NETXPT.allocate(IXM, NNET);
        NETYPT.allocate(IYM, NNET);
        for (auto* a : {&NETXORG, &NETYORG}) a->allocate(NNET);
        for (auto* a : {&NETFIRST, &NETLAST, &NETNX, &NETNY}) a->allocate(NNET);
    }
    void release() {
        for (auto* a : {&XR, &YR, &ZELEV, &ZHILL, &ZFLAG, &ELEVROWKEY, &ELEVROWVAL, &HILLROWKEY,
                        &HILLROWVAL, &FLAGROWKEY, &FLAGROWVAL, &NETXORG, &NETYORG})
            a->deallocate();
        for (auto* a : {&RECSRC, &RECARC, &NETFIRST, &NETLAST, &NETNX, &NETNY}) a->deallocate();
        for (auto* a : {&RECNETID, &RECKIND, &ARCNAME, &NETID, &NETKIND}) a->deallocate();
        NETXPT.deallocate();
        NETYPT.deallocate();
    }

    // Splits one line and hands it to RECARD as the next runstream line; a
    // blank keyword field continues the previous keyword.
    void line(const std::string& text) {
        ++LINENO;
        testing::split_runstream(text);
        PWAY = "RE";
        int status = 0;
        EXKEY(std::string_view(FLDTXT(2)).substr(0, 8), status);
        RECARD();
        KWORDPREV = KWORD;
    }
    void feed(const Lines& lines) {
        for (const auto& l : lines) line(l);
    }

    // A number as text, rounded to 1e-6 ("100", "-64.278761").
    static std::string num(double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.10g", std::round(v * 1e6) / 1e6 + 0.0);
        return buf;
    }
    // Receptor i as "x y zelev zhill zflag netid kind".
    static std::string rec(int i) {
        return num(XR(i)) + " " + num(YR(i)) + " " + num(ZELEV(i)) + " " + num(ZHILL(i)) + " " +
               num(ZFLAG(i)) + " " + std::string(rtrim(RECNETID(i))) + " " +
               std::string(rtrim(RECKIND(i)));
    }
    // Every receptor defined (NUMREC of them).
    static Lines receptors() {
        Lines r;
        for (int i = 1; i <= NUMREC; ++i) r.push_back(rec(i));
        return r;
    }
};

}  // namespace korvan::testing
