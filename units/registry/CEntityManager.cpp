#include "units/registry/CEntityManager.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CLogger.h"
#include "foundation/FreeIdChoice.h"
#include "foundation/HashName.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "units/actors/CUnitActor.h"
#include "units/companion/CCompanion.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CBodyPartBase.h"
#include "units/traps/CTrap.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
// The hero mark of the stored form: a companion has a mark of its own so that
// it comes back as a companion.
constexpr uint8_t kMarkSoldier = 0;
constexpr uint8_t kMarkHero = 1;
constexpr uint8_t kMarkCompanion = 2;

// The smallest stored record of each list: a soldier's id and mark, a
// player's or an artifact's id.
constexpr uint64_t kSoldierRecordBytes = 5;
constexpr uint64_t kIdBytes = 4;

// The log's "BattleCore" channel, at warning level.
constexpr int32_t kEntityLogChannelBattle = 1;
constexpr int32_t kEntityLogWarning = 1;

constexpr uint32_t kFirstPlayerColour = 0xff3f6fffu;
constexpr uint32_t kSecondPlayerColour = 0xfff00f0fu;

// Deletes the object stored under the id and erases the id.
template <class T> void DeleteById(A2Map<uint32_t, T*>& map, uint32_t id)
{
    map.DeleteAndErase(id);
}

// Erases the object's entry when the entry is this object, then deletes the
// object; nothing for null. Another object under the same id keeps its entry.
template <class T> void DeleteObject(A2Map<uint32_t, T*>& map, T* object)
{
    if (object == nullptr)
        return;
    if (map.FindValue(object->id) == object)
        map.Erase(object->id);
    delete object;
}

// The actions of a live cast hold its spell itself: a cast whose spell is
// freed (its trap removed, its caster's component returned) runs on to its
// end without it instead of reading freed memory.
void EntityDetachSpellFromCasts(uint32_t spellId)
{
    CMainCore* core = CMainCore::FindInstance();
    if (CMagicPool* pool = core != nullptr ? core->GetMagicPool() : nullptr)
        pool->DetachSpellFromMagics(spellId);
}

// Registers an object made elsewhere unless another object holds its id.
template <class T> bool EntityRegister(A2Map<uint32_t, T*>& map, T* object)
{
    if (object == nullptr)
        return false;
    T* holder = map.FindValue(object->id);
    if (holder != nullptr && holder != object)
        return false;
    map.Set(object->id, object);
    return true;
}

// Moves a new object off an id that another registered object holds: a counter
// loaded from a save may stand below the ids of loaded objects. Only for kinds
// that are not actors (an actor's registry key follows its id).
template <class T> void EntityTakeFreeId(const A2Map<uint32_t, T*>& map, T* object)
{
    auto& counters = CIDHolder::IdCounters();
    while (map.Contains(object->id))
    {
        uint32_t& next = counters.Get(object->kind);
        object->id = next;
        ++next;
    }
}

// The counter of a kind is left above every id of the list, so that later
// objects never take the id of a loaded one.
template <class T> void EntityRaiseCounter(const A2Map<uint32_t, T*>& map, EID_HOLDER_TYPE kind)
{
    uint32_t top = 0;
    for (const auto& entry : map)
        top = entry.first > top ? entry.first : top;
    if (top == 0)
        return;
    auto& counters = CIDHolder::IdCounters();
    if (!counters.Contains(kind) || counters.Get(kind) <= top)
        counters.Set(kind, top + 1);
}

// Id 0 names no object, and after the largest id the counter would have no room.
bool EntityIsLoadableId(uint32_t id)
{
    return id != 0 && id != UINT32_MAX;
}

// How a record is read unless a list says otherwise: the object's own Serialize.
struct SReadBySerialize
{
    template <class T> void operator()(T& loaded, C2Archive& from) const { loaded.Serialize(from); }
};

