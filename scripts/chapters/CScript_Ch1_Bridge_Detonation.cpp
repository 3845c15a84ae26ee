/*
 * A cutscene runs as a chain of numbered states: SetState does the work of entering a state,
 * Update watches for its end, and OnEvent starts the chain when a soldier enters the bridge
 * trigger. The realm master announces each state it enters; the other machines feed it through
 * OnScriptMessage into the same SetState, where the parts that change units are kept for the
 * master. A skip jumps to kBridgePlay from wherever it is allowed. Only the state number is saved,
 * so the bridge's look is worked out from it after a load.
 */
#include "scripts/chapters/CScript_Ch1_Bridge_Detonation.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "cameras/CCameraScripted.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/CThrowingManager.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "physics/C2PhysicsHandler.h"
#include "render/models/E2AnimationType.h"
#include "scripts/framework/ScriptBanters.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/ScriptSkipForwarding.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CEffectGameObject.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTrigger.h"

#include <array>
#include <climits>
#include <string>

namespace
{
// The numbers follow the order of the scene, and 0 means that the trigger has not been entered
// yet. Keep them rising: LoadState, OnScriptMessage and the bridge refresh in Update compare them
// with less and greater.
constexpr int32_t kBridgeStart = 1;
constexpr int32_t kBridgeCharges = 2;
constexpr int32_t kBridgePassing = 3;
constexpr int32_t kBridgeBefore = 4;
constexpr int32_t kBridgeExplosion = 5;
constexpr int32_t kBridgeFadeOut = 6;
constexpr int32_t kBridgePlay = 7;
constexpr int32_t kBridgeDone = 8;
// Not a state but the camera type that kBridgePlay switches back to.
constexpr int32_t kBridgeBattleCamera = 12;
constexpr auto kBridgePoseAnimation = static_cast<E2AnimationType>(8);
constexpr int32_t kBridgeExplosionDeathKind = 9;
constexpr int32_t kBridgeChargeCount = 8;

CGLBattleCore* BridgeBattle()
{
    return CMainCore::FindBattleCore();
}

CGameObjectManager* BridgeObjects()
{
    CGLBattleCore* battle = BridgeBattle();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

CSoldier* BridgeUnit(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr && id != 0 ? entities->GetSoldier(id) : nullptr;
}

// Without a game control the list is empty, so the loops over it do nothing and need no test of
// their own.
A2Array<CHero*> BridgeUserHeroes()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetUserHeroes(true) : A2Array<CHero*>();
}

CCameraScripted* BridgeScriptedCamera()
{
    return CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetScriptedCamera() : nullptr;
}

C2String BridgeUnderBaseDirectory(const char16_t* path)
{
    C2String full = GetBaseDirectory();
    full += C2String(path);
    return full;
}

// The name hashes of the charges "papirkutya1" to "papirkutya8", made once.
const std::array<uint32_t, kBridgeChargeCount>& BridgeChargeHashes()
{
    static const std::array<uint32_t, kBridgeChargeCount> hashes = [] {
        std::array<uint32_t, kBridgeChargeCount> made{};
        for (int32_t i = 0; i < kBridgeChargeCount; ++i)
        {
            // The names count from 1 while the array counts from 0: index 0 holds the hash of
            // "papirkutya1".
            std::u16string name(u"papirkutya");
            for (char c : std::to_string(i + 1))
                name.push_back(static_cast<char16_t>(c));
            made[static_cast<size_t>(i)] = HashName(name.c_str());
        }
        return made;
    }();
    return hashes;
}

// "Detonator" as the soldier finders compare it, looked for every frame
// until found.
uint32_t BridgeDetonatorNameHash()
{
    static const uint32_t hash = ScriptNameHash(C2String(u"Detonator"));
    return hash;
}
} // namespace

CScript_Ch1_Bridge_Detonation::CScript_Ch1_Bridge_Detonation()
    : m_DetonatorSearch(BridgeDetonatorNameHash()),
      m_DetonatorSound(BridgeUnderBaseDirectory(u"Sounds\\Misc\\hid_robbantas_detonator.ogg")),
      m_ExplosionSound(BridgeUnderBaseDirectory(u"Sounds\\Misc\\hid_robbanas.ogg")),
      m_nTriggerHash(HashName(u"bridge_reached"))
{
    Register(this, E2EVENT_TRIGGER_ENTERED);
}

// The force falls in a straight line over the squared distance, not over the distance. At
// kInnerReach it is 120, at kReach 60, and halfway between the two squares 90. Nearer than
// kInnerReach it rises above 120 and past kReach it drops below 60, so callers test the reach
// first.
float CScript_Ch1_Bridge_Detonation::ThrowForceAt(float distanceSquared)
{
    const float inner = kInnerReach * kInnerReach;
    return 120.0f - (distanceSquared - inner) / (kReach * kReach - inner) * 60.0f;
}

void CScript_Ch1_Bridge_Detonation::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& /*effectNames*/)
{
    // The sounds are loaded by the same full paths whose hashes are used for playing them later;
    // changing the path in one place only would break the match.
    if (CAudioManager* audio = CAudioManager::GetCurrent())
    {
        audio->LoadSound(m_ExplosionSound);
        audio->LoadSound(m_DetonatorSound);
    }
}

// Pose 0 stays on frame 0 and is used for the bridge before the blast, pose 1 plays from frame 0
// when it blows up, and pose 2 starts at the far end for a bridge that is already down. Both
// bridge objects get the same pose.
void CScript_Ch1_Bridge_Detonation::SetBridgePose(int32_t pose)
{
    CGameObjectManager* objects = BridgeObjects();
    if (objects == nullptr)
        return;
    const int32_t from = pose == 2 ? INT_MAX : 0;
    const int32_t to = pose == 0 ? 0 : -1;
    for (const char16_t* name : {u"leomlohid", u"leomlohid2"})
        if (CTerrainGameObject* bridge = objects->FindTerrainObject(HashName(name)))
            bridge->PlayAnimationFrames(kBridgePoseAnimation, from, to, -1);
}

// Holds no master check because the effects, the physics push and the sound are made on each
// machine for itself. The blast is centred on the mean position of the charges found: two charges
// at x 10 and x 20 give x 15.
void CScript_Ch1_Bridge_Detonation::ShowExplosion()
{
    CGameObjectManager* objects = BridgeObjects();
    D3DXVECTOR3 sum(0.0f, 0.0f, 0.0f);
    int32_t found = 0;
    for (uint32_t hash : BridgeChargeHashes())
        if (CEffectGameObject* charge = objects != nullptr ? objects->FindEffectObject(hash) : nullptr)
        {
            charge->PlayOnce();
            sum += charge->GetPosition();
            ++found;
        }
    // Leaves before the division below, which would otherwise divide by zero; without charges
    // there is neither push nor sound.
    if (found == 0)
        return;
    const D3DXVECTOR3 centre = sum / static_cast<float>(found);
    if (C2PhysicsHandler* physics = C2PhysicsHandler::FindInstance())
        physics->AddExplosion(centre, 10000.0f, 2000.0f, 50.0f, 100.0f, 500.0f, -1.0f);
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        audio->PlaySound3D(HashName(UnitsOf(m_ExplosionSound)), false, centre, 1000.0f, 2000.0f);
}

// The master first halts the heroes and frees the detonator, then everyone sees the blast, then
// the master deals with the units in reach, and last the bridge starts to fall. The machines that
// are not master get only the display and the bridge.
void CScript_Ch1_Bridge_Detonation::Explode()
{
    const bool master = ScriptIsRealmMaster();
    if (master)
    {
        for (CHero* hero : BridgeUserHeroes())
            if (hero != nullptr)
            {
                SBattleCommand stop(SBattleCommand::KIND_STOP, 1);
                stop.UnitId = static_cast<int32_t>(hero->id);
                hero->GiveCommand(stop);
            }
        // The protection given in kBridgeStart has to go, since kBridgePlay waits for this
        // soldier's squad to be defeated.
        if (CSoldier* detonator = BridgeUnit(m_nDetonatorId))
            for (ESOLDIERFLAG flag : {SOLDIERFLAG_UNCONTROLLABLE, SOLDIERFLAG_INVULNERABLE, SOLDIERFLAG_UNTARGETTABLE})
                detonator->SetSoldierFlag(flag, false, -1.0f, false);
    }
    ShowExplosion();
    CEntityManager* entities = CMainCore::FindEntityManager();
    CGLBattleCore* battle = BridgeBattle();
    if (master && entities != nullptr)
    {
        // Only those within the reach are kept: most of the registry is far away.
        A2Array<uint32_t> ids;
        for (const CEntityManager::SoldierEntry* entry : entities->GetSoldierEntries())
        {
            CSoldier* soldier = entry->second;
            if (soldier == nullptr)
                continue;
            const D3DXVECTOR3& at = soldier->GetPosition();
            // The reach is measured on the ground and in squares, so a soldier high above or below
            // the centre counts as well.
            const float dx = kCentreX - at.x;
            const float dy = kCentreY - at.y;
            if (dx * dx + dy * dy <= kReach * kReach && soldier->IsAlive() &&
                soldier->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED))
                ids.Add(entry->first);
        }
        const D3DXVECTOR3 centre(kCentreX, kCentreY, kCentreZ);
        // Looked up again by id: a death may remove others from the registry.
        for (uint32_t id : ids)
        {
            CSoldier* soldier = BridgeUnit(id);
            if (soldier == nullptr || !soldier->IsAlive())
                continue;
            const D3DXVECTOR3& at = soldier->GetPosition();
            const float dx = kCentreX - at.x;
            const float dy = kCentreY - at.y;
            const float distanceSquared = dx * dx + dy * dy;
            // Measured again because earlier deaths and throws in this loop may have moved the
            // soldier, and ThrowForceAt relies on the limit.
            if (distanceSquared > kReach * kReach)
                continue;
            D3DXVECTOR3 direction = at - centre;
            D3DXVec3Normalize(&direction, &direction);
            // Heroes are thrown away from the centre with a force from the constants but do not
            // die; the others are killed first and their bodies thrown.
            if (soldier->IsHero())
            {
                soldier->Throw(direction, static_cast<float>(C2ConstArray::GetInt(ConstId::SOLDIER_CAHRGE_THROW_FORCE)));
                continue;
            }
            soldier->Die(nullptr, kBridgeExplosionDeathKind);
            // Fetched once more because the death itself may have taken the soldier out of the
            // registry.
            CSoldier* body = BridgeUnit(id);
            if (body != nullptr && battle != nullptr && battle->GetThrowing() != nullptr)
                battle->GetThrowing()->ThrowSoldier(body, &direction, ThrowForceAt(distanceSquared), true);
        }
    }
    SetBridgePose(1);
}

// Keeps the heroes fighting while the cutscene runs. A hero who already has an attack command is
// left alone, so calling this on each update does not restart the attack.
void CScript_Ch1_Bridge_Detonation::HeroesAttackNearest()
{
    CGLBattleCore* battle = BridgeBattle();
    if (!ScriptIsRealmMaster() || battle == nullptr)
        return;
    for (CHero* hero : BridgeUserHeroes())
    {
        if (hero == nullptr || hero->GetCommand().Kind == SBattleCommand::KIND_ATTACK)
            continue;
        A2Array<CSoldier*> near;
        battle->GetSoldiersInRadius(hero->GetPosition(), kHeroFightRange, 0, near, true);
        CSoldier* nearest = nullptr;
        float best = 0.0f;
        for (CSoldier* soldier : near)
        {
            if (soldier == nullptr || !soldier->IsAlive() || !hero->IsEnemy(soldier) ||
                soldier->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE) || soldier->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE))
                continue;
            const float distance = DistanceSq2D(GroundPoint(soldier->GetPosition()), GroundPoint(hero->GetPosition()));
            if (nearest == nullptr || distance < best)
            {
                nearest = soldier;
                best = distance;
            }
        }
        if (nearest == nullptr)
            continue;
        SBattleCommand attack(SBattleCommand::KIND_ATTACK, 1);
        attack.UnitId = static_cast<int32_t>(hero->id);
        attack.Target = SIDHolder(EID_SOLDIER, nearest->id);
        hero->GiveCommand(attack);
    }
}

// The state is stored and announced before its entry work, because that work may call SetState
// again. Entering kBridgeCharges without a detonator thus announces 2, 3 and 4 in this order and
// ends in 4. After such an inner call the outer one must not write m_nState any more.
void CScript_Ch1_Bridge_Detonation::SetState(int32_t state)
{
    m_nState = state;
    const bool master = ScriptIsRealmMaster();
    if (master)
        AnnounceState(state);
    CGLBattleCore* battle = BridgeBattle();
    switch (state)
    {
    case kBridgeStart:
    {
        if (master && battle != nullptr)
            battle->SetCinematicMode(true, false, true);
        OpenScriptCutsceneWindow(this);
        StartScriptCutsceneFade(kScriptFadeToBlack, 1000.0f);
        CSoldier* detonator = BridgeUnit(m_nDetonatorId);
        // Without the detonator there is no one to show at the charges, so the scene goes straight
        // on towards the explosion.
        if (detonator == nullptr)
        {
            SetState(kBridgePassing);
            return;
        }
        if (battle != nullptr)
            battle->SetSightTime(detonator->id, 10000.0f);
        if (master)
        {
            for (CHero* hero : BridgeUserHeroes())
                if (hero != nullptr)
                    hero->SetSoldierFlag(SOLDIERFLAG_INVULNERABLE, true, -1.0f, false);
            detonator->SetSoldierFlag(SOLDIERFLAG_INVULNERABLE, true, -1.0f, false);
            detonator->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, -1.0f, false);
        }
        break;
    }
    case kBridgeCharges:
    {
        StartScriptCutsceneFade(kScriptFadeFromBlack, 1000.0f);
        // When the path cannot be played the rest of the entry is left out. The master's Update
        // then finds no special animation started from here and moves on.
        if (!PlayScriptCameraPath(C2String(u"gorgon_pass_bridge"), false))
            return;
        CSoldier* detonator = BridgeUnit(m_nDetonatorId);
        if (detonator == nullptr)
        {
            SetState(kBridgePassing);
            return;
        }
        if (master)
        {
            // The animation started below is what Update waits for in this state; a negative index
            // means there is none, so the state is left at once.
            const int32_t variant = detonator->FindAnimation(ANIM_SPECIAL, C2String(u"rablo_detonator2"));
            if (variant < 0)
            {
                SetState(kBridgePassing);
                return;
            }
            detonator->PlayActionAnimation(ANIM_SPECIAL, 1, false, 0.0f, false, variant);
            if (CRealmControl* realm = GetLocalRealmControl())
                realm->Play3DEffectSound(HashName(UnitsOf(m_DetonatorSound)), false, detonator->GetPosition(),
                                         1000.0f, 2000.0f);
        }
        if (CGameObjectManager* objects = BridgeObjects())
            if (CTerrainGameObject* box = objects->FindTerrainObject(HashName(u"detonator")))
                box->PlayAnimationFrames(ANIM_IDLE, 0, -1, -1);
        break;
    }
    case kBridgePassing:
        // Passed through within the same call; the explosion itself follows from kBridgeBefore on
        // a later Update.
        SetState(kBridgeBefore);
        break;
    case kBridgeExplosion:
    {
        Explode();
        CCameraScripted* camera = BridgeScriptedCamera();
        // The second camera path is loaded only while the scripted camera is still the active one.
        // If its file cannot be opened there is nothing to watch, and play resumes at once.
        if (camera != nullptr && CCameraManager::GetInstance()->GetCameraType() == CCameraScripted::kType)
        {
            const C2String path = BridgeUnderBaseDirectory(u"Cfg\\Quests\\gorgon_pass_bridge_c2.qzr");
            C2Archive file;
            if (file.OpenRead(path, true))
                camera->LoadPaths(path);
            else
                SetState(kBridgePlay);
        }
        break;
    }
    case kBridgeFadeOut:
        StartScriptCutsceneFade(kScriptFadeToBlack, 250.0f);
        break;
    // Takes back what kBridgeStart set up: camera, window, cinematic mode and the heroes'
    // invulnerability. Skips and a missing camera file also end here, so anything new that the
    // start switches on must be switched off here too.
    case kBridgePlay:
        if (CCameraManager::HasInstance())
            CCameraManager::GetInstance()->SetCameraType(kBridgeBattleCamera);
        CloseScriptCutsceneWindow();
        if (master)
        {
            if (battle != nullptr)
                battle->SetCinematicMode(false, true, false);
            for (CHero* hero : BridgeUserHeroes())
                if (hero != nullptr)
                    hero->SetSoldierFlag(SOLDIERFLAG_INVULNERABLE, false, -1.0f, false);
        }
        break;
    case kBridgeDone:
        if (master)
            PlayScriptBanter(m_nHeroId, u"banter_bridge_reached_and_cleared", false, true, false);
        SetBridgePose(2);
        break;
    default:
        break;
    }
}

void CScript_Ch1_Bridge_Detonation::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    // The state test lets the scene start once, however often the trigger is entered. The pointer
    // is read as a trigger only after the event and the name hash have matched.
    if (event != E2EVENT_TRIGGER_ENTERED || static_cast<uint32_t>(parameter) != m_nTriggerHash || m_nState != 0 ||
        pointer == nullptr || !ScriptIsRealmMaster())
        return;
    m_nHeroId = static_cast<const CTrigger*>(pointer)->GetSoldierId();
    SetState(kBridgeStart);
}

