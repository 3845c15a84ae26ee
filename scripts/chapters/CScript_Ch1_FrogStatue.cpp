/*
 * Runs the frog statue puzzle and the cutscene that follows its solution, as a state machine
 * numbered 0 to 6. State 1 is the puzzle, 2 the lightning, 3 to 5 the fades and camera path, and 6
 * the finished state. Each machine turns and draws the statues in its own Update, but after the
 * first step the realm master alone decides when a state ends. SetState and SetStatueAngles both
 * apply a change locally and, on the master, send it; OnScriptMessage feeds the same two methods
 * on the other machines.
 */
#include "scripts/chapters/CScript_Ch1_FrogStatue.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "cameras/CCameraScripted.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/FileListing.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/units/CUnitProperties.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/EffectPlayback.h"
#include "ui/C2Window.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTrigger.h"

#include <cmath>

namespace
{
constexpr uint32_t kFrogCutsceneWindow = 69;
constexpr float kFrogFadeMs = 1000.0f;
constexpr uint32_t kFrogStoryDelayMs = 2000;
constexpr int32_t kFrogBattleCamera = 12;
constexpr const char16_t* kFrogRotateKey = u"RotateStatue";
// Key of the state in the save only; state messages between machines are recognised by
// kScriptStateKey instead.
constexpr const char16_t* kFrogStateKey = u"State";

CGameObjectManager* FrogObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

C2Window* FrogCutsceneWindow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->FindWindow(kFrogCutsceneWindow) : nullptr;
}

void FrogFade(int32_t mode)
{
    // A dynamic_cast of a null window gives null, so without a window the fade is simply left out.
    if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(FrogCutsceneWindow()))
        cutscene->StartFade(mode, kFrogFadeMs);
}

// The window is missing, closed, or its fade is over.
bool FrogFadeOver()
{
    C2Window* window = FrogCutsceneWindow();
    auto* cutscene = dynamic_cast<ICutsceneWindow*>(window);
    // A window that cannot fade has to count as finished, or the master would wait in state 3 or 5
    // for good.
    return cutscene == nullptr || !window->IsVisible() || cutscene->GetFadeMode() == 0;
}

// The smallest turn between two angles, whatever side of +-pi they lie on:
// wrapping each angle before subtracting counted a statue a few degrees off
// across +-pi as nearly a full circle off.
float FrogAngleGap(float a, float b)
{
    // For 3.1 and -3.1 the plain difference is 6.2, which wraps to about -0.083, so the gap is
    // 0.083 radians.
    return std::fabs(WrapAngle(a - b));
}

} // namespace

CScript_Ch1_FrogStatue::CScript_Ch1_FrogStatue()
{
    // Index 0 is "Beka_1" and index 3 is "Beka_4". Saves and "RotateStatue" messages refer to
    // statues by this index, so the order must be the same on every machine.
    for (int32_t i = 1; i <= kStatueCount; ++i)
    {
        SStatue statue;
        statue.nameHash = HashName(UnitsOf(C2String::FromFormat(u"Beka_%d", i)));
        m_Statues.Add(statue);
    }
    m_LightningEffect = C2String(u"terepek\\bekaszobor_villam\\bekaszobor_villam.QZE");
}

void CScript_Ch1_FrogStatue::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    for (const char16_t* type : {u"bekaszobor_monster", u"bekaszobor_monster_loot"})
    {
        // A unit type id is the name's hash read as a signed number. The list is shared with other
        // preloads, hence the test for an id already in it.
        const auto id = static_cast<int32_t>(HashName(type));
        if (!unitTypes.Contains(id))
            unitTypes.Add(id);
    }
    effectNames.Add(m_LightningEffect);
    effectNames.Add(C2String(u"teleport\\teleport.QZE"));
    // The turning sounds are found by file pattern, so their number is not fixed. SetStatueAngles
    // picks from the list filled here, and while it is empty the statues turn silently.
    A2Array<C2String> sounds;
    C2String folder = GetBaseDirectory();
    folder += C2String(u"Sounds\\Misc\\");
    ListFiles(folder, u"koszobor_forog*.ogg", sounds, C2String(u"Sounds\\Misc\\"), true);
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    for (const C2String& sound : sounds)
    {
        if (audio != nullptr)
            audio->LoadSound(sound);
        m_TurnSounds.Add(sound);
    }
}