// Lets a new object read itself for a record and keeps it only when it read
// the record's id and the list's kind; it is deleted otherwise. A stored
// object whose own id differs from its key would later be erased under the
// wrong key and freed while still listed.
template <class T, class READ = SReadBySerialize>
bool EntityLoadRecord(C2Archive& archive, uint32_t id, EID_HOLDER_TYPE kind, T* object, READ read = READ())
{
    read(*object, archive);
    if (!archive.HasOverrun() && object->id == id && object->kind == kind)
        return true;
    delete object;
    return false;
}

// Reads one list of {id, record} into the map; false at the first refused record.
template <class T, class MAP, class READ = SReadBySerialize>
bool EntityLoadIdList(C2Archive& archive, EID_HOLDER_TYPE kind, MAP& list, READ read = READ())
{
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, kIdBytes))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        archive.ReadInt32(id);
        if (archive.HasOverrun() || !EntityIsLoadableId(id) || list.Contains(id))
            return false;
        auto* object = new T();
        if (!EntityLoadRecord(archive, id, kind, object, read))
            return false;
        list.Set(id, object);
    }
    return true;
}

// Reads the three lists into the fresh registry; false at the first refused record.
bool EntityLoadLists(C2Archive& archive, CEntityManager& fresh)
{
    if (!archive.ReadCheckMarker())
        return false;
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, kSoldierRecordBytes))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        uint8_t mark = 0;
        archive.ReadInt32(id);
        archive.ReadInt8(mark);
        if (archive.HasOverrun() || mark > kMarkCompanion || !EntityIsLoadableId(id) || fresh.m_Soldiers.Contains(id))
            return false;
        CSoldier* soldier = nullptr;
        if (mark == kMarkCompanion)
            soldier = new CCompanion();
        else if (mark == kMarkHero)
            soldier = new CHero();
        else
            soldier = new CSoldier();
        if (!EntityLoadRecord(archive, id, EID_SOLDIER, soldier))
            return false;
        fresh.m_Soldiers.Set(id, soldier);
        if (mark != kMarkSoldier)
            fresh.m_Heroes.Set(id, static_cast<CHero*>(soldier));
    }
    if (!archive.ReadCheckMarker())
        return false;
    // Players take their units from the registry being filled, not the live one.
    return EntityLoadIdList<CPlayer>(archive, EID_PLAYER, fresh.m_Players,
                                     [&fresh](CPlayer& player, C2Archive& from) { player.Load(from, &fresh); }) &&
           EntityLoadIdList<CArtifact>(archive, EID_ARTIFACT, fresh.m_Artifacts);
}

// The registered items the profile holds (bags, stash, trophy and ink-monster
// slots, its ids of rolled and dropped items), with what is inserted in them:
// keyed as the registry keys them.
std::vector<std::pair<uint32_t, CArtifact*>> EntityProfileHeldArtifacts(const A2Map<uint32_t, CArtifact*>& artifacts)
{
    std::vector<std::pair<uint32_t, CArtifact*>> held;
    CMainCore* core = CMainCore::FindInstance();
    const CCharacterProfile* profile = core != nullptr ? core->GetProfile() : nullptr;
    if (profile == nullptr)
        return held;
    // The profile's ids and the holders are gathered once: looked up per
    // registered item, the load took the square of the registry's size.
    std::unordered_set<const CArtifact*> kept;
    for (const auto& entry : profile->Artifacts)
        kept.insert(entry.second);
    for (const auto& [id, item] : artifacts)
        if (profile->HeroInventory.Contains(item) || profile->CompanionInventory.Contains(item) ||
            profile->StorageInventory.Contains(item) || profile->TrophySlots.Contains(item) ||
            profile->InkMonsterItems.Contains(item))
            kept.insert(item);
    std::vector<const CArtifact*> holders;
    for (const auto& [id, item] : artifacts)
        if (kept.count(item) != 0)
            holders.push_back(item);
    for (const CArtifact* holder : holders)
        for (int32_t i = 0; i < holder->insertedArtifacts.GetCount(); ++i)
            kept.insert(holder->insertedArtifacts[i]);
    for (const auto& [id, item] : artifacts)
        if (kept.count(item) != 0)
            held.emplace_back(id, item);
    return held;
}

