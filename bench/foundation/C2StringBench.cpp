// C2String against std::u16string on the same work: appending, copying and
// searching.
#include "foundation/C2String.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

// Cycles through the 23 letters 'a' to 'w' in alphabetical order. The search benchmarks rely on
// that: 'n' is always followed by 'o' and there is no '!', so neither needle turns up early.
std::u16string MakeText(int64_t length)
{
    std::u16string text;
    for (int64_t i = 0; i < length; ++i)
        text += static_cast<char16_t>(u'a' + i % 23);
    return text;
}

// Building a text one unit at a time.
void BM_C2String_AppendChar(benchmark::State& state)
{
    // Each iteration starts from an empty string, so the reallocations on the way to the full
    // length are part of the figure. Items are single units here.
    for (auto _ : state)
    {
        C2String s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s += u'x';
        benchmark::DoNotOptimize(s.GetBuffer());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_U16String_AppendChar(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::u16string s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s += u'x';
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Building a text from words of six units, as paths and messages are built.
void BM_C2String_AppendText(benchmark::State& state)
{
    // Items are words, not units: an argument of 8 builds 48 units and counts as 8 items.
    for (auto _ : state)
    {
        C2String s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s += u"words ";
        benchmark::DoNotOptimize(s.GetBuffer());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_U16String_AppendText(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::u16string s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s += u"words ";
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Source is made once outside the loop; constructing and destroying the copy is what is timed. No
// item or byte count is set, so the result is time per copy.
void BM_C2String_Copy(benchmark::State& state)
{
    const C2String source(MakeText(state.range(0)).c_str());
    for (auto _ : state)
    {
        C2String copy(source);
        benchmark::DoNotOptimize(copy.GetBuffer());
    }
}

void BM_U16String_Copy(benchmark::State& state)
{
    const std::u16string source = MakeText(state.range(0));
    for (auto _ : state)
    {
        std::u16string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}

// Assigning into a string that already has room, as a reused string does.
void BM_C2String_CopyAssign(benchmark::State& state)
{
    // Source and target have the same length, so the assignment never needs a larger buffer than
    // the target started with.
    const C2String source(MakeText(state.range(0)).c_str());
    C2String target(MakeText(state.range(0)).c_str());
    for (auto _ : state)
    {
        target = source;
        benchmark::DoNotOptimize(target.GetBuffer());
    }
}

// The std::u16string side of the same reuse: target lives outside the loop, so its construction
// and destruction are not timed.
void BM_U16String_CopyAssign(benchmark::State& state)
{
    const std::u16string source = MakeText(state.range(0));
    std::u16string target = MakeText(state.range(0));
    for (auto _ : state)
    {
        target = source;
        benchmark::DoNotOptimize(target.data());
    }
}

// A needle that first occurs at the end of the text.
std::u16string Haystack(int64_t length)
{
    // The match begins at index length, right after the generated text.
    return MakeText(length) + u"needle";
}

// Measures a search that succeeds at the very end. Each 'n' on the way is a false start that fails
// on the next unit: with 64 units they are at 13, 36 and 59, and the match is at 64.
void BM_C2String_FindText(benchmark::State& state)
{
    const C2String text(Haystack(state.range(0)).c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Find(u"needle"));
    // A UTF-16 unit takes two bytes, so 4096 units count as 8192 bytes. The six units of the
    // needle are left out on both sides, which keeps the comparison even.
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void BM_U16String_FindText(benchmark::State& state)
{
    const std::u16string text = Haystack(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(u"needle"));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

// The character is absent, so the search has to pass over the whole text, the appended word
// included, and report a miss.
void BM_C2String_FindChar(benchmark::State& state)
{
    const C2String text(Haystack(state.range(0)).c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(text.Find(u'!'));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void BM_U16String_FindChar(benchmark::State& state)
{
    const std::u16string text = Haystack(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(u'!'));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

} // namespace

// Each argument reaches its benchmark as state.range(0). The two sides of a pair need the same
// list, or their rows cannot be compared.
BENCHMARK(BM_C2String_AppendChar)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_U16String_AppendChar)->Arg(16)->Arg(256)->Arg(4096);
BENCHMARK(BM_C2String_AppendText)->Arg(8)->Arg(64)->Arg(1024);
BENCHMARK(BM_U16String_AppendText)->Arg(8)->Arg(64)->Arg(1024);
// Five units fit the buffer that common std::u16string implementations keep inside the object, so
// that copy needs no heap; 32 and 256 do not fit.
BENCHMARK(BM_C2String_Copy)->Arg(5)->Arg(32)->Arg(256);
BENCHMARK(BM_U16String_Copy)->Arg(5)->Arg(32)->Arg(256);
BENCHMARK(BM_C2String_CopyAssign)->Arg(5)->Arg(32)->Arg(256);
BENCHMARK(BM_U16String_CopyAssign)->Arg(5)->Arg(32)->Arg(256);
// The short text shows the fixed cost of a call, the long one the scanning speed.
BENCHMARK(BM_C2String_FindText)->Arg(64)->Arg(4096);
BENCHMARK(BM_U16String_FindText)->Arg(64)->Arg(4096);
BENCHMARK(BM_C2String_FindChar)->Arg(64)->Arg(4096);
BENCHMARK(BM_U16String_FindChar)->Arg(64)->Arg(4096);
