// Cost of the element accessor of Array in a loop shaped like the hourly
// summing (every receptor, group and period of one output type), against the
// same loop over raw pointers.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "common/array1.h"

namespace {

constexpr int NREC = 20000;
constexpr int NGRP = 4;
constexpr int NAVE = 3;
constexpr int NTYP = 1;

void BM_HourlySumArray(benchmark::State& state) {
    korvan::Array<double, 4> aveval;
    korvan::Array<double, 2> hrval;  // (NREC, NGRP) value of the hour
    aveval.allocate(NREC, NGRP, NAVE, NTYP);
    hrval.allocate(NREC, NGRP);
    hrval.fill(1.5);
    for (auto _ : state) {
        for (int irec = 1; irec <= NREC; ++irec)
            for (int igrp = 1; igrp <= NGRP; ++igrp)
                for (int iave = 1; iave <= NAVE; ++iave)
                    aveval(irec, igrp, iave, NTYP) += hrval(irec, igrp);
        benchmark::DoNotOptimize(aveval.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * NREC);
}
BENCHMARK(BM_HourlySumArray);

void BM_HourlySumRawPointer(benchmark::State& state) {
    korvan::Array<double, 4> aveval;
    korvan::Array<double, 2> hrval;
    aveval.allocate(NREC, NGRP, NAVE, NTYP);
    hrval.allocate(NREC, NGRP);
    hrval.fill(1.5);
    double* const ave = aveval.data();
    const double* const hr = hrval.data();
    const std::ptrdiff_t s2 = NREC;
    const std::ptrdiff_t s3 = s2 * NGRP;
    const std::ptrdiff_t s4 = s3 * NAVE;
    for (auto _ : state) {
        for (int irec = 1; irec <= NREC; ++irec)
            for (int igrp = 1; igrp <= NGRP; ++igrp)
                for (int iave = 1; iave <= NAVE; ++iave)
                    ave[(irec - 1) + (igrp - 1) * s2 + (iave - 1) * s3 + (NTYP - 1) * s4] +=
                        hr[(irec - 1) + (igrp - 1) * s2];
        benchmark::DoNotOptimize(aveval.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * NREC);
}
BENCHMARK(BM_HourlySumRawPointer);

}  // namespace