// The actor keys the live soldiers hold, taken out of the actor registry while
// a load runs so that a loaded soldier may enter the key of the live one it
// replaces; given back when the load fails.
std::vector<std::pair<SIDHolder, CActor*>> EntityTakeActorKeys(const A2Map<uint32_t, CSoldier*>& soldiers)
{
    std::vector<std::pair<SIDHolder, CActor*>> taken;
    auto& registry = CActor::GetActorRegistry();
    for (const auto& entry : soldiers)
    {
        const SIDHolder key(entry.second->kind, entry.second->id);
        if (registry.FindValue(key) != entry.second)
            continue;
        taken.emplace_back(key, entry.second);
        registry.Erase(key);
    }
    return taken;
}

void EntityGiveBackActorKeys(const std::vector<std::pair<SIDHolder, CActor*>>& taken)
{
    auto& registry = CActor::GetActorRegistry();
    for (const auto& [key, actor] : taken)
        registry.Set(key, actor);
}
} // namespace

uint64_t CEntityManager::GetPlayerSoldiersRevision() const
{
    // Each part only ever counts up, so their sum moves when any of them does.
    return m_Players.GetKeyRevision() + CPlayer::GetLatestHeroesRevision() + CUnitActor::GetNameRevision();
}

const std::vector<const CEntityManager::SoldierEntry*>& CEntityManager::GetSoldierEntries() const
{
    if (!m_SoldierEntriesBuilt || m_SoldierEntriesRevision != m_Soldiers.GetKeyRevision())
    {
        m_SoldierEntries.clear();
        m_SoldierEntries.reserve(static_cast<size_t>(m_Soldiers.GetCount()));
        for (const SoldierEntry& entry : m_Soldiers)
            m_SoldierEntries.push_back(&entry);
        m_SoldierEntriesRevision = m_Soldiers.GetKeyRevision();
        m_SoldierEntriesBuilt = true;
    }
    return m_SoldierEntries;
}

const std::vector<const CEntityManager::CritterEntry*>& CEntityManager::GetCritterEntriesOfType(int32_t crittertype) const
{
    if (!m_CritterKindsBuilt || m_CritterKindsRevision != m_Critters.GetKeyRevision())
    {
        // The lists' storage is kept, so a rebuild after the first allocates nothing.
        for (auto& kind : m_CritterKinds)
            kind.second.clear();
        for (const CritterEntry& entry : m_Critters)
        {
            const CCritterProperties* type = entry.second != nullptr ? entry.second->GetCritterProperties() : nullptr;
            if (type == nullptr)
                continue;
            const int32_t kind = static_cast<int32_t>(type->crittertype);
            auto list = std::find_if(m_CritterKinds.begin(), m_CritterKinds.end(),
                                     [kind](const auto& k) { return k.first == kind; });
            if (list == m_CritterKinds.end())
                list = m_CritterKinds.insert(m_CritterKinds.end(), {kind, {}});
            list->second.push_back(&entry);
        }
        m_CritterKindsRevision = m_Critters.GetKeyRevision();
        m_CritterKindsBuilt = true;
    }
    for (const auto& kind : m_CritterKinds)
        if (kind.first == crittertype)
            return kind.second;
    static const std::vector<const CritterEntry*> none;
    return none;
}

CEntityManager::CEntityManager(CSoldierPropertiesMap* soldierProperties) : m_SoldierPropertiesMap(soldierProperties)
{
    NoteTrapsChanged();
}

void CEntityManager::CKeysStamp::Renew(uint64_t keyRevision) const
{
    // One counter for every manager and map, as the traps' revision.
    static std::atomic<uint64_t> s_nextKeysStamp{0};
    m_stamp = ++s_nextKeysStamp;
    m_keyRevision = keyRevision;
}

