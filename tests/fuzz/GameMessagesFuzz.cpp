// Game message blocks from a peer. The first byte picks the dispatcher (the
// client, the realm, the server), whether the realm gets the block directly
// or through the server, and who sends (the server, the realm master,
// a user of the realm, an admitted user outside the realm, a user not yet
// admitted, a user whose checksum passed and who was asked for a password,
// the master of the realm of another map); the rest is a sequence of blocks,
// each a 16-bit little-endian length and its bytes (cut to what remains).
// They reach a hosting machine holding the small world
// (tests/gamecontrol/support/SmallWorld.h): user 1 is host and realm master
// of "Millbrook", user 2 plays in its realm, user 3 is admitted elsewhere,
// user 4 has just connected, user 5 answered the checksum of a game with a
// password and was asked for it (the game's password is 0 again afterwards,
// so 0 is its right answer), user 6 is master of the realm of "Harbor", where
// its hero plays. Beside the small world the map holds a spell carrier of a
// computer soldier's (a magic dummy), an obstacle, a lift (an interactable
// object whose menu starts with a lift), a lair trap net of one cell, and
// the host runs capture the flag with both users playing. Every row any
// receiver registers is reached, so each handler is fuzzed the day its row
// lands.
//
// After every block the world's ownership rules hold (CheckSmallWorld), and a
// block of the other map's master, which this map's client and realm take
// directly from no user but their own, changed nothing of this map.
//
// The highest selectors play the realm masters' relays as sequences: each
// block's first byte either moves a user (2, 3 or the other map's master) to
// a map (this one, the other, or one nobody plays, which makes it that map's
// master), or has a user (the host, 2, 3 or 6) relay the rest of the block
// through the server to the host's client or to user 2, with the envelope's
// flags from the same byte. A relay from anybody but this map's master
// changes nothing of this map.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/HostCampaign.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/map/C2MapTrapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "net/RefusalLog.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Magic.h"
#include "skills/CMagicPool.h"
#include "tests/gamecontrol/support/SmallWorld.h"
#include "tests/support/InputDigest.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include "FuzzTempFolder.h"
#include "tests/support/FuzzUntraced.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// server, master, realm user, stranger, unadmitted, asked for a password
constexpr uint32_t kSenders[] = {0, 1, 2, 3, 4, 5};
constexpr uint32_t kSenderCount = sizeof(kSenders) / sizeof(kSenders[0]);
// Selectors from here on pick the other map's master; below, a selector
// means what it meant before that sender was added.
constexpr uint8_t kOtherMasterSelectors = 234;
constexpr uint32_t kOtherMaster = 6;
constexpr uint32_t kOtherMasterHero = 60000; // a soldier id this map does not hold
const char16_t* const kOtherMap = u"Harbor";
// Selectors from here on play relays and map changes as sequences.
constexpr uint8_t kRelaySequenceSelectors = 246;
constexpr uint32_t kRelayAuthors[] = {1, 2, 3, kOtherMaster};
constexpr uint32_t kMovingUsers[] = {2, 3, kOtherMaster};
const char16_t* const kRelayMaps[] = {small_world::kMapName, kOtherMap, u"Fen", u"Moor"};

// Users 3 to 6 beside the small world's two.
FUZZ_UNTRACED void AddUsers(const small_world::SSmallWorld& world)
{
    CServerGameControl* server = world.server;
    for (uint32_t user : {3u, 4u, 5u, kOtherMaster})
        server->OnConnectionEvent(CServerGameControl::kEventUserJoined, user, nullptr);
    server->AcceptUser(3);
    server->AcceptUser(kOtherMaster);
    server->GetSettings().m_Password = 4711;
    const auto checksum = MakeLocalCheckSum().ToRecord();
    server->OnMessage(5, checksum.Data(), checksum.Size());
    server->GetSettings().m_Password = 0;
    // The first user of a realm is its master.
    server->CreateRealm(C2String(kOtherMap))->AddUser(kOtherMaster, C2String(), D3DXVECTOR2(FLT_MAX, FLT_MAX));
    for (uint32_t user : {3u, 4u, 5u, kOtherMaster})
    {
        SUser& record = world.control->GetUsers().GetOrAdd(user);
        record.m_UserId = user;
        record.m_UserState = SUser::kStatePlaying;
    }
    world.control->GetUsers().Get(kOtherMaster).m_HeroId = static_cast<int32_t>(kOtherMasterHero);
    if (SUser* known = server->FindUser(kOtherMaster))
        known->m_HeroId = static_cast<int32_t>(kOtherMasterHero);
}

