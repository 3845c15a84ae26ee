/*
 * Keeps the plant's obstacles, effects and traps in step with two story entries, the energy being
 * active and the controller being broken, and pays out for each press of the gate machine button.
 * Events, presses and loads only raise m_bRefresh; Update then rebuilds the whole look from the
 * story data and goes to sleep when nothing is pending. A press brings either harpies or an item
 * at the entrance, and the press count, the one value that is saved, decides when the controller
 * breaks. The effect slots played in Update are filled in CollectPreloads, which therefore has to
 * run first.
 */
#include "scripts/chapters/CScript_Ch2_PilotPlant.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/ObjectMessageRecords.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTrigger.h"

#include <algorithm>
#include <climits>

namespace
{
using namespace ch2_scenes;

constexpr uint8_t kPlantRandomStream = 2;
// Draws at or above this bring harpies; below it an item.
constexpr int32_t kPlantHarpyDraw = 40;
constexpr int32_t kPlantHarpies = 5;
constexpr int32_t kPlantPressesBeforeBroken = 6;
constexpr const char16_t* kPlantBroken = u"ink_machine_controller_broken";

CInteractableObject* PlantObject(const char16_t* name)
{
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindInteractableByName(C2String(name)) : nullptr;
}

// Adds another effect on each call, so Update guards its calls with m_bLastingEffectsAdded.
void PlantLastingEffect(CInteractableObject& object, const C2String& file)
{
    object.AddEffect(HashName(UnitsOf(file)), 1, 0, true, false, false, -1.0f, 1000, 500, false);
}
} // namespace

CScript_Ch2_PilotPlant::CScript_Ch2_PilotPlant()
    : m_nEnergyStory(HashName(u"Energy_is_active")), m_nHarpyType(HashName(u"harpy_ink_kiserletitelep")),
      m_SwitchboardOffEffect(u"terepek\\kiserleti_telep\\kapcsolotabla_gene_inaktiv.QZE"),
      m_SwitchboardOnEffect(u"terepek\\kiserleti_telep\\kapcsolotabla_gene_aktiv.QZE"),
      m_GeneratorOnEffect(u"terepek\\kiserleti_telep\\gene_aktiv.QZE"),
      m_GateEffect(u"terepek\\kiserleti_telep\\villam_kapu.QZE"),
      m_MainPipeSwitchboardEffect(u"terepek\\kiserleti_telep\\kapcsolotabla_main_pipe_aktiv.QZE"),
      m_MainPipeColumnsEffect(u"terepek\\kiserleti_telep\\main_pipe_oszlopok.QZE")
{
    Register(this, E2EVENT_STORY_DATA_ADDED);
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
}

CScript_Ch2_PilotPlant::~CScript_Ch2_PilotPlant() = default;

void CScript_Ch2_PilotPlant::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    unitTypes.Add(static_cast<int32_t>(m_nHarpyType));
    for (const C2String* file : {&m_SwitchboardOffEffect, &m_SwitchboardOnEffect, &m_GeneratorOnEffect, &m_GateEffect,
                                 &m_MainPipeSwitchboardEffect, &m_MainPipeColumnsEffect})
        effectNames.Add(*file);
    // Besides naming the files to load, this assigns the slots that Update plays by number: on the
    // controller 0 is off and 1 is on, the gate uses 0 and the pipes use 1. An object missing from
    // the map is skipped.
    if (CInteractableObject* controller = PlantObject(u"Telep_controller"))
    {
        controller->SetObjectEffectName(0, m_SwitchboardOffEffect);
        controller->SetObjectEffectName(1, m_SwitchboardOnEffect);
    }
    if (CInteractableObject* gate = PlantObject(u"KToszlop_2"))
        gate->SetObjectEffectName(0, m_GateEffect);
    if (CInteractableObject* pipes = PlantObject(u"main_pipes"))
        pipes->SetObjectEffectName(1, m_MainPipeSwitchboardEffect);
}

void CScript_Ch2_PilotPlant::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event == E2EVENT_STORY_DATA_ADDED)
    {
        if (static_cast<uint32_t>(parameter) != m_nEnergyStory)
            return;
        // What happens once when the energy comes on is done here; the lasting look is left to
        // Update through m_bRefresh.
        ReleasePlayerSoldiers(u"Inactive");
        if (CGameObjectManager* objects = SceneObjects())
            for (const char16_t* name : {u"More_inactive_soldier", u"Inactive_controller", u"Inactive_Inkgate"})
                if (CTrigger* trigger = objects->FindTriggerByName(C2String(name)))
                    trigger->SetActive(false);
        m_bRefresh = true;
    }
    else if (event == static_cast<E2Event>(kInteractionUsedEvent))
    {
        const CInteractableObject* used = UsedInteractable(pointer);
        if (used != nullptr && used->GetInstanceName().EqualsNoCase(u"Gate_machine_button"))
            Press(static_cast<uint32_t>(parameter));
    }
}

