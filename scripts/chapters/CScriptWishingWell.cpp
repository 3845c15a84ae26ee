/*
 * Runs the wishing well as a sequence of stages, one step per update. Stage 0 checks for the coin,
 * spawns the creatures unseen and takes the coin; stage 1 reveals them one at a time by the battle
 * clock; stage 2 waits until the revealed ones are dead or gone; the last stage plays a closing
 * remark and ends the script. The creature list built in the constructor serves preloading,
 * spawning and release alike, and its order is the order of release.
 */
#include "scripts/chapters/CScriptWishingWell.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/ActingUserInventory.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/EffectPlayback.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Loot.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <memory>

namespace
{
constexpr const char16_t* kWellMonster = u"wishing_well_monster";
constexpr const char16_t* kWellHarpyType = u"harpy_wishing_well";
constexpr int32_t kWellHarpies = 10;
constexpr const char16_t* kWellGotInfo = u"wishing_well_got_info";
constexpr const char16_t* kWellCoin = u"ancient_coin";

// Whether the battle clock reached the time; unsigned difference, so that a
// wrap of the clock keeps the order.
bool WellTimeReached(int32_t now, int32_t at)
{
    // If the due time is 2147483640 and the clock is 10 ms past it, the clock reads -2147483646;
    // the difference is still 10, so the time counts as reached, where a plain comparison would
    // say no. This holds while the two lie less than 2^31 ms apart, about 24 days.
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(at)) >= 0;
}

void PlayWellBanter(const CSoldier& hero, const char16_t* name, bool onceOnly, float delayMs)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(hero.id, HashName(name), onceOnly, true, false, delayMs, SIDHolder());
}
} // namespace

CScriptWishingWell::CScriptWishingWell()
{
    SSoldierInfo monster;
    monster.unitPropertiesId = HashNameLower(kWellMonster);
    monster.name = C2String(kWellMonster);
    SLootItem oil;
    oil.kind = LOOT_ARTIFACT_NEW;
    oil.value = static_cast<int32_t>(HashName(u"weapon_oil"));
    oil.rarity = 0;
    monster.loot.Add(oil);
    // Added first, so the monster has index 0 and comes out before the harpies; it is also the
    // only entry with loot.
    m_Creatures.Add(monster);
    for (int32_t i = 0; i < kWellHarpies; ++i)
    {
        SSoldierInfo harpy;
        harpy.unitPropertiesId = HashNameLower(kWellHarpyType);
        // All harpies share one unit type, so the numbered name, 0 to 9, is what tells them apart
        // when their map records and later their units are looked up.
        harpy.name = C2String::FromFormat(u"harpy_wishing_well%d", i);
        m_Creatures.Add(harpy);
    }
    m_EffectFile = C2String(u"terepek\\ink_nagykut_fenyves\\ink_nagykut_fenyves_kitores.QZE").ToLower();
    m_SoundFile = C2String(u"Sounds\\Misc\\Wishing_Well_Spawn.ogg");
}

void CScriptWishingWell::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    for (const SSoldierInfo& creature : m_Creatures)
    {
        const auto type = static_cast<int32_t>(creature.unitPropertiesId);
        // The ten harpies have the same type, which is therefore listed once.
        if (!unitTypes.Contains(type))
            unitTypes.Add(type);
    }
    effectNames.Add(m_EffectFile);
    CMainCore* core = CMainCore::FindInstance();
    if (core != nullptr && core->GetAudioManager() != nullptr)
        core->GetAudioManager()->LoadSound(m_SoundFile);
}

void CScriptWishingWell::SpawnCreatures()
{
    CPlayer* hostile = FindOrCreateScriptPlayer(true);
    // The monster stands for the whole group: if it already exists, nothing is spawned a second
    // time.
    if (FindPlayerSoldierByName(C2String(kWellMonster)) != nullptr)
        return;
    C2String path = GetBaseDirectory();
    path += C2String(kMapDescription);
    // The creatures' places and orientations come from the map description, which is loaded just
    // for this and freed on return.
    auto map = std::make_unique<C2MapData>();
    if (!map->LoadFromCfg(path))
        return;
    for (const SSoldierInfo& creature : m_Creatures)
    {
        C2SoldierData record;
        // A creature without a map record is left out; ReleaseNext then finds no unit of that name
        // and passes over it.
        if (!map->FindSoldier(HashNameLower(UnitsOf(creature.name)), record))
            continue;
        CSoldier* unit = SpawnScriptSoldier(creature.unitPropertiesId, creature.name, record.position, record.orient,
                                            hostile, false, 0, true);
        if (unit == nullptr)
            continue;
        unit->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
        // Hidden until ReleaseNext clears this flag.
        unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, -1.0f, false);
    }
}