void CScript_Ch1_FrogStatue::LoadState(const C2ScriptData& data)
{
    // Update faces the statues once after a load. In state 6 it no longer calls TurnStatues, so
    // without this flag loaded angles would not reach the objects there.
    m_bRefreshDirections = true;
    const int32_t state = data.GetInt(kFrogStateKey, 0);
    m_nState = state >= 0 && state <= 6 ? state : 0;
    const int32_t count = data.GetInt(u"statue_count", 0);
    // The saved count is limited to the statues that exist, so a larger one cannot index past the
    // array.
    for (int32_t i = 0; i < count && i < kStatueCount; ++i)
    {
        SStatue& statue = m_Statues[i];
        const float target = data.GetFloat(UnitsOf(C2String::FromFormat(u"statue[%d].target", i)), 0.0f);
        const float destination = data.GetFloat(UnitsOf(C2String::FromFormat(u"statue[%d].destination", i)), 0.0f);
        const float offset = data.GetFloat(UnitsOf(C2String::FromFormat(u"statue[%d].offset", i)), 0.0f);
        // A save is outside input: an angle that is no number is left as it was.
        if (std::isfinite(target))
            statue.target = WrapAngle(target);
        if (std::isfinite(destination))
            statue.destination = destination;
        if (std::isfinite(offset))
            statue.offset = offset;
        // The shown angle is not saved. A statue saved at 0.6 on its way from 0 to 1.57 comes back
        // standing at 1.57, with the turn complete.
        statue.current = statue.target;
    }
}

bool CScript_Ch1_FrogStatue::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(kFrogStateKey), m_nState);
    data.ints.Set(C2String(u"statue_count"), m_Statues.GetCount());
    for (int32_t i = 0; i < m_Statues.GetCount(); ++i)
    {
        data.floats.Set(C2String::FromFormat(u"statue[%d].target", i), m_Statues[i].target);
        data.floats.Set(C2String::FromFormat(u"statue[%d].destination", i), m_Statues[i].destination);
        data.floats.Set(C2String::FromFormat(u"statue[%d].offset", i), m_Statues[i].offset);
    }
    return true;
}

void CScript_Ch1_FrogStatue::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    C2String key;
    if (!OpenScriptMessage(block, length, archive, key))
        return;
    if (key.EqualsNoCase(kScriptStateKey))
    {
        int32_t state = 0;
        archive.ReadInt32(state);
        // Overrun is tested after reading, so a message that is too short is dropped instead of
        // setting state 0 from the default value.
        if (!archive.HasOverrun() && state >= 0 && state <= 6)
            SetState(state);
    }
    else if (key.EqualsNoCase(kFrogRotateKey))
    {
        int32_t index = 0;
        float current = 0.0f;
        float target = 0.0f;
        archive.ReadInt32(index);
        archive.ReadFloat(current);
        archive.ReadFloat(target);
        // Index and angles need no test here because SetStatueAngles refuses bad ones itself.
        if (!archive.HasOverrun())
            SetStatueAngles(index, current, target);
    }
}

void CScript_Ch1_FrogStatue::RotateStatue(uint32_t actorId)
{
    if (m_nState == 6)
        return;
    auto* object = dynamic_cast<CInteractableObject*>(CActor::FindActor(SIDHolder(EID_INTERACTABLE, actorId)));
    if (object == nullptr)
        return;
    // The interactable and the statue entry are matched by the hash of the instance name; an
    // object with another name changes nothing.
    const uint32_t nameHash = HashName(UnitsOf(object->GetInstanceName()));
    for (int32_t i = 0; i < m_Statues.GetCount(); ++i)
    {
        const SStatue& statue = m_Statues[i];
        if (statue.nameHash != nameHash)
            continue;
        // Exact comparison works because TurnStatues assigns the target itself when a turn ends. A
        // use during a turn is ignored, so quick repeated uses do not pile up quarter turns.
        if (statue.current == statue.target)
            SetStatueAngles(i, statue.current, statue.target + kQuarterTurn);
        return;
    }
}

