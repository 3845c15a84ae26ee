// The benchmark programs' entry point: Google Benchmark's own, and then the
// living fixture ends while the program's libraries (the GL context's among
// them) still stand.
#include "bench/support/BenchFixture.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchfixture::Release();
    benchmark::Shutdown();
    return 0;
}
