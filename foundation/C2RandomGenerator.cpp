/*
 * Serves random numbers from one table that the process draws once, with a separate position in it
 * for each stream. The Rand methods scale the result of NextUnit, which takes its value from
 * NextRaw, so each draw moves its stream by exactly one step. Calls that return early for an empty
 * range or bad input draw nothing and leave the position alone. What a stream yields next
 * therefore depends only on its position, and Serialize needs to keep nothing else.
 */
#include "foundation/C2RandomGenerator.h"

#include "foundation/A2Map.h"
#include "foundation/C2Archive.h"
#include "foundation/C2IntOps.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace
{
const char16_t* const kStreamNames[C2RandomGenerator::kStreamCount] = {u"RG_BATTLE_SYSTEM", u"RG_GFX", u"RG_CAMPAIGN",
                                                                       u"RG_ANIMALS", u"RG_SOUNDS"};

int64_t SystemCalendarTime()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// 2^-15, exact.
constexpr double kUnit = 1.0 / 32768.0;

// Every generator reads the same table, so the process draws it once: a
// generator used to cost 100,000 draws and 400 KB, and a battle makes one per
// main core. The state the draws leave is kept to leave each constructing
// thread's generator where its own draws would have.
struct SSharedTable
{
    std::unique_ptr<int32_t[]> values;
    uint32_t stateAfter = 0;
};

// A function-local static is initialised once even when several threads arrive together; the
// others wait until the table is complete. The values are not written again, so they can be read
// without a lock.
const SSharedTable& SharedTable()
{
    static const SSharedTable table = [] {
        SSharedTable drawn;
        drawn.values = std::make_unique<int32_t[]>(C2RandomGenerator::kTableSize);
        platform::SeedRandom(0);
        for (int32_t i = 0; i < C2RandomGenerator::kTableSize; ++i)
            drawn.values[i] = platform::NextRandom();
        drawn.stateAfter = platform::CurrentRandomState();
        return drawn;
    }();
    return table;
}
} // namespace

C2RandomGenerator::C2RandomGenerator(CalendarTimeSource calendarTime) : m_table(SharedTable().values.get())
{
    platform::SeedRandom(SharedTable().stateAfter);

    const int64_t now = (calendarTime ? calendarTime : SystemCalendarTime)();
    // The clock is read once, so all streams start at the same position and yield the same values
    // until their draw counts differ.
    for (uint32_t& position : m_positions)
        position = Reduce(now);
}

C2RandomGenerator::~C2RandomGenerator() = default;

// The remainder takes the sign of the position, so negative results are lifted into range: -1
// becomes 99,999, and 250,007 becomes 50,007.
uint32_t C2RandomGenerator::Reduce(int64_t position)
{
    const int64_t reduced = position % kTableSize;
    return static_cast<uint32_t>(reduced < 0 ? reduced + kTableSize : reduced);
}

int32_t C2RandomGenerator::NextRaw(uint8_t stream)
{
    // Callers pass 0 .. 4; any other stream reads nothing.
    if (stream >= kStreamCount)
        return 0;
    // Every write to a position goes through Reduce, this wrap or Reset, so it stays below
    // kTableSize and needs no check before indexing.
    uint32_t& position = m_positions[stream];
    const int32_t value = m_table[position];
    position = position + 1 >= static_cast<uint32_t>(kTableSize) ? 0 : position + 1;
    return value;
}

double C2RandomGenerator::NextUnit(uint8_t stream)
{
    return NextRaw(stream) * kUnit;
}

// A raw value of 16384 gives the unit 0.5 and, with n = 6, the result 3. The largest, 32767, gives
// 5, so n itself is not returned.
int32_t C2RandomGenerator::RandInt(uint8_t stream, int32_t n)
{
    if (n <= 0)
        return 0;
    return c2int::TruncDouble(NextUnit(stream) * n);
}

// The bounds may come in either order: for 10 and 4, lo is 4 and span is 6, so the unit 0.5 gives
// 7.
int32_t C2RandomGenerator::RandIntRange(uint8_t stream, int32_t a, int32_t b)
{
    if (a == b)
        return a;
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    // The difference wraps in 32 bits, as the original forms it.
    const int32_t span = c2int::Sub(hi, lo);
    return c2int::TruncDouble(NextUnit(stream) * span + lo);
}