void CScript_Ch1_FrogStatue::SetStatueAngles(int32_t index, float current, float target)
{
    if (index < 0 || index >= m_Statues.GetCount() || !std::isfinite(current) || !std::isfinite(target))
        return;
    SStatue& statue = m_Statues[index];
    // Kept wrapped, so that repeated turns never grow into whole circles.
    statue.current = WrapAngle(current);
    // Both angles go through the same wrapping, so equal inputs stay exactly equal, which Scramble
    // relies on to set a statue still. A target of 4.571 is stored as about -1.712.
    statue.target = WrapAngle(target);
    CGameObjectManager* objects = FrogObjects();
    CInteractableObject* object = objects != nullptr ? objects->FindInteractable(statue.nameHash) : nullptr;
    // A statue set still (the scramble) makes no turning sound.
    if (!m_TurnSounds.IsEmpty() && object != nullptr && statue.current != statue.target)
    {
        CMainCore* core = CMainCore::FindInstance();
        C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
        CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
        // Each machine draws its own sound, so the pick is not part of the message. Without a
        // generator the first sound is used.
        const int32_t pick = random != nullptr ? random->RandInt(RG_SOUNDS, m_TurnSounds.GetCount()) : 0;
        if (audio != nullptr && pick >= 0 && pick < m_TurnSounds.GetCount())
            audio->PlaySound3D(HashName(UnitsOf(m_TurnSounds[pick])), false, object->GetPosition(),
                               C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_ATTEN),
                               C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_RANGE));
    }
    // Receivers come through this same method but are not the master, so the message is not sent
    // round again. The wrapped values are sent, not the arguments.
    if (ScriptIsRealmMaster())
    {
        C2Archive archive;
        BeginScriptMessage(archive, kFrogRotateKey);
        archive.WriteInt32(index);
        archive.WriteFloat(statue.current);
        archive.WriteFloat(statue.target);
        SendScriptMessage(archive);
    }
}

void CScript_Ch1_FrogStatue::ApplyFacing(const SStatue& statue) const
{
    CGameObjectManager* objects = FrogObjects();
    CTerrainGameObject* object = objects != nullptr ? objects->FindTerrainObject(statue.nameHash) : nullptr;
    if (object == nullptr)
        return;
    // The stored angles are directions in the world; the offset corrects for how the model itself
    // is turned. A sum of 0 points along +x and a sum of 1.5708 along +y.
    const float angle = statue.offset + statue.current;
    object->SetDirection(D3DXVECTOR3(std::cos(angle), std::sin(angle), 0.0f));
}

void CScript_Ch1_FrogStatue::Scramble()
{
    CGameObjectManager* objects = FrogObjects();
    CTerrainGameObject* big = objects != nullptr ? objects->FindTerrainObject(HashName(u"Beka_Nagy")) : nullptr;
    if (big == nullptr)
        return;
    // Only the realm master draws; the others take its angles from
    // "RotateStatue", so that every machine shows the same puzzle.
    const bool master = ScriptIsRealmMaster();
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    for (int32_t i = 0; i < m_Statues.GetCount(); ++i)
    {
        SStatue& statue = m_Statues[i];
        CTerrainGameObject* object = objects->FindTerrainObject(statue.nameHash);
        if (object == nullptr)
            continue;
        const D3DXVECTOR3& from = object->GetPosition();
        const D3DXVECTOR3& to = big->GetPosition();
        D3DXVECTOR2 toward(to.x - from.x, to.y - from.y);
        D3DXVec2Normalize(&toward, &toward);
        // The direction from the small statue to the big one: with the statue at (0, 0) and the
        // big frog at (10, 10) it is 0.785 radians.
        statue.destination = std::atan2(toward.y, toward.x);
        // The matrix is brought up to date before the model's axis is read from it, as an old one
        // would give an offset for a former placement.
        object->UpdateWorldMatrix();
        D3DXVECTOR3 axis(1.0f, 0.0f, 0.0f);
        D3DXVec3TransformNormal(&axis, &axis, &object->GetWorldMatrixValue());
        D3DXVec3Normalize(&axis, &axis);
        // A model whose x axis points along world +x gets -1.5708, and one pointing along +y gets
        // -3.1416. Every machine works this out for itself, since only current and target are
        // sent.
        statue.offset = -kQuarterTurn - std::atan2(axis.y, axis.x);
        if (master)
        {
            // With k from 0 to 2 the statue starts 90, 180 or 270 degrees away from its goal, well
            // outside the 30 degree tolerance, and needs 3 - k uses to face it. A k of 3 would be
            // a full circle and leave it already solved.
            const int32_t k = random != nullptr ? random->RandInt(RG_CAMPAIGN, 3) : 0;
            const float angle = statue.destination + static_cast<float>(k + 1) * kQuarterTurn;
            // Equal angles mean no turn and no sound, but the call still sends the drawn angle to
            // the other machines.
            SetStatueAngles(i, angle, angle);
        }
        ApplyFacing(statue);
    }
}