bool CScriptWishingWell::UpdateUse()
{
    if (Activator == nullptr || SourceActor == nullptr)
        return false;
    CCharacterProfile* profile = CMainCore::FindProfile();
    CActingUserInventory* bags = FindActingUserInventory();
    if (profile == nullptr || bags == nullptr)
        return false;
    if (!profile->HasStoryData(C2String(kWellGotInfo)))
        profile->AddStoryData(C2String(kWellGotInfo), true, false);

    // The coin is in the acting user's bag, which only its machine holds.
    const uint32_t coinHash = HashName(kWellCoin);
    int32_t coins = 0;
    const EActingUserAnswer answer = bags->CountItems(GetTypeId(), *Activator, coinHash, coins);
    // The stage is still 0, so the next update runs this method from the top and asks again.
    if (answer == EActingUserAnswer::Pending)
        return true;
    if (answer == EActingUserAnswer::Unavailable)
        return false;
    if (coins <= 0)
    {
        // The well keeps its interaction here, so the hero can come back with a coin.
        PlayWellBanter(*Activator, u"Wishing_well_no_coin", true, 0.0f);
        return false;
    }

    SpawnCreatures();
    CActingUserInventory::TakeItems(*Activator, CActingUserInventory::FindItemPropertiesId(coinHash), 1);

    // The later stages run over many updates, so they use the hero's id and a copy of the position
    // instead of the two actor pointers.
    m_nActivatorId = Activator->id;
    m_WellPosition = SourceActor->GetPosition();
    m_nNextCreature = 0;
    m_nNextReleaseTime = static_cast<int32_t>(ScriptGameTimeMs() + kFirstReleaseDelayMs);
    m_bEruptionPending = true;
    // Stops a further use of the well while the creatures are coming out.
    SourceActor->SetInteraction(nullptr);
    m_nStage = 1;
    PlayWellBanter(*Activator, u"Wishing_well_coin_throw", false, 0.0f);
    return true;
}

void CScriptWishingWell::ReleaseNext()
{
    // The effect and sound belong to the first release only, not to the coin throw.
    if (m_bEruptionPending)
    {
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, m_WellPosition.x, m_WellPosition.y, m_WellPosition.z);
        PlayEffectAtTransform(HashName(UnitsOf(m_EffectFile)), at, false);
        if (CRealmControl* realm = GetLocalRealmControl())
            realm->Play3DEffectSound(HashName(UnitsOf(m_SoundFile)), false, m_WellPosition,
                                     C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_ATTEN),
                                     C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_RANGE));
        m_bEruptionPending = false;
    }
    if (m_nNextCreature >= 0 && m_nNextCreature < m_Creatures.GetCount())
    {
        const SSoldierInfo& creature = m_Creatures[m_nNextCreature];
        if (CSoldier* unit = FindPlayerSoldierByName(creature.name))
        {
            unit->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
            // Loot is handed over at release, and the component is created if the unit has none
            // yet.
            if (!creature.loot.IsEmpty())
            {
                CComponent* component = unit->GetComponent(COMPONENT_LOOT);
                if (component == nullptr)
                    component = unit->CreateComponent(COMPONENT_LOOT);
                if (auto* loot = static_cast<CComponent_Loot*>(component))
                    loot->AddItems(creature.loot);
            }
            // Stage 2 waits for these ids alone, so a creature that was never found cannot hold up
            // the end.
            m_Released.Add(unit->id);
        }
    }
    // Counted from now and not from the previous due time, so a late update shifts the remaining
    // releases instead of bunching them. A missing creature uses up its interval as well.
    m_nNextReleaseTime = static_cast<int32_t>(ScriptGameTimeMs() + kReleaseIntervalMs);
    // With 11 creatures, releasing index 10 raises the counter to 11 and ends the stage in the
    // same call.
    if (++m_nNextCreature >= m_Creatures.GetCount())
        m_nStage = 2;
}

bool CScriptWishingWell::Update()
{
    switch (m_nStage)
    {
    case 0:
        return UpdateUse();
    case 1:
        if (WellTimeReached(static_cast<int32_t>(ScriptGameTimeMs()), m_nNextReleaseTime))
            ReleaseNext();
        return true;
    case 2:
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        // Walks backwards because RemoveAt moves only entries that were already checked.
        for (int32_t i = m_Released.GetCount() - 1; i >= 0; --i)
        {
            CSoldier* unit = entities != nullptr ? entities->GetSoldier(m_Released[i]) : nullptr;
            if (unit == nullptr || !unit->IsAlive())
                m_Released.RemoveAt(i);
        }
        // Also true at once if no creature was released; the closing remark follows on the next
        // update.
        if (m_Released.IsEmpty())
            m_nStage = 3;
        return true;
    }
    default:
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        // A hero who is gone by now makes no remark, and the script ends all the same. The remark
        // is delayed by two seconds.
        if (CSoldier* hero = entities != nullptr ? entities->GetSoldier(m_nActivatorId) : nullptr)
            PlayWellBanter(*hero, u"Wishing_well_coin", false, 2000.0f);
        return false;
    }
    }
}
