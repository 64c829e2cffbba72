// The main program: drives one run on every MPI process, from start-up through
// set-up, the hour loop (or the event loop) and the end-of-run results to the
// message summary, the error listing and the clean-up of scratch files.
//
// Every process runs the same sequence on the same input. Where a failure may
// arise on some processes only (a file that cannot be opened, an allocation)
// the processes agree on it with one exchange before they branch, so that no
// process is left waiting in an exchange the others never reach.
#include "main/korvan.h"

#include <mpi.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "calc/prime.h"
#include "common/console.h"
#include "common/fixed_format.h"
#include "common/text.h"
#include "common/units.h"
#include "event/evset.h"
#include "input/setup.h"
#include "main/allocate.h"
#include "main/hrloop.h"
#include "main/messages.h"
#include "main/prescan.h"
#include "main/summary.h"
#include "parallel/mpiKorvan.h"
#include "parallel/mpiModule.h"
#include "parallel/mpiUtils.h"
#include "report/inpsum.h"
#include "report/output.h"
#include "results/end_of_run.h"
#include "results/maxdcont.h"
#include "results/output_names.h"
#include "results/resini.h"
#include "results/restart.h"
#include "results/result_files.h"
#include "state/array_limits.h"
#include "state/averaging_periods.h"
#include "state/event_list.h"
#include "state/long_term_results.h"
#include "state/maxdaily_results.h"
#include "state/maxdcont_results.h"
#include "state/message_state.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpivars.h"
#include "state/output_files.h"
#include "state/position_indices.h"
#include "state/receptor_arrays.h"
#include "state/receptor_networks.h"
#include "state/run_files.h"
#include "state/run_flags.h"
#include "state/run_header.h"
#include "state/run_window.h"
#include "state/runstream_state.h"
#include "state/short_term_results.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"

