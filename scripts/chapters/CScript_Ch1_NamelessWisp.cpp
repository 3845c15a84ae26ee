/*
 * Waits for one of three story entries and turns the unit named "Nameless_wisp" into either an
 * enemy carrying loot or a dropped artifact. The constructor hashes the three names and registers
 * for added story data; OnEvent then does the whole job in one call when a hash matches.
 * Afterwards it deletes that entry and sets m_bDone, which makes Update return false. Any other
 * story data leaves the script waiting.
 */
#include "scripts/chapters/CScript_Ch1_NamelessWisp.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/chapters/WispFightLook.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Loot.h"
#include "units/soldier/CSoldier.h"
#include "world/SLootItem.h"

namespace
{
constexpr float kNamelessWispGuardSeconds = 1.0f;

// The item lies where the wisp stood, facing its way; then the wisp goes.
void DropAndVanish(CSoldier& wisp, const char16_t* item)
{
    SLootItem loot;
    loot.kind = LOOT_ARTIFACT_NEW;
    loot.value = static_cast<int32_t>(HashName(item));
    loot.rarity = 0;
    D3DXVECTOR2 direction;
    wisp.GetDirection2D(direction);
    const D3DXVECTOR3& position = wisp.GetPosition();
    ScriptSendAddLootToMap(loot, D3DXVECTOR2(position.x, position.y), direction);
    // Removal comes last, because the drop takes its position and direction from the wisp.
    RemoveHero(&wisp);
}
} // namespace

CScript_Ch1_NamelessWisp::CScript_Ch1_NamelessWisp()
    : m_nHostileStoryHash(HashName(u"wisp_hostile")), m_nFireStoryHash(HashName(u"wisp_fire")),
      m_nLifeStoryHash(HashName(u"wisp_life")), m_FightEffect(kWispFightEffect),
      m_TransformEffect(kWispTransformEffect)
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
}

CScript_Ch1_NamelessWisp::~CScript_Ch1_NamelessWisp() = default;

void CScript_Ch1_NamelessWisp::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& effectNames)
{
    effectNames.Add(m_FightEffect);
    effectNames.Add(m_TransformEffect);
}

void CScript_Ch1_NamelessWisp::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    const auto hash = static_cast<uint32_t>(parameter);
    if (event != E2EVENT_STORY_DATA_ADDED ||
        (hash != m_nHostileStoryHash && hash != m_nFireStoryHash && hash != m_nLifeStoryHash))
        return;
    // If no wisp is found, only the outcome is skipped: the entry is still deleted and the script
    // still ends.
    if (CSoldier* wisp = FindPlayerSoldierByName(C2String(u"Nameless_wisp")))
    {
        if (hash == m_nHostileStoryHash)
        {
            SetUnitHostility(wisp, true);
            // The wisp may have no loot component yet, so one is created before the lists are
            // added.
            CComponent* component = wisp->GetComponent(COMPONENT_LOOT);
            if (component == nullptr)
                component = wisp->CreateComponent(COMPONENT_LOOT);
            if (auto* loot = static_cast<CComponent_Loot*>(component))
            {
                A2Array<SLootItem> entries;
                // "KisEssence_fixen" is named twice, so three entries are added, two of them
                // drawing on the same list.
                for (const char16_t* list : {u"Wisp_essence_loot", u"KisEssence_fixen", u"KisEssence_fixen"})
                {
                    SLootItem entry;
                    entry.kind = LOOT_RANDOM_LIST;
                    entry.value = static_cast<int32_t>(HashName(list));
                    entry.rarity = 0;
                    entries.Add(entry);
                }
                loot->AddItems(entries);
            }
            ApplyFightLook(*wisp, m_FightEffect, m_TransformEffect);
            wisp->SetSoldierFlag(SOLDIERFLAG_HOLD, true, kNamelessWispGuardSeconds, false);
            // This takes the same duration as the hold flag, so both are set for the same span at
            // the start of the fight.
            wisp->SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, true, kNamelessWispGuardSeconds, false);
        }
        else
        {
            DropAndVanish(*wisp, hash == m_nFireStoryHash ? u"ring_of_fire" : u"life_amulet");
        }
    }
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->DeleteStoryDataByHash(hash, false);
    m_bDone = true;
}
