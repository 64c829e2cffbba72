// Time of the point-source plume per source-receptor-hour, on a stable and on
// a convective hour, for a stack alone and for the same stack beside a
// building (building downwash in all 36 sectors), and for a stack of
// particles in three size categories with and without deposition and
// depletion. The model sets itself up from a small case written to a scratch
// directory (the stacks over flat terrain, a polar grid of receptors around
// them, hours alternating stable and convective) through its own set-up and
// meteorology reader; each iteration runs the point-source driver of the
// hour for one stack at every receptor, value summing and the downwash rise
// of the source-hour included. The case carries particle data so that the
// deposition output is sized; the stacks without deposition are run as gas
// stacks with the concentration alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "calc/calc1.h"
#include "calc/prime.h"
#include "common/units.h"
#include "input/setup.h"
#include "main/allocate.h"
#include "main/messages.h"
#include "main/prescan.h"
#include "met/metext.h"
#include "parallel/mpiKorvan.h"
#include "parallel/mpiModule.h"
#include "parallel/mpiUtils.h"
#include "results/calcave.h"
#include "state/array_limits.h"
#include "state/current_source.h"
#include "state/met_dates.h"
#include "state/model_counts.h"
#include "state/model_options.h"
#include "state/mpikorvanvars.h"
#include "state/run_flags.h"
#include "state/runstream_state.h"
#include "state/source_arrays.h"
#include "state/surface_hour.h"
#include "state/unit_table.h"
#include "state/urban_bl.h"