namespace korvan {

namespace {

constexpr std::string_view MODNAM = "MAIN";

constexpr std::string_view PVMRM_HEADER =
    "(8X,'DATE',3X,'IREC',3X,'SRCID',6X,'DISTDOM',4X,'MAXCONC_NOx',2X,'NUMCONT  O3CONC',6X,"
    "'O3MOLES',5X,'NOxMOLES',4X,'BHORIZ',6X,'BVERT',4X,'PLUMEVOL',3X,'PercentNO2')";

template <class... A>
void console_fmt(std::string_view layout, const A&... values) {
    console_progress(fmt(layout, values...));
}

FileUnit& report() {
    return unit(UNIT_OUT);
}

// Opens this process's copy of a scratch file. A copy that cannot be opened
// ends the run at once on every process, with a non-zero status: without it
// the messages, or the event runstream, would be lost.
void open_scratch_file(std::string_view name, int number) {
    const bool opened = MPIOPENPROCESSFILE(name, number);
    if (!opened) {
        const std::string line = "Error Opening File " + MPIPROCESSFILENAME(name) + "!  Aborting.";
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (MPIANYTRUE(!opened)) MPISTOP(1);
}

// A value written into the 12-character message detail with the layout "(I8)".
void set_detail_i8(int value) {
    MSGDETAIL = fixed(fmt("(I8)", value).front(), 12);
}

// Run date and time from the system clock.
void DATIME() {
    RUNDATE.assign(8, ' ');
    RUNTIME.assign(8, ' ');
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    if (localtime_r(&now, &t) == nullptr) return;
    RUNDATE = fixed(
        fmt("(2(I2.2,'/'),I2.2)", t.tm_mon + 1, t.tm_mday, (t.tm_year + 1900) % 100).front(), 8);
    RUNTIME = fixed(fmt("(2(I2.2,':'),I2.2)", t.tm_hour, t.tm_min, t.tm_sec).front(), 8);
}

// Opens the control file and the report. False when the control file cannot be
// opened on any process: the run stops. A report that cannot be opened is
// recorded (E500) and stays closed, so nothing is ever written to it.
bool FILOPN() {
    MSGDETAIL = fixed("RUN-STRM", 12);
    const bool input_ok = unit(UNIT_INP).open("korvan.inp", OpenMode::Old);
    if (!input_ok) {
        ERRHDL(PWAY, "FILOPN", "E", "500", MSGDETAIL);
        console_fmt("('+','Error Opening Runstream Input File!  Aborting.')");
    }
    if (MPIANYTRUE(!input_ok)) return false;

    MSGDETAIL = fixed("OUTPUT", 12);
    if (!report().open(MPIPROCESSFILENAME("korvan.out"), OpenMode::Replace)) {
        ERRHDL(PWAY, "FILOPN", "E", "500", MSGDETAIL);
        return true;
    }
    report().write("** Brond KORVAN MPI");
    console_fmt("('+','Now Processing SETUP Information',1X,A)", rtrim(PROCLABEL));
    return true;
}

// Opens a deposition debug listing; a unit already in use (or a file that
// cannot be created) is an error that also ends the run.
void open_deposition_listing(int number, std::string_view name) {
    FileUnit& u = unit(number);
    if (u.is_open() || !claim_output_name(name) || !u.open(std::string(name), OpenMode::Replace)) {
        ERRHDL(PWAY, MODNAM, "E", "500", name);
        RUNERR = true;
    }
}

// The debug listings that the main program opens or heads.
void debug_listings() {
    if (PVMRMDBG) {
        FileUnit& u = unit(UNIT_PVMRMDBG);
        if (u.is_open() || !claim_output_name(PVMRMDBGFILE) ||
            !u.open(std::string(trim(PVMRMDBGFILE)), OpenMode::Replace)) {
            ERRHDL(PWAY, MODNAM, "E", "500", "PVMRMDBG");
        } else {
            fmt_write(u, PVMRM_HEADER);
        }
    }
    if (DBGMODEL) {
        FileUnit& u = unit(UNIT_MODDBG);
        fmt_write(u, "(' Title: ',A68,/,'        ',A68,/)", fixed(TITLEONE, 68),
                  fixed(TITLETWO, 68));
        std::vector<std::string> labels;
        for (int i = 1; i <= NMODELOPTS; ++i) labels.push_back(fixed(MODELOPTS(i), 9));
        const std::vector<FmtArg> args(labels.begin(), labels.end());
        u.write(fmt_lines("(' OPTIONS: ',/,23(1X,A9),/)", args));
        fmt_write(u,
                  "(/,' NOTE:  The Vert. Terms and associated',' CHIs are from the LIFT "
                  "calculations!!!',/)");
    }
    if ((DBGMODEL || DEPOSDBG) && GASDRYDEP) open_deposition_listing(UNIT_GDEP, "GDEP.DAT");
    if ((DBGMODEL || DEPOSDBG) && PARTDRYDEP) open_deposition_listing(UNIT_PDEP, "PDEP.DAT");
}

// Releases the set-up scratch arrays.
void release_setup_scratch() {
    KEYCOUNT.deallocate();
    if (!EVENTRUN) {
        ELEVROWKEY.deallocate();
        ELEVROWVAL.deallocate();
        HILLROWKEY.deallocate();
        HILLROWVAL.deallocate();
        FLAGROWKEY.deallocate();
        FLAGROWVAL.deallocate();
    }
}

bool any_special_mode() {
    return PM25_24H || NO2_1HR || SO2_1HR;
}

// The season-by-hour averages with their limit check.
void season_hour_averages() {
    SHAVE();
    check_fixed_format_limit(SHVALS, SEASONHR_VALUE_LIMIT);
}

// The limit check of the short-term values: the highest values of the plot
// files and tables and, in the design-value modes, the daily maxima of every
// year, the largest values of the POSTFILE, MAXDAILY, MXDYBYYR and MAXDCONT
// files. One check, so at most one warning.
void check_short_term_limit() {
    if (any_special_mode()) {
        const bool daily_files = DO_POSTFILE || DO_MAXDAILY || DO_MXDYBYYR || DO_MAXDCONT;
        const std::span<const double> arrays[] = {
            values_of(SUMHNH), daily_files ? values_of(DAYMAX_BYYEAR) : std::span<const double>()};
        check_fixed_format_limit(arrays, RESULT_VALUE_LIMIT);
    } else {
        check_fixed_format_limit(HIVALU, RESULT_VALUE_LIMIT);
    }
}

// Divides the multi-year sums by the number of complete years.
void multi_year_division() {
    if (NUMYRS < 1) {
        ERRHDL(PWAY, MODNAM, "E", "480", "NUMYRS=0");
        RUNERR = true;
    } else {
        const double years = static_cast<double>(NUMYRS);
        const bool hnh = any_special_mode();
        const bool ann = DO_ANNUAL;
        if (hnh && !SUMHNH.allocated())
            internal_error(MODNAM, "multi-year division without the SUMHNH array");
        if (ann && (!ANNVAL.allocated() || !SUMANN.allocated()))
            internal_error(MODNAM, "multi-year division without the ANNVAL and SUMANN arrays");
        for (IGROUP = 1; IGROUP <= NUMGROUP; ++IGROUP) {
            for (IREC = 1; IREC <= NUMREC; ++IREC) {
                if (hnh) {
                    for (int rank = 1; rank <= NHIVAL; ++rank)
                        SUMHNH(IREC, IGROUP, rank) = SUMHNH(IREC, IGROUP, rank) / years;
                }
                if (ann) {
                    for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP)
                        ANNVAL(IREC, IGROUP, ITYP) = SUMANN(IREC, IGROUP, ITYP) / years;
                }
            }
        }
    }
    if (HRSREMAIN != 0) {
        set_detail_i8(HRSREMAIN);
        ERRHDL(PWAY, MODNAM, "W", "481", MSGDETAIL);
    }
}

// Allocates the receptor save arrays of the maximum-daily-contribution pass.
bool allocate_maxdcont_arrays() {
    const int nrec = NREC > 0 ? NREC : 0;
    const int ngrp = NGRP > 0 ? NGRP : 0;
    return MXDC_SAVEX.allocate(nrec) && MXDC_SAVEY.allocate(nrec) &&
           MXDC_SAVEZELEV.allocate(nrec) && MXDC_SAVEZFLAG.allocate(nrec) &&
           MXDC_SAVEZHILL.allocate(nrec) && MXDC_CONT.allocate(ngrp, nrec);
}

}  // namespace

bool end_of_run() {
    const bool multi_year_kind = DO_ANNUAL || any_special_mode();

    if ((WETDPLT || DEPOS || WDEP) && PRECTOT < 0.0001)
        ERRHDL(PWAY, MODNAM, "W", "496", "WetDepos");

    // The steps that exchange data between the processes go by RUNERR as
    // agreed by all of them, so that a run error on some processes only (a
    // result file the root cannot write) leaves none waiting in an exchange.
    if (multi_year_kind && DO_MULTYEAR && !MPIANYTRUE(RUNERR)) {
        RSDUMP();
        if (DO_SEASONHR && !RUNERR && CONC) season_hour_averages();
    }

    if (multi_year_kind && !RUNERR) multi_year_division();

    if (!MPIANYTRUE(FATAL || RUNERR)) MPIREDUCEOUTPUT();

    if ((DO_PERIOD || DO_ANNUAL) && !RUNERR && HRSPROC > 0) {
        if (CONC && DO_PERIOD) PERAVE();
        check_fixed_format_limit(ANNVAL, RESULT_VALUE_LIMIT);
        for (ITYP = 1; ITYP <= NUMOTYP; ++ITYP) HIPER();
        if (DO_PERPOST) PSTANN();
        if (DO_PERPLOT) PLTANN();
    }

    if (DO_MULTYEAR && !multi_year_kind && !MPIANYTRUE(RUNERR)) RSDUMP();

    if (!(DO_MULTYEAR && multi_year_kind) && DO_SEASONHR && !RUNERR && CONC) season_hour_averages();

    if (DO_PLOTFILE && !RUNERR) {
        check_short_term_limit();
        PLOTFL();
    }

    if (!RUNERR) {
        if (!DO_PLOTFILE) check_short_term_limit();
        OUTPUT();
    }

    if (DO_MAXDCONT && any_special_mode() && !MPIANYTRUE(RUNERR)) {
        if (ISROOT && PVMRMDBG) fmt_write(unit(UNIT_PVMRMDBG), PVMRM_HEADER);
        const bool failed = !allocate_maxdcont_arrays();
        if (failed) {
            set_detail_i8(1);
            ERRHDL(PWAY, MODNAM, "E", "298", MSGDETAIL);
            ALLOCERR = true;
            report().write("   Error Occurred During Allocation Rec Arrays for MAXDCONT!");
        }
        if (MPIANYTRUE(failed)) return false;
        MAXDCONT_LOOP();
    }
    return true;
}

namespace {

// The message summary of the run on the report and the summary file.
void execution_summary() {
    // The receptor messages of the other processes join the root's.
    MPIMERGEMESSAGES();
    TERRST();
    HEADER(UNIT_OUT);
    fmt_write(report(), "(/,1X,'*** Message Summary : KORVAN Model Execution ***',/)");
    SUMTBL(UNIT_OUT);
    if (DO_SUMMFILE) {
        HEADER(UNIT_SUMM);
        fmt_write(unit(UNIT_SUMM), "(/,1X,'*** Message Summary : KORVAN Model Execution ***',/)");
        SUMTBL(UNIT_SUMM);
    }
}

}  // namespace

void write_allocation_report(bool result_arrays) {
    const std::string error_line =
        result_arrays ? std::string("   ERROR OCCURRED DURING ALLOCATION OF RESULT ARRAYS!")
                      : std::string(
                            "   ERROR OCCURRED DURING ALLOCATION OF SETUP ARRAYS! ABORTING MODEL "
                            "EXECUTION!");
    std::vector<std::string> block;
    if (result_arrays) {
        block = fmt(
            "(/,'   ARRAY PARAMETER SETTINGS: ',/,'         NSRC   = ',I8,/,'         NGRP   = ',"
            "I8,/,'         NREC   = ',I8,/,'         NSEC   = ',I8,/,'         NQF    = ',I8,/,"
            "'         NBF    = ',I8,/,'         NPDMAX = ',I8,/,'         NVMAX  = ',I8,/,"
            "'         NURB   = ',I8,/,'         NOLM   = ',I8,/,'         NPSD   = ',I8,/,"
            "'         NNET   = ',I8,/,'         IXM    = ',I8,/,'         IYM    = ',I8,/,"
            "'         NAVE   = ',I8,/,'         NTYP   = ',I8,/,'         NHIVAL = ',I8,/,"
            "'         NHIANN = ',I8,/,'         NMXVAL = ',I8,/,'         NYEARS = ',I8)",
            NSRC, NGRP, NREC, NSEC, NQF, NBF, NPDMAX, NVMAX, NURB, NOLM, NPSD, NNET, IXM, IYM, NAVE,
            NTYP, NHIVAL, NHIANN, NMXVAL, NYEARS);
    } else {
        block = fmt(
            "(/,'   ARRAY PARAMETER SETTINGS: ',/,'         NSRC   = ',I8,/,'         NGRP   = ',"
            "I8,/,'         NREC   = ',I8,/,'         NSEC   = ',I8,/,'         NQF    = ',I8,/,"
            "'         NBF    = ',I8,/,'         NPDMAX = ',I8,/,'         NVMAX  = ',I8,/,"
            "'         NURB   = ',I8,/,'         NOLM   = ',I8,/,'         NPSD   = ',I8,/,"
            "'         NNET   = ',I8,/,'         IXM    = ',I8,/,'         IYM    = ',I8,/,"
            "'         NAVE   = ',I8,/,'         NTYP   = ',I8,/,'         NVAL   = ',I8,/,"
            "'         NHIANN = ',I8,/,'         NMAX   = ',I8)",
            NSRC, NGRP, NREC, NSEC, NQF, NBF, NPDMAX, NVMAX, NURB, NOLM, NPSD, NNET, IXM, IYM, NAVE,
            NTYP, NVAL, NHIANN, NMAX);
    }
    const std::vector<std::string> storage =
        fmt("(/,'   Estimated Storage Requirements of Model = ',F9.1,' MB of RAM.',/)", STORAGE_MB);

    FileUnit& out = report();
    out.write("  ");
    out.write(error_line);
    out.write(block);
    out.write("");  // an empty free-format line
    out.write(storage);

    std::vector<std::string> screen{"  ", error_line};
    screen.insert(screen.end(), storage.begin(), storage.end());
    console_write(screen);
}

void check_fixed_format_limit(std::span<const std::span<const double>> arrays, double limit) {
    if (text_eq(FILEFORM_OPT, "EXP")) return;
    for (const std::span<const double> values : arrays) {
        if (values.empty()) continue;
        if (*std::max_element(values.begin(), values.end()) > limit) {
            ERRHDL(PWAY, MODNAM, "W", "400", "= EXP");
            return;
        }
    }
}

CommandLine read_command_line(int argc, const char* const* argv) {
    CommandLine c = CommandLine::Run;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i] == nullptr ? std::string_view() : argv[i];
        if (word == "rootDispatcher") continue;
        // A word the program does not know must never start a run that
        // overwrites the results of the case.
        if (word == "--help") {
            if (c == CommandLine::Run) c = CommandLine::Help;
        } else if (word == "--version") {
            if (c == CommandLine::Run) c = CommandLine::Version;
        } else {
            return CommandLine::Bad;
        }
    }
    return c;
}