bool CScript_Ch1_Bridge_Detonation::SkipAllowed() const
{
    // The states left out are either passed within a moment or lie after the scene, so a skip
    // would gain nothing there.
    return m_nState == kBridgeStart || m_nState == kBridgeCharges || m_nState == kBridgeExplosion;
}

void CScript_Ch1_Bridge_Detonation::ApplySkip()
{
    // The blast changes the battle and must happen even when it is not watched. In
    // kBridgeExplosion it already ran on entry, and a second run would kill and throw again.
    if (m_nState == kBridgeStart || m_nState == kBridgeCharges)
        Explode();
    SetState(kBridgePlay);
}

bool CScript_Ch1_Bridge_Detonation::SkipCutscene()
{
    if (!SkipAllowed())
        return false;
    // The master decides the scene: a user's skip goes to it and comes back
    // as the new state.
    if (ForwardSkipToRealmMaster(GetTypeId()))
        return true;
    ApplySkip();
    return true;
}

void CScript_Ch1_Bridge_Detonation::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    if (IsForwardedSkip(block, length))
    {
        // Tested again here because the master's scene may have moved on while the message was
        // under way.
        if (ScriptIsRealmMaster() && SkipAllowed())
            ApplySkip();
        return;
    }
    int32_t state = 0;
    if (!ReadAnnouncedState(block, length, state) || state < 0 || state > kBridgeDone)
        return;
    // A jump past the explosion (a skip on the master) still shows it here.
    if (m_nState < kBridgeExplosion && state > kBridgeExplosion)
    {
        // A machine in state 2 that is told 7 has missed the entry of 5, which would have shown
        // the blast. Told 5, it needs no help, as SetState does it. The units are left to the
        // master.
        ShowExplosion();
        SetBridgePose(1);
    }
    SetState(state);
}

void CScript_Ch1_Bridge_Detonation::LoadState(const C2ScriptData& data)
{
    const int32_t state = data.GetInt(kScriptStateKey, 0);
    // A number outside the known states falls back to 0, as if the trigger had not been entered.
    // The entry work is not repeated; only the bridge's pose is restored, by the next Update.
    m_nState = state >= 0 && state <= kBridgeDone ? state : 0;
    m_bBridgeRefresh = true;
}

bool CScript_Ch1_Bridge_Detonation::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kScriptStateKey), m_nState);
    return true;
}

bool CScript_Ch1_Bridge_Detonation::Update()
{
    // Once found, the id is kept for good and the search stops; BridgeUnit gives null when the
    // unit has gone.
    if (m_nDetonatorId == 0)
        if (CSoldier* detonator = m_DetonatorSearch.Find())
            m_nDetonatorId = detonator->id;
    if (m_bBridgeRefresh)
    {
        SetBridgePose(m_nState > kBridgeStart ? 2 : 0);
        m_bBridgeRefresh = false;
    }
    // The waiting states ask nothing more.
    if (m_nState == 0 || m_nState == kBridgePassing || m_nState == kBridgeDone)
        return true;
    const bool master = ScriptIsRealmMaster();
    switch (m_nState)
    {
    case kBridgeStart:
        if (!IsScriptCutsceneFading())
            SetState(kBridgeCharges);
        HeroesAttackNearest();
        break;
    case kBridgeCharges:
        if (!master)
            break;
        // The wait lasts while the unit exists, plays its special animation and has not reached
        // the last frame. If it is removed or interrupted the scene goes on instead of hanging.
        if (CSoldier* detonator = BridgeUnit(m_nDetonatorId);
            detonator != nullptr && detonator->GetCurrentType() == ANIM_SPECIAL &&
            static_cast<int32_t>(detonator->GetFrame()) < detonator->GetEndFrame())
        {
            HeroesAttackNearest();
            break;
        }
        SetState(kBridgePassing);
        HeroesAttackNearest();
        break;
    case kBridgeBefore:
        SetState(kBridgeExplosion);
        break;
    case kBridgeExplosion:
        if (master)
        {
            CCameraScripted* camera = BridgeScriptedCamera();
            // A missing camera counts as a finished path, so the scene cannot get stuck here.
            if (camera == nullptr || camera->IsPathFinished())
                SetState(kBridgeFadeOut);
        }
        break;
    case kBridgeFadeOut:
        if (master && !IsScriptCutsceneFading())
            SetState(kBridgePlay);
        break;
    case kBridgePlay:
        if (master && IsSquadDefeated(BridgeUnit(m_nDetonatorId)))
            SetState(kBridgeDone);
        break;
    default:
        break;
    }
    return true;
}