void CEntityManager::NoteTrapsChanged()
{
    // One counter for every manager: a new manager at a freed one's address
    // never repeats a revision a cache holds.
    static std::atomic<uint64_t> s_nextTrapsRevision{0};
    m_TrapsRevision = ++s_nextTrapsRevision;
}

CEntityManager::~CEntityManager()
{
    Clear();
}

// ---- look-ups ----

CUnitSoldierHeroProperties* CEntityManager::GetUnitProperties(uint32_t nameHash)
{
    return m_SoldierPropertiesMap != nullptr ? m_SoldierPropertiesMap->Find(nameHash) : nullptr;
}

CIDHolder* CEntityManager::FindObject(int32_t kind, uint32_t id)
{
    switch (kind)
    {
    case EID_PLAYER:
        return GetPlayer(id);
    case EID_SOLDIER:
        return GetSoldier(id);
    case EID_TRAP:
        return GetTrap(id);
    default:
        break;
    }
    auto& actors = CActor::GetActorRegistry();
    if (actors.IsEmpty())
        return nullptr;
    return actors.FindValue(SIDHolder(static_cast<EID_HOLDER_TYPE>(kind), id));
}

CMovingUnitActor* CEntityManager::GetSoldierByHolder(const SIDHolder& holder)
{
    if (holder.kind == EID_SOLDIER)
        return GetSoldier(holder.id);
    if (holder.kind == EID_CRITTER)
        return GetCritter(holder.id);
    return nullptr;
}

// ---- creation ----

CHero* CEntityManager::CreateHero(uint32_t propertiesId)
{
    CUnitSoldierHeroProperties* set = GetUnitProperties(propertiesId);
    if (set == nullptr || set->unit == nullptr || !set->unit->ishero || set->hero == nullptr || set->soldier == nullptr)
        return nullptr;
    if (!ChooseSoldierId())
        return nullptr;
    CHero* hero = set->unit->iscompanion ? new CCompanion(*set->hero, *set->soldier) : new CHero(*set->hero, *set->soldier);
    m_Heroes.Set(hero->id, hero);
    m_Soldiers.Set(hero->id, hero);
    m_UsedUnitProperties.Set(propertiesId, 1);
    return hero;
}

CSoldier* CEntityManager::CreateUnitFromProperties(uint32_t propertiesId)
{
    CUnitSoldierHeroProperties* set = GetUnitProperties(propertiesId);
    if (set == nullptr)
        return nullptr;
    if (set->hero != nullptr)
        return CreateHero(propertiesId);
    if (set->soldier == nullptr || !ChooseSoldierId())
        return nullptr;
    auto* soldier = new CSoldier(set->soldier);
    m_Soldiers.Set(soldier->id, soldier);
    m_UsedUnitProperties.Set(propertiesId, 1);
    return soldier;
}

bool CEntityManager::ChooseSoldierId(const uint32_t* reserved, int32_t reservedCount)
{
    const auto& actors = CActor::GetActorRegistry();
    auto held = [&](uint32_t id) {
        return actors.Contains(SIDHolder(EID_SOLDIER, id)) ||
               std::find(reserved, reserved + reservedCount, id) != reserved + reservedCount;
    };
    if (ChooseFreeId(EID_SOLDIER, kLargestSoldierId, held))
        return true;
    if (CMainCore* core = CMainCore::FindInstance())
        if (CLogger* logger = core->GetLogger())
            logger->Log(kEntityLogChannelBattle, kEntityLogWarning,
                        C2String(u"No soldier made: all %u ids the peers can name are held"), kLargestSoldierId);
    return false;
}

bool CEntityManager::ReserveSoldierIds(uint32_t* ids, int32_t count)
{
    auto& counters = CIDHolder::IdCounters();
    for (int32_t i = 0; i < count; ++i)
    {
        if (!ChooseSoldierId(ids, i))
            return false;
        ids[i] = counters.Get(EID_SOLDIER);
        counters.Set(EID_SOLDIER, ids[i] + 1);
    }
    return true;
}

CSoldier* CEntityManager::CreateUnitByName(const C2String& name)
{
    return CreateUnitFromProperties(HashNameLower(name.GetBuffer()));
}

