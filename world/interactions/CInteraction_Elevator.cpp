/*
 * Carries one hero at a time between two floors, or calls the lift when it stands at the other
 * one. Interact chooses between the two; a ride begins in StartRide, is stepped by Update through
 * walking on, riding and walking off, and ends in EndRide. The floor is not stored but read from
 * the animation the prop is showing. The realm master gives the move commands and sends the
 * messages, while the carrier and the ride state are also set on the other machines that run these
 * methods.
 */
#include "world/interactions/CInteraction_Elevator.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/ActorMessages.h"
#include "world/actors/CAnimActor.h"
#include "world/interactions/InteractionKinds.h"
#include "world/objects/CInteractableObject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
const char16_t* const kElevatorEffect = u"terepek\\Lift\\lift_goz.QZE";
constexpr int32_t kElevatorCarryBodyPart = 10;
constexpr int32_t kElevatorEffectLink = 1;
constexpr int32_t kElevatorQuadNetMask = 255;

CClientGameControl* ElevatorControl()
{
    return CMainCore::FindGameControl();
}

// The realm master decides rides, commands and messages.
bool ElevatorIsRealmMaster()
{
    // Having a local realm is what makes this machine the master; without a game control the
    // answer is false.
    CClientGameControl* control = ElevatorControl();
    return control != nullptr && control->GetLocalRealm() != nullptr;
}

void ElevatorSendToAll(const uint8_t* block, uint32_t length)
{
    if (CRealmControl* realm = GetSharedRealmControl())
        realm->SendToAllUsers(block, length, true, 0, false, kActorMessageUsers, 0);
}

CHero* ElevatorFindHero(int32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Id 0 means no rider and gives null without a lookup.
    return entities != nullptr && id != 0 ? entities->GetHero(static_cast<uint32_t>(id)) : nullptr;
}

void ElevatorMove(CSoldier* unit, int32_t kind, const D3DXVECTOR2& point)
{
    // Lets callers pass a unit that may be absent, such as a hero's companion.
    if (unit == nullptr)
        return;
    SBattleCommand command(kind, 0);
    command.UnitId = static_cast<int32_t>(unit->id);
    command.Point = point;
    unit->GiveCommand(command);
}

void ElevatorLoadSounds(const char16_t* pattern, A2Array<uint32_t>& out)
{
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    // The list then stays empty, and PlayLiftEffects runs without sound.
    if (audio == nullptr)
        return;
    A2Array<C2String> files;
    ListFiles(GetBaseDirectory() + u"Sounds\\Misc", pattern, files, C2String(), true);
    // The search runs under the base directory, but the sound is loaded by its path relative to
    // it, so the folder is put back before the file name.
    for (int32_t i = 0; i < files.GetCount(); ++i)
        out.Add(audio->LoadSound(C2String(u"Sounds\\Misc\\") + files[i]));
}
} // namespace

CInteraction_Elevator::CInteraction_Elevator(const C2String& parameter)
    : CInteraction(INTERACTION_ELEVATOR, GetInteractionKindRange(INTERACTION_ELEVATOR)),
      m_StartsDown(parameter.GetLength() == 0)
{
    // Requests the same path that PlayLiftEffects later plays by its hash; the two must stay
    // equal.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->RequestEffect(C2String(kElevatorEffect));
    ElevatorLoadSounds(u"gyar_LIFT_down*.ogg", m_DownSounds);
    ElevatorLoadSounds(u"gyar_LIFT_up*.ogg", m_UpSounds);
}

CAnimActor* CInteraction_Elevator::GetProp()
{
    // Resolved afresh on every call, so callers must expect null: there may be no owner, no link,
    // or a linked object that is not animated.
    return m_Owner != nullptr ? dynamic_cast<CAnimActor*>(CActor::ResolveLinkedObject(m_Owner)) : nullptr;
}

int32_t CInteraction_Elevator::GetLiftAnimation(bool down)
{
    CAnimActor* prop = GetProp();
    if (prop == nullptr)
        return -1;
    const int32_t simple = prop->FindAnimation(
        ANIM_IDLE, C2String(down ? u"Factory_lift_egyszeru_godown" : u"Factory_lift_egyszeru_goup"));
    // Props come with one of two sets of animation names; the simple lift's is tried first. The
    // result is a variant of ANIM_IDLE, as IsDown compares it.
    if (simple >= 0)
        return simple;
    return prop->FindAnimation(ANIM_IDLE, C2String(down ? u"Factory_lift2_godown" : u"Factory_lift2_goup"));
}

