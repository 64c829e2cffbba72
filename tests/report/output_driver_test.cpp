// The order of the result tables, the copies on the summary file and the EV
// section of the event runstream scratch file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/output.h"
#include "report/output_fixture.h"
#include "state/averaging_periods.h"
#include "state/model_counts.h"
#include "state/output_files.h"
#include "state/output_tables.h"
#include "state/position_indices.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/short_term_results.h"
#include "state/unit_table.h"

namespace korvan {
namespace {

using Page = std::vector<std::string>;

class ReportDriverTest : public testing::OutputTest {
  protected:
    // Each page as its table kind and the type word of its units line.
    static std::vector<std::string> kinds(const std::vector<Page>& pages) {
        const std::vector<std::pair<std::string, std::string>> titles = {
            {"SUMMARY OF MAXIMUM PERIOD", "period summary"},
            {"SUMMARY OF HIGHEST", "rank summary"},
            {"SUMMARY OF MAXIMUM   1ST", "design summary"},
            {"*** THE PERIOD (", "period"},
            {"HIGHEST 24-HR", "high values"},
            {"THE MAXIMUM", "maximum"},
        };
        std::vector<std::string> out;
        for (const Page& p : pages) {
            std::string k = "?";
            for (const auto& [text, kind] : titles) {
                if (p.at(1).find(text) != std::string::npos) {
                    k = kind;
                    break;
                }
            }
            for (const std::string& l : p) {
                const std::size_t at = l.find(" OF OTHER ");
                if (at != std::string::npos && at >= 4) {
                    k += " " + l.substr(at - 4, 4);
                    break;
                }
            }
            out.push_back(k);
        }
        return out;
    }
};

// Every table of type 1, then of type 2, table kind by table kind; the
// summaries go to the summary file as well, each after the report's copy.
TEST_F(ReportDriverTest, TablesInOrderAndSummariesOnBothUnits) {
    types(2);
    periods({24}, 1, 1);
    disc_cart(1.0, 2.0);
    results(1, 1);
    DO_PERIOD = true;
    DO_SUMMFILE = true;
    RECTABLE_SEL(1, 1) = 1;
    MAXTABLE_ON(1) = 1;
    MAXTABLE_NUM(1) = 1;
    HIVALU(1, 1, 1, 1, 1) = 3.0;
    HIVALU_DATE(1, 1, 1, 1, 1) = 24013124;
    OUTPUT();
    EXPECT_EQ(kinds(report_pages()),
              (std::vector<std::string>{"period CONC", "period DEPO", "high values CONC",
                                        "high values DEPO", "maximum CONC", "maximum DEPO",
                                        "period summary CONC", "rank summary CONC",
                                        "period summary DEPO", "rank summary DEPO"}));
    EXPECT_EQ(kinds(pages_of(summary_lines())),
              (std::vector<std::string>{"period summary CONC", "rank summary CONC",
                                        "period summary DEPO", "rank summary DEPO"}));
    EXPECT_EQ(PAGENO, 10);
    EXPECT_EQ(PAGENOSUM, 4);
    EXPECT_EQ(ITYP, 3);
    const std::vector<std::string> ev = event_lines();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0], "EV STARTING");
    EXPECT_EQ(ev[1].substr(0, 47), "   EVENTPER H001H24001  24  G1         24013124");
    EXPECT_EQ(ev[3], "EV FINISHED");
}

// The EV section is written once whatever the tables: without ranks only
// when an event file is asked for.
TEST_F(ReportDriverTest, EventSectionWithoutRankedTables) {
    struct Case {
        const char* name;
        bool eventfil, no2;
        std::vector<std::string> pages, ev;
    };
    const std::vector<Case> cases = {
        {"PERIOD only", false, false, {"period CONC", "period summary CONC"}, {}},
        {"PERIOD with an event file", true, false, {"period CONC", "period summary CONC"},
         {"EV STARTING", "EV FINISHED"}},
        {"a design-value run", true, true,
         {"period CONC", "period summary CONC", "design summary CONC"},
         {"EV STARTING", "EV FINISHED"}},
    };
    periods({1}, 1, 1);
    disc_cart(1.0, 2.0);
    results(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit(UNIT_OUT).open(out_path_, OpenMode::Replace);
        unit(UNIT_EVTMP).open(ev_path_, OpenMode::Replace);
        DO_PERIOD = true;
        DO_EVENTFIL = c.eventfil;
        NO2_1HR = c.no2;
        NHIVAL = c.no2 ? 1 : 0;
        RECTABLE_SEL(1, 1) = c.no2 ? 1 : 0;
        OUTPUT();
        EXPECT_EQ(kinds(report_pages()), c.pages);
        EXPECT_EQ(event_lines(), c.ev);
    }
}

}  // namespace
}  // namespace korvan