CUnitActor* CEntityManager::CreateUnitActor(uint32_t propertiesId)
{
    CUnitSoldierHeroProperties* set = GetUnitProperties(propertiesId);
    if (set == nullptr)
        return nullptr;
    auto* actor = new CUnitActor(set->unit, EID_UNIT_ACTOR);
    m_UnitActors.Set(actor->id, actor);
    return actor;
}

CCritter* CEntityManager::CreateCritter(uint32_t propertiesId)
{
    CUnitSoldierHeroProperties* set = GetUnitProperties(propertiesId);
    if (set == nullptr || set->critter == nullptr)
        return nullptr;
    auto* critter = new CCritter(set->critter, EID_CRITTER);
    m_Critters.Set(critter->id, critter);
    return critter;
}

CHero* CEntityManager::CreateHeroByName(const C2String& name)
{
    return CreateHero(HashName(name.GetBuffer()));
}

CUnitActor* CEntityManager::CreateUnitActorByName(const C2String& name)
{
    return CreateUnitActor(HashName(name.GetBuffer()));
}

CCritter* CEntityManager::CreateCritterByName(const C2String& name)
{
    return CreateCritter(HashName(name.GetBuffer()));
}

CPlayer* CEntityManager::CreatePlayer()
{
    auto* player = new CPlayer();
    EntityTakeFreeId(m_Players, player);
    m_Players.Set(player->id, player);
    if (m_Players.GetCount() == 1)
        player->SetColour(kFirstPlayerColour);
    else if (m_Players.GetCount() == 2)
        player->SetColour(kSecondPlayerColour);
    return player;
}

CAISquad* CEntityManager::CreateSquad()
{
    auto* squad = new CAISquad();
    EntityTakeFreeId(m_Squads, squad);
    m_Squads.Set(squad->id, squad);
    return squad;
}

CArtifact* CEntityManager::CreateArtifact()
{
    auto* artifact = new CArtifact();
    EntityTakeFreeId(m_Artifacts, artifact);
    m_Artifacts.Set(artifact->id, artifact);
    return artifact;
}

C2Spell* CEntityManager::CreateSpell(C2Skill* skill, const SIDHolder& owner)
{
    auto* spell = new C2Spell(skill, owner);
    EntityTakeFreeId(m_Spells, spell);
    m_Spells.Set(spell->id, spell);
    return spell;
}

CTrap* CEntityManager::CreateTrap(uint32_t trapType)
{
    CTrap* trap = CTrap::Create(trapType);
    if (trap != nullptr)
    {
        m_Traps.Set(trap->id, trap);
        NoteTrapsChanged();
    }
    return trap;
}

bool CEntityManager::AddArtifact(CArtifact* artifact)
{
    // A queued artifact is as good as deleted: listed again, it would be freed twice.
    if (artifact == nullptr || m_QueuedArtifacts.Contains(artifact))
        return false;
    return EntityRegister(m_Artifacts, artifact);
}

bool CEntityManager::AddSquad(CAISquad* squad)
{
    return EntityRegister(m_Squads, squad);
}

bool CEntityManager::AddBodyPart(CBodyPartBase* bodyPart)
{
    if (!EntityRegister(m_BodyParts, bodyPart))
        return false;
    bodyPart->UpdatePlacement(false);
    return true;
}

// ---- deletion ----

void CEntityManager::DeleteSoldier(CSoldier* soldier)
{
    if (soldier == nullptr)
        return;
    if (CPlayer* player = soldier->GetPlayer())
        player->RemoveHero(soldier);
    const uint32_t id = soldier->id;
    m_Soldiers.Erase(id);
    if (m_Heroes.FindValue(id) == soldier)
        m_Heroes.Erase(id);
    delete soldier;
    if (C2Selector::HasInstance())
        C2Selector::GetInstance()->ForgetSoldier(id);
}

void CEntityManager::DeleteSoldierById(uint32_t id)
{
    DeleteSoldier(GetSoldier(id));
}

