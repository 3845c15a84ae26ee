#pragma once
// Visual effects that the game logic starts, stops and fades through render
// commands, and mirrors to the realm's other users when this machine is the
// realm master. The game side keeps no handle: an instance is named by
// (effect id, instance id, origin), where the origin is 0 for this machine's
// own effects and the realm master's user id for the ones it mirrored here,
// so that the two id spaces never meet.
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CComponent_Effect;
class CSoldier;

// One end of an effect: a world transform, or an offset on a bone of an entity.
struct SEffectPlacement
{
    D3DXMATRIX matrix;
    int32_t modelKey = -1; // -1: not attached
    int32_t actorId = 0;
    int32_t boneIndex = 0; // -2: the whole skeleton
    bool positionOnly = false;

    SEffectPlacement() { D3DXMatrixIdentity(&matrix); }
};

// Block sizes of the mirrored messages, id included.
inline constexpr uint32_t kPlayEffectBlockSize = 170;
inline constexpr uint32_t kStopEffectBlockSize = 16;
inline constexpr uint32_t kPlayLightningBlockSize = 40;

// The next instance id (the first of the run is 1); game thread only.
uint32_t NewEffectInstanceId();
void SetNextEffectInstanceId(int32_t value);

void PlayEffect(uint32_t effectId, uint32_t instanceId, const SEffectPlacement& source,
                const SEffectPlacement& target, int32_t fadeInTime, bool playFlag1, bool playFlag2, bool localOnly,
                uint32_t origin = 0);
void StopEffect(uint32_t effectId, uint32_t instanceId, int32_t fadeTime, bool localOnly, uint32_t origin = 0);
void FadeOutEffect(uint32_t effectId, uint32_t instanceId, int32_t fadeTime, bool localOnly, uint32_t origin = 0);
// Plays the effect at a world transform; the new instance id.
uint32_t PlayEffectAtTransform(uint32_t effectId, const D3DXMATRIX& transform, bool localOnly);
// Plays the effect between two world transforms under the caller's instance id.
void PlayEffectLinked(uint32_t effectId, uint32_t instanceId, const D3DXMATRIX& source, const D3DXMATRIX& target,
                      bool localOnly);
// Plays the effect on a bone of an entity; the new instance id.
uint32_t PlayEffectAtPosition(uint32_t effectId, int32_t modelKey, int32_t actorId, int32_t boneIndex,
                              bool positionOnly, bool playFlag1, bool localOnly);
// A bolt from start to end; an end of (FLT_MAX, 0, 0) lets it fall from the sky.
void PlayLightningEffect(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float valueA, float valueB, float valueC);

// The effect component of the object the holder names, null when there is none.
CComponent_Effect* GetEffectComponent(const SIDHolder& holder);
// The effect that the unit's learned skill puts on its shots (its first
// "set_shot_csik_effect" action); -1 for none, no unit or skill id 0.
int32_t GetSkillShotEffect(CSoldier* unit, int32_t skillId);

// Mirrored messages from the realm master (origin: its user id). Each checks
// the block's size and reads within it; anything else is dropped.
void ReceivePlayEffect(uint32_t origin, const uint8_t* block, uint32_t length);
void ReceiveStopEffect(uint32_t origin, const uint8_t* block, uint32_t length);
void ReceiveFadeOutEffect(uint32_t origin, const uint8_t* block, uint32_t length);
void ReceivePlayLightningEffect(uint32_t origin, const uint8_t* block, uint32_t length);