const char kTrapTypes[] = "A\n{\nName=Spike\nBuildToolCost=1\n}\n";

// Trap units are set up by noting nothing: the trap unit's own set-up is
// another part's.
void SetUpNoTrap(CTrap*, const D3DXVECTOR2&, int32_t, int32_t) {}
int32_t NoTrapFacing(CTrap*) { return 0; }

// The objects beside the small world's: a trap net of one cell with the
// spike's slot and the two flags' points in the battle's map description, a
// magic dummy, an obstacle, a lift, and capture the flag running on the host.
FUZZ_UNTRACED void AddObjects(CBattleFixture& battle, const small_world::SSmallWorld& world)
{
    CMainCore* core = battle.Core();
    if (core->GetTrapPropertiesMap() == nullptr)
    {
        // Written once: a folder written on every input is listed again on
        // every input (its listing is fresh), and the fuzzer took the listing's
        // clock-dependent edges for news.
        static const std::string path = [] {
            std::string made = FuzzTempFolder() + "/game_messages_traps.cfg";
            FuzzPutFile(made, reinterpret_cast<const uint8_t*>(kTrapTypes), sizeof(kTrapTypes) - 1);
            return made;
        }();
        auto* traps = new CTrapPropertiesMap(C2String(platform::Utf8ToUtf16(path).c_str()));
        traps->Load();
        core->SetTrapPropertiesMap(traps);
    }
    C2MapData map;
    map.name = small_world::kMapName;
    map.trapnetTopLeft = D3DXVECTOR2(600.0f, 600.0f);
    map.trapnetSegmentWidth = 20.0f;
    C2TrapSlotData slot;
    slot.position = SMapCell{0, 0};
    slot.directions = 0x0F;
    map.trapslots.GetOrAdd(HashName(u"spike")).Add(slot);
    for (int32_t flag = 1; flag <= 2; ++flag)
    {
        C2DummyData point;
        point.name = flag == 1 ? u"ctf_flag_1" : u"ctf_flag_2";
        point.position = D3DXVECTOR2(200.0f + 300.0f * static_cast<float>(flag), 400.0f);
        map.dummy.Add(point);
    }
    battle.Battle()->SetMapDescription(&map);
    if (CCharacterProfile* profile = core->GetProfile())
    {
        profile->LairTrapGrid->SetTrapUnitOps({SetUpNoTrap, NoTrapFacing});
        profile->LairTrapGrid->LoadFrom(*profile->GetGameState());
    }

    CSoldier* caster = world.soldiers[0];
    if (C2Spell* spell = battle.Learn(caster, battle.AddSkill(u"bolt")))
    {
        const D3DXVECTOR3 at(520.0f, 500.0f, 4.0f);
        C2Magic* magic = battle.Magics()->CreateMagicAtPosition(spell, at, D3DXVECTOR3(1.0f, 0.0f, 0.0f), nullptr);
        if (magic != nullptr)
        {
            magic->startPos = at;
            magic->targetPos = D3DXVECTOR3(620.0f, 500.0f, 0.0f);
            magic->caster = SIDHolder(EID_SOLDIER, caster->id);
            world.control->GetLocalRealm()->CreateMagicDummy(magic);
        }
    }

    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    objects->CreateObstacle(C2String(u"Stone"), C2String(u"models\\stone.qzm"), 40, D3DXVECTOR3(250.0f, 300.0f, 0.0f),
                            D3DXVECTOR3(1.0f, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    C2InteractableObjectData lift;
    lift.instanceid = u"Lift";
    lift.interactposition.Add(D3DXVECTOR2(150.0f, 150.0f));
    lift.interactposition.Add(D3DXVECTOR2(150.0f, 450.0f));
    C2InteractionData ride;
    ride.type = INTERACTION_ELEVATOR;
    lift.interaction.Add(ride);
    auto* object = new CInteractableObject(lift);
    object->SetPosition(D3DXVECTOR3(150.0f, 150.0f, 0.0f));
    objects->GetInteractables().Add(object);

    SGameModeSettings settings;
    settings.m_Type = GAME_MODE_CTF;
    settings.m_Map = u"GameMode\\Millbrook";
    world.server->EnsureGameMode(settings);
    if (CGameModeBase* mode = world.server->GetGameMode())
    {
        for (uint32_t user = small_world::kHostUser; user <= small_world::kRealmUser; ++user)
            mode->OnUserJoined(user);
        mode->SetState(CGameModeBase::kStateRunning);
    }
    battle.TakeSent();
}

// The map as a peer could change it: its units, players and registry
// (the fixture's digest, with the blocks the realm sent), its loot and
// chests, and which unit each user's record names.
FUZZ_UNTRACED uint64_t MapDigest(CBattleFixture& battle, CClientGameControl* control)
{
    CInputDigest digest;
    digest.AddValue(battle.Digest());
    if (CGameObjectManager* objects = battle.Battle()->GetGameObjectManager())
    {
        for (CLootObject* loot : objects->GetLoot())
        {
            digest.AddValue(loot->id);
            digest.AddValue(loot->GetOwner());
        }
        for (CTreasureChest* chest : objects->GetChests())
        {
            digest.AddValue(chest->id);
            digest.AddValue(chest->GetState());
        }
    }
    for (const auto& user : control->GetUsers())
    {
        digest.AddValue(user.first);
        digest.AddValue(user.second.m_HeroId);
        digest.AddValue(user.second.m_CompanionId);
    }
    return digest.Value();
}

FUZZ_UNTRACED void Require(const std::string& broken, const char* after)
{
    if (broken.empty())
        return;
    std::fprintf(stderr, "game_messages: %s, after %s\n", broken.c_str(), after);
    std::abort();
}

// One step of a relay sequence (the block's first byte says which); false
// when the step was a relay by somebody who is not this map's master.
FUZZ_UNTRACED bool RelayStep(CServerGameControl& server, const uint8_t* block, uint32_t length)
{
    const uint8_t step = block[0];
    if ((step & 3) == 0)
    {
        C2Archive archive;
        archive.WriteString(C2String(kRelayMaps[(step >> 4) & 3]));
        archive.WriteString(C2String());
        archive.WriteVector2(D3DXVECTOR2(FLT_MAX, FLT_MAX));
        uint32_t changeLength = 0;
        std::unique_ptr<uint8_t[]> change(PackGameMessageArchive(EGCM_CHANGE_MAP, archive, changeLength));
        server.OnMessage(kMovingUsers[(step >> 2) % 3], change.get(), changeLength);
        return true;
    }
    const uint32_t author = kRelayAuthors[(step >> 2) & 3];
    const uint32_t target = (step & 0x10) != 0 ? small_world::kRealmUser : small_world::kHostUser;
    uint32_t relayLength = 0;
    std::unique_ptr<uint8_t[]> relay(
        PackRelayMessage(target, (step & 0x40) != 0, (step & 0x20) != 0, block + 1, length - 1, relayLength));
    if (relay != nullptr)
        server.OnMessage(author, relay.get(), relayLength);
    const CServerRealm* realm = server.FindRealmByMapName(C2String(small_world::kMapName));
    return realm != nullptr && realm->GetMaster() == author;
}
} // namespace

// The harness's own code is left uninstrumented (FuzzUntraced.h), the loop
// over the blocks too: its counters and those of the checks after every block
// grew with the number of blocks, and the fuzzer kept inputs for their counts.
extern "C" FUZZ_UNTRACED int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    const int32_t dispatcher = selector % 3;
    const uint32_t sender =
        selector >= kOtherMasterSelectors ? kOtherMaster : kSenders[(selector / 3) % kSenderCount];
    // The refusal limiter counts for the whole process: without this an
    // input's refusal lines would be written or not after what ran before it.
    // It is emptied again when the input ends (after the world's teardown,
    // hence before the battle below): what an input leaves allocated for the
    // next to free tells libFuzzer of a possible leak whenever the next input
    // refuses fewer kinds of block, and each such input ran twice.
    struct SRefusalsForInput
    {
        FUZZ_UNTRACED SRefusalsForInput() { CRefusalLimiter::Shared().Reset(); }
        FUZZ_UNTRACED ~SRefusalsForInput() { CRefusalLimiter::Shared().Reset(); }
    } refusals;
    // The main core stays from input to input while each leaves it at rest,
    // and the world, laid the same for every input, adds nothing to its
    // coverage: both were most of an input's time.
    CBattleForInput input(CBattleForInput::kKeepMainCore);
    CBattleFixture& battle = input.Battle();
    small_world::SSmallWorld world;
    {
        const CFixtureCoverageHold hold;
        world = small_world::LaySmallWorld(battle);
        AddUsers(world);
        AddObjects(battle, world);
        Require(small_world::CheckSmallWorld(battle), "laying the world");
    }
    CClientGameControl* host = world.control;
    // The realm takes a user's block directly or as the server delivers it
    // (then an admitted user outside the realm reaches the rows the server
    // passes on): every other round of senders comes through the server.
    const bool throughServer = sender == 0 || ((selector / (3 * kSenderCount)) & 1) != 0;
    // Only the client's and the realm's own users reach them directly: the
    // other map's master is neither.
    const bool mustChangeNothing = sender == kOtherMaster && selector < kRelaySequenceSelectors &&
                                   (dispatcher == 0 || (dispatcher == 1 && !throughServer));
    size_t at = 1;
    while (at + 2 <= size)
    {
        uint16_t length = 0;
        std::memcpy(&length, data + at, 2);
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        const uint8_t* block = take > 0 ? data + at : nullptr;
        const auto blockLength = static_cast<uint32_t>(take);
        at += take;
        const bool relays = selector >= kRelaySequenceSelectors;
        const uint64_t before = mustChangeNothing || relays ? MapDigest(battle, host) : 0;
        const int32_t nextMode = CMainCore::GetNextCoreMode();
        if (relays)
        {
            CServerGameControl* server = host->GetLocalServer();
            if (server != nullptr && block != nullptr && !RelayStep(*server, block, blockLength) &&
                MapDigest(battle, host) != before)
                Require("a relay of somebody who is not this map's master changed this map", "a block");
        }
        else if (dispatcher == 0)
            host->OnMessage(sender, block, blockLength);
        else if (dispatcher == 1)
            host->PassToRealm(sender, block, blockLength, throughServer);
        else if (CServerGameControl* server = host->GetLocalServer())
            server->OnMessage(sender, block, blockLength);
        if (mustChangeNothing && MapDigest(battle, host) != before)
            Require("the other map's master changed this map", "a block");
        // MAP_INFO sends the copy to another map: the users' characters are
        // reset for it and this battle goes with the change of mode, which
        // this world does not model (a real game's next blocks are the next
        // map's), so the input ends here.
        if (nextMode != CMainCore::kModeLevel && CMainCore::GetNextCoreMode() == CMainCore::kModeLevel)
            return 0;
        Require(small_world::CheckSmallWorld(battle), "a block");
        host->Update(16.0f);
        Require(small_world::CheckSmallWorld(battle), "a frame");
    }
    return 0;
}
