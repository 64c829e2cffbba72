// The RE pathway: dispatcher and finishing checks, discrete receptors,
// Cartesian and polar receptor networks.
#include "input/reset.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/text.h"
#include "input/re_fixture.h"
#include "state/array_limits.h"
#include "state/model_options.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/runstream_state.h"

namespace korvan {
namespace {

using testing::Lines;

// One entry is one whole run: options, input lines, and everything the run must leave behind. The
// last two members have defaults, so most entries stop after the receptors, but an entry that
// needs the flagpole height and no check must write nullptr for check to reach it. A new member
// belongs at the end, since the tables fill the struct by position.
struct Case {
    const char* name;
    // Runs ahead of allocate(), so limits such as NREC = 2 or NARC = 1 are in force when the
    // arrays are set up. It may be null, which leaves the fixture's own settings as they are.
    std::function<void()> before;  // options and limits of the run
    Lines lines;
    Lines messages;   // brief() of every record, in order
    // Also in order of definition. A discrete receptor has an empty netid, which leaves two blanks
    // before DC or DP; a network receptor shows its network, as in "0 0 0 0 0 G1 GC".
    Lines receptors;  // "x y zelev zhill zflag netid kind" of every receptor
    // Looks at state that the receptor text does not show, such as arc numbers, network tables and
    // the grid type. Null means there is nothing more to compare.
    std::function<void()> check = nullptr;
    // Handed to allocate(). It shows up in zflag when FLAGPOLE is set and the input gives no
    // height, as in the cases with 1.5 and 2.5.
    double flagpole_default = 0.0;  // the CO FLAGPOLE height
};

// googletest finds this overload through the namespace of Case. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The two flags are set as a pair, for terrain that is elevated and not flat. The function serves
// directly as a before hook, or is called from a lambda that sets FLAGPOLE as well.
void elev_terrain() {
    ELEV = true;
    FLAT = false;
}

// The lines of an RE pathway around the given ones (STARTING is line 1).
Lines re(const Lines& body) {
    Lines l = {"RE STARTING"};
    for (const auto& b : body) l.push_back(b);
    l.push_back("RE FINISHED");
    return l;
}

// Joins the fixture, which supplies allocate(), feed(), messages() and receptors(), with the table
// entry as parameter. The discrete, Cartesian and polar tables share this one class and the single
// test body below.
class ReCases : public testing::ReTest, public ::testing::WithParamInterface<Case> {};

// The order is fixed: options, allocation, input, comparison. The comparisons are all EXPECT, so a
// wrong message list still lets the receptors and the extra checks be reported in the same run.
TEST_P(ReCases, DefinesTheReceptorsAndRecordsTheMessages) {
    const Case& c = GetParam();
    // Must stay ahead of allocate(); a limit changed later would not match the arrays that were
    // already set up.
    if (c.before) c.before();
    allocate(c.flagpole_default);
    feed(c.lines);
    EXPECT_EQ(messages(), c.messages);
    EXPECT_EQ(receptors(), c.receptors);
    // The two counters have to agree after each case, including those where lines were rejected or
    // no receptor was defined at all.
    EXPECT_EQ(XRCOUNT, NUMREC);
    if (c.check) c.check();
}

// googletest accepts only letters, digits and underscores in the name of a parameterized test, so
// other characters become underscores. Two names that differ only in such characters would
// collide, and duplicate names within one table are refused at start-up.
std::string name_of(const ::testing::TestParamInfo<Case>& info) {
    std::string n;
    // The cast matters because isalnum() is undefined for a negative char, which a non-ASCII byte
    // can be where char is signed.
    for (const char* p = info.param.name; *p != '\0'; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

// ---- Dispatcher, discrete receptors and finishing checks --------------------

const std::vector<Case> kDiscrete = {
    {"disccart_plain",
     nullptr,
     re({"RE DISCCART 100 200"}),
     {},
     {"100 200 0 0 0  DC"},
     [] {
         // Discrete receptors form no grid, so the type stays 0. The other tables expect 2 after a
         // lone Cartesian network, 1 after a lone polar one, and 0 again once a network is joined
         // by a discrete receptor or a second network.
         EXPECT_EQ(PLIXGRIDTYP, 0);
         EXPECT_EQ(KWCOUNT_RE(4), 1);
         EXPECT_EQ(KWCOUNT_RE(50), 1);
     }},
    {"co_flagpole_default_reaches_the_receptor",
     [] { FLAGPOLE = true; },
     re({"RE DISCCART 1 2"}),
     {},
     {"1 2 0 0 1.5  DC"},
     nullptr,
     1.5},
    {"flagpole_heights_cleared_without_flagpole",
     nullptr,
     re({"RE EVALCART 1 2 3 4 5 A"}),
     {},
     {"1 2 3 4 0  DC"}},
    {"elev_five_values_flagpole_not_read",
     elev_terrain,
     re({"RE DISCCART 1 2 3 4 5"}),
     {"RE W 229 2 DISCAR DISCCART"},
     {"1 2 3 4 0  DC"}},
    {"elev_three_values_hill_defaults",
     elev_terrain,
     re({"RE DISCCART 1 2 3"}),
     {"RE W 228 2 DISCAR DISCCART"},
     {"1 2 3 0 0  DC"}},
    {"elev_and_flagpole_all_heights",
     [] {
         // With both options on, the five values fill x, y, zelev, zhill and zflag without a
         // message. The neighbouring cases read the same line with one option: ELEV alone gives 1
         // 2 3 4 0 and warns of the fifth value, FLAGPOLE alone gives 1 2 0 0 5, also with a
         // warning. FLAGPOLE alone takes a third value of three as the flagpole height and says
         // nothing.
         elev_terrain();
         FLAGPOLE = true;
     },
     re({"RE DISCCART 1 2 3 4 5"}),
     {},
     {"1 2 3 4 5  DC"}},
    {"flagpole_without_elev_takes_the_last_of_five",
     [] { FLAGPOLE = true; },
     re({"RE DISCCART 1 2 3 4 5", "RE DISCCART 6 7 8"}),
     {"RE W 229 2 DISCAR DISCCART"},
     {"1 2 0 0 5  DC", "6 7 0 0 8  DC"}},
    {"disccart_one_value",
     nullptr,
     re({"RE DISCCART 1"}),
     {"RE E 200 2 DISCAR DISCCART", "RE E 227 3 RECARD NUMREC=0"},
     {}},
    {"disccart_too_many_values",
     nullptr,
     re({"RE DISCCART 1 2 3 4 5 6", "RE DISCCART 1 2"}),
     {"RE E 202 2 DISCAR DISCCART"},
     {"1 2 0 0 0  DC"}},
    {"repeat_form_is_no_plain_number",
     nullptr,
     re({"RE DISCCART 2*1 2"}),
     {"RE E 208 2 DISCAR DISCCART"},
     {"0 2 0 0 0  DC"}},
    {"feet_converts_elevations_and_hill_heights_only",
     [] {
         // All three heights must be in use to show which are converted: 100 ft becomes 30.48 m
         // and 10 ft becomes 3.048 m, while the flagpole height 2 stays as given.
         elev_terrain();
         FLAGPOLE = true;
     },
     re({"RE ELEVUNIT FEET", "RE DISCCART 0 0 100 10 2"}),
     {},
     {"0 0 30.48 3.048 2  DC"}},
    {"elevunit_after_a_receptor",
     nullptr,
     re({"RE DISCCART 0 0", "RE ELEVUNIT FEET"}),
     {"RE E 152 3 RECARD RE"},
     {"0 0 0 0 0  DC"},
     [] { EXPECT_EQ(REELEVUNIT, "METERS"); }},
    {"elevunit_parameters_and_repetition",
     nullptr,
     re({"RE ELEVUNIT YARDS", "RE ELEVUNIT FEET", "RE DISCCART 0 0"}),
     {"RE E 203 2 REELUN RE_ELEV", "RE E 135 3 RECARD ELEVUNIT"},
     {"0 0 0 0 0  DC"},
     [] { EXPECT_EQ(REELEVUNIT, "METERS"); }},
    {"elevunit_without_parameter",
     nullptr,
     re({"RE ELEVUNIT", "RE DISCCART 0 0"}),
     {"RE E 200 2 REELUN ElevUnit"},
     {"0 0 0 0 0  DC"}},
    {"missing_elevation_or_hill_height",
     elev_terrain,
     re({"RE DISCCART 0 0 -9999 0", "RE DISCCART 1 1 5 -9999", "RE DISCCART 2 2 5 5"}),
     {"RE E 259 5 RECARD 1", "RE E 259 5 RECARD 2"},
     {"0 0 -9999 0 0  DC", "1 1 5 -9999 0  DC", "2 2 5 5 0  DC"},
     [] { EXPECT_EQ(IREC, 4); }},
    {"discpolr_about_sources",
     nullptr,
     re({"RE DISCPOLR STK1 100 90", "RE DISCPOLR STK2 100 450", "RE DISCPOLR STK1 100 -400"}),
     {},
     {"110 20 0 0 0  DP", "200 200 0 0 0  DP", "-54.278761 96.604444 0 0 0  DP"},
     [] {
         // A DP receptor keeps the number of the source it is measured from. The expected places
         // show angles running clockwise from north and folded into one turn: STK1 stands at 10
         // 20, so 100 at 90 gives 110 20. From STK2 at 100 200, a direction of 450 acts as 90 and
         // gives 200 200. The direction -400 acts as -40, so x is 10 - 64.278761.
         EXPECT_EQ(RECSRC(1), 1);
         EXPECT_EQ(RECSRC(2), 2);
         EXPECT_EQ(PLIXGRIDTYP, 0);
     }},
    {"discpolr_heights_one_field_later",
     elev_terrain,
     re({"RE DISCPOLR STK1 0 90 5 6", "RE DISCPOLR STK1 0 90 5 6 7"}),
     {"RE W 229 3 DISPOL ZFLAG"},
     {"10 20 5 6 0  DP", "10 20 5 6 0  DP"}},
    {"discpolr_undefined_source_leaves_nothing_behind",
     elev_terrain,
     re({"RE DISCCART 1 1 1 1", "RE DISCPOLR NONE 100 90 55 66", "RE DISCCART 2 2"}),
     {"RE E 300 3 DISPOL DISCPOLR", "RE W 228 4 DISCAR DISCCART"},
     {"1 1 1 1 0  DC", "2 2 0 0 0  DC"}},
    {"discpolr_source_id_too_long",
     nullptr,
     re({"RE DISCPOLR ABCDEFGHIJKLMN 100 90"}),
     {"RE E 230 2 DISPOL ABCDEFGHIJKL", "RE E 227 3 RECARD NUMREC=0"},
     {}},
    {"evalcart_arcs_in_order_of_first_use",
     nullptr,
     re({"RE EVALCART 1 1 0 0 0 A", "RE EVALCART 2 2 0 0 0 B", "RE EVALCART 3 3 0 0 0 A 9"}),
     {},
     {"1 1 0 0 0  DC", "2 2 0 0 0  DC", "3 3 0 0 0  DC"},
     [] {
         // Arcs are numbered as they first appear, so A is 1, B is 2, and the third line finds A
         // again without making a third arc.
         EXPECT_EQ(NUMARC, 2);
         // RECARC holds one arc number for each receptor and indexes ARCNAME, so the numbers and
         // the names have to be right together.
         EXPECT_EQ((std::vector<int>{RECARC(1), RECARC(2), RECARC(3)}),
                   (std::vector<int>{1, 2, 1}));
         EXPECT_TRUE(text_eq(ARCNAME(1), "A"));
         EXPECT_TRUE(text_eq(ARCNAME(2), "B"));
     }},
    // An arc ID is kept to 8 characters: a longer one names the arc it was
    // stored as, not a new arc of the same name each time.
    {"evalcart_long_arc_ids_compared_as_stored",
     nullptr,
     re({"RE EVALCART 1 1 0 0 0 LONGARCID1", "RE EVALCART 2 2 0 0 0 LONGARCID1",
         "RE EVALCART 3 3 0 0 0 LONGARC"}),
     {},
     {"1 1 0 0 0  DC", "2 2 0 0 0  DC", "3 3 0 0 0  DC"},
     [] {
         // LONGARCID1 is cut to LONGARCI, and the second line finds it there as arc 1. LONGARC,
         // one character shorter, is a different ID and becomes arc 2. Comparing the uncut text
         // with the stored one would give three arcs.
         EXPECT_EQ(NUMARC, 2);
         EXPECT_EQ((std::vector<int>{RECARC(1), RECARC(2), RECARC(3)}),
                   (std::vector<int>{1, 1, 2}));
         EXPECT_TRUE(text_eq(ARCNAME(1), "LONGARCI"));
     }},
    {"evalcart_arcs_beyond_narc",
     [] { NARC = 1; },
     re({"RE EVALCART 1 1 0 0 0 A", "RE EVALCART 2 2 0 0 0 B"}),
     {"RE E 254 3 EVCART 1"},
     {"1 1 0 0 0  DC"},
     [] { EXPECT_EQ(NUMARC, 1); }},
    {"evalcart_field_counts",
     nullptr,
     re({"RE EVALCART 1 1 0 0 0", "RE EVALCART 1 1 0 0 0 A 9 9", "RE EVALCART 1 1 0 0 0 A"}),
     {"RE E 201 2 EVCART EVALCART", "RE E 202 3 EVCART EVALCART"},
     {"1 1 0 0 0  DC"}},
    {"evalcart_with_psdcredit",
     [] { PSDCREDIT = true; },
     re({"RE EVALCART 1 1 0 0 0 A"}),
     {"RE E 147 2 RECARD EVALCART", "RE E 227 3 RECARD NUMREC=0"},
     {}},
    {"no_receptor_keywords",
     nullptr,
     re({}),
     {"RE E 185 2 RECARD ", "RE E 227 2 RECARD NUMREC=0"},
     {}},
    {"second_starting_starts_again",
     nullptr,
     re({"RE DISCCART 1 1", "RE STARTING", "RE DISCCART 2 2"}),
     {"RE E 135 3 RECARD STARTING"},
     {"2 2 0 0 0  DC"}},
    {"arrays_full",
     [] { NREC = 2; },
     re({"RE DISCCART 1 1", "RE DISCPOLR STK1 1 1", "RE DISCCART 3 3", "RE EVALCART 1 1 0 0 0 A"}),
     {"RE E 219 4 DISCAR 2", "RE E 219 5 EVCART 2"},
     {"1 1 0 0 0  DC", "10.017452 20.999848 0 0 0  DP"}},
    {"keyword_of_another_pathway",
     nullptr,
     re({"RE LOCATION S1 POINT 0 0", "RE DISCCART 0 0"}),
     {"RE E 110 2 RECARD LOCATION"},
     {"0 0 0 0 0  DC"}},
    {"finished_without_starting_and_twice",
     nullptr,
     {"RE DISCCART 0 0", "RE FINISHED", "RE FINISHED"},
     {"RE E 130 2 RECARD STARTING", "RE E 135 3 RECARD FINISHED"},
     {"0 0 0 0 0  DC"}},
    {"network_open_at_finished",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1"}),
     {"RE E 175 4 RECARD G1", "RE E 227 4 RECARD NUMREC=0"},
     {}},
};
// Each entry becomes a test of its own, listed as Discrete/ReCases with the entry's name at the
// end, so a single case can be picked with a filter. The prefix keeps the three tables apart, so
// names need to be distinct only within one table.
INSTANTIATE_TEST_SUITE_P(Discrete, ReCases, ::testing::ValuesIn(kDiscrete), name_of);

// ---- Cartesian networks -----------------------------------------------------

const std::vector<Case> kCartesian = {
    {"xyinc_rows_outer_x_inner",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 0 5 100 0 3 50", "RE GRIDCART G1 END"}),
     {},
     {"0 0 0 0 0 G1 GC", "100 0 0 0 0 G1 GC", "200 0 0 0 0 G1 GC", "300 0 0 0 0 G1 GC",
      "400 0 0 0 0 G1 GC", "0 50 0 0 0 G1 GC", "100 50 0 0 0 G1 GC", "200 50 0 0 0 G1 GC",
      "300 50 0 0 0 G1 GC", "400 50 0 0 0 G1 GC", "0 100 0 0 0 G1 GC", "100 100 0 0 0 G1 GC",
      "200 100 0 0 0 G1 GC", "300 100 0 0 0 G1 GC", "400 100 0 0 0 G1 GC"},
     [] {
         // XYINC gives start, count and step for x and then for y: 0 5 100 yields x = 0 to 400,
         // and 0 3 50 yields y = 0, 50, 100. With x running fastest, column i of row j is receptor
         // (j - 1) * 5 + i, so the sixth receptor is 0 50.
         EXPECT_EQ(NNETWK, 1);
         EXPECT_EQ(NETNX(1), 5);
         EXPECT_EQ(NETNY(1), 3);
         // First and last are receptor numbers counted from 1, both inclusive, so 5 x 3 points
         // take 1 to 15. A network defined after other receptors would start further on.
         EXPECT_EQ(NETFIRST(1), 1);
         EXPECT_EQ(NETLAST(1), 15);
         EXPECT_TRUE(text_eq(NETID(1), "G1"));
         EXPECT_TRUE(text_eq(NETKIND(1), "GRIDCART"));
         // A single Cartesian network as the only receptors gives type 2, and the two sizes must
         // then agree with NETNX and NETNY.
         EXPECT_EQ(PLIXGRIDTYP, 2);
         EXPECT_EQ(PLIXGRIDNX, 5);
         EXPECT_EQ(PLIXGRIDNY, 3);
     }},
    {"xyinc_count_rounded_half_away_from_zero",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 0 2.5 10 0 1 10", "RE GRIDCART G1 END"}),
     {},
     {"0 0 0 0 0 G1 GC", "10 0 0 0 0 G1 GC", "20 0 0 0 0 G1 GC"}},
    {"xyinc_negative_count_is_an_error",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 0 -2.5 10 0 2 10", "RE GRIDCART G1 END",
         "RE DISCCART 5 5"}),
     {"RE E 209 3 GENCAR XYINC"},
     {"5 5 0 0 0  DC"}},
    {"xyinc_value_counts",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 1 2 3 4 5",
         "RE GRIDCART G1 XYINC 1 2 3 4 5 6 7", "RE GRIDCART G1 XYINC",
         "RE GRIDCART G1 XYINC 0 1 A 0 1 1", "RE GRIDCART G1 END"}),
     {"RE E 201 3 GENCAR XYINC", "RE E 202 4 GENCAR XYINC", "RE E 200 5 GENCAR GRIDCART",
      "RE E 208 6 GENCAR GRIDCART", "RE E 227 8 RECARD NUMREC=0"},
     {}},
    {"xyinc_beyond_ixm_and_iym",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 0 11 1 0 11 1", "RE GRIDCART G1 END"}),
     {"RE E 225 3 GENCAR 10", "RE E 226 3 GENCAR 10", "RE E 227 5 RECARD NUMREC=0"},
     {}},
    {"xpnts_over_two_lines_keeps_a_repeated_x",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1 2 3", "RE GRIDCART G1 XPNTS 2 5",
         "RE GRIDCART G1 YPNTS 7", "RE GRIDCART G1 END"}),
     {"RE W 250 4 XYPNTS G1"},
     {"1 7 0 0 0 G1 GC", "2 7 0 0 0 G1 GC", "3 7 0 0 0 G1 GC", "2 7 0 0 0 G1 GC",
      "5 7 0 0 0 G1 GC"}},
    {"lines_without_id_or_with_the_open_id",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART XPNTS 1 2", "RE GRIDCART G1 YPNTS 3",
         "RE          END"}),
     {},
     {"1 3 0 0 0 G1 GC", "2 3 0 0 0 G1 GC"}},
    {"xyinc_with_xpnts_conflicts",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1 2", "RE GRIDCART G1 XYINC 0 1 1 0 1 1",
         "RE GRIDCART G1 END"}),
     {"RE E 180 4 RECART G1"},
     {"0 0 0 0 0 G1 GC"}},
    {"elev_rows_given_out_of_order",
     elev_terrain,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1 2 3", "RE GRIDCART G1 YPNTS 10 20",
         "RE GRIDCART G1 ELEV 2 4 5 6", "RE GRIDCART G1 ELEV 1 1 2 3", "RE GRIDCART G1 HILL 2 3*8",
         "RE GRIDCART G1 HILL 1 3*7", "RE GRIDCART G1 END"}),
     {},
     {"1 10 1 7 0 G1 GC", "2 10 2 7 0 G1 GC", "3 10 3 7 0 G1 GC", "1 20 4 8 0 G1 GC",
      "2 20 5 8 0 G1 GC", "3 20 6 8 0 G1 GC"}},
    // A row split over lines with another row between: the selection sort
    // takes the first of equal keys, which reorders row 2.
    {"split_rows_sorted_by_selection",
     elev_terrain,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1 2 3", "RE GRIDCART G1 YPNTS 10 20",
         "RE GRIDCART G1 ELEV 1 1", "RE GRIDCART G1 ELEV 2 4 5 6", "RE GRIDCART G1 ELEV 1 2 3",
         "RE GRIDCART G1 HILL 1 3*0", "RE GRIDCART G1 HILL 2 3*0", "RE GRIDCART G1 END"}),
     {},
     {"1 10 1 0 0 G1 GC", "2 10 2 0 0 G1 GC", "3 10 3 0 0 G1 GC", "1 20 6 0 0 G1 GC",
      "2 20 4 0 0 G1 GC", "3 20 5 0 0 G1 GC"}},
    {"row_with_repeat_form",
     elev_terrain,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1 2 3 4", "RE GRIDCART G1 YPNTS 0",
         "RE GRIDCART G1 ELEV 1 3*10. 20.", "RE GRIDCART G1 HILL 1 4*0 0*5", "RE GRIDCART G1 END"}),
     {},
     {"1 0 10 0 0 G1 GC", "2 0 10 0 0 G1 GC", "3 0 10 0 0 G1 GC", "4 0 20 0 0 G1 GC"}},
    {"row_line_errors",
     elev_terrain,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1", "RE GRIDCART G1 YPNTS 1",
         "RE GRIDCART G1 ELEV", "RE GRIDCART G1 HILL 1", "RE GRIDCART G1 FLAG 1 X",
         "RE GRIDCART G1 END"}),
     {"RE E 223 5 TERHGT ELEV", "RE E 200 6 HILHGT GRIDCART", "RE E 208 7 FLGHGT GRIDCART",
      "RE W 215 8 RECART G1", "RE E 218 8 RECART ELEV", "RE E 218 8 RECART ZHILL",
      "RE E 227 9 RECARD NUMREC=0"},
     {}},
    {"elev_without_rows_uses_defaults",
     elev_terrain,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1", "RE GRIDCART G1 YPNTS 1",
         "RE GRIDCART G1 END"}),
     {"RE W 214 5 RECART G1"},
     {"1 1 0 0 0 G1 GC"}},
    {"elev_rows_without_hill_rows",
     elev_terrain,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1 2", "RE GRIDCART G1 YPNTS 1",
         "RE GRIDCART G1 ELEV 1 5 6", "RE GRIDCART G1 END"}),
     {"RE W 214 6 RECART G1", "RE E 218 6 RECART ZHILL"},
     {"1 1 5 0 0 G1 GC", "2 1 6 0 0 G1 GC"}},
    // Hill heights beyond the network's receptors (no ELEV rows, so no E218)
    // do not reach the receptors defined after it.
    {"surplus_row_values_do_not_reach_later_receptors",
     elev_terrain,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1", "RE GRIDCART G1 YPNTS 1",
         "RE GRIDCART G1 HILL 1 5 6 7 8", "RE GRIDCART G1 END", "RE GRIDCART G2 STA",
         "RE GRIDCART G2 XPNTS 1 2", "RE GRIDCART G2 YPNTS 2", "RE GRIDCART G2 END",
         "RE DISCCART 3 3 10"}),
     {"RE W 214 6 RECART G1", "RE W 214 10 RECART G2", "RE W 228 11 DISCAR DISCCART"},
     {"1 1 0 5 0 G1 GC", "1 2 0 0 0 G2 GC", "2 2 0 0 0 G2 GC", "3 3 10 0 0  DC"}},
    {"flagpole_without_flag_rows_keeps_the_default",
     [] { FLAGPOLE = true; },
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1", "RE GRIDCART G1 YPNTS 1",
         "RE GRIDCART G1 END"}),
     {"RE W 216 5 RECART G1"},
     {"1 1 0 0 2.5 G1 GC"},
     nullptr,
     2.5},
    {"flag_rows_without_flagpole_ignored",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1", "RE GRIDCART G1 YPNTS 1",
         "RE GRIDCART G1 ELEV 1 9", "RE GRIDCART G1 FLAG 1 4", "RE GRIDCART G1 END",
         "RE DISCCART 2 2"}),
     {"RE W 213 7 RECART G1", "RE W 215 7 RECART G1"},
     {"1 1 9 0 0 G1 GC", "2 2 0 0 0  DC"}},
    {"network_begun_while_another_is_open",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1", "RE GRIDCART G2 STA",
         "RE GRIDCART G1 YPNTS 1", "RE GRIDCART G1 END"}),
     {"RE E 170 4 RECART G1", "RE E 227 7 RECARD NUMREC=0"},
     {}},
    {"duplicate_network_ids_both_built",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 0 1 1 0 1 1", "RE GRIDCART G1 END",
         "RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 5 1 1 5 1 1", "RE GRIDCART G1 END"}),
     {"RE W 252 5 RECART G1"},
     {"0 0 0 0 0 G1 GC", "5 5 0 0 0 G1 GC"},
     [] { EXPECT_EQ(PLIXGRIDTYP, 0); }},
    {"more_networks_than_nnet",
     [] { NNET = 1; },
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 0 1 1 0 1 1", "RE GRIDCART G1 END",
         "RE GRIDCART G2 STA"}),
     {"RE E 224 5 RECART 1"},
     {"0 0 0 0 0 G1 GC"}},
    {"grid_and_discrete_receptor_layout",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 0 2 1 0 1 1", "RE GRIDCART G1 END",
         "RE DISCCART 5 5"}),
     {},
     {"0 0 0 0 0 G1 GC", "1 0 0 0 0 G1 GC", "5 5 0 0 0  DC"},
     [] { EXPECT_EQ(PLIXGRIDTYP, 0); }},
    {"end_without_points",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 END"}),
     {"RE E 212 3 RECART G1", "RE E 227 4 RECARD NUMREC=0"},
     {}},
    {"secondary_keywords_before_sta",
     nullptr,
     re({"RE GRIDCART G1 XPNTS 1", "RE GRIDCART G1 YPNTS 1", "RE GRIDCART G1 END"}),
     {"RE E 200 2 RECART STA", "RE E 200 3 RECART STA", "RE E 200 4 RECART STA",
      "RE E 227 5 RECARD NUMREC=0"},
     {}},
    {"misspelled_secondary_keyword",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTZ 1", "RE GRIDCART G1 XPNTS 1",
         "RE GRIDCART G1 YPNTS 1", "RE GRIDCART G1 END"}),
     {"RE E 170 3 RECART G1", "RE E 227 7 RECARD NUMREC=0"},
     {}},
    {"discrete_receptor_inside_a_network_block_stays_discrete",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE DISCCART 5 5", "RE GRIDCART G1 XPNTS 1",
         "RE GRIDCART G1 YPNTS 2", "RE GRIDCART G1 END"}),
     {},
     {"5 5 0 0 0  DC", "1 2 0 0 0 G1 GC"}},
    {"xpnts_after_negative_xyinc_count_stores_nothing_before_the_first_slot",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 0 -2 1 0 1 1", "RE GRIDCART G1 XPNTS 1 2 3",
         "RE GRIDCART G1 END"}),
     {"RE E 209 3 GENCAR XYINC", "RE E 180 4 RECART G1", "RE E 227 6 RECARD NUMREC=0"},
     {}},
    {"grid_beyond_nrec",
     [] { NREC = 3; },
     re({"RE DISCCART 5 5", "RE GRIDCART G1 STA", "RE GRIDCART G1 XPNTS 1 2 3",
         "RE GRIDCART G1 YPNTS 1", "RE GRIDCART G1 END"}),
     {"RE E 219 6 SETCAR 3"},
     {"5 5 0 0 0  DC", "1 1 0 0 0 G1 GC", "2 1 0 0 0 G1 GC"}},
};
// The case with split rows shows why the sort's treatment of ties matters. Its ELEV lines give the
// row keys 1 2 2 2 1 1 with the values 1 4 5 6 2 3. Selection swaps the second 1 with the first 2,
// then the third 1 with the next 2, which leaves the values 1 2 3 6 4 5. Row 2 therefore receives
// 6 4 5 rather than 4 5 6, and a stable sort would fail here.
INSTANTIATE_TEST_SUITE_P(Cartesian, ReCases, ::testing::ValuesIn(kCartesian), name_of);

