#pragma once
// Marks a harness's own checks: they are not the code under test. Instrumented,
// their loops over every value hand the fuzzer a comparison per value (with
// value profiling, features for every length compared), so each run collects
// thousands of features of the harness itself and inputs are kept for them.
#if defined(__clang__)
#define FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_UNTRACED
#endif
