/*
 * Runs the button's encounter as a state that only moves forward: 0 waiting, 1 pressed with the
 * spawn due, 2 soldiers out, 3 soldiers defeated. OnEvent takes the press, starts the glow and the
 * first remark, and strikes dead soldiers off m_SoldierIds. Update handles everything timed,
 * spawns the soldiers, and pays out the loot once that list is empty. Only the state is saved, so
 * LoadState rebuilds the list from the living soldiers on the map.
 */
#include "scripts/chapters/CScript_Ch1_RedButton.h"

#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/EffectPlayback.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

namespace
{
// An event interaction was used: parameter the user's id, pointer its owner.
constexpr E2Event kRedButtonUsedEvent = static_cast<E2Event>(43);
constexpr const char16_t* kRedButton = u"RedButton";
// Given to each soldier at the spawn and searched for by LoadState. Both must use the same name,
// or soldiers from a save are not recognised and state 2 passes straight on to the loot.
constexpr const char16_t* kRedButtonSoldierName = u"red_button_olomkatona";
constexpr const char16_t* kRedButtonUnitType = u"olomkatona_lovos_nagyerdo";

CGameObjectManager* RedButtonObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

// The button is looked up by name at each use and no pointer to it is kept, so callers must expect
// null.
CInteractableObject* FindRedButton()
{
    CGameObjectManager* objects = RedButtonObjects();
    return objects != nullptr ? objects->FindInteractableByName(C2String(kRedButton)) : nullptr;
}

void PlayRedButtonBanter(uint32_t speaker, const char16_t* name)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(speaker, HashName(name), false, true, false, 0.0f, SIDHolder());
}
} // namespace

CScript_Ch1_RedButton::CScript_Ch1_RedButton()
    : m_nActiveStoryHash(HashName(u"red_button_active")),
      m_ActiveEffect(u"terepek\\red_button\\red_button_active.QZE"),
      m_TurnInEffect(u"terepek\\red_button\\red_button_turn_in.QZE"), m_nBanterTriggerHash(HashName(u"Red_Button_banter"))
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, kRedButtonUsedEvent);
    Register(this, E2EVENT_DEATH);
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

CScript_Ch1_RedButton::~CScript_Ch1_RedButton() = default;

void CScript_Ch1_RedButton::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    unitTypes.Add(static_cast<int32_t>(HashName(kRedButtonUnitType)));
    effectNames.Add(m_ActiveEffect);
    effectNames.Add(m_TurnInEffect);
}

// Called only from OnEvent, which has just found the button and checked for state 0.
void CScript_Ch1_RedButton::Press()
{
    CInteractableObject* button = FindRedButton();
    button->SetInteraction(nullptr);
    m_nState = 1;
    // Pressed at 50000 ms, the spawn is due at 54000, and the first update later than that carries
    // it out.
    m_nSpawnTime = ScriptGameTimeMs() + kSpawnDelayMs;
    // Cancels a second remark that is still pending, so it doesn't play after the press.
    m_nSecondBanterTime = 0;
    // An instance of 0 means that no glow was started, so there is nothing to stop.
    if (m_nActiveEffectInstance != 0)
        StopEffect(HashName(UnitsOf(m_ActiveEffect)), m_nActiveEffectInstance, 1000, false);
    button->PlayEffect(HashName(UnitsOf(m_TurnInEffect)), 1, 0, 1, 0, 0, 0);
}

void CScript_Ch1_RedButton::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (static_cast<uint32_t>(parameter) != m_nActiveStoryHash)
            return;
        // The returned instance is kept so that Press can stop this very glow.
        if (CInteractableObject* button = FindRedButton())
            m_nActiveEffectInstance =
                static_cast<uint32_t>(button->PlayEffect(HashName(UnitsOf(m_ActiveEffect)), 1, 0, 1, 0, 0, 0));
    }
    else if (event == kRedButtonUsedEvent)
    {
        // The event is posted: its owner pointer is compared with the live
        // button, never followed, since the object may be gone by now.
        CInteractableObject* button = FindRedButton();
        // Pressed once: a second use posted before the interaction went is
        // refused by the script's state.
        if (button != nullptr && pointer == static_cast<void*>(static_cast<CActor*>(button)) && m_nState == 0)
            Press();
    }
    else if (event == E2EVENT_DEATH)
    {
        // A death names its unit in one of two ways: through the holder behind the pointer or,
        // without a pointer, in the upper half of the parameter. For example, 0x0000002A00000000
        // shifted right by 32 gives id 42.
        uint32_t id = 0;
        if (pointer != nullptr)
        {
            const auto* holder = static_cast<const SIDHolder*>(pointer);
            if (holder->kind != EID_SOLDIER)
                return;
            id = holder->id;
        }
        else
        {
            id = static_cast<uint32_t>(parameter >> 32);
        }
        // Deaths of other units arrive here too; their ids are not in the list and change nothing.
        const int32_t index = m_SoldierIds.Find(id);
        if (index >= 0)
            m_SoldierIds.RemoveAt(index);
    }
    else if (event == E2EVENT_TRIGGER_ENTERED)
    {
        // A pending second remark blocks the trigger, so walking in and out doesn't restart the
        // pair. Once that remark has played, the time is 0 again and the trigger can start both
        // anew, as long as the button is unpressed.
        if (static_cast<uint32_t>(parameter) != m_nBanterTriggerHash || m_nState != 0 || m_nSecondBanterTime != 0 ||
            pointer == nullptr)
            return;
        m_nBanterSpeakerId = static_cast<const CTrigger*>(pointer)->GetSoldierId();
        PlayRedButtonBanter(m_nBanterSpeakerId, u"Red_Button1");
        // Entered at 10000 ms, the second remark is due at 130000. It uses the stored speaker id,
        // whoever stands in the trigger by then.
        m_nSecondBanterTime = ScriptGameTimeMs() + kSecondBanterDelayMs;
    }
}