// ---- Polar networks ---------------------------------------------------------

const std::vector<Case> kPolar = {
    {"origin_distances_and_directions",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 ORIG 100 200", "RE GRIDPOLR P1 DIST 100 200",
         "RE GRIDPOLR P1 DDIR 90 180", "RE GRIDPOLR P1 END"}),
     {},
     {"200 200 0 0 0 P1 GP", "300 200 0 0 0 P1 GP", "100 100 0 0 0 P1 GP", "100 0 0 0 0 P1 GP"},
     [] {
         // The origin is stored as given, so exact comparison is right. Each receptor adds
         // distance times sine to x and distance times cosine to y: 100 at 90 gives 200 200, and
         // 200 at 180 gives 100 0. The distances run fastest within a direction, as x does within
         // a Cartesian row.
         EXPECT_EQ(NETXORG(1), 100.0);
         EXPECT_EQ(NETYORG(1), 200.0);
         EXPECT_TRUE(text_eq(NETKIND(1), "GRIDPOLR"));
         // In a polar network the x side counts distances and the y side directions, which is also
         // why ELEV and HILL rows are numbered by direction.
         EXPECT_EQ(NETNX(1), 2);
         EXPECT_EQ(NETNY(1), 2);
         // Type 1 is expected here because this one polar network holds all the receptors of the
         // run.
         EXPECT_EQ(PLIXGRIDTYP, 1);
     }},
    {"gdir_directions_within_one_turn",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 DIST 1", "RE GRIDPOLR P1 GDIR 4 90 90",
         "RE GRIDPOLR P1 END", "RE GRIDPOLR P2 STA", "RE GRIDPOLR P2 DIST 1",
         "RE GRIDPOLR P2 GDIR 4 0 90", "RE GRIDPOLR P2 END", "RE GRIDPOLR P3 STA",
         "RE GRIDPOLR P3 DIST 1", "RE GRIDPOLR P3 GDIR 3 300 60", "RE GRIDPOLR P3 END"}),
     {"RE W 220 5 REPOLR P1", "RE W 220 9 REPOLR P2", "RE W 220 13 REPOLR P3"},
     {"1 0 0 0 0 P1 GP", "0 -1 0 0 0 P1 GP", "-1 0 0 0 0 P1 GP", "0 1 0 0 0 P1 GP",
      "0 1 0 0 0 P2 GP", "1 0 0 0 0 P2 GP", "0 -1 0 0 0 P2 GP", "-1 0 0 0 0 P2 GP",
      "-0.866025 0.5 0 0 0 P3 GP", "0 1 0 0 0 P3 GP", "0.866025 0.5 0 0 0 P3 GP"},
     [] {
         // NETYPT is indexed by direction first and network second, so each vector gathers the
         // directions of one network.
         const std::vector<double> p1 = {NETYPT(1, 1), NETYPT(2, 1), NETYPT(3, 1), NETYPT(4, 1)};
         const std::vector<double> p2 = {NETYPT(1, 2), NETYPT(2, 2), NETYPT(3, 2), NETYPT(4, 2)};
         const std::vector<double> p3 = {NETYPT(1, 3), NETYPT(2, 3), NETYPT(3, 3)};
         // GDIR gives count, start and step: 4 90 90 makes 90, 180, 270 and 360. The last stays
         // 360 and does not become 0.
         EXPECT_EQ(p1, (std::vector<double>{90, 180, 270, 360}));
         // The range is above 0 up to and including 360, so a start of 0 is stored as 360 while
         // the following directions count on from 0 to 90, 180 and 270.
         EXPECT_EQ(p2, (std::vector<double>{360, 90, 180, 270}));
         // The third direction is 300 + 2 * 60 = 420, which is folded to 60. The directions keep
         // the order in which they were made and are not sorted after folding.
         EXPECT_EQ(p3, (std::vector<double>{300, 360, 60}));
     }},
    {"ddir_stored_within_one_turn_and_compared_as_given",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 DIST 1", "RE GRIDPOLR P1 DDIR 0 10 370 10",
         "RE GRIDPOLR P1 END"}),
     {"RE W 250 4 RADRNG P1", "RE W 250 4 RADRNG P1", "RE W 220 5 REPOLR P1"},
     {"0 1 0 0 0 P1 GP", "0.173648 0.984808 0 0 0 P1 GP", "0.173648 0.984808 0 0 0 P1 GP",
      "0.173648 0.984808 0 0 0 P1 GP"},
     [] {
         // DDIR is folded like GDIR: the given 0 is held as 360 and the given 370 as 10. The
         // repeated direction 10 draws warnings but is not dropped, so three receptors share the
         // point 0.173648 0.984808.
         EXPECT_EQ(NETYPT(1, 1), 360.0);
         EXPECT_EQ(NETYPT(3, 1), 10.0);
     }},
    {"ddir_with_gdir_and_a_second_orig",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 ORIG 5 5", "RE GRIDPOLR P1 DIST 1",
         "RE GRIDPOLR P1 DDIR 90", "RE GRIDPOLR P1 GDIR 1 180 0", "RE GRIDPOLR P1 ORIG 50 50",
         "RE GRIDPOLR P1 END"}),
     {"RE E 180 6 REPOLR P1", "RE E 160 7 REPOLR P1"},
     {"50 49 0 0 0 P1 GP"}},
    {"origin_at_a_source_or_an_undefined_one",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 ORIG STK2", "RE GRIDPOLR P1 DIST 10",
         "RE GRIDPOLR P1 DDIR 90", "RE GRIDPOLR P1 END", "RE GRIDPOLR P2 STA",
         "RE GRIDPOLR P2 ORIG NOSUCH", "RE GRIDPOLR P2 DIST 10", "RE GRIDPOLR P2 DDIR 90",
         "RE GRIDPOLR P2 END"}),
     {"RE E 300 8 POLORG GRIDPOLR"},
     {"110 200 0 0 0 P1 GP"}},
    {"orig_value_counts",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 ORIG", "RE GRIDPOLR P1 ORIG 1 2 3",
         "RE GRIDPOLR P1 ORIG ABCDEFGHIJKLMN"}),
     {"RE E 200 3 POLORG GRIDPOLR", "RE E 160 4 REPOLR P1", "RE E 202 4 POLORG ORIG",
      "RE E 160 5 REPOLR P1", "RE E 230 5 POLORG ABCDEFGHIJKL", "RE E 175 6 RECARD P1",
      "RE E 227 6 RECARD NUMREC=0"},
     {}},
    {"no_orig_builds_about_zero_after_xyinc",
     nullptr,
     re({"RE GRIDCART G1 STA", "RE GRIDCART G1 XYINC 500 1 1 500 1 1", "RE GRIDCART G1 END",
         "RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 DIST 10", "RE GRIDPOLR P1 DDIR 90",
         "RE GRIDPOLR P1 END"}),
     {"RE W 220 8 REPOLR P1"},
     {"500 500 0 0 0 G1 GC", "10 0 0 0 0 P1 GP"}},
    {"no_dist_and_no_directions",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 ORIG 0 0", "RE GRIDPOLR P1 END"}),
     {"RE E 221 4 REPOLR P1", "RE E 222 4 REPOLR P1", "RE E 227 5 RECARD NUMREC=0"},
     {}},
    {"distances_keep_their_order",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 ORIG 0 0", "RE GRIDPOLR P1 DIST 500 100 300",
         "RE GRIDPOLR P1 DDIR 90", "RE GRIDPOLR P1 END"}),
     {},
     {"500 0 0 0 0 P1 GP", "100 0 0 0 0 P1 GP", "300 0 0 0 0 P1 GP"}},
    {"gdir_negative_count_is_an_error",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 ORIG 0 0", "RE GRIDPOLR P1 DIST 1",
         "RE GRIDPOLR P1 GDIR -3 0 10", "RE GRIDPOLR P1 END"}),
     {"RE E 209 5 GENPOL GDIR", "RE E 227 7 RECARD NUMREC=0"},
     {}},
    {"ddir_after_negative_gdir_count_stores_nothing_before_the_first_slot",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 ORIG 0 0", "RE GRIDPOLR P1 DIST 1",
         "RE GRIDPOLR P1 GDIR -2 0 10", "RE GRIDPOLR P1 DDIR 45 90 135", "RE GRIDPOLR P1 END"}),
     {"RE E 209 5 GENPOL GDIR", "RE E 180 6 REPOLR P1", "RE E 227 8 RECARD NUMREC=0"},
     {}},
    {"gdir_value_counts_and_limit",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 GDIR 1 2", "RE GRIDPOLR P1 GDIR 1 2 3 4",
         "RE GRIDPOLR P1 GDIR 11 10 10", "RE GRIDPOLR P1 GDIR", "RE GRIDPOLR P1 END"}),
     {"RE E 201 3 GENPOL GDIR", "RE E 202 4 GENPOL GDIR", "RE E 226 5 GENPOL 10",
      "RE E 200 6 GENPOL GRIDPOLR", "RE W 220 7 REPOLR P1", "RE E 221 7 REPOLR P1",
      "RE E 227 8 RECARD NUMREC=0"},
     {}},
    {"elev_rows_by_direction",
     elev_terrain,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 ORIG 0 0", "RE GRIDPOLR P1 DIST 1 2 3",
         "RE GRIDPOLR P1 DDIR 90 180", "RE GRIDPOLR P1 ELEV 2 4 5 6", "RE GRIDPOLR P1 ELEV 1 1 2 3",
         "RE GRIDPOLR P1 HILL 1 3*0", "RE GRIDPOLR P1 HILL 2 3*0", "RE GRIDPOLR P1 END"}),
     {},
     {"1 0 1 0 0 P1 GP", "2 0 2 0 0 P1 GP", "3 0 3 0 0 P1 GP", "0 -1 4 0 0 P1 GP",
      "0 -2 5 0 0 P1 GP", "0 -3 6 0 0 P1 GP"}},
    {"invalid_polar_secondary_keyword",
     nullptr,
     re({"RE GRIDPOLR P1 STA", "RE GRIDPOLR P1 XPNTS 1", "RE GRIDPOLR P1 DIST 1",
         "RE GRIDPOLR P1 DDIR 1", "RE GRIDPOLR P1 END"}),
     {"RE E 170 3 REPOLR P1", "RE W 220 6 REPOLR P1", "RE E 227 7 RECARD NUMREC=0"},
     {}},
};
// Several entries show that an error does not stop the reading. With DDIR 90, then GDIR 1 180 0
// and a second ORIG 50 50, errors 180 and 160 are recorded, yet the later input counts: distance 1
// at 180 from 50 50 puts the receptor at 50 49.
INSTANTIATE_TEST_SUITE_P(Polar, ReCases, ::testing::ValuesIn(kPolar), name_of);

