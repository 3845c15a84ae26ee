/*
 * Tracks which runestones have been put out and starts the spirit's summoning once all of them
 * are. PutOutStone records a stone and sets m_bRefresh; the next Update lets Refresh bring the
 * stones' effects and a shared area effect into line with m_UsedStones. Update then moves the
 * state from 0 (collecting) through 1 (announce) to 2 (finished). Apart from that, OnEvent makes
 * the ghost harpies die along with the spirit.
 */
#include "scripts/chapters/CScript_Ch1_Runestones.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CInteractableObject.h"

#include <climits>

namespace
{
constexpr const char16_t* kRunestonesAreaEffect = u"Runestones_effect";
constexpr int32_t kRunestonesDeathKind = 9;

CGameObjectManager* RunestoneObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

// Gives 0 for a soldier without unit properties.
uint32_t UnitTypeHashOf(CSoldier& soldier)
{
    const CUnitProperties* unit = soldier.GetUnitProperties();
    return unit != nullptr ? unit->namehash : 0;
}
} // namespace

CScript_Ch1_Runestones::CScript_Ch1_Runestones()
{
    Register(this, E2EVENT_DEATH);
    // The stones are numbered from 1, so the hashed names run from "RuneStone_1" up to
    // kStoneCount. These hashes identify the stones in m_UsedStones and in saves as well.
    for (int32_t i = 1; i <= kStoneCount; ++i)
        m_Stones.Add(HashName(UnitsOf(C2String::FromFormat(u"RuneStone_%d", i))));
    m_StoneEffect = C2String(u"terepek\\runako\\runako.QZE");
    m_PutOutEffect = C2String(u"terepek\\runako\\runako_deactivate.QZE");
}

CScript_Ch1_Runestones::~CScript_Ch1_Runestones() = default;

void CScript_Ch1_Runestones::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != E2EVENT_DEATH)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    // The dead unit comes either from the holder behind the pointer or, without one, from the
    // upper 32 bits of the parameter.
    CSoldier* dead = nullptr;
    if (pointer != nullptr)
    {
        const auto* holder = static_cast<const SIDHolder*>(pointer);
        dead = holder->kind == EID_SOLDIER ? entities->GetSoldier(holder->id) : nullptr;
    }
    else
    {
        dead = entities->GetSoldier(static_cast<uint32_t>(parameter >> 32));
    }
    // Only the spirit's death matters. The harpies killed below raise deaths of their own, which
    // stop here and don't start another round.
    if (dead == nullptr || UnitTypeHashOf(*dead) != HashName(u"erdo_szelleme"))
        return;
    // The spirit's last attacker is passed on as the killer of the harpies.
    CSoldier* killer = entities->GetSoldier(static_cast<uint32_t>(dead->GetLastAttackerId()));
    const uint32_t harpy = HashName(u"harpy_nagyerdo_ghost");
    // Collected first: a death raises events that may change the registry.
    A2Array<uint32_t> harpies;
    for (const auto& [id, soldier] : entities->GetSoldiers())
        if (soldier != nullptr && soldier->IsAlive() && UnitTypeHashOf(*soldier) == harpy)
            harpies.Add(id);
    // Each id is looked up again and checked for life, because an earlier death in this loop may
    // have removed or killed a later harpy.
    for (uint32_t id : harpies)
        if (CSoldier* soldier = entities->GetSoldier(id))
            if (soldier->IsAlive())
                soldier->Die(killer, kRunestonesDeathKind);
}

void CScript_Ch1_Runestones::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    unitTypes.Add(static_cast<int32_t>(HashName(u"erdo_szelleme")));
    effectNames.Add(C2String(u"respawn\\respawn.qze"));
    effectNames.Add(m_StoneEffect);
    effectNames.Add(m_PutOutEffect);
    CGameObjectManager* objects = RunestoneObjects();
    if (objects == nullptr)
        return;
    // Besides preloading, this sets the effect name in slot 0 of each stone, the slot that Refresh
    // plays. Without it Refresh would have no name set by this script to play.
    for (uint32_t stone : m_Stones)
        if (CInteractableObject* object = objects->FindInteractable(stone))
            object->SetObjectEffectName(0, m_StoneEffect);
}

