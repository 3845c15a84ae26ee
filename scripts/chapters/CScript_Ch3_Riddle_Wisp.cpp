/*
 * One handler serves both riddle wisps, with the names that differ taken from a row given to the
 * constructor. The first matching story datum marks the script as done and picks one of two
 * endings, a fight or a reward; the flag also makes Update report the end.
 */
#include "scripts/chapters/CScript_Ch3_Riddle_Wisp.h"

#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/GameEvents.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Effect.h"
#include "units/soldier/CSoldier.h"
#include "world/SLootItem.h"

const SRiddleWispNames CScript_Ch3_Riddle_Wisp::kInk = {SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_INK, u"Whisp_2_harc",
                                                        u"Whisp_2_loot", u"Ridle_wisp_ink4", u"Duskdale_Amulet"};
const SRiddleWispNames CScript_Ch3_Riddle_Wisp::kUrban = {SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_URBAN, u"Wisp3_attack",
                                                          u"Wisp3_loot", u"Ridle_urban_wisp", u"galaxis_utikalauz"};

// The row is kept by reference, not copied, so it must outlive the script; the two static rows
// above do.
CScript_Ch3_Riddle_Wisp::CScript_Ch3_Riddle_Wisp(const SRiddleWispNames& names)
    : m_Names(names), m_nAttackHash(HashName(names.attackStory)), m_nRewardHash(HashName(names.rewardStory)),
      m_FightEffect(u"willow\\willow_harci.QZE"), m_TransformEffect(u"willow\\willow_tansformi.QZE")
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch3_Riddle_Wisp::~CScript_Ch3_Riddle_Wisp() = default;

void CScript_Ch3_Riddle_Wisp::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_FightEffect);
    effectNames.Add(m_TransformEffect);
}

void CScript_Ch3_Riddle_Wisp::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    const auto hash = static_cast<uint32_t>(parameter);
    // Only the first outcome counts; the script ends at its next update.
    if (event != E2EVENT_STORY_DATA_ADDED || m_bDone || (hash != m_nAttackHash && hash != m_nRewardHash))
        return;
    // Set before the wisp is looked up, so a missing wisp also ends the script.
    m_bDone = true;
    CSoldier* wisp = FindPlayerSoldierByName(C2String(m_Names.wispName));
    if (wisp == nullptr)
        return;
    if (hash == m_nAttackHash)
    {
        SetUnitHostility(wisp, true);
        // Without an effect component only the exchange of effects is skipped; the wisp still
        // turns hostile.
        if (auto* effects = static_cast<CComponent_Effect*>(wisp->GetComponent(COMPONENT_EFFECT)))
        {
            // The count is checked because an empty container has no first element to read. Only
            // that first effect is taken off before the combat one is added.
            if (effects->GetEffectCount() > 0)
                effects->RemoveEffect(effects->GetEffects().begin()->first, -1);
            const D3DXVECTOR3 unset(3.4028235e38f, 0.0f, 0.0f);
            effects->AddEffect(static_cast<int32_t>(HashName(UnitsOf(m_FightEffect))), 3, 2, true, true, true, unset,
                               unset, 0.0f, false, 0.0f, 0.0f, 0, 1000, true, true, true, false);
        }
        wisp->PlayEffect(HashName(UnitsOf(m_TransformEffect)), 3, 2, 1, 1, 0, 0);
        // The transformation plays while the wisp is held in place and cannot be attacked, both
        // flags being set with the same duration of 1.0.
        wisp->SetSoldierFlag(SOLDIERFLAG_HOLD, true, 1.0f, false);
        wisp->SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, true, 1.0f, false);
        return;
    }
    // Only the reward hash gets this far: the attack branch has returned and other hashes were
    // turned away at the top.
    SLootItem entry;
    entry.kind = LOOT_ARTIFACT_NEW;
    entry.value = static_cast<int32_t>(HashName(m_Names.rewardItem));
    entry.rarity = 0;
    D3DXVECTOR2 direction;
    wisp->GetDirection2D(direction);
    // The loot goes out before the removal, because its place and direction are read from the
    // wisp.
    ScriptSendAddLootToMap(entry, D3DXVECTOR2(wisp->GetPosition().x, wisp->GetPosition().y), direction);
    RemoveHero(wisp);
}
