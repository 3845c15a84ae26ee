// A game slice of 200 soldiers with effects, 50 loot items and 20 squads:
// stored into an archive and loaded into a fresh record as a receiving
// machine does, against copying the same records (the goal is at most twice
// the copy).
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameSlice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
SGameSliceEffect BenchEffect(uint32_t id)
{
    SGameSliceEffect effect;
    effect.m_Id = id;
    effect.m_Effect = static_cast<int32_t>(0x10000 + id);
    effect.m_First.m_Kind = 3;
    effect.m_First.m_Index = 5;
    effect.m_First.m_Object = SIDHolder(EID_SOLDIER, id);
    effect.m_Duration = 1500.0f;
    effect.m_FadeOutTime = 250;
    return effect;
}

// Four players of 50 units each; each player's first unit is a hero with two
// items worn and a potion, every unit has two effects, a modifier, two raised
// flags, a path of four points and a move command.
SGameSlice BenchSlice()
{
    SGameSlice slice;
    slice.m_TimeStamp = 123456;
    uint32_t unitId = 100;
    for (uint32_t p = 0; p < 4; ++p)
    {
        SGameSlicePlayers& player = slice.m_Players.AddInPlace();
        player.m_Id = p + 1;
        player.m_Enemies.Add((p + 1) % 4 + 1);
        for (uint32_t u = 0; u < 50; ++u, ++unitId)
        {
            SGameSliceSoldiers& unit = player.m_Units.AddInPlace();
            unit.m_Id = unitId;
            unit.m_UnitType = 0x500 + u % 7;
            unit.m_IsHero = u == 0;
            unit.m_Activated = true;
            unit.m_BaseMaxHealth = 200;
            unit.m_Health = 150.0f;
            unit.m_Position = D3DXVECTOR2(static_cast<float>(u) * 10.0f, static_cast<float>(p) * 10.0f);
            unit.m_Direction = D3DXVECTOR2(0.0f, 1.0f);
            unit.m_FacePoint = unit.m_Direction;
            unit.m_Destination = unit.m_Position;
            if (unit.m_IsHero)
            {
                unit.m_Equipment.GetOrAdd(0).propertiesId = 0x900 + p;
                unit.m_Equipment.GetOrAdd(3).propertiesId = 0x910 + p;
                unit.m_QuickUse.AddInPlace().propertiesId = 0x920;
            }
            else
                unit.m_AIType = 2;
            C2Modifier& modifier = unit.m_Modifiers.AddInPlace();
            modifier.value = 5.0f;
            modifier.source = SIDHolder(EID_SPELL, unitId);
            unit.m_Effects.Add(BenchEffect(unitId * 2));
            unit.m_Effects.Add(BenchEffect(unitId * 2 + 1));
            unit.m_RaisedFlags.Add(11);
            unit.m_RaisedFlags.Add(14);
            for (int32_t i = 0; i < 4; ++i)
                unit.m_Path.Add(D3DXVECTOR2(static_cast<float>(i), static_cast<float>(i)));
            unit.m_Command.Kind = SBattleCommand::KIND_MOVE;
            unit.m_Command.UnitId = static_cast<int32_t>(unitId);
            unit.m_Command.Point = D3DXVECTOR2(40.0f, 40.0f);
        }
    }
    for (uint32_t i = 0; i < 50; ++i)
    {
        SGameSliceLoots& loot = slice.m_Loots.AddInPlace();
        loot.m_Id = 1000 + i;
        loot.m_Position = D3DXVECTOR2(static_cast<float>(i), 5.0f);
        loot.m_Loot.kind = i % 2 == 0 ? LOOT_ARTIFACT : LOOT_GOLD;
        loot.m_Loot.value = static_cast<int32_t>(i);
        loot.m_Item.propertiesId = 0xA00 + i;
    }
    for (uint32_t i = 0; i < 20; ++i)
    {
        SGameSliceSquad& squad = slice.m_Squads.AddInPlace();
        squad.m_Id = 2000 + i;
        squad.m_Name = C2String(u"Squad");
        for (uint32_t m = 0; m < 10; ++m)
            squad.m_Members.Add(100 + i * 10 + m);
    }
    return slice;
}

void BM_GameSliceStoreLoad(benchmark::State& state)
{
    SGameSlice slice = BenchSlice();
    C2Archive archive;
    int64_t bytes = 0;
    for (auto _ : state)
    {
        archive.RewindForStore();
        slice.Serialize(archive);
        archive.RewindForLoad();
        SGameSlice received;
        if (!LoadGameSlice(archive, received))
            std::abort();
        bytes = archive.GetSize();
        benchmark::DoNotOptimize(received.m_TimeStamp);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GameSliceStoreLoad);

void BM_GameSliceCopy(benchmark::State& state)
{
    SGameSlice slice = BenchSlice();
    for (auto _ : state)
    {
        SGameSlice copy = slice;
        benchmark::DoNotOptimize(copy.m_TimeStamp);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GameSliceCopy);
} // namespace