void CEntityManager::DeleteHero(CHero* hero)
{
    if (hero == nullptr)
        return;
    m_Heroes.Erase(hero->id);
    DeleteSoldier(hero);
}

void CEntityManager::DeleteSoldiers(A2Array<CSoldier*>& soldiers)
{
    for (CSoldier* soldier : soldiers)
        DeleteSoldier(soldier);
    soldiers.Clear();
}

void CEntityManager::DeletePlayer(uint32_t id)
{
    DeletePlayer(GetPlayer(id));
}

void CEntityManager::DeletePlayer(CPlayer* player)
{
    if (player == nullptr)
        return;
    // Its soldiers would point at freed memory, and the next DeleteSoldier or
    // AddHero would write into it.
    A2Array<CSoldier*> soldiers(player->GetHeroes());
    for (CSoldier* soldier : soldiers)
        player->RemoveHero(soldier);
    DeleteObject(m_Players, player);
}

void CEntityManager::DeleteAllPlayers()
{
    A2Array<CPlayer*> players;
    for (const auto& entry : m_Players)
        players.Add(entry.second);
    for (CPlayer* player : players)
        DeletePlayer(player);
    m_Players.Clear();
}

void CEntityManager::DeleteUnitActor(uint32_t id) { DeleteById(m_UnitActors, id); }
void CEntityManager::DeleteUnitActor(CUnitActor* unitActor) { DeleteObject(m_UnitActors, unitActor); }
void CEntityManager::DeleteCritter(uint32_t id) { DeleteById(m_Critters, id); }
void CEntityManager::DeleteCritter(CCritter* critter) { DeleteObject(m_Critters, critter); }
void CEntityManager::DeleteTrap(uint32_t id)
{
    DeleteById(m_Traps, id);
    NoteTrapsChanged();
}

void CEntityManager::DeleteSpell(C2Spell* spell)
{
    if (spell == nullptr)
        return;
    EntityDetachSpellFromCasts(spell->id);
    DeleteById(m_Spells, spell->id);
}

void CEntityManager::DeleteBodyPart(uint32_t id)
{
    CBodyPartBase* bodyPart = GetBodyPart(id);
    if (bodyPart == nullptr)
        return;
    bodyPart->UpdatePlacement(true);
    DeleteById(m_BodyParts, id);
}

void CEntityManager::DeleteBodyPart(CBodyPartBase* bodyPart)
{
    if (bodyPart != nullptr)
        DeleteBodyPart(bodyPart->id);
}

void CEntityManager::DeleteSquad(CAISquad* squad)
{
    if (squad == nullptr)
        return;
    for (uint32_t memberId : squad->GetMembers())
    {
        CSoldier* soldier = GetSoldier(memberId);
        if (soldier != nullptr && soldier->IsAlive())
            soldier->SetSquadId(-1);
    }
    m_Squads.Erase(squad->id);
    delete squad;
}

void CEntityManager::DeleteSquad(uint32_t id)
{
    DeleteSquad(GetSquad(id));
}

void CEntityManager::EndGoneSquads()
{
    // The receivers of a squad's end may make or delete squads: walk the ids.
    A2Array<uint32_t> ids;
    for (const auto& entry : m_Squads)
        ids.Add(entry.first);
    for (uint32_t id : ids)
        if (CAISquad* squad = GetSquad(id))
            squad->EndIfGone();
}