namespace {

constexpr std::string_view USAGE =
    "usage: korvan [rootDispatcher]   (run in the directory that holds korvan.inp)";

// Answers --help, --version or a word not understood, once per run (on the
// first process), without touching a file; returns the exit status.
int answer_command_line(CommandLine c) {
    int initialized = 0;
    MPI_Initialized(&initialized);
    const bool own = initialized == 0;
    if (own) MPI_Init(nullptr, nullptr);
    int rank = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    if (rank == 0) {
        if (c == CommandLine::Version) {
            std::printf("KORVAN version %s\n", std::string(trim(VERSIONLBL)).c_str());
        } else if (c == CommandLine::Help) {
            std::printf(
                "%s\n"
                "Reads the control file korvan.inp of the working directory and writes the\n"
                "report korvan.out and the result files that the control file names.\n"
                "  rootDispatcher  under mpiexec with 2 or more processes, the root process\n"
                "                  only gathers the results\n"
                "  --help          this text\n"
                "  --version       the version of the program\n",
                std::string(USAGE).c_str());
        } else {
            std::fprintf(stderr, "%s\n", std::string(USAGE).c_str());
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    if (own) MPI_Finalize();
    return c == CommandLine::Bad ? 2 : 0;
}

}  // namespace

int KORVAN_MAIN(int argc, char** argv) {
    // The command line is checked before anything is opened.
    const CommandLine command = read_command_line(argc, argv);
    if (command != CommandLine::Run) return answer_command_line(command);

    // Start-up.
    MPIINITIALIZE(argc, argv);
    HRSPROC = 0;
    NYEARS = 0;
    FATAL = false;
    RUNERR = false;
    NOHEADER_SEL.fill(false);
    open_scratch_file("ERRMSG.TMP", UNIT_MSGTMP);
    TITLEONE.assign(TITLE_LEN, ' ');
    TITLETWO.assign(TITLE_LEN, ' ');
    DATIME();
    if (!FILOPN()) MPISTOP(1);

    // Set-up. The allocation failures skip every summary (close-down).
    bool setup_failed = false;
    bool close_down = false;
    PRESET();
    if (MPIANYTRUE(FATAL)) {
        setup_failed = true;
    } else {
        if (NYEARS == 0) NYEARS = 5;
        if (!EVENTRUN) {
            open_scratch_file("EVENT.TMP", UNIT_EVTMP);
            EVINDEX = 0;
        }
        ALLSETUP();
        if (MPIANYTRUE(ALLOCERR)) {
            if (ALLOCERR) write_allocation_report(false);
            close_down = true;
        } else {
            VARINI();
            if (EVENTRUN) {
                EV_SETUP();
            } else {
                SETUP();
            }
            // A control file without a single FINISHED line: nothing to set up.
            if (MPIANYTRUE(SETUP_ABORTED)) MPISTOP(1);
            debug_listings();
            release_setup_scratch();
            ALLRESULT();
            if (MPIANYTRUE(ALLOCERR)) {
                if (ALLOCERR) write_allocation_report(true);
                close_down = true;
            } else {
                if (!EVENTRUN) RESINI();
                TERRST();
                NUMPR1();
                PRIME1();
                MPIREDUCEFATAL();
                if (!RUN || FATAL || WRNCOUNT > 0) {
                    fmt_write(report(),
                              "(/,/,2X,'*** Message Summary For KORVAN Model Setup ***',/)");
                    SUMTBL(UNIT_OUT);
                }
                setup_failed = FATAL;
            }
        }
    }

    if (!close_down) {
        if (setup_failed) {
            console_fmt("('+','Fatal Error Occurred During Setup Phase! ',A)", rtrim(PROCLABEL));
            fmt_write(report(),
                      "(/,4X,'**************************************',/,4X,'*** SETUP Finishes "
                      "UN-successfully ***',/,4X,'**************************************',/)");
        } else {
            fmt_write(report(),
                      "(/,1X,'***********************************',/,1X,'*** SETUP Finishes "
                      "Successfully ***',/,1X,'***********************************',/)");
            INPSUM();
            if (DBGMODEL || DEPOSDBG) {
                if (GASDRYDEP)
                    fmt_write(unit(UNIT_GDEP),
                              "(1X,'YYMMDDHH',3X,'ISRC',4X,'Ra',12X,'Rb',12X,'Rc',12X,'Vdepg')");
                if (PARTDRYDEP)
                    fmt_write(unit(UNIT_PDEP),
                              "(1X,'YYMMDDHH',3X,'ISRC',1X,'ICAT',2X,'Method No.',3X,'Ra',12X,"
                              "'Rp',12X,'Vg(i)',9X,'Vdep(i)')");
            }
        }
        MPIINITIALIZEKORVAN();

        // Run. An error recorded after the set-up check on some processes only
        // stops the run on all of them.
        if (!setup_failed && !MPIANYTRUE(FATAL) && RUN) {
            if (EVENTRUN) {
                EVLOOP();
            } else {
                RESINI();
                if (DO_INITFILE) RSINIT();
                HRLOOP();
                MPIREDUCEFATAL();
                if (FATAL) RUNERR = true;
                close_down = !end_of_run();
            }
        }
        if (!close_down) execution_summary();
    }

    // Close-down.
    MPIREDUCEFATAL();
    MPIREDUCERUNERR();
    if (FATAL || RUNERR) {
        if (RUNERR) console_fmt("('+','Fatal Error Occurred During Runtime Phase!')");
        fmt_write(report(),
                  "(/,4X,'***************************************',/,4X,'*** KORVAN Finishes "
                  "UN-successfully ***',/,4X,'***************************************',/)");
    } else {
        fmt_write(report(),
                  "(/,4X,'************************************',/,4X,'*** KORVAN Finishes "
                  "Successfully ***',/,4X,'************************************',/)");
    }

    // The error listing was created at set-up (E500 "ERRORFIL" when it could
    // not be); a run that never reached the end of the CO pathway creates it
    // now. A listing that cannot be created or written makes the run end with
    // a failure status, so that it is not taken for a clean run.
    bool listing_failed = false;
    if (ISROOT && DO_ERRORFIL) {
        FileUnit& listing = unit(UNIT_ERRLST);
        const std::string name(trim(ERRORFIL_NAME));
        if (!listing.is_open() && claim_output_name(name)) listing.open(name, OpenMode::Replace);
        if (listing.is_open()) {
            MSGWRT();
            listing_failed = !listing.close();
            if (listing_failed) console_write({" Error Writing the Error Listing File: " + name});
        } else {
            listing_failed = true;
            console_write({" Error Opening the Error Listing File: " + name});
        }
    }

    // Every file written to the end is checked as it is closed: a write that
    // failed (a full disk, a file removed under the run) leaves a truncated
    // file, and the run must not end as a success.
    bool write_failed = !close_result_files();
    if (ISROOT && report().is_open() && !report().close()) {
        write_failed = true;
        console_write({" Error Writing the Report File: " + report().path()});
    }
    if (ISROOT && unit(UNIT_SUMM).is_open() && !unit(UNIT_SUMM).close()) {
        write_failed = true;
        console_write({" Error Writing the Summary File: " + unit(UNIT_SUMM).path()});
    }

    if (ISNOTROOT && !FATAL && !RUNERR) {
        report().close(true);
        unit(UNIT_SUMM).close(true);
    }
    unit(UNIT_MSGTMP).close(true);
    unit(UNIT_EVTMP).close(true);

    const int status =
        (FATAL || RUNERR || ALLOCERR || close_down || listing_failed || write_failed) ? 1 : 0;
    MPIFINALIZE();
    close_all_units();
    return status;
}

}  // namespace korvan