bool CInteraction_Elevator::IsDown()
{
    CAnimActor* prop = GetProp();
    const int32_t down = GetLiftAnimation(true);
    // True while the go-down clip is the current one, whether still running or finished. Arrival
    // therefore needs IsAtLastFrame as well. Without a prop the answer is false.
    return prop != nullptr && down >= 0 && prop->GetCurrentType() == ANIM_IDLE &&
           prop->GetCurrentVariant() == down;
}

void CInteraction_Elevator::OnObjectLinked()
{
    CAnimActor* prop = GetProp();
    const int32_t animation = GetLiftAnimation(m_StartsDown);
    // Jumping to the clip's end makes the lift stand at its starting floor instead of travelling
    // there. This waits for the link because the prop is found through the owner.
    if (prop != nullptr && animation >= 0 &&
        prop->StartAnimation(ANIM_IDLE, animation, false, true, ANIM_NONE, -1, false))
        prop->SetFrameToEnd();
    if (auto* object = dynamic_cast<CInteractableObject*>(m_Owner))
        object->SetBBScale(C2ConstArray::GetFloat(ConstId::ELEVATOR_BB_MULTIPLIER));
}

void CInteraction_Elevator::SetFloor(bool down)
{
    // Keeps a clip that already leads to this floor from starting over.
    if (IsDown() == down)
        return;
    CAnimActor* prop = GetProp();
    const int32_t animation = GetLiftAnimation(down);
    if (prop != nullptr && animation >= 0)
        prop->StartAnimation(ANIM_IDLE, animation, false, true, ANIM_NONE, -1, false);
}

void CInteraction_Elevator::PlayLiftEffects(bool fromMessage)
{
    if (m_Owner == nullptr)
        return;
    // A local call is for the realm master alone, which announces the move and then plays it. A
    // call from a message skips this block, so it is not announced again.
    if (!fromMessage)
    {
        if (!ElevatorIsRealmMaster())
            return;
        // Eight bytes: the message id at 0, two zero bytes, then the owner's full 32-bit id at 4.
        uint8_t block[8] = {};
        const uint16_t id = EGCM_ELEVATOR_PLAY_ANIM;
        const uint32_t owner = m_Owner->id;
        PutMessageField(block, 0, &id, 2);
        PutMessageField(block, 4, &owner, 4);
        ElevatorSendToAll(block, sizeof(block));
    }
    CAnimActor* prop = GetProp();
    // Always heads for the other floor, so each call reverses the lift.
    const int32_t animation = GetLiftAnimation(!IsDown());
    if (prop != nullptr && animation >= 0)
        prop->StartAnimation(ANIM_IDLE, animation, false, true, ANIM_NONE, -1, false);

    m_Owner->PlayEffect(HashName(kElevatorEffect), kElevatorEffectLink, 0, 0, 0, 0, 0);

    const A2Array<uint32_t>& sounds = IsDown() ? m_UpSounds : m_DownSounds;
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // Only the sound is lost here; the animation and the effect have already been started.
    if (sounds.IsEmpty() || audio == nullptr || random == nullptr)
        return;
    const int32_t pick = random->RandInt(RG_SOUNDS, sounds.GetCount());
    if (pick < 0 || pick >= sounds.GetCount())
        return;
    audio->PlaySound3D(sounds[pick], false, m_Owner->GetPosition(),
                       C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_ATTEN),
                       C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_RANGE));
}

