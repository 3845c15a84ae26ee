/*
 * Lays a small hosted game on a battle fixture and then tests whether the tables that describe it
 * still agree. LaySmallWorld fills the core first (profile, map, item definitions), then the
 * units, the map's objects and last the client, server and realm, because the user records need
 * heroes to name. CheckSmallWorld can run after any step: it walks the entity manager, the actor
 * registry, the client's users and the object manager, and returns the first broken rule or an
 * empty text. The two functions share nothing but the fixture, so the checks also hold for units
 * made or removed later.
 */
#include "tests/gamecontrol/support/SmallWorld.h"

#include "tests/support/FuzzUntraced.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/SUser.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/actors/CActor.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <cfloat>

namespace small_world
{
namespace
{
// Gives null when no item can be created for the definition, and the world then keeps that null as
// its weapon or armour.
CArtifact* Wear(CHero* hero, uint32_t definition, int32_t slot)
{
    CArtifact* item = CArtifact::Create(definition);
    if (item == nullptr)
        return nullptr;
    hero->EquipItem(item, slot);
    return item;
}

// User ids start at 1 while kUserNames starts at 0, so user 1 gets the first name and 0 must not
// be passed. The hero must exist, because its id is read here.
void NameUser(SUser& record, uint32_t user, const CHero* hero)
{
    record.m_UserId = user;
    record.m_Name = C2String(kUserNames[user - 1]);
    record.m_HeroId = static_cast<int32_t>(hero->id);
    record.m_CompanionId = 0;
    record.m_UserState = SUser::kStatePlaying;
}

// What the id means depends on the rule: mostly the key of the table being walked, but for a squad
// id mismatch it is the member's.
std::string Broken(const char* rule, uint32_t id)
{
    return std::string(rule) + " (id " + std::to_string(id) + ")";
}

// Compares pointers only and does not look inside the actor, so a registry entry can be tested
// without relying on what it points at.
template <class T> FUZZ_UNTRACED bool Holds(A2Array<T*>& list, const CActor* actor)
{
    for (T* held : list)
        if (held == actor)
            return true;
    return false;
}

// How many squads list the soldier: squads and their members are few, and a
// map here was a tree of allocations on every check.
FUZZ_UNTRACED int32_t Listings(const CEntityManager& entities, uint32_t soldier)
{
    // Counts listings rather than squads: a squad that names the soldier twice adds two. The
    // caller asks for exactly one.
    int32_t listings = 0;
    for (const auto& entry : entities.m_Squads)
        for (uint32_t member : entry.second->GetMembers())
            listings += member == soldier ? 1 : 0;
    return listings;
}
} // namespace

// Laid the same for every fuzz input: its own comparisons would be the same
// value-profile features on every run.
FUZZ_UNTRACED SSmallWorld LaySmallWorld(CBattleFixture& battle)
{
    SSmallWorld world;
    CMainCore* core = battle.Core();
    auto* profile = new CCharacterProfile();
    profile->SetGameState(new C2GameStateData());
    profile->SetCurrentMapPath(C2String(kMapName));
    // The map's own name, the key of its state and the profile's current path are all kMapName, so
    // the current path leads to this map.
    auto* map = new C2MapData();
    map->name = kMapName;
    profile->SetMapState(C2String(kMapName), map);
    core->SetProfile(profile);

    auto* definitions = new CArtifactPropertiesMap();
    SArtifactProperties* sword = definitions->CreateDefinition(C2String(u"Sword"));
    sword->type = ARTIFACT_TYPE_WEAPON;
    sword->subType = ARTIFACT_SUBTYPE_SWORD;
    SArtifactProperties* armour = definitions->CreateDefinition(C2String(u"Armour"));
    armour->type = ARTIFACT_TYPE_ARMOR;
    armour->subType = ARTIFACT_SUBTYPE_ARMOR;
    // Wear takes ids, not definitions. They are read while the pointers are at hand, and the
    // definitions reach the core before the first hero is dressed.
    const uint32_t swordId = sword->id;
    const uint32_t armourId = armour->id;
    core->SetArtifactPropertiesMap(definitions);
    core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));

    // The computer's player comes first because each user's player is made its enemy as soon as it
    // is added.
    world.computer = battle.AddPlayer(true);
    for (int32_t user = 0; user < kUserCount; ++user)
    {
        CPlayer* player = battle.AddPlayer();
        CBattleFixture::MakeEnemies(player, world.computer);
        // Heroes stand in a row 40 apart: index 0 at x 100, index 1 at x 140. The soldiers further
        // down start at (500, 500) with the same spacing.
        CHero* hero = battle.AddHero(player, D3DXVECTOR3(100.0f + 40.0f * static_cast<float>(user), 100.0f, 0.0f));
        hero->ResetHealthToMax();
        world.players[user] = player;
        world.heroes[user] = hero;
        world.weapons[user] = Wear(hero, swordId, EQUIP_SLOT_WEAPON1);
        world.armours[user] = Wear(hero, armourId, EQUIP_SLOT_ARMOR);
    }
    // Must be the owner of heroes[0], which becomes the local user's hero below.
    battle.SetLocalPlayer(world.players[0]);
    battle.SetHumanPlayer(world.players[0]);

    CEntityManager* entities = battle.Entities();
    for (int32_t i = 0; i < kSoldierCount; ++i)
    {
        CSoldier* soldier =
            battle.AddMelee(world.computer, D3DXVECTOR3(500.0f + 40.0f * static_cast<float>(i), 500.0f, 0.0f));
        // CheckSmallWorld tests the squad id only of members that have a controller; without one,
        // these soldiers would slip past that rule.
        soldier->SetAIController(new CSoldierAIBase());
        world.soldiers[i] = soldier;
    }
    world.squad = entities->CreateSquad();
    // The squad keeps ids, not pointers, so a member can disappear from the world while its id
    // stays listed. kSquadMembers may not exceed kSoldierCount.
    for (int32_t i = 0; i < kSquadMembers; ++i)
        world.squad->AddSoldier(world.soldiers[i]->id);

    if (CGameObjectManager* objects = battle.Battle()->GetGameObjectManager())
    {
        world.loot = objects->CreateLoot(SLootItem{LOOT_GOLD, 250, 0, 0, 0}, D3DXVECTOR2(300.0f, 200.0f),
                                         D3DXVECTOR2(0.0f, 1.0f), nullptr, -1);
        if (world.loot != nullptr)
            world.loot->SetOwner(0);
        C2ObjectData record;
        record.model = C2String(u"Crate");
        record.position = D3DXVECTOR2(320.0f, 240.0f);
        record.orient = D3DXVECTOR2(0.0f, 1.0f);
        record.gold = 40;
        record.level = -1;
        // The chest is built directly and added to the manager's list by hand. CheckSmallWorld
        // also expects the actor registry to return this same pointer for it.
        world.chest = new CTreasureChest(record);
        objects->GetChests().Add(world.chest);
    }

    // This machine hosts: its server takes user 1 and runs the realm of the
    // map, whose master is this machine; user 2 is admitted and enters it.
    world.control = battle.PlayAsLocalUser(world.heroes[0]);
    // The order matters: the client connects to the server created here, and the reset needs that
    // server too. The host's record is named in between, so it exists before the session starts.
    world.server = world.control->CreateServerControl();
    world.control->ConnectToLocalServer();
    NameUser(world.control->GetUsers().GetOrAdd(kHostUser), kHostUser, world.heroes[0]);
    world.server->ResetForLocalGame();
    // This gives the client's realm both users; the server learns of the second one only through
    // the next calls.
    battle.BecomeRealmMaster({kHostUser, kRealmUser});
    world.server->OnConnectionEvent(CServerGameControl::kEventUserJoined, kRealmUser, nullptr);
    // Accepts the user directly, so no checksum or password message has to be played through.
    world.server->AcceptUser(kRealmUser);
    // The realm is looked up through the host, which puts both users into the same one. If the
    // host has none, the second user stays admitted but outside a realm.
    if (CServerRealm* realm = world.server->FindRealmOfUser(kHostUser))
        realm->AddUser(kRealmUser, C2String(), D3DXVECTOR2(FLT_MAX, FLT_MAX));
    // The announcements above reach this client too: the records are named last.
    for (uint32_t user = kHostUser; user <= kRealmUser; ++user)
    {
        // Client and server keep separate records of a user, and both must name the same hero. The
        // client's is created if missing, the server's is filled in only if it exists. User 1 gets
        // heroes[0], user 2 heroes[1].
        NameUser(world.control->GetUsers().GetOrAdd(user), user, world.heroes[user - 1]);
        if (SUser* known = world.server->FindUser(user))
            NameUser(*known, user, world.heroes[user - 1]);
    }
    // Takes out what the setup itself sent, so that it does not mix with the messages a test
    // causes.
    battle.TakeSent();
    return world;
}