uint32_t C2RandomGenerator::RandUInt(uint8_t stream, uint32_t n)
{
    if (n == 0)
        return 0;
    return static_cast<uint32_t>(NextUnit(stream) * n);
}

uint32_t C2RandomGenerator::RandUIntRange(uint8_t stream, uint32_t a, uint32_t b)
{
    if (a == b)
        return a;
    const uint32_t lo = std::min(a, b);
    const uint32_t hi = std::max(a, b);
    return static_cast<uint32_t>(NextUnit(stream) * (hi - lo) + lo);
}

float C2RandomGenerator::RandFloat(uint8_t stream, float x)
{
    // Written as a negated comparison so that NaN also returns 0, along with zero and negative
    // values.
    if (!(x > 0.0f))
        return 0.0f;
    return static_cast<float>(NextUnit(stream) * static_cast<double>(x));
}

float C2RandomGenerator::RandFloatRange(uint8_t stream, float a, float b)
{
    if (a == b || std::isnan(a) || std::isnan(b))
        return a;
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    const float span = hi - lo;
    return static_cast<float>(NextUnit(stream) * static_cast<double>(span) + static_cast<double>(lo));
}

// Picks the first index whose running sum exceeds r. For weights 2, 0, 3 the sum is 5; the unit
// 0.5 gives r = 2, the running sums are 2, 2, 5, and index 2 is chosen. The strict comparison
// keeps a zero weight from being picked. A sum of 0 or less draws nothing and uses r = 0.
int32_t C2RandomGenerator::RandWeightedIndex(uint8_t stream, const A2Array<int32_t>& weights)
{
    const int32_t n = weights.GetCount();
    if (n == 0)
        return -1;
    int32_t sum = 0;
    for (int32_t w : weights)
        sum = c2int::Add(sum, w);
    const int32_t r = sum > 0 ? c2int::TruncDouble(NextUnit(stream) * sum) : 0;
    int32_t running = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        running = c2int::Add(running, weights[i]);
        if (running > r)
            return i;
    }
    return -1;
}

void C2RandomGenerator::SetPosition(uint8_t stream, int32_t position)
{
    if (stream < kStreamCount)
        m_positions[stream] = Reduce(position);
}

uint32_t C2RandomGenerator::GetPosition(uint8_t stream) const
{
    return stream < kStreamCount ? m_positions[stream] : 0;
}

// Goes to the start of the table, not to the clock position the constructor sets.
void C2RandomGenerator::Reset()
{
    std::fill(std::begin(m_positions), std::end(m_positions), 0u);
}

const char16_t* C2RandomGenerator::GetStreamName(uint8_t stream)
{
    return stream < kStreamCount ? kStreamNames[stream] : nullptr;
}

void C2RandomGenerator::Serialize(C2Archive& archive)
{
    // The archive's version selects the layout for storing as well as loading, so both branches
    // must stay in step.
    const bool positionList = archive.GetVersion() >= kVersionPositionList;
    if (archive.IsStoring())
    {
        if (positionList)
        {
            archive.WriteInt8(static_cast<uint8_t>(kStreamCount));
            for (uint32_t position : m_positions)
                archive.WriteInt32(static_cast<int32_t>(position));
        }
        else
        {
            A2Map<uint8_t, int32_t> positions;
            for (uint8_t stream = 0; stream < kStreamCount; ++stream)
                positions.Set(stream, static_cast<int32_t>(m_positions[stream]));
            positions.Serialize(archive);
        }
        return;
    }

    // Streams that the archive does not mention end at 0 instead of keeping their old position.
    Reset();
    if (positionList)
    {
        uint8_t count = 0;
        archive.ReadInt8(count);
        // Values beyond the known streams are still read, then dropped, so that the archive stands
        // behind the whole list afterwards.
        for (uint32_t i = 0; i < count; ++i)
        {
            int32_t position = 0;
            archive.ReadInt32(position);
            if (i < static_cast<uint32_t>(kStreamCount))
                m_positions[i] = Reduce(position);
        }
    }
    else
    {
        A2Map<uint8_t, int32_t> positions;
        positions.Serialize(archive);
        for (const auto& [stream, position] : positions)
        {
            if (stream < kStreamCount)
                m_positions[stream] = Reduce(position);
        }
    }
}