// The row sort: ascending keys, the first of equal keys taken, values moved
// with their keys.
TEST(Sbyval, SelectionSortTakesTheFirstOfEqualKeys) {
    // These arrays are indexed from 1, unlike the plain C array of keys below, hence the k[i - 1]
    // when they are filled.
    Array<double> key, value;
    key.allocate(5);
    value.allocate(5);
    // Two pairs of equal keys: the 2s show what happens to ties inside the sorted part, and the
    // final 1 would move to the front if the length were ignored.
    const double k[] = {2, 2, 1, 3, 1};
    for (int i = 1; i <= 5; ++i) {
        key(i) = k[i - 1];
        // Each value is ten times its starting position, so the result tells where every entry
        // came from.
        value(i) = 10.0 * i;
    }
    // Position 1 takes the smallest key, the 1 at position 3, and swaps it with the 2 found there.
    // The values go from 10 20 30 40 to 30 20 10 40; after that each key is already in place. The
    // two 2s have changed their order, so this sort is not stable.
    SBYVAL(key, value, 4);  // the fifth entry is not sorted
    // Compares all five entries, so the last one is seen to keep its key 1 and its value 50.
    EXPECT_EQ((std::vector<double>(key.begin(), key.end())), (std::vector<double>{1, 2, 2, 3, 1}));
    EXPECT_EQ((std::vector<double>(value.begin(), value.end())),
              (std::vector<double>{30, 20, 10, 40, 50}));
}

