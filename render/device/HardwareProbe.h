#pragma once
// The first start's hardware figures: the processor count, the local video
// memory and the score of a timed GPU workload, which the settings turn into
// their detail levels (C2Options::AutoConfigure).
#include <cstdint>

// The score of a GPU time: trunc(((3000 - t) / 3000)^6 x 100) in single
// precision, times above 3000 ms counting as 3000 (score 0).
int32_t GetProbeScore(uint32_t milliseconds);
// Steps of the video memory size: the smallest non-zero of the surface
// totals (0xFFFFFFFF when all are 0 or unknown), bounded by a third of the
// physical memory, compared at full width.
uint32_t CombineVideoMemorySize(const uint64_t (&surfaceTotals)[3], uint64_t physicalMemory);
// The local video memory in bytes, from what the machine reports.
uint32_t GetVideoMemorySize();
int32_t GetProcessorCount();