void CScript_Ch2_PilotPlant::Press(uint32_t unitId)
{
    // Update puts the script to sleep when nothing is pending, so a press has to wake it before a
    // refresh can be carried out.
    Wake();
    // A broken controller pays no more: its story data may not have come back
    // yet when a further press is posted.
    if (m_nActivationCount > kPlantPressesBeforeBroken)
        return;
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // Without a random generator the draw is 0, which lies below the harpy limit and so gives an
    // item.
    const int32_t draw = random != nullptr ? random->RandInt(kPlantRandomStream, 100) : 0;
    CGameObjectManager* objects = SceneObjects();
    // The entrance supplies the place and direction for harpies and items alike. If it is missing
    // nothing appears, but the press is still counted below.
    if (CEntranceObject* entrance = objects != nullptr ? objects->FindEntranceByName(C2String(u"Entrance_to_vezerlo"))
                                                       : nullptr)
    {
        D3DXVECTOR2 direction;
        entrance->GetDirection2D(direction);
        const D3DXVECTOR2 at(entrance->GetPosition().x, entrance->GetPosition().y);
        if (draw >= kPlantHarpyDraw)
        {
            CPlayer* hostile = FindOrCreateScriptPlayer(true);
            for (int32_t i = 0; i < kPlantHarpies; ++i)
                SpawnScriptSoldier(m_nHarpyType, C2String(), at, direction, hostile, true, 0, true);
        }
        else
        {
            // Any item for the hero's level.
            SLootItem entry;
            entry.kind = LOOT_ARTIFACT_NEW;
            entry.value = 0;
            entry.rarity = 5;
            entry.category = 0;
            entry.typeWord = 0x60000;
            ScriptSendAddLootToMap(entry, at, direction);
        }
    }
    if (m_nActivationCount < INT32_MAX)
        ++m_nActivationCount;
    // Tested after counting: presses 1 to 6 leave the controller working, the seventh still pays
    // out, raises the count to 7 and breaks it, and an eighth is turned away at the top.
    if (m_nActivationCount > kPlantPressesBeforeBroken)
    {
        AddStory(kPlantBroken);
        PlayBanter(unitId, u"Destroyed_controller", false, true, false, 0.0f);
        m_bRefresh = true;
    }
}

void CScript_Ch2_PilotPlant::LoadState(const C2ScriptData& data)
{
    // A count below 0 cannot come from a save of ours: it reads as no press.
    m_nActivationCount = std::max(0, data.GetInt(u"ActivationCount", 0));
    m_bRefresh = true;
}

bool CScript_Ch2_PilotPlant::SaveState(C2ScriptData& data)
{
    // Whether the energy is on or the controller broken is story data and is read from there, so
    // the count is all that needs saving.
    data.ints.Set(C2String(u"ActivationCount"), m_nActivationCount);
    return true;
}

bool CScript_Ch2_PilotPlant::Update()
{
    if (!m_bRefresh)
    {
        // Only an event, a press or a load changes the plant.
        SleepUntilWoken();
        return true;
    }
    // Everything below follows from this one value, so a refresh can be repeated at any time and
    // after a load gives the same look.
    const bool inactive = !HasStoryHash(m_nEnergyStory);
    if (C2LevelPropertyContainer* level = Level())
    {
        const uint32_t lock = HashName(u"assistant_lock");
        // The lock stands while the energy is missing and is lifted once it is active. The message
        // below carries the same hash and the same state to the other users, so their obstacles
        // match.
        level->SetObstaclesActive(static_cast<int32_t>(lock), inactive);
        if (CRealmControl* realm = GetSharedRealmControl())
        {
            SGCM_TempObjectEnable message;
            message.m_Obstacles = lock;
            message.m_On = inactive ? 1 : 0;
            const auto record = message.ToRecord();
            const uint32_t local = realm->GetOwner() != nullptr ? realm->GetOwner()->GetOwnUserId() : 0;
            realm->SendToAllUsers(record.Data(), record.Size(), true, local, false, SUser::kStatePlaying, 0);
        }
    }
    if (CInteractableObject* controller = PlantObject(u"Telep_controller"))
    {
        controller->PlayObjectEffect(inactive ? 0 : 1, 1, 1, 1, 0, 0);
        // The lasting effect is added on the first active refresh only; a later one, such as after
        // the controller breaks, must not add it a second time.
        if (!inactive && !m_bLastingEffectsAdded)
            PlantLastingEffect(*controller, m_GeneratorOnEffect);
    }
    if (CInteractableObject* gate = PlantObject(u"KToszlop_2"))
    {
        if (inactive)
            gate->PlayObjectEffect(0, 1, 1, 1, 0, 0);
        else
            gate->ClearObjectEffects();
    }
    if (CInteractableObject* pipes = PlantObject(u"main_pipes"))
    {
        if (inactive)
        {
            // Leaves early because what remains of the update concerns the active plant. The flag
            // has to be cleared here too, or the script would refresh on every update and never
            // sleep.
            pipes->ClearObjectEffects();
            m_bRefresh = false;
            return true;
        }
        // A broken controller takes away the pipes' switchboard effect, while the energy itself
        // stays on and the traps below remain active.
        if (HasStory(kPlantBroken))
            pipes->ClearObjectEffects();
        else
            pipes->PlayObjectEffect(1, 1, 1, 1, 0, 0);
        if (!m_bLastingEffectsAdded)
            PlantLastingEffect(*pipes, m_MainPipeColumnsEffect);
    }
    if (!inactive)
    {
        // Set only after both the controller and the pipes have had their turn; set any earlier,
        // it would keep the pipes from getting their column effect.
        m_bLastingEffectsAdded = true;
        A2Array<CAreaEffectObject*> traps;
        if (CGameObjectManager* objects = SceneObjects())
            objects->FindAreaEffectsByName(C2String(u"Electric_trap"), traps);
        // Traps are only switched on here, and repeating it on a later refresh asks for the same
        // state again.
        for (CAreaEffectObject* trap : traps)
            if (trap != nullptr)
                trap->SetActive(true);
    }
    m_bRefresh = false;
    return true;
}
