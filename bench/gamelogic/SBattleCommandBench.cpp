// A Cast with two extras stored into and loaded from an archive, against a
// hand-written little-endian packer of the same fields in the same order.
#include "foundation/C2Archive.h"
#include "gamelogic/battle/SBattleCommand.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
// Times storing and loading one cast command, through the archive and by hand, both starting from
// the command built here. The archive run calls the same Serialize for both directions and rewinds
// before each. The hand-packed run walks one pointer through a local buffer to write and a second
// one to read, so its two halves must keep the fields in the same order and widths.
SBattleCommand MakeCast()
{
    SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
    cast.UnitId = 42;
    cast.Point = D3DXVECTOR2(10.0f, 20.0f);
    cast.SkillId = 0x1234;
    cast.Target = SIDHolder(EID_SOLDIER, 12);
    cast.CastFlag = 1;
    cast.Extras.Add(7);
    cast.Extras.Add(9);
    return cast;
}

void BM_CastThroughArchive(benchmark::State& state)
{
    SBattleCommand cast = MakeCast();
    SBattleCommand loaded;
    C2Archive archive;
    for (auto _ : state)
    {
        archive.RewindForStore();
        cast.Serialize(archive);
        // Serialize is called the same way for both directions and is told them apart by the
        // archive, so this rewind has to stand between the two calls.
        archive.RewindForLoad();
        benchmark::DoNotOptimize(loaded.Serialize(archive));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CastThroughArchive);

// The same 38 bytes written and read field by field with memcpy.
void BM_CastHandPacked(benchmark::State& state)
{
    SBattleCommand cast = MakeCast();
    SBattleCommand loaded;
    // The fields without extras take 30 bytes and each extra takes 4, so 64 bytes have room for at
    // most 8 extras.
    uint8_t buffer[64];
    for (auto _ : state)
    {
        uint8_t* p = buffer;
        auto put = [&p](const void* value, size_t bytes) {
            std::memcpy(p, value, bytes);
            p += bytes;
        };
        // Ids are packed into 16 bits and the target's kind into 8, so only ids up to 65535 come
        // back unchanged, as 42 and 12 do.
        const uint16_t unit = static_cast<uint16_t>(cast.UnitId);
        const uint16_t targetId = static_cast<uint16_t>(cast.Target.id);
        const uint8_t targetKind = static_cast<uint8_t>(cast.Target.kind);
        const int32_t count = cast.Extras.GetCount();
        put(&cast.Kind, 4);
        put(&unit, 2);
        put(&cast.Delay, 4);
        put(&targetId, 2);
        put(&targetKind, 1);
        put(&cast.Point, 8);
        put(&cast.SkillId, 4);
        put(&count, 4);
        for (int32_t value : cast.Extras)
            put(&value, 4);
        put(&cast.CastFlag, 1);
        benchmark::ClobberMemory();

        const uint8_t* q = buffer;
        auto get = [&q](void* value, size_t bytes) {
            std::memcpy(value, q, bytes);
            q += bytes;
        };
        uint16_t readUnit = 0;
        uint16_t readTarget = 0;
        uint8_t readKind = 0;
        int32_t readCount = 0;
        get(&loaded.Kind, 4);
        get(&readUnit, 2);
        get(&loaded.Delay, 4);
        get(&readTarget, 2);
        get(&readKind, 1);
        get(&loaded.Point, 8);
        get(&loaded.SkillId, 4);
        get(&readCount, 4);
        // loaded is kept from round to round; without this its extras would grow by two each time.
        loaded.Extras.Clear();
        for (int32_t i = 0; i < readCount; ++i)
        {
            int32_t value = 0;
            get(&value, 4);
            loaded.Extras.Add(value);
        }
        get(&loaded.CastFlag, 1);
        loaded.UnitId = readUnit;
        loaded.Target = SIDHolder(static_cast<EID_HOLDER_TYPE>(readKind), readTarget);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CastHandPacked);
} // namespace