void CInteraction_Elevator::Interact(CSoldier* user)
{
    auto* hero = dynamic_cast<CHero*>(user);
    CAnimActor* prop = GetProp();
    if (hero == nullptr || prop == nullptr)
        return;
    // While a ride holds the lift, other heroes can neither board nor call it; the rider passes
    // this test.
    if (m_Rider != 0 && static_cast<uint32_t>(m_Rider) != hero->id)
        return;
    // A lift still on its way takes no use.
    if (!prop->IsAtLastFrame())
        return;
    auto* object = dynamic_cast<CInteractableObject*>(m_Owner);
    // Both floors' standing points are read below: index 0 is the lower stop, index 1 the upper.
    if (object == nullptr || object->GetInteractPositions().GetCount() < 2)
        return;
    const D3DXVECTOR2& p0 = object->GetInteractPositions()[0];
    const D3DXVECTOR2& p1 = object->GetInteractPositions()[1];
    C2QuadNet* net = CMainCore::FindQuadNet();
    const float h0 = net != nullptr ? net->GetHeightAt(kElevatorQuadNetMask, p0.x, p0.y) : 0.0f;
    const float h1 = net != nullptr ? net->GetHeightAt(kElevatorQuadNetMask, p1.x, p1.y) : 0.0f;
    const float z = hero->GetPosition().z;
    // The hero counts as being on the floor nearer in height. With floors at 0 and 10 and the hero
    // at 2, the distances are 2 and 8, so he is on floor 0: a lift that is down takes him, one
    // that is up is called. Equal distances count as floor 1, which is also the result without a
    // quad net.
    const bool atFloor0 = std::fabs(z - h0) < std::fabs(z - h1);
    if (atFloor0 == IsDown())
        StartRide(static_cast<int32_t>(hero->id));
    else
        PlayLiftEffects(false);
}

bool CInteraction_Elevator::GetCarryPoint(CAnimActor* prop, int32_t& bone, D3DXVECTOR3& point)
{
    bone = prop->GetBodyPartBone(kElevatorCarryBodyPart);
    D3DXMATRIX matrix;
    // On failure the point is left unset, so callers must test the result before using it.
    if (bone < 0 || !prop->GetBoneWorldMatrix(bone, matrix))
        return false;
    // The fourth row of a D3DX matrix holds the translation, here the bone's place in the world.
    point = D3DXVECTOR3(matrix._41, matrix._42, matrix._43);
    return true;
}

void CInteraction_Elevator::StartRide(int32_t riderId)
{
    if (riderId == 0)
    {
        EndRide();
        return;
    }
    m_Rider = riderId;
    CHero* hero = ElevatorFindHero(riderId);
    CAnimActor* prop = GetProp();
    if (hero == nullptr || prop == nullptr || m_Owner == nullptr)
        return;
    int32_t bone = -1;
    D3DXVECTOR3 carry;
    if (!GetCarryPoint(prop, bone, carry))
        return;
    if (ElevatorIsRealmMaster())
    {
        hero->SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, true, -1.0f, false);
        hero->SetSoldierFlag(SOLDIERFLAG_NOCLIP, true, -1.0f, false);
        hero->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, -1.0f, false);
        // The walk goes to the bone's place on the platform; Update watches for the arrival.
        ElevatorMove(hero, SBattleCommand::KIND_MOVE, D3DXVECTOR2(carry.x, carry.y));
        // Six bytes, three 16-bit fields: message id at 0, owner at 2, rider at 4.
        uint8_t block[6] = {};
        const uint16_t id = EGCM_ELEVATOR_HERO_ID;
        const auto owner = static_cast<uint16_t>(m_Owner->id);
        const auto rider = static_cast<uint16_t>(riderId);
        PutMessageField(block, 0, &id, 2);
        PutMessageField(block, 2, &owner, 2);
        PutMessageField(block, 4, &rider, 2);
        ElevatorSendToAll(block, sizeof(block));
    }
    // Suspended: while walking on, only the platform's height carries the hero.
    hero->SetCarrier(SIDHolder(static_cast<EID_HOLDER_TYPE>(m_Owner->kind), m_Owner->id), bone, true,
                     hero->GetPosition() - carry);
    // Set outside the master's branch, so each machine that gets this far steps the ride in
    // Update.
    m_RideState = RIDE_WALKING_ON;
}

void CInteraction_Elevator::EndRide()
{
    if (CHero* hero = ElevatorFindHero(m_Rider))
    {
        hero->SetSoldierFlag(SOLDIERFLAG_UNATTACKABLE, false, -1.0f, false);
        hero->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, false, -1.0f, false);
        hero->SetCarrier(SIDHolder(), -1, false, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        hero->SetSoldierFlag(SOLDIERFLAG_NOCLIP, false, -1.0f, false);
        hero->StopAndClearTarget();
        if (ElevatorIsRealmMaster() && m_Owner != nullptr)
        {
            // Zeroed first, so the rider field at 4 goes out as 0, the value StartRide takes as
            // the end of the ride.
            uint8_t block[6] = {};
            const uint16_t id = EGCM_ELEVATOR_HERO_ID;
            const auto owner = static_cast<uint16_t>(m_Owner->id);
            PutMessageField(block, 0, &id, 2);
            PutMessageField(block, 2, &owner, 2);
            ElevatorSendToAll(block, sizeof(block));
        }
    }
    // A rider that left the world no longer holds the lift.
    m_Rider = 0;
}

