// Speed of the record writer on the layouts written once per receptor and
// period (POSTFILE) and of the control-file number reader.
#include <benchmark/benchmark.h>

#include <string>

#include "common/fixed_format.h"
#include "input/setup.h"

namespace {

void BM_PostfileRecord(benchmark::State& state) {
    const std::string layout = "(3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)";
    std::string out;
    out.reserve(1 << 16);
    double x = 500000.0;
    for (auto _ : state) {
        out.clear();
        for (int i = 0; i < 100; ++i) {
            const korvan::FmtArg args[] = {x + i, 4100000.0 + i, 1.2345678e-3 * i, 100.0, 120.0,
                                           0.0,   "  1-HR", "ALL     ", 88010124, "POINT1  "};
            korvan::fmt_append(out, layout, args);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_PostfileRecord);

void BM_Stodbl(benchmark::State& state) {
    const std::string text = "4123456.789";
    for (auto _ : state) {
        double v = 0.0;
        int status = 0;
        korvan::STODBL(text, static_cast<int>(text.size()), v, status);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_Stodbl);

}  // namespace