namespace korvan {
namespace {

constexpr int HOURS = 2000;  // hours of the met file; the benchmarks step through them

void write_case() {
    std::ofstream inp("korvan.inp");
    inp << "CO STARTING\n"
           "CO TITLEONE Plume benchmark\n"
           "CO MODELOPT DFAULT CONC DEPOS\n"
           "CO AVERTIME 1 PERIOD\n"
           "CO POLLUTID CO\n"
           "CO RUNORNOT RUN\n"
           "CO FINISHED\n"
           "SO STARTING\n"
           "SO LOCATION STACK POINT 0.0 0.0 0.0\n"
           "SO SRCPARAM STACK 50.0 60.0 420.0 12.0 2.0\n"
           "SO LOCATION BLDG POINT 0.0 0.0 0.0\n"
           "SO SRCPARAM BLDG 50.0 60.0 420.0 12.0 2.0\n"
           "SO BUILDHGT BLDG 36*40.0\n"
           "SO BUILDWID BLDG 36*50.0\n"
           "SO BUILDLEN BLDG 36*40.0\n"
           "SO XBADJ    BLDG 36*-20.0\n"
           "SO YBADJ    BLDG 36*0.0\n"
           "SO LOCATION DEP POINT 0.0 0.0 0.0\n"
           "SO SRCPARAM DEP 50.0 60.0 420.0 12.0 2.0\n"
           "SO PARTDIAM STACK 1.0\n"
           "SO MASSFRAX STACK 1.0\n"
           "SO PARTDENS STACK 1.0\n"
           "SO PARTDIAM BLDG 1.0\n"
           "SO MASSFRAX BLDG 1.0\n"
           "SO PARTDENS BLDG 1.0\n"
           "SO PARTDIAM DEP 1.0 10.0 40.0\n"
           "SO MASSFRAX DEP 0.5 0.3 0.2\n"
           "SO PARTDENS DEP 1.0 1.0 1.0\n"
           "SO SRCGROUP ALL\n"
           "SO FINISHED\n"
           "RE STARTING\n"
           "RE GRIDPOLR POL1 STA\n"
           "RE          ORIG 0.0 0.0\n"
           "RE          DIST 200.0 500.0 1000.0 1500.0 2000.0 3000.0 5000.0 7000.0 10000.0 "
           "15000.0\n"
           "RE          GDIR 36 10.0 10.0\n"
           "RE GRIDPOLR POL1 END\n"
           "RE FINISHED\n"
           "ME STARTING\n"
           "ME SURFFILE met.sfc\n"
           "ME PROFFILE met.pfl\n"
           "ME SURFDATA 22222 2024\n"
           "ME UAIRDATA 11111 2024\n"
           "ME PROFBASE 0.0\n"
           "ME FINISHED\n"
           "OU STARTING\n"
           "OU RECTABLE ALLAVE FIRST\n"
           "OU FINISHED\n";
    std::ofstream sfc("met.sfc");
    std::ofstream pfl("met.pfl");
    sfc << "   45.000N   90.000W          UA_ID:    11111  SF_ID:    22222  OS_ID:          "
           "            V50000\n";
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int m = 1, d = 1, j = 1, h = 0;
    char line[256];
    for (int n = 0; n < HOURS; ++n) {
        if (++h > 24) {
            h = 1;
            ++j;
            if (++d > days[m - 1]) {
                d = 1;
                ++m;
            }
        }
        const double wd = 180.0 + (n * 37) % 180;
        if (n % 2 == 0) {
            std::snprintf(line, sizeof line,
                          "24 %02d %02d %3d %02d   -15.0 0.200 -9.000 -9.000  -999.   160.     "
                          "40.0 0.100 1.00 0.20  2.50 %5.0f. 10.0 280.0 2.0 11 1.0 80.0 1000.0 5 NAD\n",
                          m, d, j, h, wd);
            sfc << line;
            std::snprintf(line, sizeof line,
                          "24 %02d %02d %02d   10.0 1 %6.1f   2.50   7.00  99.0  99.00\n", m, d, h,
                          wd);
        } else {
            std::snprintf(line, sizeof line,
                          "24 %02d %02d %3d %02d   200.0 0.400  1.900  0.010  1200.   400.    "
                          "-30.0 0.100 1.00 0.20  4.00 %5.0f. 10.0 290.0 2.0 11 1.0 60.0 1000.0 5 NAD\n",
                          m, d, j, h, wd);
            sfc << line;
            std::snprintf(line, sizeof line,
                          "24 %02d %02d %02d   10.0 1 %6.1f   4.00  17.00  99.0  99.00\n", m, d, h,
                          wd);
        }
        pfl << line;
    }
}

// Writes the case to a scratch directory and runs the model's set-up there,
// once per process. False when the set-up failed.
bool set_up_once() {
    static const bool ok = [] {
        static std::string dir;
        dir = std::string(::getenv("TMPDIR") ? ::getenv("TMPDIR") : "/tmp") +
              "/korvan_plume_bench.XXXXXX";
        if (::mkdtemp(dir.data()) == nullptr || ::chdir(dir.c_str()) != 0) return false;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        write_case();
        static char name[] = "korvan_bench";
        char* argv[] = {name, nullptr};
        MPIINITIALIZE(1, argv);
        if (!MPIOPENPROCESSFILE("ERRMSG.TMP", UNIT_MSGTMP) ||
            !MPIOPENPROCESSFILE("EVENT.TMP", UNIT_EVTMP) ||
            !unit(UNIT_INP).open("korvan.inp", OpenMode::Old) ||
            !unit(UNIT_OUT).open("korvan.out", OpenMode::Replace))
            return false;
        PRESET();
        if (NYEARS == 0) NYEARS = 5;
        ALLSETUP();
        if (ALLOCERR) return false;
        VARINI();
        SETUP();
        ALLRESULT();
        if (ALLOCERR) return false;
        RESINI();
        TERRST();
        NUMPR1();
        PRIME1();
        MPIINITIALIZEKORVAN();
        RESINI();
        // As at the start of the hour loop.
        EOFHIT = false;
        if (UASTAB.allocated()) UASTAB.fill(false);
        KURDAT = KURDAT4 = 0;
        return !FATAL;
    }();
    return ok;
}

// Reads hours until one of the wanted class that is computed (neither calm nor
// missing). False at the end of the met file.
bool next_hour(bool stable) {
    while (!EOFHIT) {
        METEXT();
        if (EOFHIT || RUNERR) return false;
        if (CALMFLG || MISSFLG || ZI <= 0.0) continue;
        if (STABFLG == stable) return true;
    }
    return false;
}

constexpr int PLAIN_STACK = 1;     // the stack alone
constexpr int WAKE_STACK = 2;      // the same stack beside the building
constexpr int PARTICLE_STACK = 3;  // the same stack alone, of particles in three categories

enum class Deposition { None, TwoPoint, Romberg };

// The output types and deposition switches of a benchmark: the
// concentration alone, or with the deposition and the dry and wet depletion
// of particles by the two-point or the Romberg rule. The first two stacks
// are gas stacks throughout.
void set_deposition(Deposition d) {
    NPD(PLAIN_STACK) = NPD(WAKE_STACK) = 0;
    const bool on = d != Deposition::None;
    DEPOS = on;
    NUMOTYP = on ? 2 : 1;
    PARTDRYDEP = PARTWETDEP = DDPLETE = WETDPLT = on;
    ROMBERG = d == Deposition::Romberg;
}

// Deposition velocities, scavenging rates and washout coefficients of the
// three categories, for a model that does not compute them itself; one that
// does replaces them in the driver.
void set_particle_rates() {
    constexpr double vd[] = {0.002, 0.01, 0.03};
    constexpr double rate[] = {1.0e-5, 2.0e-5, 5.0e-5};
    for (int i = 1; i <= 3; ++i) {
        VDEPCAT(i) = vd[i - 1];
        PSCVRT(i) = rate[i - 1];
        PWASHOUT(i) = 1.0e4 * rate[i - 1];
    }
}

void plume_hour(benchmark::State& state, bool stable, int source,
                Deposition d = Deposition::None) {
    if (!set_up_once()) {
        state.SkipWithError("the model's set-up of the benchmark case failed");
        return;
    }
    if (!next_hour(stable)) {
        state.SkipWithError("no hour of the wanted class left in the met file");
        return;
    }
    PWAY = "CN";
    set_deposition(d);
    for (auto _ : state) {
        ISRC = source;
        if (source == PARTICLE_STACK) set_particle_rates();
        PCALC();
        benchmark::ClobberMemory();
    }
    set_deposition(Deposition::None);
    state.SetItemsProcessed(state.iterations() * NRECPROC);
    state.counters["time_per_src_rec"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * NRECPROC,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PointPlumeStableHour(benchmark::State& state) {
    plume_hour(state, true, PLAIN_STACK);
}
BENCHMARK(BM_PointPlumeStableHour)->Unit(benchmark::kMicrosecond);

void BM_PointPlumeConvectiveHour(benchmark::State& state) {
    plume_hour(state, false, PLAIN_STACK);
}
BENCHMARK(BM_PointPlumeConvectiveHour)->Unit(benchmark::kMicrosecond);

void BM_DownwashStableHour(benchmark::State& state) {
    plume_hour(state, true, WAKE_STACK);
}
BENCHMARK(BM_DownwashStableHour)->Unit(benchmark::kMicrosecond);

void BM_DownwashConvectiveHour(benchmark::State& state) {
    plume_hour(state, false, WAKE_STACK);
}
BENCHMARK(BM_DownwashConvectiveHour)->Unit(benchmark::kMicrosecond);

void BM_ParticlesStableHour(benchmark::State& state) {
    plume_hour(state, true, PARTICLE_STACK);
}
BENCHMARK(BM_ParticlesStableHour)->Unit(benchmark::kMicrosecond);

void BM_ParticlesConvectiveHour(benchmark::State& state) {
    plume_hour(state, false, PARTICLE_STACK);
}
BENCHMARK(BM_ParticlesConvectiveHour)->Unit(benchmark::kMicrosecond);

void BM_DepositionStableHour(benchmark::State& state) {
    plume_hour(state, true, PARTICLE_STACK, Deposition::TwoPoint);
}
BENCHMARK(BM_DepositionStableHour)->Unit(benchmark::kMicrosecond);

void BM_DepositionConvectiveHour(benchmark::State& state) {
    plume_hour(state, false, PARTICLE_STACK, Deposition::TwoPoint);
}
BENCHMARK(BM_DepositionConvectiveHour)->Unit(benchmark::kMicrosecond);

void BM_DepositionRombergStableHour(benchmark::State& state) {
    plume_hour(state, true, PARTICLE_STACK, Deposition::Romberg);
}
BENCHMARK(BM_DepositionRombergStableHour)->Unit(benchmark::kMillisecond);

void BM_DepositionRombergConvectiveHour(benchmark::State& state) {
    plume_hour(state, false, PARTICLE_STACK, Deposition::Romberg);
}
BENCHMARK(BM_DepositionRombergConvectiveHour)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvan
