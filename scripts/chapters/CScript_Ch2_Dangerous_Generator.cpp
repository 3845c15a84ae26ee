/*
 * Drives a generator through three states: running (0), sending out units (1) and finished (2). In
 * state 0 Update keeps trying to start the running effect until it has an instance. OnEvent swaps
 * that effect for the shutdown one, remembers the user and enters state 1. From then on Update
 * spawns on a timer and counts down until it reaches state 2.
 */
#include "scripts/chapters/CScript_Ch2_Dangerous_Generator.h"

#include "ai/CSoldierAIBase.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/chapters/ChapterTwoScenes.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/EffectPlayback.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CWaypointObject.h"

namespace
{
using namespace ch2_scenes;

constexpr int32_t kGeneratorLastState = 2;

CInteractableObject* GeneratorObject()
{
    // Looked for at every idle update until the map has it: hashed once.
    static const uint32_t generatorHash = HashName(u"ruszalka_generator");
    // Null covers both a missing object manager and an object that is not on the map, so callers
    // need a single test.
    CGameObjectManager* objects = SceneObjects();
    return objects != nullptr ? objects->FindInteractable(generatorHash) : nullptr;
}
} // namespace

CScript_Ch2_Dangerous_Generator::CScript_Ch2_Dangerous_Generator()
    : m_RunningEffect(u"terepek\\Gyarnegyed_generator\\gyarnegyed_generator.QZE"),
      m_ShutdownEffect(u"terepek\\Gyarnegyed_generator\\gyarnegyed_generator_leall.QZE"),
      m_nSpawnType(HashName(u"ruszalka_noaapear"))
{
    Register(this, static_cast<E2Event>(kInteractionUsedEvent));
}

CScript_Ch2_Dangerous_Generator::~CScript_Ch2_Dangerous_Generator() = default;

void CScript_Ch2_Dangerous_Generator::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    // The cast only changes the type to fit the list: a hash with its top bit set shows up as a
    // negative number.
    unitTypes.Add(static_cast<int32_t>(m_nSpawnType));
    effectNames.Add(m_RunningEffect);
    effectNames.Add(m_ShutdownEffect);
}

void CScript_Ch2_Dangerous_Generator::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (event != static_cast<E2Event>(kInteractionUsedEvent))
        return;
    CInteractableObject* used = UsedInteractable(pointer);
    // Shut down once: a second use posted before the interaction went is
    // refused by the script's state.
    if (used == nullptr || used->GetInstanceNameHash() != HashName(u"Dangerous_generator") || m_nState != 0)
        return;
    used->SetInteraction(nullptr);
    m_nAttackerId = static_cast<uint32_t>(parameter);
    m_nState = 1;
    // Zero means that no spawn is scheduled yet. Update then sets the first one a full interval
    // ahead instead of spawning at once.
    m_nNextSpawnTime = 0;
    // An instance of 0 means the running effect never started, so there is nothing to fade out.
    if (m_nRunningEffectInstance != 0)
        FadeOutEffect(HashName(UnitsOf(m_RunningEffect)), m_nRunningEffectInstance, 500, true);
    if (CInteractableObject* generator = GeneratorObject())
        generator->PlayEffect(HashName(UnitsOf(m_ShutdownEffect)), 1, 0, 1, 0, 0, 0);
}

void CScript_Ch2_Dangerous_Generator::LoadState(const C2ScriptData& data)
{
    if (!data.ints.Contains(C2String(u"State")))
        return;
    const int32_t state = data.GetInt(u"State", 0);
    // A number outside 0 to 2 is ignored, not clamped: a saved 3 leaves the state as it was.
    if (state >= 0 && state <= kGeneratorLastState)
        m_nState = state;
}

bool CScript_Ch2_Dangerous_Generator::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"State"), m_nState);
    return true;
}

bool CScript_Ch2_Dangerous_Generator::Update()
{
    if (m_nState == 0)
    {
        // The instance doubles as the "already started" mark. While it is 0, because the object is
        // missing or PlayEffect returned 0, each idle update tries again.
        if (m_nRunningEffectInstance == 0)
            if (CInteractableObject* generator = GeneratorObject())
                m_nRunningEffectInstance =
                    static_cast<uint32_t>(generator->PlayEffect(HashName(UnitsOf(m_RunningEffect)), 1, 0, 1, 0, 0, 0));
        return true;
    }
    if (m_nState != 1)
        return true;
    const uint32_t now = Now();
    const auto interval = static_cast<uint32_t>(m_nSpawnInterval);
    // With the clock at 10000 and an interval of 500 the first spawn is set for 10500. The test
    // below still waits at exactly 10500, so the spawn comes with the first update after it.
    if (m_nNextSpawnTime == 0)
        m_nNextSpawnTime = now + interval;
    // Unsigned difference: the clock's wrap does not stop the spawning.
    if (static_cast<int32_t>(now - m_nNextSpawnTime) <= 0)
        return true;
    // The next time counts from now and not from the time that was due, so a long gap between
    // updates yields one spawn and not a burst to catch up.
    m_nNextSpawnTime = now + interval;
    CGameObjectManager* objects = SceneObjects();
    // Without the waypoint nothing is spawned in this round, but the round is still counted below.
    if (CWaypointObject* waypoint = objects != nullptr ? objects->FindWaypointByName(C2String(u"Waypoint_Dreadworks"))
                                                       : nullptr)
    {
        CPlayer* hostile = FindOrCreateScriptPlayer(true);
        D3DXVECTOR2 direction;
        waypoint->GetDirection2D(direction);
        const D3DXVECTOR3& at = waypoint->GetPosition();
        CSoldier* unit = SpawnScriptSoldier(m_nSpawnType, C2String(), D3DXVECTOR2(at.x, at.y), direction, hostile, true,
                                            0, true);
        CEntityManager* entities = Entities();
        CHero* attacker = entities != nullptr ? entities->GetHero(m_nAttackerId) : nullptr;
        // The unit spawns even if the user can no longer be found as a hero; it just gets no
        // attack order then.
        if (unit != nullptr && unit->GetAIController() != nullptr && attacker != nullptr)
            unit->GetAIController()->AttackTarget(attacker);
    }
    // The test comes after the decrement and asks for less than zero. Starting from 25, the 25th
    // round leaves 0 and goes on, and the 26th leaves -1 and ends the spawning.
    --m_nSpawnsLeft;
    if (m_nSpawnsLeft < 0)
        m_nState = 2;
    return true;
}
