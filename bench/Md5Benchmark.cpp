// Throughput of the MD5 digest of a text held in memory.
#include <benchmark/benchmark.h>

#include <string>

#include "common/Md5.h"

namespace {

void BM_GetMD5String(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetMD5String(text));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GetMD5String)->Arg(64)->Arg(4096)->Arg(1 << 20);

}  // namespace
