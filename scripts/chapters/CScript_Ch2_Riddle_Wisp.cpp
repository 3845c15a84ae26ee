/*
 * Waits for either of two story data hashes and acts on one named soldier of the player. The event
 * handler does the whole job, and Update only reports the flag it sets. Both effect files are
 * named in the constructor, so that the same strings serve the preload list and, hashed, the
 * effects played later.
 */
#include "scripts/chapters/CScript_Ch2_Riddle_Wisp.h"

#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/GameEvents.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Effect.h"
#include "units/soldier/CSoldier.h"
#include "world/SLootItem.h"

CScript_Ch2_Riddle_Wisp::CScript_Ch2_Riddle_Wisp()
    : m_nFightStory(HashName(u"Whisp_1_harc")), m_nLootStory(HashName(u"Whisp_1_loot")),
      m_CombatEffect(u"willow\\willow_harci.QZE"), m_TransformEffect(u"willow\\willow_tansformi.QZE")
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch2_Riddle_Wisp::~CScript_Ch2_Riddle_Wisp() = default;

void CScript_Ch2_Riddle_Wisp::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_CombatEffect);
    effectNames.Add(m_TransformEffect);
}

void CScript_Ch2_Riddle_Wisp::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    const auto hash = static_cast<uint32_t>(parameter);
    if (event != E2EVENT_STORY_DATA_ADDED || (hash != m_nFightStory && hash != m_nLootStory))
        return;
    // Set before the lookup, so the script ends even when the soldier is not found.
    m_bDone = true;
    CSoldier* wisp = FindPlayerSoldierByName(C2String(u"Ridle_wisp_gyarnegyed"));
    if (wisp == nullptr)
        return;
    if (hash == m_nFightStory)
    {
        SetUnitHostility(wisp, true);
        if (auto* effects = static_cast<CComponent_Effect*>(wisp->GetComponent(COMPONENT_EFFECT)))
        {
            // Drops just the first entry of the effect map; the count check keeps begin() from
            // being read on an empty map.
            if (effects->GetEffectCount() > 0)
                effects->RemoveEffect(effects->GetEffects().begin()->first, -1);
            // The largest finite float in x marks both vectors as not given.
            const D3DXVECTOR3 unset(3.4028235e38f, 0.0f, 0.0f);
            effects->AddEffect(static_cast<int32_t>(HashName(UnitsOf(m_CombatEffect))), 3, 2, true, true, true, unset,
                               unset, 1.0f, true, 0.0f, -1.0f, 1000, -1, true, true, true, false);
        }
        wisp->PlayEffect(HashName(UnitsOf(m_TransformEffect)), 3, 2, 1, 1, 0, 0);
        wisp->SetSoldierFlag(SOLDIERFLAG_HOLD, true, 1.0f, false);
        wisp->SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, true, 1.0f, false);
        return;
    }
    SLootItem entry;
    entry.kind = LOOT_ARTIFACT_NEW;
    entry.value = static_cast<int32_t>(HashName(u"Fifth_element"));
    entry.rarity = 0;
    D3DXVECTOR2 direction;
    // Direction and position are read while the wisp still exists, so RemoveHero has to stay last.
    wisp->GetDirection2D(direction);
    ScriptSendAddLootToMap(entry, D3DXVECTOR2(wisp->GetPosition().x, wisp->GetPosition().y), direction);
    RemoveHero(wisp);
}
