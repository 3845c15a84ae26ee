// A user's SOLDIER_COMMAND through the realm's dispatch (sender bits, the
// archive read, the own-unit check, the command and its rebroadcast) against
// giving the same command and sending the same broadcast directly.
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "tests/gamecontrol/support/SmallWorld.h"
#include "units/hero/CHero.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Each benchmark builds its own SDispatchWorld, whose realm hands outgoing blocks to this sink,
// which just adds their length to a byte counter. One benchmark replays a packed stop command into
// OnMessage, while the other gives the hero that command and builds and sends the broadcast
// itself. The block is packed once in the constructor, outside the timed loops. The context
// pointer must point at a uint64_t, because the sink casts it without a check.
void IgnoreBlock(void* context, const uint8_t*, uint32_t length, bool, int32_t)
{
    *static_cast<uint64_t*>(context) += length;
}

struct SDispatchWorld
{
    SDispatchWorld()
    {
        world = small_world::LaySmallWorld(battle);
        realm = world.control->GetLocalRealm();
        // The sink is given the address of this object's own counter, so the world must stay where
        // it was built and not be copied or moved.
        realm->SetSendSink(&IgnoreBlock, &bytes);
        hero = world.heroes[1];
        command = SBattleCommand(SBattleCommand::KIND_STOP, 0);
        // The unit id has to be set before Serialize, or the packed block would name another unit.
        command.UnitId = static_cast<int32_t>(hero->id);
        C2Archive archive;
        command.Serialize(archive);
        uint32_t length = 0;
        // The packed array belongs to the unique_ptr and is freed at the end of the constructor,
        // so its bytes are copied into the block first.
        std::unique_ptr<uint8_t[]> packed(PackGameMessageArchive(EGCM_SOLDIER_COMMAND, archive, length));
        block.assign(packed.get(), packed.get() + length);
    }

    // Declared before the world laid out in it, so it is destroyed after that world.
    CBattleFixture battle;
    small_world::SSmallWorld world;
    CRealmControl* realm = nullptr;
    CHero* hero = nullptr;
    SBattleCommand command;
    std::vector<uint8_t> block;
    uint64_t bytes = 0;
};

void BM_RealmDispatchOfSoldierCommand(benchmark::State& state)
{
    SDispatchWorld world;
    for (auto _ : state)
        world.realm->OnMessage(small_world::kRealmUser, world.block.data(), static_cast<uint32_t>(world.block.size()),
                               false);
    benchmark::DoNotOptimize(world.bytes);
}
BENCHMARK(BM_RealmDispatchOfSoldierCommand);

void BM_GiveCommandAndBroadcastDirectly(benchmark::State& state)
{
    SDispatchWorld world;
    for (auto _ : state)
    {
        world.hero->GiveCommand(world.command, true);
        // A fresh archive is filled in each pass, so its construction is timed too. The order is
        // time, x, y, then the command.
        C2Archive broadcast;
        broadcast.WriteInt32(static_cast<int32_t>(CClientGameControl::GetGameControlTime()));
        broadcast.WriteFloat(world.hero->GetPosition().x);
        broadcast.WriteFloat(world.hero->GetPosition().y);
        world.command.Serialize(broadcast);
        world.realm->SendArchiveToAllUsers(EGCM_SOLDIER_COMMAND, broadcast, true, small_world::kRealmUser, false,
                                           SUser::kStatePlaying, 0);
    }
    benchmark::DoNotOptimize(world.bytes);
}
BENCHMARK(BM_GiveCommandAndBroadcastDirectly);
} // namespace