int32_t CEntityManager::DeleteArtifact(CArtifact* artifact, bool oneOfStack, bool queue)
{
    // A queued artifact is as good as deleted: the frame's pass frees it, so a
    // second queueing or a deletion now would free it twice.
    if (artifact == nullptr || m_QueuedArtifacts.Contains(artifact))
        return 0;
    CMainCore* core = CMainCore::FindInstance();
    CCharacterProfile* profile = core != nullptr ? core->GetProfile() : nullptr;
    if (artifact->stackCount > 1 && oneOfStack)
    {
        int32_t removed = 0;
        if (profile != nullptr)
        {
            removed = profile->HeroInventory.RemoveItem(artifact, 1, false);
            if (removed == 0)
                removed = profile->CompanionInventory.RemoveItem(artifact, 1, false);
        }
        if (removed == 0)
            --artifact->stackCount;
        return removed;
    }
    if (artifact->wearer != nullptr)
        artifact->wearer->RemoveItem(artifact);
    if (profile != nullptr)
    {
        artifact->locked = false;
        profile->HeroInventory.RemoveItem(artifact, -1, false);
        profile->CompanionInventory.RemoveItem(artifact, -1, false);
        profile->StorageInventory.RemoveItem(artifact, -1, false);
        profile->RemoveArtifactByPointer(artifact);
    }
    // Any other inventory that lists it (a shop's stock) lets go of it too,
    // locked or not, before it is freed.
    if (CInventory* holder = artifact->inventory)
        holder->RemoveItem(artifact, -1, true);
    artifact->DeleteInsertedArtifacts();
    // Another artifact under the same id keeps its entry.
    if (m_Artifacts.FindValue(artifact->id) == artifact)
        m_Artifacts.Erase(artifact->id);
    if (queue)
        m_QueuedArtifacts.Add(artifact);
    else
        delete artifact;
    return 0;
}

int32_t CEntityManager::DeleteArtifactById(uint32_t id, bool oneOfStack, bool queue)
{
    return DeleteArtifact(GetArtifact(id), oneOfStack, queue);
}

bool CEntityManager::RestoreQueuedArtifact(CArtifact* artifact)
{
    const int32_t index = artifact != nullptr ? m_QueuedArtifacts.Find(artifact) : -1;
    if (index < 0)
        return false;
    m_QueuedArtifacts.RemoveAt(index);
    EntityTakeFreeId(m_Artifacts, artifact);
    m_Artifacts.Set(artifact->id, artifact);
    return true;
}

void CEntityManager::DeleteQueuedArtifacts()
{
    const CArtifact* dragged = nullptr;
    C2UI* ui = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetActiveUI() : nullptr;
    if (ui != nullptr && ui->IsDragActive())
        dragged = dynamic_cast<const CArtifact*>(ui->GetDragInfo().object);
    DeleteQueuedArtifactsExcept(dragged);
}

void CEntityManager::DeleteQueuedArtifactsExcept(const CArtifact* dragged)
{
    if (m_QueuedArtifacts.IsEmpty())
        return;
    CArtifact* kept = nullptr;
    for (CArtifact* artifact : m_QueuedArtifacts)
    {
        if (artifact == nullptr)
            continue;
        if (artifact == dragged)
            kept = artifact;
        else
            delete artifact;
    }
    m_QueuedArtifacts.Clear();
    // The item on the mouse stays alive until a frame in which it is dropped.
    if (kept != nullptr)
        m_QueuedArtifacts.Add(kept);
}

void CEntityManager::Clear()
{
    DeleteAllPlayers();
    m_Soldiers.DeleteAll();
    m_Heroes.Clear();
    m_UnitActors.DeleteAll();
    m_Critters.DeleteAll();
    m_BodyParts.DeleteAll();
    // Traps delete their own spells through DeleteSpell, so they go first.
    m_Traps.DeleteAll();
    NoteTrapsChanged();
    for (const auto& entry : m_Spells)
        EntityDetachSpellFromCasts(entry.first);
    m_Spells.DeleteAll();
    m_Artifacts.DeleteAll();
    m_QueuedArtifacts.DeleteAll();
    m_UniqueItems.Clear();
    m_UsedUnitProperties.Clear();
    m_Squads.DeleteAll();
}

// ---- unique items ----

void CEntityManager::RememberUniqueItem(const CArtifact& item)
{
    m_UniqueItems.InsertSorted(item.definitionId);
}

void CEntityManager::ForgetUniqueItem(const CArtifact& item)
{
    const int32_t index = m_UniqueItems.BinarySearch(item.definitionId);
    if (index >= 0)
        m_UniqueItems.RemoveAt(index);
}

