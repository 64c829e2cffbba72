// A fixture for the input summary: the report and the summary file open on
// temporary files, page headers with known titles, and the smallest state the
// options page reads (one concentration output type).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "common/units.h"
#include "main/message_fixture.h"
#include "model_state_fixture.h"
#include "state/array_limits.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_types.h"
#include "state/run_header.h"
#include "state/unit_table.h"

namespace korvan::testing {

using Lines = std::vector<std::string>;

class InpsumTest : public ModelStateTest {
  protected:
    void SetUp() override {
        ModelStateTest::SetUp();
        TITLEONE = fixed("Title one", TITLE_LEN);
        TITLETWO = fixed("Title two", TITLE_LEN);
        RUNDATE = "01/02/26";
        RUNTIME = "03:04:05";
        out_path_ = temp_path("out");
        sum_path_ = temp_path("sum");
        ASSERT_TRUE(unit(UNIT_OUT).open(out_path_, OpenMode::Replace));
        ASSERT_TRUE(unit(UNIT_SUMM).open(sum_path_, OpenMode::Replace));
        NTYP = NUMOTYP = 1;
        CONC = true;
        TYPLABEL.allocate(4, 6, NTYP);
        TYPEMISUNITS.allocate(40, NTYP);
        TYPOUTUNITS.allocate(40, NTYP);
        EMIFAC.allocate(NTYP);
        TYPLABEL(3, 1) = "CONC";
        TYPEMISUNITS(1) = "GRAMS/SEC";
        TYPOUTUNITS(1) = "MICROGRAMS/M**3";
        EMIFAC(1) = 1.0E6;
    }
    void TearDown() override {
        unit(UNIT_OUT).close(true);
        unit(UNIT_SUMM).close(true);
        ModelStateTest::TearDown();
    }

    Lines report() {
        unit(UNIT_OUT).flush();
        return file_lines(out_path_);
    }
    Lines summary_file() {
        unit(UNIT_SUMM).flush();
        return file_lines(sum_path_);
    }

    // The pages of a file's lines: each page without its five header lines.
    static std::vector<Lines> pages(const Lines& lines) {
        std::vector<Lines> p;
        int skip = 0;
        for (const std::string& l : lines) {
            if (!l.empty() && l[0] == '\f') {
                p.emplace_back();
                skip = 4;
                continue;
            }
            if (skip > 0) {
                --skip;
                continue;
            }
            if (!p.empty()) p.back().push_back(l);
        }
        return p;
    }
    // The page numbers printed in the headers of a file.
    static std::vector<int> page_numbers(const Lines& lines) {
        std::vector<int> n;
        for (const std::string& l : lines)
            if (l.size() >= 127 && l.compare(119, 4, "PAGE") == 0)
                n.push_back(std::stoi(l.substr(123)));
        return n;
    }

    std::string out_path_;
    std::string sum_path_;
};

}  // namespace korvan::testing