// Progress depends on positions and on the clip's last frame, not on elapsed time.
void CInteraction_Elevator::Update(float)
{
    CHero* hero = ElevatorFindHero(m_Rider);
    CAnimActor* prop = GetProp();
    if (hero == nullptr || prop == nullptr || m_Owner == nullptr)
        return;
    switch (m_RideState)
    {
    case RIDE_WALKING_ON:
    {
        int32_t bone = -1;
        D3DXVECTOR3 carry;
        if (!GetCarryPoint(prop, bone, carry))
            return;
        const D3DXVECTOR3& position = hero->GetPosition();
        const float dx = position.x - carry.x;
        const float dy = position.y - carry.y;
        // Compares squared distances on the ground plane, ignoring height. Offsets of 3 and 4 give
        // 25, to be held against a limit that is squared too.
        if (dx * dx + dy * dy <= C2ConstArray::GetFloat(ConstId::SOLDIER_TARGET_REACHED_DIST_SQ))
        {
            // No longer suspended: from here the platform carries the hero. The offset keeps him
            // where he stopped, so a hero 2 units from the bone in x rides 2 units from it. It is
            // measured before the lift is set going.
            hero->SetCarrier(SIDHolder(static_cast<EID_HOLDER_TYPE>(m_Owner->kind), m_Owner->id), bone, false,
                             position - carry);
            PlayLiftEffects(false);
            m_RideState = RIDE_RIDING;
        }
        else if (ElevatorIsRealmMaster() && !hero->IsMoving())
        {
            // Sends a hero who stopped short on his way again; otherwise the ride would never
            // leave this state.
            ElevatorMove(hero, SBattleCommand::KIND_MOVE, D3DXVECTOR2(carry.x, carry.y));
        }
        break;
    }
    case RIDE_RIDING:
    {
        // The clip's last frame is the arrival at the other floor.
        if (!prop->IsAtLastFrame())
            return;
        int32_t bone = -1;
        D3DXVECTOR3 carry;
        const bool carried = GetCarryPoint(prop, bone, carry);
        // Suspended again so that he can walk off, with the offset taken anew from the bone's
        // present place. If the bone cannot be read, -1 and a zero offset are passed instead.
        hero->SetCarrier(SIDHolder(static_cast<EID_HOLDER_TYPE>(m_Owner->kind), m_Owner->id), carried ? bone : -1,
                         true, carried ? hero->GetPosition() - carry : D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        if (ElevatorIsRealmMaster())
        {
            D3DXVECTOR2 exit(FLT_MAX, FLT_MAX);
            // The lift has changed floors, so IsDown now names the floor reached, with the same
            // indices as in Interact. The exit stays at FLT_MAX when the owner has no such
            // position.
            const int32_t index = IsDown() ? 0 : 1;
            if (auto* object = dynamic_cast<CInteractableObject*>(m_Owner))
                if (index < object->GetInteractPositions().GetCount())
                    exit = object->GetInteractPositions()[index];
            ElevatorMove(hero, SBattleCommand::KIND_MOVE, exit);
            // The companion was not on the platform's carrier and is brought to the same exit by a
            // teleport move.
            ElevatorMove(hero->GetCompanion(), SBattleCommand::KIND_TELEPORT_MOVE, exit);
        }
        m_RideState = RIDE_WALKING_OFF;
        break;
    }
    case RIDE_WALKING_OFF:
    {
        const D3DXVECTOR3& position = hero->GetPosition();
        const D3DXVECTOR3& goal = hero->GetDestination();
        // The ride is over once the hero stands exactly on his destination in x and y. Only the
        // master judges this, and ending the ride here sends the message to the others.
        if (ElevatorIsRealmMaster() && position.x == goal.x && position.y == goal.y)
            StartRide(0);
        break;
    }
    default:
        break;
    }
}
