// The input summary driver and the model-options page (PRTOPT).
#include "report/inpsum.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "main/summary.h"
#include "report/inpsum_detail.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/background_o3.h"
#include "state/event_list.h"
#include "state/met_files.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/output_files.h"
#include "state/output_types.h"
#include "state/receptor_arrays.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_groups.h"
#include "state/unit_table.h"
#include "state/urban_areas.h"

namespace korvan {

using inpsum_detail::blank_rec;
using inpsum_detail::fmt_write_values;
using inpsum_detail::free_rec;

namespace {

bool pollutant_is(std::string_view id) {
    return text_eq(POLLUTID, id);
}

// Step 2 to 7: the output types and the deposition logic.
void types_and_deposition(FileUnit& u) {
    // The four output types are tested independently, so a run that computes several of them gets
    // one line for each.
    if (CONC)
        free_rec(u, {"**Model Is Setup For Calculation of ", "Average CONCentration Values."});
    if (DEPOS) free_rec(u, {"**Model Is Setup For Calculation of ", "Total DEPOSition Values."});
    if (DDEP) free_rec(u, {"**Model Is Setup For Calculation of ", "Dry DEPosition Values."});
    if (WDEP) free_rec(u, {"**Model Is Setup For Calculation of ", "Wet DEPosition Values."});

    blank_rec(u);
    free_rec(u, {"  --  DEPOSITION LOGIC  --"});
    // The velocity line needs both flags. Gas dry deposition without a user velocity, or wet
    // deposition alone, falls through to the line for gas deposition data.
    if (GASDRYDEP && DO_GASDEPVD) {
        free_rec(u, {"**User-specified GAS DRY DEPOSITION Velocity", " Provided."});
    } else if (GASDRYDEP || GASWETDEP) {
        free_rec(u, {"**GAS DEPOSITION Data Provided."});
    } else {
        free_rec(u, {"**NO GAS DEPOSITION Data Provided."});
    }
    if (PARTDRYDEP) {
        free_rec(u, {"**PARTICLE DEPOSITION Data Provided."});
    } else {
        free_rec(u, {"**NO PARTICLE DEPOSITION Data Provided."});
    }
    // AREADPLT is tested before ROMBERG, so at most one method line follows the headline, and with
    // neither flag the headline stands alone. The logical value itself is passed to free_rec and
    // ends the line.
    if (DDPLETE) {
        free_rec(u, {"**Model Uses DRY DEPLETION.     DDPLETE  = ", DDPLETE});
        if (AREADPLT) {
            free_rec(u, {"        with AREADPLT option    AREADPLT = ", AREADPLT});
        } else if (ROMBERG) {
            free_rec(u, {"        with ROMBERG option     ROMBERG  = ", ROMBERG});
        }
    } else {
        free_rec(u, {"**Model Uses NO DRY DEPLETION.  DRYDPLT  = ", DDPLETE});
    }
    if (WETDPLT) {
        free_rec(u, {"**Model Uses WET DEPLETION.     WETDPLT  = ", WETDPLT});
    } else {
        free_rec(u, {"**Model Uses NO WET DEPLETION.  WETDPLT  = ", WETDPLT});
    }
}

// Step 9: rural or urban dispersion.
void dispersion_setting(FileUnit& u) {
    // Returning here keeps the urban details, including the morning transition note at the end,
    // out of the page of a rural run.
    if (!URBANOPT) {
        free_rec(u, {"**Model Uses RURAL Dispersion Only."});
        return;
    }
    fmt_write(u,
              "(1X,'**Model Uses URBAN Dispersion Algorithm ','for the SBL for ',I5,"
              "' Source(s),',/,'   for Total of ',I4,' Urban Area(s):')",
              NURBSRC, NURBAREAS);
    // Several areas are listed one per line with their IDs. Otherwise the ID is left out and entry
    // 1 is read, so URBANOPT relies on at least one urban area being defined.
    if (NURBAREAS > 1) {
        for (int i = 1; i <= NURBAREAS; ++i)
            fmt_write(u,
                      "(3X,'Urban ID = ',A8,' ;  Urban Population = ',F11.1,"
                      "' ;  Urban Roughness Length = ',F6.3,' m')",
                      URBID(i), UAPOP(i), UAZ0(i));
    } else {
        fmt_write(u, "(3X,'Urban Population = ',F11.1,' ;  Urban Roughness Length = ',F6.3,' m')",
                  UAPOP(1), UAZ0(1));
    }
    if (!URBTRANS)
        fmt_write(u,
                  "(1X,'**Non-DFAULT option to ignore morning transition',"
                  "' from nighttime urban boundary layer (NoUrbTran) selected.')");
}

// Step 11 under DFAULT.
void default_options(FileUnit& u) {
    // The item numbers are part of the text, not counted, so adding or dropping an item means
    // renumbering those after it. Items 1 to 4 do not depend on the run; item 5 has three
    // wordings, of which exactly one is written.
    free_rec(u, {"**Model Uses Regulatory DEFAULT Options:"});
    free_rec(u, {"        1. Stack-tip Downwash."});
    free_rec(u, {"        2. Model Accounts for ELEVated ", "Terrain Effects."});
    free_rec(u, {"        3. Use Calms Processing ", "Routine."});
    free_rec(u, {"        4. Use Missing Data ", "Processing Routine."});
    if (URBANOPT && pollutant_is("SO2")) {
        free_rec(u, {"        5. Half-life of 4 hrs for", " URBAN SO2."});
    } else if (URBANOPT) {
        free_rec(u, {"        5. No Exponential Decay for", " URBAN/Non-SO2."});
    } else {
        free_rec(u, {"        5. No Exponential Decay."});
    }
    const bool no2 = pollutant_is("NO2");
    if (no2) free_rec(u, {"        6. Full Conversion Assumed ", "for NO2."});
    // The roughness item takes the next free number: 7 when the NO2 conversion has used 6,
    // otherwise 6. A rural run has no such item.
    if (URBANOPT) {
        if (no2) {
            free_rec(u, {"        7. Urban Roughness Length of ", "1.0 Meter Assumed."});
        } else {
            free_rec(u, {"        6. Urban Roughness Length of ", "1.0 Meter Assumed."});
        }
    }
}

// The capped-stack item with its counts.
void capped_line(FileUnit& u, std::string_view item) {
    // The caller's item text holds the number and the indentation, because the position of this
    // entry in the list varies from 6 to 8. The counts follow after a blank line.
    free_rec(u, {item, " Horiz Stacks Selected With:"});
    blank_rec(u);
    fmt_write(u, "(12X,I6,' Capped Stack(s); and ',I6,' Horiz Stack(s)')", NCAPSRC, NHORSRC);
}

// Step 11 without DFAULT.
void user_options(FileUnit& u) {
    // Items 1 to 5 have fixed numbers. From item 6 on the numbers depend on which items were
    // written before, and this is tracked below by item6 and by the nesting of the branches.
    free_rec(u, {"**Model Allows User-Specified Options:"});
    if (NOSTD) {
        free_rec(u, {"        1. Not Use Stack-tip ", "Downwash."});
    } else {
        free_rec(u, {"        1. Stack-tip Downwash."});
    }
    // The choice by source is tested first, as it is more specific than the run-wide FLAT and ELEV
    // flags. The elevated count is the remainder: with 10 sources of which 3 are flat, the line
    // reports 3 FLAT and 7 ELEV.
    if (FLATSRCS) {
        free_rec(u, {"        2. Allow FLAT/ELEV Terrain Option ", "by Source,"});
        fmt_write(u, "(12X,'with ',I6,' FLAT and ',I6,' ELEV Source(s).')", NFLATSRC,
                  NUMSRC - NFLATSRC);
    } else if (FLAT) {
        free_rec(u, {"        2. Model Assumes Receptors on ", "FLAT Terrain."});
    } else if (ELEV) {
        free_rec(u, {"        2. Model Accounts for ELEVated ", "Terrain Effects."});
    }
    free_rec(u, {"        3. Use Calms Processing ", "Routine."});
    free_rec(u, {"        4. Use Missing Data ", "Processing Routine."});

    const double d = DCAYCOEF;
    const bool urban_so2 = URBANOPT && pollutant_is("SO2");
    // The coefficient is compared within a tolerance, as a decimal value need not be stored
    // exactly; values from about 4.805E-5 to 4.815E-5 pass. Taken per second, ln 2 / 4.81E-5 is
    // about 14410 s, which is the 4 hours of the text. Urban SO2 is settled by the first two
    // branches and does not reach the tests of d below.
    if (urban_so2 && std::fabs(d - 4.81E-5) <= 5.0E-8) {
        free_rec(u, {"        5. Half-life of 4 hrs for", " URBAN SO2."});
    } else if (urban_so2) {
        free_rec(u, {"        5. Non-DFAULT Half-life for", " URBAN SO2."});
    } else if (d != 0.0) {
        free_rec(u, {"        5. Non-DFAULT Exponential", " Decay."});
    } else {
        free_rec(u, {"        5. No Exponential Decay."});
    }

    bool item6 = true;  // path A: the NO2 item was written
    // The conversion methods are tried in order, PVMRM, then OLM, then the plain NO2 case, so only
    // the first that applies is written. The first two do not look at the pollutant name. The
    // credit lines belong to PVMRM and are not written for the other methods.
    if (PVMRM) {
        free_rec(
            u, {"        6. Plume Volume Molar Ratio ", "Method (PVMRM) Used for NO2 Conversion"});
        fmt_write(u, "('            with an Equilibrium NO2/NOx ','Ratio of ',F6.3)", NO2EQUIL);
        fmt_write(u, "('            and with a Default In-stack ','Ratio of ',F6.3)", NO2STACK);
        if (PSDCREDIT) {
            blank_rec(u);
            free_rec(u, {"           BETA Option for Calculating ", "PSD Increment"});
            free_rec(u, {"           Consumption with PSD Credits", " Selected."});
        }
    } else if (OLM) {
        free_rec(u, {"        6. Ozone Limiting Method (OLM) ", "Used for NO2 Conversion"});
        fmt_write(u, "('            with an Equilibrium NO2/NOx ','Ratio of ',F6.3)", NO2EQUIL);
    } else if (pollutant_is("NO2")) {
        free_rec(u, {"        6. Full Conversion Assumed for ", "NO2."});
    } else {
        // No line was written, so number 6 stays free for the next item.
        item6 = false;
    }

    // The capped and horizontal stack entry needs the BETA flag as well as at least one such
    // stack.
    const bool caps = BETA && (NCAPSRC > 0 || NHORSRC > 0);
    // One area with another roughness is enough to choose the Non-DFAULT wording: lengths 1.0, 1.0
    // and 0.8 give false. The comparison is exact, so a length that differs from 1.0 only by
    // rounding counts as different too.
    bool unit_roughness = true;
    for (int i = 1; i <= NURBAREAS; ++i)
        if (UAZ0(i) != 1.0) unit_roughness = false;
    // The urban roughness item, numbered n.
    auto roughness = [&](std::string_view n) {
        if (unit_roughness) {
            free_rec(u, {n, "Urban Roughness Length ", "of 1.0 Meter Used."});
        } else {
            free_rec(u, {n, "Non-DFAULT Urban ", "Roughness Length(s) Used."});
        }
    };
    // With number 6 taken, the roughness item is 7. If the transition is ignored as well, that
    // note is 8, or 9 when the capped entry comes before it. The numbers have to run on without a
    // gap, which is why the note appears twice with different text.
    if (item6 && URBANOPT) {
        roughness("        7. ");
        if (!URBTRANS) {
            if (caps) {
                capped_line(u, "        8. BETA Option for Capped &");
                free_rec(u,
                         {"        9. Non-DFAULT Option ", "to Ignore Urban Morning Transition."});
            } else {
                free_rec(u,
                         {"        8. Non-DFAULT Option ", "to Ignore Urban Morning Transition."});
            }
        }
    } else if (item6) {
        // A rural run has no roughness item, so the capped entry moves up to 7 here.
        if (caps) capped_line(u, "        7. BETA Option for Capped &");
    } else if (URBANOPT) {
        // No conversion item was written, so roughness takes 6 and the capped entry 7.
        roughness("        6. ");
        if (caps) capped_line(u, "        7. BETA Option for Capped &");
    } else if (caps) {
        capped_line(u, "        6. BETA Option for Capped &");
    }
}

// Step 12.
void other_options(FileUnit& u) {
    // This condition has to name each flag that has a line below. A new option missing from it
    // would be printed without the heading whenever it is the only one set.
    if (NOWARN || NOCHKD || SCREEN || FASTALL || FASTAREA || WARNCHKD || SCIM || LOWWIND1 ||
        LOWWIND2 || ADJ_U || VECTORWS) {
        blank_rec(u);
        free_rec(u, {"**Other Options Specified:"});
    }
    // NOCHKD wins over WARNCHKD: if both were set, only the first would be reported. FASTALL and
    // FASTAREA, and LOWWIND1 and LOWWIND2, are paired in the same way further down.
    if (NOCHKD) {
        free_rec(u, {"        NOCHKD   - Suppresses checking",
                     " of date sequence in meteorology files"});
    } else if (WARNCHKD) {
        free_rec(u, {"        WARNCHKD - Issues warning messages", " for records out of sequence"});
        free_rec(u, {"                   in meteorology files"});
    }
    if (NOWARN)
        free_rec(u, {"        NOWARN   - Suppresses writing",
                     " of warning messages in main print file"});
    if (FASTALL) {
        free_rec(u, {"        FASTALL  - Use effective sigma-y to", " optimize meander for "});
        free_rec(u, {"                   POINT and VOLUME", " sources, and hybrid approach"});
        free_rec(u, {"                   to optimize AREA sources"
                     " (formerly TOXICS option)"});
    } else if (FASTAREA) {
        free_rec(u, {"        FASTAREA - Use hybrid approach to", " optimize AREA sources;"});
        free_rec(u,
                 {"                   also applies to LINE ", "sources (formerly TOXICS option)"});
    }
    if (SCIM)
        free_rec(u, {"        SCIM     - Use Sampled", " Chronological Input Model (SCIM) option"});
    if (SCREEN)
        free_rec(u, {"        SCREEN   - Use screening option ",
                     "which forces calculation of centerline values"});
    if (LOWWIND1) {
        free_rec(u, {"        LOWWIND1 - Use LowWind1 BETA option"});
        if (SVMIN_GIVEN || WSMIN_GIVEN)
            free_rec(u, {"                   with user-specified ", "parameters"});
    } else if (LOWWIND2) {
        free_rec(u, {"        LOWWIND2 - Use LowWind2 BETA option"});
        // FRANMAX_GIVEN counts as a user-specified parameter for LOWWIND2 only; the LOWWIND1
        // branch looks at the other two.
        if (SVMIN_GIVEN || WSMIN_GIVEN || FRANMAX_GIVEN)
            free_rec(u, {"                   with user-specified ", "parameters"});
    }
    if (ADJ_U) free_rec(u, {"        ADJ_U*   - Use ADJ_U* BETA option ", "in KORTEL"});
    if (VECTORWS)
        free_rec(u,
                 {"        VECTORWS - User specifies that input ", "wind speeds are VECTOR means"});
}

// Step 14: the short-term averages with their labels.
void short_term_averages(FileUnit& u) {
    // The values must stand in the order in which the format uses them: first the count for I2,
    // then the labels for the repeated A5. With NUMAVPER = 3 the list has four entries, hence the
    // extra one reserved. The colon in the format stops output once the labels run out, and the
    // group has room for nine.
    std::vector<FmtArg> v;
    v.reserve(static_cast<std::size_t>(NUMAVPER) + 1);
    v.emplace_back(NUMAVPER);
    for (int i = 1; i <= NUMAVPER; ++i) v.emplace_back(AVELBL(i));
    fmt_write_values(
        u, "(1X,'**Model Calculates ',I2,' Short Term Average(s)',' of:  ',9(A5,2X,:))", v);
}

void averaging(FileUnit& u) {
    blank_rec(u);
    // PERIOD is tested before ANNUAL, so at most one of them is named. When there are short-term
    // averages as well, their line comes first, because the PERIOD or ANNUAL line begins with
    // "and" and continues it.
    if (DO_PERIOD && NUMAVPER > 0) {
        short_term_averages(u);
        fmt_write(u, "(1X,'    and Calculates PERIOD Averages')");
    } else if (DO_PERIOD) {
        fmt_write(u, "(1X,'**Model Calculates PERIOD Averages Only')");
    } else if (DO_ANNUAL && NUMAVPER > 0) {
        short_term_averages(u);
        fmt_write(u, "(1X,'    and Calculates ANNUAL Averages')");
    } else if (DO_ANNUAL) {
        fmt_write(u, "(1X,'**Model Calculates ANNUAL Averages Only')");
    } else {
        short_term_averages(u);
    }
}

// Steps 15 and 16: the counts and the background.
void counts_and_background(FileUnit& u) {
    blank_rec(u);
    // An event run reports its number of events where an ordinary run reports its receptors; the
    // other two counts are the same.
    if (EVENTRUN) {
        fmt_write(u,
                  "(1X,'**This Run is for EVENT Processing.',/,1X,'**         and Includes: ',"
                  "I6,' Source(s);  ',I6,' Source Group(s); and  ',I6,' Event(s)')",
                  NUMSRC, NUMGROUP, NEVENTS);
    } else {
        fmt_write(u,
                  "(1X,'**This Run Includes: ',I6,' Source(s);  ',I6,' Source Group(s); and  ',"
                  "I6,' Receptor(s)')",
                  NUMSRC, NUMGROUP, NUMREC);
    }
    if (!BGRDON) return;
    // Counts the groups that include the background, as GRPBACK is kept per group and the lines
    // below give one total. The total can be 0 even with BGRDON set.
    int n = 0;
    for (int g = 1; g <= NUMGROUP; ++g)
        if (GRPBACK(g)) ++n;
    // Hourly background with other values at hand names both, since those values fill the missing
    // hours. Hourly background alone, or values without hourly data, takes the shorter line, which
    // names a single kind of variation.
    if (BGHRLY && NBGVAL > 0) {
        fmt_write(u,
                  "(/,1X,'**This Run Includes BACKGRND Concentrations ','Varying by ',A8,' for ',"
                  "I6,' Source Group(s);',/,6X,'Missing HOURLY BACKGRND Concentrations are ',"
                  "'Filled Based on ',A8,' BACKGRND Values')",
                  "HOURLY  ", n, BGVARTYP);
    } else {
        // Both arms are made string_view so that the conditional has one type whatever the type of
        // BGVARTYP. The blanks after HOURLY fill the eight columns of A8.
        fmt_write(u,
                  "(/,1X,'**This Run Includes BACKGRND Concentrations ','Varying by ',A8,' for ',"
                  "I6,' Source Group(s)')",
                  BGHRLY ? std::string_view("HOURLY  ") : std::string_view(BGVARTYP), n);
    }
}

// Step 17: the pollutant and the notes of the special processing.
void pollutant(FileUnit& u) {
    blank_rec(u);
    fmt_write(u, "(1X,'**The Model Assumes A Pollutant Type of:  ',A8)", POLLUTID);
    // The three notes exclude each other, and the first flag set decides. Without any of them only
    // the pollutant line is written. The slash at the start of each format leaves an empty line
    // before the note.
    if (PM25_24H) {
        fmt_write(u,
                  "(/,1X,'**Note that special processing requirements apply',' for the 24-hour "
                  "PM2.5 NAAQS - check available guidance.',/,'   Model will process "
                  "user-specified ranks of high 24-hour',' values averaged across the number of "
                  "years modeled, and',/,'   the multi-year average of individual ANNUAL "
                  "values,',' averaged across the number of years modeled.')");
    } else if (NO2_1HR) {
        fmt_write(u,
                  "(/,1X,'**Note that special processing requirements apply',' for the 1-hour NO2 "
                  "NAAQS - check available guidance.',/,'   Model will process user-specified "
                  "ranks of daily maximum',' 1-hour values averaged across the number of years "
                  "modeled.',/,'   For annual NO2 NAAQS modeling, the multi-year maximum of',' "
                  "PERIOD values can be simulated using the MULTYEAR keyword.',/,'   Multi-year "
                  "PERIOD and 1-hour values should only be done',' in a single model run using "
                  "the MULTYEAR option with a',/,'   single multi-year meteorological data file "
                  "using STARTEND',' keyword.')");
    } else if (SO2_1HR) {
        fmt_write(u,
                  "(/,1X,'**Note that special processing requirements apply',' for the 1-hour SO2 "
                  "NAAQS - check available guidance.',/,'   Model will process user-specified "
                  "ranks of daily maximum',/,' 1-hour values averaged across the number of years "
                  "modeled.')");
    }
}

// Step 19: the output options. The OU keyword slots of KWCOUNT_OU.
void output_options(FileUnit& u) {
    blank_rec(u);
    fmt_write(u, "(1X,'**Output Options Selected:')");
    // An event run has its own two output forms, tested in the order SOCONT, DETAIL, and leaves
    // here, so the averages and the keyword table below are not reported for it.
    if (EVENTRUN) {
        if (EVSOCONT) {
            fmt_write(u,
                      "(10X,'Model Outputs Source Contribution Information Only ',"
                      "'for EVENT Processing (SOCONT Option)')");
        } else if (EVDETAIL) {
            fmt_write(u,
                      "(10X,'Model Outputs Hourly Average Values for Each Source ',"
                      "'for EVENT Processing (DETAIL Option)')");
        }
        return;
    }
    if (DO_PERIOD) {
        fmt_write(u, "(10X,'Model Outputs Tables of PERIOD Averages by Receptor')");
    } else if (DO_ANNUAL) {
        fmt_write(u, "(10X,'Model Outputs Tables of ANNUAL Averages by Receptor')");
    }
    // Ties a position in KWCOUNT_OU to the complete format of its line. The layouts contain no
    // value fields, so they are written without arguments.
    struct Keyword {
        int slot;
        std::string_view layout;
    };
    // The order of the table is the order on the page and not that of the slots: slot 12, the
    // summary file, comes last, after 16. Slots 1 and 13 have no entry and so print nothing. A new
    // keyword needs the slot number under which its count is kept.
    static constexpr Keyword keywords[] = {
        {2,
         "(10X,'Model Outputs Tables of Highest Short Term Values by',' Receptor (RECTABLE "
         "Keyword)')"},
        {3,
         "(10X,'Model Outputs Tables of Overall Maximum Short Term',' Values (MAXTABLE "
         "Keyword)')"},
        {4,
         "(10X,'Model Outputs Tables of Concurrent Short Term Values',' by Receptor for Each "
         "Day Processed (DAYTABLE Keyword)')"},
        {5,
         "(10X,'Model Outputs External File(s) of Threshold',' Violations (MAXIFILE "
         "Keyword)')"},
        {6,
         "(10X,'Model Outputs External File(s) of Concurrent Values',' for Postprocessing "
         "(POSTFILE Keyword)')"},
        {7,
         "(10X,'Model Outputs External File(s) of High Values for',' Plotting (PLOTFILE "
         "Keyword)')"},
        {8,
         "(10X,'Model Outputs External File(s) of Values for Input',' to PLIX Model (PLIXFILE "
         "Keyword)')"},
        {9,
         "(10X,'Model Outputs External File(s) of Values by Season',' and Hour-of-Day "
         "(SEASONHR Keyword)')"},
        {10, "(10X,'Model Outputs External File(s) of Ranked Values',' (RANKFILE Keyword)')"},
        {11,
         "(10X,'Model Outputs External File(s) of Arc-maximum Values',' for Evaluation "
         "Purposes (EVALFILE Keyword)')"},
        {14,
         "(10X,'Model Outputs External File(s) of Maximum Daily 1-hr',' Values by Day "
         "(MAXDAILY Keyword)')"},
        {15,
         "(10X,'Model Outputs External File(s) of Maximum Daily 1-hr',' Values by Year "
         "(MXDYBYYR Keyword)')"},
        {16,
         "(10X,'Model Outputs External File(s) of Contributions',' to Maximum Daily Values "
         "Paired in Time & Space',' (MAXDCONT Keyword)')"},
        {12,
         "(10X,'Model Outputs Separate Summary File of High Ranked',' Values (SUMMFILE "
         "Keyword)')"},
    };
    // The count serves only as a yes or no, so a keyword given three times still gets one line.
    for (const Keyword& k : keywords)
        if (KWCOUNT_OU(k.slot) > 0) fmt_write(u, k.layout);
}

// Steps 20 to 25: the notes, the inputs, the units and the storage.
void notes_units_storage(FileUnit& u) {
    // The EXP format matters only for result files, so the note is left out unless at least one of
    // the listed kinds is written.
    if (text_eq(FILEFORM_OPT, "EXP") &&
        (DO_MAXIFILE || DO_POSTFILE || DO_RANKFILE || DO_PERPOST || DO_PERPLOT || DO_SEASONHR)) {
        blank_rec(u);
        fmt_write(u,
                  "(10X,'NOTE: Option for EXPonential format used in',' formatted output result "
                  "files (FILEFORM Keyword)')");
    }
    // The 65X in the format puts the lines for m and b under the c of the first line: 1 blank, 50
    // characters of text, 4 for the label and 10 for the rest make 65. Changing the wording or the
    // label width means changing these numbers too.
    if (CALMPROC || MISSPROC) {
        blank_rec(u);
        fmt_write(u,
                  "(1X,'**NOTE:  The Following Flags May Appear Following ',A4,' Values:  c for "
                  "Calm Hours',/,65X,'m for Missing Hours',/,65X,'b for Both Calm and Missing "
                  "Hours')",
                  TYPLABEL(3, 1));
    }
    blank_rec(u);
    fmt_write(u,
              "(1X,'**Misc. Inputs:  Base Elev. for Pot. Temp. Profile ','(m MSL) = ',F8.2,' ;  "
              "Decay Coef. = ',G12.4,' ;','  Rot. Angle = ',F7.1)",
              BASELEV, DCAYCOEF, ROTANG);
    // With concentration and at least one more type, entry 1 of the unit arrays describes
    // concentration and entry 2 deposition. In the other cases entry 1 alone is shown without a
    // heading, also when several deposition types are computed without concentration.
    if (NUMOTYP > 1 && CONC) {
        fmt_write(u,
                  "(2X,'Concentration:',2X,'Emission Units = ',A40,' ;  ','Emission Rate Unit "
                  "Factor = ',G13.5,/,18X,'Output Units   = ',A40)",
                  TYPEMISUNITS(1), EMIFAC(1), TYPOUTUNITS(1));
        fmt_write(u,
                  "(5X,'Deposition:',2X,'Emission Units = ',A40,' ;  ','Emission Rate Unit "
                  "Factor = ',G13.5,/,18X,'Output Units   = ',A40)",
                  TYPEMISUNITS(2), EMIFAC(2), TYPOUTUNITS(2));
    } else if (NUMOTYP >= 1) {
        fmt_write(u,
                  "(18X,'Emission Units = ',A40,' ;  Emission Rate Unit ','Factor = ',G13.5,/,"
                  "18X,'Output Units   = ',A40)",
                  TYPEMISUNITS(1), EMIFAC(1), TYPOUTUNITS(1));
    }
    if (DO_GASDEPVD) {
        blank_rec(u);
        fmt_write(u, "(18X,'User-Specified Dry Deposition Velocity for Gases ','(m/s) = ',G13.5)",
                  USERVD);
    }
    // The storage estimate is left out for event runs, together with the blank line before it.
    if (!EVENTRUN) {
        blank_rec(u);
        fmt_write(u, "(1X,'**Approximate Storage Requirements of Model = ',F8.1,' MB of RAM.')",
                  STORAGE_MB);
    }
}

// Steps 26 and 27: the side files and the multi-year notes.
void side_files(FileUnit& u) {
    blank_rec(u);
    // Both branches name the same file and differ only in the keyword they credit. MULTYEAR is
    // tested first, since the second test would also be true for it. A multi-year run that was not
    // started from a file gets neither line.
    if (DO_INITFILE && DO_MULTYEAR) {
        fmt_write(u,
                  "(1X,'**NOTE: This Run was Restarted (MULTYEAR Keyword):',/,1X,'**File for "
                  "Initializing Arrays:  ',A96)",
                  INITFILE_NAME);
    } else if (DO_INITFILE) {
        fmt_write(u,
                  "(1X,'**NOTE: This Run was Restarted (INITFILE Keyword):',/,1X,'**File for "
                  "Initializing Arrays:  ',A96)",
                  INITFILE_NAME);
    }
    if (DO_SAVEFILE) fmt_write(u, "(1X,'**File for Saving Result Arrays: ',A96)", SAVEFILE_NAME1);
    if (DO_ERRORFIL) fmt_write(u, "(1X,'**Detailed Error/Message File:   ',A96)", ERRORFIL_NAME);
    if (DO_EVENTFIL) fmt_write(u, "(1X,'**File Created for Event Model:  ',A96)", EVENTFIL_NAME);
    if (DO_SUMMFILE) fmt_write(u, "(1X,'**File for Summary of Results:   ',A96)", SUMMFILE_NAME);

    if (!DO_MULTYEAR) return;
    blank_rec(u);
    free_rec(u, {"**This Run is Part of a Multi-year (MULTYEAR)", " Application."});
    // Each branch writes the beginning of a sentence that the shared last line completes. For
    // PERIOD it reads "The Overall Maximum PERIOD Results Table and Short Term Results are
    // Cumulative", so the wording of a branch cannot change without regard to that line.
    if (DO_PERIOD) {
        free_rec(u, {"  NOTE:  The PERIOD Results Table Reflects", " Current Period Only;"});
        free_rec(u, {"         The Overall Maximum PERIOD", " Results Table and"});
    } else if (DO_ANNUAL) {
        free_rec(u, {"  NOTE:  Both ANNUAL Average Results and"});
    } else {
        free_rec(u, {"  NOTE:"});
    }
    free_rec(u, {"         Short Term Results are Cumulative", " Across All Years Processed."});
}

}  // namespace

// Writes the whole options page to the given unit, so that INPSUM can put the same page into the
// main print file and the summary file. The helpers take the unit and read the settings from
// shared state, which must be complete by now. Their order is the order of the page.
void PRTOPT(int iounit) {
    FileUnit& u = unit(iounit);
    HEADER(iounit);
    fmt_write(u, "(/,44X,'***     MODEL SETUP OPTIONS SUMMARY       ***',/,63(' -'),/)");
    types_and_deposition(u);
    // Some sections are parted by a blank line written here, while averaging,
    // counts_and_background, pollutant, output_options and side_files begin with their own. Adding
    // one before those would give two.
    blank_rec(u);
    dispersion_setting(u);
    blank_rec(u);
    if (DFAULT) {
        default_options(u);
    } else {
        user_options(u);
    }
    // Writes its own blank line, and only when an option is set, so nothing is printed here for a
    // run without such options.
    other_options(u);
    blank_rec(u);
    if (FLAGPOLE) {
        free_rec(u, {"**Model Accepts FLAGPOLE Receptor Heights."});
    } else {
        free_rec(u, {"**Model Assumes No FLAGPOLE Receptor Heights."});
    }
    averaging(u);
    counts_and_background(u);
    pollutant(u);
    blank_rec(u);
    if (RUN) {
        free_rec(u, {"**Model Set To Continue RUNning After the ", "Setup Testing."});
    } else {
        free_rec(u, {"**Model Will NOT Run After the ", "Setup Testing."});
    }
    output_options(u);
    notes_units_storage(u);
    side_files(u);
}

// Prints the summary of the inputs in page order. Only the options page and the meteorology page
// take a unit and are repeated for the summary file; the other reports are called once. The ozone
// and background pages depend on their flags.
void INPSUM() {
    PRTOPT(UNIT_OUT);
    if (DO_SUMMFILE) PRTOPT(UNIT_SUMM);
    if (USEO3VAL) PRTO3VALS();
    PRTSRC();
    if (BGRDON) PRTBKG();
    // Event runs skip both the receptor listing and the receptor check; other runs do the check
    // after the listing.
    if (!EVENTRUN) {
        PRTREC();
        CHKREC();
    }
    PRTMET(UNIT_OUT);
    if (DO_SUMMFILE) PRTMET(UNIT_SUMM);
}

}  // namespace korvan