// ---- level passes ----

void CEntityManager::InitialiseUnits()
{
    for (auto& entry : m_Soldiers)
        entry.second->Init();
    for (auto& entry : m_UnitActors)
        entry.second->Init();
    for (auto& entry : m_Critters)
        entry.second->Init();
}

void CEntityManager::ActivateAll()
{
    for (auto& entry : m_Soldiers)
        entry.second->Activate();
    for (auto& entry : m_UnitActors)
        entry.second->Activate();
    for (auto& entry : m_Traps)
        entry.second->DropToGround();
}

// ---- stored form ----

bool CEntityManager::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteCheckMarker();
        archive.WriteInt32(m_Soldiers.GetCount());
        for (auto& [id, soldier] : m_Soldiers)
        {
            archive.WriteInt32(id);
            uint8_t mark = kMarkSoldier;
            if (m_Heroes.Contains(id))
                mark = dynamic_cast<CCompanion*>(soldier) != nullptr ? kMarkCompanion : kMarkHero;
            archive.WriteInt8(mark);
            soldier->Serialize(archive);
        }
        archive.WriteCheckMarker();
        archive.WriteInt32(m_Players.GetCount());
        for (auto& [id, player] : m_Players)
        {
            archive.WriteInt32(id);
            player->Serialize(archive);
        }
        archive.WriteInt32(m_Artifacts.GetCount());
        for (auto& [id, artifact] : m_Artifacts)
        {
            archive.WriteInt32(id);
            artifact->Serialize(archive);
        }
        return true;
    }

    // A failed load must not leave half a registry: everything is read into a
    // fresh one, which is emptied when the form is refused.
    CEntityManager fresh(m_SoldierPropertiesMap);
    const auto liveKeys = EntityTakeActorKeys(m_Soldiers);
    if (!EntityLoadLists(archive, fresh))
    {
        // The loaded soldiers leave their keys before the live ones get theirs back.
        fresh.Clear();
        EntityGiveBackActorKeys(liveKeys);
        return false;
    }

    // The items the profile holds outlive the load: the form has no record of
    // where an item lies (the bags travel in the character data), and freeing
    // them left the profile pointing at freed items. The form's record under
    // such an item's id is that item, not a second object for it.
    const auto held = EntityProfileHeldArtifacts(m_Artifacts);
    for (const auto& [id, item] : held)
    {
        m_Artifacts.Erase(id);
        if (CArtifact* copy = fresh.m_Artifacts.FindValue(id))
        {
            fresh.m_Artifacts.Erase(id);
            delete copy;
        }
    }

    // The old soldiers no longer hold their keys: deleting them leaves the keys
    // of the loaded ones alone.
    DeleteAllPlayers();
    m_Soldiers.DeleteAll();
    m_Heroes.Clear();
    m_Artifacts.DeleteAll();
    m_Soldiers = fresh.m_Soldiers;
    m_Heroes = fresh.m_Heroes;
    m_Players = fresh.m_Players;
    m_Artifacts = fresh.m_Artifacts;
    for (const auto& [id, item] : held)
        m_Artifacts.Set(id, item);
    fresh.m_Soldiers.Clear();
    fresh.m_Heroes.Clear();
    fresh.m_Players.Clear();
    fresh.m_Artifacts.Clear();
    EntityRaiseCounter(m_Soldiers, EID_SOLDIER);
    EntityRaiseCounter(m_Players, EID_PLAYER);
    EntityRaiseCounter(m_Artifacts, EID_ARTIFACT);
    return true;
}

void CEntityManager::ResolveReferences()
{
    // The component owner's after-load step is where components resolve what
    // they stored by id; the owners' own after-load reactions are not run here.
    for (auto& entry : m_Soldiers)
        entry.second->CComponentOwner::AfterLoad();
    for (auto& entry : m_Players)
        entry.second->CComponentOwner::AfterLoad();
    // An artifact's components join with the items.
}