void CScript_Ch1_RedButton::LoadState(const C2ScriptData& data)
{
    if (data.ints.Contains(C2String(u"State")))
    {
        const int32_t state = data.GetInt(u"State", 0);
        // A state outside 0 to 3, such as 7, falls back to 0; without the key the current state
        // stays.
        m_nState = state >= 0 && state <= 3 ? state : 0;
    }
    // Dead soldiers are left out, since an id whose death has already been reported would never be
    // struck off and would hold up state 3.
    m_SoldierIds.Clear();
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        for (const auto& [id, soldier] : entities->GetSoldiers())
            if (soldier != nullptr && soldier->IsAlive() && soldier->GetName().EqualsNoCase(kRedButtonSoldierName))
                m_SoldierIds.Add(id);
    // The spawn time is not saved: a game saved before the soldiers came
    // would never bring them. They come at the next update instead, whatever
    // the battle clock says.
    m_bSpawnAfterLoad = m_nState == 1;
}

bool CScript_Ch1_RedButton::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"State"), m_nState);
    return true;
}

bool CScript_Ch1_RedButton::Update()
{
    const uint32_t now = ScriptGameTimeMs();
    // A time of 0 means that nothing is pending, so it is tested before the comparison with the
    // clock.
    if (m_nSecondBanterTime != 0 && m_nSecondBanterTime < now)
    {
        PlayRedButtonBanter(m_nBanterSpeakerId, u"Red_Button2");
        m_nSecondBanterTime = 0;
    }
    // Either the delay has run out or a load asked for the spawn; both marks are cleared below,
    // and state 2 keeps this from running twice.
    if (m_nState == 1 && ((m_nSpawnTime != 0 && m_nSpawnTime < now) || m_bSpawnAfterLoad))
    {
        m_nSpawnTime = 0;
        m_bSpawnAfterLoad = false;
        CPlayer* hostile = FindOrCreateScriptPlayer(true);
        CEntityManager* entities = CMainCore::FindEntityManager();
        // All the soldiers join one squad; without an entity manager the squad id is 0.
        CAISquad* squad = entities != nullptr ? entities->CreateSquad() : nullptr;
        const int32_t squadId = squad != nullptr ? static_cast<int32_t>(squad->id) : 0;
        A2Array<const C2DummyData*> dummies;
        if (CGameObjectManager* objects = RedButtonObjects())
            objects->FindDummies(C2String(u"Red_Button_monster"), dummies);
        for (const C2DummyData* dummy : dummies)
            if (CSoldier* soldier = SpawnScriptSoldier(HashName(kRedButtonUnitType), C2String(kRedButtonSoldierName),
                                                       dummy->position, dummy->orient, hostile, true, squadId, true))
                m_SoldierIds.Add(soldier->id);
        m_nState = 2;
    }
    // This is tested in the same update as the spawn. If no marker is found or no soldier is
    // created, the list is already empty and the loot follows at once.
    if (m_nState == 2 && m_SoldierIds.IsEmpty())
        m_nState = 3;
    if (m_nState != 3)
        return true;
    CInteractableObject* button = FindRedButton();
    // Without the button there is no place for the loot, so the script ends without dropping it.
    if (button == nullptr)
        return false;
    struct SPile
    {
        const char16_t* list;
        int32_t count;
    };
    // Each count is a number of separate drops from that list: 5 + 3 + 2 + 1 makes 11 loot entries
    // sent to the map.
    constexpr SPile kPiles[] = {{u"fixgold", 5}, {u"1_elite", 3}, {u"1_champion", 2}, {u"MindenkeppSargaTargy", 1}};
    D3DXVECTOR2 direction;
    button->GetDirection2D(direction);
    const D3DXVECTOR3& position = button->GetPosition();
    for (const SPile& pile : kPiles)
        for (int32_t i = 0; i < pile.count; ++i)
        {
            SLootItem entry;
            entry.kind = LOOT_RANDOM_LIST;
            entry.value = static_cast<int32_t>(HashName(pile.list));
            entry.rarity = 0;
            ScriptSendAddLootToMap(entry, D3DXVECTOR2(position.x, position.y), direction);
        }
    return false;
}