// The order of a plain selection sort, for keys with many ties.
TEST(Sbyval, OrderIsThatOfAPlainSelectionSort) {
    // Ten different keys spread over 500 entries give long runs of ties, where a sort with another
    // tie order would differ from the reference.
    constexpr int n = 500;
    Array<double> key, value;
    key.allocate(n);
    value.allocate(n);
    std::vector<double> k(n), v(n);
    // A fixed seed gives the same keys in each run, so a failure can be repeated. It is unsigned
    // because the multiplication below overflows, which is defined as wrap-around only for
    // unsigned types.
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits, as the low bits of such a generator repeat after short periods. The
        // keys are whole numbers from 0 to 9, which a double holds exactly.
        k[i] = static_cast<double>((seed >> 16) % 10);
        // The starting index serves as value and is unique, so a swap between two equal keys is
        // visible although the keys look the same.
        v[i] = i;
        key(i + 1) = k[i];
        value(i + 1) = v[i];
    }
    // Sorts k and v in place and so turns them into the expected result. SBYVAL works on its own
    // copies, which were filled before this loop.
    for (int i = 0; i < n; ++i) {
        // m moves only for a strictly smaller key, so the first of equal keys is taken. With <= in
        // the comparison it would be the last, and the expected order would change.
        int m = i;
        for (int j = i + 1; j < n; ++j)
            if (k[j] < k[m]) m = j;
        std::swap(k[i], k[m]);
        std::swap(v[i], v[m]);
    }
    SBYVAL(key, value, n);
    // The keys alone would match after any correct sort; it is the comparison of the values that
    // pins down the order of ties.
    EXPECT_EQ(std::vector<double>(key.begin(), key.end()), k);
    EXPECT_EQ(std::vector<double>(value.begin(), value.end()), v);
}

// The row values of a large grid, given last row first, are sorted within
// the test's time limit.
TEST(Sbyval, LongListsAreSortedQuickly) {
    // Comparing every pair would take about n * n / 2 = 5E11 steps at this length, so SBYVAL has
    // to reach the order of a selection sort without working like one.
    constexpr int n = 1000000;
    Array<double> key, value;
    key.allocate(n);
    value.allocate(n);
    for (int i = 1; i <= n; ++i) {
        // The keys run down from n - 1 to 0, the reverse of the sorted order. They are all
        // different, so only one result is possible and the tie rule plays no part.
        key(i) = n - i;
        value(i) = i;
    }
    SBYVAL(key, value, n);
    // Both ends are enough to show the reversal: key 0 came from the last place and carries the
    // value n, key n - 1 came from the first and carries 1.
    EXPECT_EQ(key(1), 0.0);
    EXPECT_EQ(value(1), n);
    EXPECT_EQ(key(n), n - 1.0);
    EXPECT_EQ(value(n), 1.0);
}

}  // namespace
}  // namespace korvan