void CScript_Ch1_FrogStatue::StrikeLightning() const
{
    CGameObjectManager* objects = FrogObjects();
    CTerrainGameObject* big = objects != nullptr ? objects->FindTerrainObject(HashName(u"Beka_Nagy")) : nullptr;
    if (big == nullptr)
        return;
    D3DXMATRIX source;
    const D3DXVECTOR3& top = big->GetPosition();
    // The bolts start 40 units above the big frog's position and end 30 above each small one, so
    // they do not run along the ground.
    D3DXMatrixTranslation(&source, top.x, top.y, top.z + 40.0f);
    const uint32_t effect = HashName(UnitsOf(m_LightningEffect));
    for (const SStatue& statue : m_Statues)
    {
        CTerrainGameObject* object = objects->FindTerrainObject(statue.nameHash);
        if (object == nullptr)
            continue;
        D3DXMATRIX target;
        const D3DXVECTOR3& at = object->GetPosition();
        D3DXMatrixTranslation(&target, at.x, at.y, at.z + 30.0f);
        // Each bolt gets its own instance id, because the same effect plays once for every statue
        // found.
        PlayEffectLinked(effect, NewEffectInstanceId(), source, target, true);
    }
}

void CScript_Ch1_FrogStatue::SetState(int32_t state)
{
    m_nState = state;
    // Announced before the switch, because cases 2 and 4 can call SetState again. The others thus
    // receive 2 before 3, and 4 before 5.
    if (ScriptIsRealmMaster())
        AnnounceState(state);
    switch (state)
    {
    case 1:
        Scramble();
        break;
    case 2:
        StrikeLightning();
        // The lightning needs no waiting, so the master goes on at once; the other machines strike
        // theirs and stay in 2 until state 3 arrives.
        if (ScriptIsRealmMaster())
            SetState(3);
        break;
    case 3:
        // The window is shown before the fade starts, since FrogFadeOver treats an invisible
        // window as already done. Being its owner ties the window to this script until state 6.
        if (C2Window* window = FrogCutsceneWindow())
        {
            window->Show(true);
            if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
                cutscene->SetCutsceneOwner(this);
        }
        FrogFade(1);
        break;
    case 4:
        // If the camera path cannot be played there is nothing to wait for, so the master skips
        // ahead to the closing fade.
        if (!PlayScriptCameraPath(C2String(u"nagyerdo_villambekaszobor"), false) && ScriptIsRealmMaster())
            SetState(5);
        FrogFade(3);
        // Only the due time is set here; Update adds the story data once it has passed, whatever
        // state the scene has reached by then.
        m_nStoryTime = platform::TimeGetTime() + kFrogStoryDelayMs;
        break;
    case 5:
        FrogFade(1);
        break;
    case 6:
        if (CCameraManager::HasInstance())
            CCameraManager::GetInstance()->SetCameraType(kFrogBattleCamera);
        if (C2Window* window = FrogCutsceneWindow())
        {
            // The owner is cleared before hiding, so the window does not keep a pointer to this
            // script after the scene.
            if (auto* cutscene = dynamic_cast<ICutsceneWindow*>(window))
                cutscene->SetCutsceneOwner(nullptr);
            window->Hide();
        }
        break;
    default:
        break;
    }
}

bool CScript_Ch1_FrogStatue::IsSolved() const
{
    // A statue still turning does not count, even while it passes the right angle. The tolerance
    // is below half a quarter turn, so only one of a statue's four resting positions can match.
    for (const SStatue& statue : m_Statues)
        if (statue.current != statue.target || FrogAngleGap(statue.current, statue.destination) > kFacingTolerance)
            return false;
    return true;
}

void CScript_Ch1_FrogStatue::TurnStatues(uint32_t elapsedMs)
{
    for (SStatue& statue : m_Statues)
    {
        // Always turning the positive way: the distance ahead, less than a circle.
        float ahead = WrapAngle(statue.target - statue.current);
        // With the target at 0 and the statue at 1.0 the difference is -1.0, which becomes 5.283
        // ahead: it goes nearly all the way round instead of turning back.
        if (ahead < 0.0f)
            ahead += 6.2831855f;
        // The second test catches a statue slightly past its target: 0.05 too far gives about 6.23
        // ahead but a gap of only 0.05, so it snaps back instead of making another circle.
        if (ahead > kTurnSnap && FrogAngleGap(statue.target, statue.current) > kTurnSnap)
        {
            // At 0.005 radians per millisecond a 16 ms update turns 0.08 and a quarter turn takes
            // about 0.3 seconds. The limit keeps a long pause between updates from overshooting
            // the target.
            const float step = std::fmin(static_cast<float>(elapsedMs) * kTurnRadiansPerMs, ahead);
            statue.current = WrapAngle(statue.current + step);
            // Setting the exact target ends the turn; RotateStatue and IsSolved compare the two
            // angles for equality and would otherwise keep seeing a moving statue.
            if (FrogAngleGap(statue.current, statue.target) < kTurnSnap)
                statue.current = statue.target;
        }
        else
        {
            statue.current = statue.target;
        }
        ApplyFacing(statue);
    }
}