// Run after every block of a fuzz input: left uninstrumented (see FuzzUntraced.h).
FUZZ_UNTRACED std::string CheckSmallWorld(CBattleFixture& battle)
{
    CEntityManager* entities = battle.Entities();
    if (entities == nullptr)
        return "no entity manager";
    // This and the hero loop run first because they catch null entries; the later loops use
    // entry.second without testing it.
    for (const auto& entry : entities->m_Soldiers)
        if (entry.second == nullptr || entry.second->id != entry.first)
            return Broken("the soldier map holds a soldier under another id", entry.first);
    // A hero has to be in both maps under one id and as the same object, since soldier lookups
    // must find heroes too.
    for (const auto& entry : entities->m_Heroes)
        if (entry.second == nullptr || entry.second->id != entry.first ||
            entities->m_Soldiers.FindValue(entry.first) != entry.second)
            return Broken("the hero map holds a hero the soldier map does not", entry.first);
    // The loop proves that every registered soldier is in the map, and the equal count proves the
    // reverse. With three registered and four in the map, each of the three would match and only
    // the count would show the fourth.
    int32_t registeredSoldiers = 0;
    for (const auto& entry : CActor::GetActorRegistry())
    {
        if (entry.first.kind != EID_SOLDIER)
            continue;
        ++registeredSoldiers;
        if (static_cast<CActor*>(entities->m_Soldiers.FindValue(entry.first.id)) != entry.second)
            return Broken("the actor registry holds a soldier the soldier map does not", entry.first.id);
    }
    if (registeredSoldiers != entities->m_Soldiers.GetCount())
        return "the actor registry and the soldier map hold different soldiers";

    // Heroes and the users that own them.
    CClientGameControl* control = battle.Control();
    const int32_t localHero = battle.Battle()->GetLocalHeroId();
    for (const auto& entry : entities->m_Heroes)
    {
        // Hero and companion fields both count, so one record naming the same hero in both gives 2
        // and breaks the rule as well. Without a client the count stays 0, and only the local hero
        // passes.
        int32_t owners = 0;
        if (control != nullptr)
            for (const auto& user : control->GetUsers())
                owners += (static_cast<uint32_t>(user.second.m_HeroId) == entry.first ? 1 : 0) +
                          (static_cast<uint32_t>(user.second.m_CompanionId) == entry.first ? 1 : 0);
        if (owners > 1)
            return Broken("a hero is named by two users", entry.first);
        if (owners == 0 && static_cast<uint32_t>(localHero) != entry.first)
            return Broken("a hero is no user's and not the local one", entry.first);
    }

    // Players and their soldiers.
    for (const auto& entry : entities->m_Players)
    {
        CPlayer* player = entry.second;
        if (player == nullptr || player->id != entry.first)
            return Broken("the player map holds a player under another id", entry.first);
        // Tests the link from player to soldier; the next loop tests it from soldier to player.
        // Both are needed, as either side could be changed alone.
        for (CSoldier* soldier : player->GetHeroes())
            if (soldier == nullptr || entities->m_Soldiers.FindValue(soldier->id) != soldier ||
                soldier->GetPlayer() != player)
                return Broken("a player lists a soldier that is not registered as its", entry.first);
    }
    for (const auto& entry : entities->m_Soldiers)
    {
        CPlayer* player = entry.second->GetPlayer();
        // A soldier without a player is allowed.
        if (player == nullptr)
            continue;
        if (entities->m_Players.FindValue(player->id) != player || player->GetHeroes().Find(entry.second) < 0)
            return Broken("a soldier's player is not registered or does not list it", entry.first);
    }

    // What the heroes wear.
    for (const auto& entry : entities->m_Heroes)
        for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
            if (CArtifact* item = entry.second->GetEquipment(slot))
                if (entities->GetArtifact(item->id) != item || !item->equipped || item->wearer != entry.second)
                    return Broken("a hero wears an item that is not registered as worn by it", entry.first);

    // Squads: a member two squads list is left out of the id rule (the later join took it).
    for (const auto& entry : entities->m_Squads)
    {
        const A2Array<uint32_t>& members = entry.second->GetMembers();
        for (int32_t i = 0; i < members.GetCount(); ++i)
        {
            // Starting at i + 1 compares each pair once and never a member with itself.
            for (int32_t j = i + 1; j < members.GetCount(); ++j)
                if (members[i] == members[j])
                    return Broken("a squad lists a member twice", entry.first);
            // Ids of soldiers that are gone or dead may stay in a squad, so only living members
            // with a controller are held to the id rule. For example, a soldier listed by squads 1
            // and 2 that carries id 2 mismatches in squad 1, but Listings gives 2 and it passes.
            // That count comes last in the condition, so all squads are walked only after a
            // mismatch.
            CSoldier* member = entities->GetSoldier(members[i]);
            if (member != nullptr && member->IsAlive() && member->GetAIController() != nullptr &&
                member->GetSquadId() != static_cast<int32_t>(entry.first) && Listings(*entities, members[i]) == 1)
                return Broken("a squad member carries another squad's id", members[i]);
        }
    }

    // The map's objects.
    if (CGameObjectManager* objects = battle.Battle()->GetGameObjectManager())
    {
        // Looks each object up by an id built from itself, so a missing entry and one that points
        // at another object both fail.
        for (CTreasureChest* chest : objects->GetChests())
            if (chest == nullptr || CActor::FindActor(SIDHolder(*chest)) != chest)
                return "a chest of the manager is not the registry's";
        for (CLootObject* loot : objects->GetLoot())
            if (loot == nullptr || CActor::FindActor(SIDHolder(*loot)) != loot)
                return "a loot of the manager is not the registry's";
        // The reverse direction: an object dropped from the manager's list must not stay in the
        // registry. Other kinds of actor are passed over.
        for (const auto& entry : CActor::GetActorRegistry())
        {
            if (entry.first.kind == EID_TREASURE_CHEST && !Holds(objects->GetChests(), entry.second))
                return Broken("the registry names a chest the manager does not hold", entry.first.id);
            if (entry.first.kind == EID_LOOT && !Holds(objects->GetLoot(), entry.second))
                return Broken("the registry names a loot the manager does not hold", entry.first.id);
        }
    }
    return std::string();
}
} // namespace small_world
