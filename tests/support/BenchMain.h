// The main of a benchmark program that keeps freed memory in the process: otherwise every
// iteration of the large sizes pays the kernel for fresh pages, which measures the machine,
// not the code.
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace vxtest {

inline int runBenchmarksKeepingMemory(int argc, char** argv)
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vxtest