void CScript_Ch1_Runestones::LoadState(const C2ScriptData& data)
{
    if (data.ints.Contains(C2String(u"State")))
    {
        const int32_t state = data.GetInt(u"State", 0);
        // A state outside 0 to 2 falls back to 0. A saved 2 keeps the summoning from being
        // announced again.
        m_nState = state >= 0 && state <= 2 ? state : 0;
    }
    // Stones used before the load are dropped even if the save holds no count.
    m_UsedStones.Clear();
    if (!data.ints.Contains(C2String(u"ObjectCount")))
        return;
    // A save is outside input: at most the eight stones are read, a missing
    // key or a hash that names no stone is skipped, a repeated one kept once.
    const int32_t count = data.GetInt(u"ObjectCount", 0);
    for (int32_t i = 0; i < count && i < kStoneCount; ++i)
    {
        const C2String key = C2String::FromFormat(u"Object[%d]", i);
        if (!data.ints.Contains(key))
            continue;
        // Hashes are saved as signed numbers; the cast back restores the same 32 bits, so a hash
        // with its top bit set survives being stored as a negative value.
        const auto hash = static_cast<uint32_t>(data.GetInt(UnitsOf(key), 0));
        if (m_Stones.Contains(hash) && !m_UsedStones.Contains(hash))
            m_UsedStones.Add(hash);
    }
    // The effects are not restored here but by the next Update, from the list just read.
    m_bRefresh = true;
}

bool CScript_Ch1_Runestones::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"State"), m_nState);
    data.ints.Set(C2String(u"ObjectCount"), m_UsedStones.GetCount());
    for (int32_t i = 0; i < m_UsedStones.GetCount(); ++i)
        data.ints.Set(C2String::FromFormat(u"Object[%d]", i), static_cast<int32_t>(m_UsedStones[i]));
    return true;
}

void CScript_Ch1_Runestones::PutOutStone(uint32_t actorId)
{
    // An id that doesn't belong to an interactable object gives null and is ignored.
    auto* object = dynamic_cast<CInteractableObject*>(CActor::FindActor(SIDHolder(EID_INTERACTABLE, actorId)));
    if (object == nullptr)
        return;
    const uint32_t hash = object->GetInstanceNameHash();
    // Each stone counts once. A repeat would otherwise bring the count to kStoneCount too early
    // and play the effect again.
    if (m_UsedStones.Contains(hash))
        return;
    m_UsedStones.Add(hash);
    m_bRefresh = true;
    object->PlayEffect(HashName(UnitsOf(m_PutOutEffect)), 1, 0, 1, 0, 0, 0);
}

void CScript_Ch1_Runestones::Refresh()
{
    CGameObjectManager* objects = RunestoneObjects();
    if (objects == nullptr)
        return;
    for (uint32_t stone : m_Stones)
    {
        CInteractableObject* object = objects->FindInteractable(stone);
        if (object == nullptr)
            continue;
        // Stones already used lose their effects, the others play theirs, so this gives the right
        // look after a load as well as after a single change.
        if (m_UsedStones.Contains(stone))
            object->ClearObjectEffects();
        else
            object->PlayObjectEffect(0, 1, 1, 1, 0, 0);
    }
    // With no stone used, the value below would be -1, so no area effect is made or changed.
    if (m_UsedStones.IsEmpty())
        return;
    // The value starts at 0 for the first stone: three used stones give 2, all eight give 7.
    const int32_t value = m_UsedStones.GetCount() - 1;
    // The area effect is created once and found by name from then on, so later stones only change
    // its value and no second one is stacked on top.
    if (CAreaEffectObject* area = objects->FindAreaEffectByName(C2String(kRunestonesAreaEffect)))
    {
        area->SetValue(value);
        return;
    }
    auto* area = new CAreaEffectObject(C2String(kRunestonesAreaEffect), HashName(u"__runestone_effect"), value, true);
    area->AddPoint(D3DXVECTOR2(0.0f, 0.0f), INT_MAX);
    objects->AddAreaEffect(area);
    area->ResetTransform();
}

bool CScript_Ch1_Runestones::Update()
{
    // Several changes between two updates are covered by one refresh, since it works from the
    // whole list.
    if (m_bRefresh)
    {
        Refresh();
        m_bRefresh = false;
    }
    switch (m_nState)
    {
    case 0:
        // The list holds no duplicates, so a full count means that every stone was put out. State
        // 1 is acted on in the following update.
        if (m_UsedStones.GetCount() == kStoneCount)
            m_nState = 1;
        break;
    case 1:
    {
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->AddStoryData(C2String(u"Runestones_start"), true, false);
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (battle != nullptr && battle->GetBanterManager() != nullptr)
            battle->GetBanterManager()->PlayBanter(0, HashName(u"Spirit_Summon_Spirit"), false, true, false, 0.0f,
                                                   SIDHolder());
        // Set in the same pass as the story entry and the banter, so both are given once; state 2
        // has no further work.
        m_nState = 2;
        break;
    }
    default:
        break;
    }
    // The script never ends by itself: even in state 2 it must stay to catch the spirit's death.
    return true;
}