void CScript_Ch1_FrogStatue::CheckBigFrogRemark() const
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CGameObjectManager* objects = FrogObjects();
    // The remark waits until the profile holds the story data for a first rotated statue.
    if (profile == nullptr || objects == nullptr || !profile->HasStoryData(C2String(u"First_Rotate_Frog_Statue")))
        return;
    CTrigger* banter = objects->FindTriggerByName(C2String(u"Big_Frog_Banter"));
    if (banter == nullptr || !banter->IsActive())
        return;
    CSoldier* hero = banter->GetSoldier();
    CUnitProperties* properties = hero != nullptr ? hero->GetUnitProperties() : nullptr;
    // What passes is a hero that is not a companion; a type carrying both marks is refused by the
    // last test.
    if (properties == nullptr || !(properties->ishero || properties->iscompanion) || properties->iscompanion)
        return;
    CTrigger* noEnemy = objects->FindTriggerByName(C2String(u"Big_Frog_no_enemy"));
    if (noEnemy == nullptr)
        return;
    A2Array<CSoldier*> inside;
    noEnemy->CollectSoldiersInside(inside, false);
    CPlayer* player = hero->GetPlayer();
    // One enemy inside is enough to hold the remark back. The banter trigger stays active, so a
    // later update can try again.
    for (CSoldier* soldier : inside)
        if (player != nullptr && soldier != nullptr && player->IsEnemyId(soldier->id))
            return;
    // The active flag of the trigger also records that the remark is still to come; switching it
    // off keeps the next update from playing it again.
    banter->SetActive(false);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetBanterManager() != nullptr)
        battle->GetBanterManager()->PlayBanter(hero->id, HashName(u"Big_Frog_Statue"), false, true, false, 0.0f,
                                               SIDHolder());
}

bool CScript_Ch1_FrogStatue::Update()
{
    const uint32_t now = platform::TimeGetTime();
    // On the first update the previous time is 0, so elapsed is the whole clock value; TurnStatues
    // limits the step to the angle left.
    const uint32_t elapsed = now - m_nLastUpdateTime;
    m_nLastUpdateTime = now;
    if (m_bRefreshDirections)
    {
        for (const SStatue& statue : m_Statues)
            ApplyFacing(statue);
        m_bRefreshDirections = false;
    }
    if (m_nState != 6)
    {
        TurnStatues(elapsed);
        if (ScriptIsRealmMaster())
            CheckBigFrogRemark();
    }
    // Unsigned difference: the real-time clock wraps.
    if (m_nStoryTime != 0 && static_cast<int32_t>(now - m_nStoryTime) > 0)
    {
        // With a due time of 3000 the signed difference is -10 at 2990 and 1 at 3001, so this runs
        // just after it. A due time of 0 means nothing is pending, and the reset below keeps the
        // data from being added twice.
        ScriptAddStoryData(C2String(u"Frog_statue_start"));
        m_nStoryTime = 0;
    }
    const bool master = ScriptIsRealmMaster();
    switch (m_nState)
    {
    case 0:
        // Not limited to the master: each machine has to run Scramble to get its own destinations
        // and offsets.
        SetState(1);
        break;
    case 1:
        // TurnStatues has already run in this update, so the puzzle can be solved in the same pass
        // in which the last statue comes to rest.
        if (master && IsSolved())
            SetState(2);
        break;
    case 3:
        if (master && FrogFadeOver())
            SetState(4);
        break;
    case 4:
    {
        CCameraScripted* camera = CCameraManager::HasInstance() ? CCameraManager::GetInstance()->GetScriptedCamera()
                                                                : nullptr;
        // A missing scripted camera counts as a finished path, so the scene cannot get stuck in
        // state 4.
        if (master && (camera == nullptr || camera->IsPathFinished()))
            SetState(5);
        break;
    }
    case 5:
        if (master && FrogFadeOver())
            SetState(6);
        break;
    default:
        break;
    }
    // True in every state, including 6, so the script does not report an end of its own.
    return true;
}
