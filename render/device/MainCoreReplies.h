/*
 * Defines command objects that carry one answer each from a sending thread to the game core. Every
 * constructor passes a type id to the common base, and the receiver uses that id to pick the
 * concrete class and read its payload through accessors or public fields. Simple payloads are
 * complete once constructed, while the model, camera and physics commands are filled afterwards
 * through Add and Set calls. That filling has to end before the command is posted, because nothing
 * here locks. Heavy objects travel as raw pointers, and ownership moves with them.
 */
#pragma once
// The commands that reach the game core (type ids 99 to 134) and that the
// engine's threads below the main core send: the graphics core's and the
// render core's answers (a level's net and properties loaded, a model
// loaded, videos played, camera records, bounding boxes, physics data). An
// owned object is deleted by the command unless a take accessor handed it out.
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/S2CameraParams.h"
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "physics/S2PhysicsActorLink.h"
#include "platform/D3DXMath.h"
#include "render/models/C2AnimHelper.h"

#include <cstdint>

// Forward declarations are enough for the pointers below. The destructors that delete a net or a
// container are therefore defined in the .cpp, where the full types are included; deleting an
// incomplete type would not reliably run its destructor.
class C2QuadNet;
class C2LevelPropertyContainer;
class C2Model;

namespace MainCommandType
{
// The ids start at 97, right after the last id of RenderCommandType (96), so the two sets do not
// overlap and an id alone tells them apart. The numbers 101 and 124 are not used. A new command
// needs an id that is free in both sets.
inline constexpr int32_t kEnableLoadingScreen = 97, kDisableLoadingScreen = 98, kExit = 99, kQuadNetLoaded = 100,
                         kLevelPropertyContainerLoaded = 102, kCallGUIEventHandler = 103, kHandleUIMessage = 104,
                         kCallMsgWindowFunc = 105, kSoldierLoaded = 106, kAuxModelLoaded = 107, kConsoleMsg = 108,
                         kGUISenseMapLoaded = 109, kGUIFontLoaded = 110, kGUIVideoPlayed = 111,
                         kForegroundVideoPlayed = 112, kForegroundVideoLoaded = 113, kBackgroundVideoLoaded = 114,
                         kLocationBoundingBox = 115, kOptionsApplied = 116, kResolutionReverted = 117,
                         kShadowDetailReverted = 118, kHDRReverted = 119, kFrameDrawn = 120,
                         kCinematicCameraEnded = 121, kCameraBaseParams = 122, kCinematicCameraBaseParams = 123,
                         kGamepadStick = 125, kGLTerrainEffectLoaded = 126, kLoadParticleSound = 127,
                         kPlayParticleSound = 128, kStopParticleSound = 129, kSetParticleSoundPosition = 130,
                         kSetParticleSoundVolume = 131, kPhysicsObjectInit = 132, kPhysicsData = 133,
                         kFinishedLoad = 134;

// The main-core commands that carry their own action: the game core calls their
// Execute on its thread instead of handing them to the main core.
constexpr bool IsSelfExecuting(int32_t type)
{
    // Only 103, 104, 105 and 108 give true. For example 105 gives true, while its neighbours 106
    // and 107 carry data and give false.
    return type == kCallGUIEventHandler || type == kHandleUIMessage || type == kCallMsgWindowFunc ||
           type == kConsoleMsg;
}
} // namespace MainCommandType

using CCTID_MC_BackgroundVideoLoaded = CCommandNoPayload<MainCommandType::kBackgroundVideoLoaded>;

using CCTID_MC_CinematicCameraEnded = CCommandNoPayload<MainCommandType::kCinematicCameraEnded>;

// One int32 whose low byte or whole value the receiver reads.
template <int32_t TYPE> class CMainCommandValue : public CCoreThreadInterchangeData
{
public:
    // The id is a template argument, so each alias below is a distinct class with the same layout,
    // and a sender cannot pair a value with the wrong id.
    explicit CMainCommandValue(int32_t value) : CCoreThreadInterchangeData(TYPE), m_nValue(value) {}
    int32_t GetValue() const { return m_nValue; }
    // Keeps bits 0 to 7 only: a stored 258 (0x102) reads as 2 here and as 258 through GetValue. A
    // receiver has to use the same reading that the sender had in mind.
    uint8_t GetLowByte() const { return static_cast<uint8_t>(m_nValue); }

private:
    int32_t m_nValue;
};

using CCTID_MC_ForegroundVideoPlayed = CMainCommandValue<MainCommandType::kForegroundVideoPlayed>;
using CCTID_MC_ForegroundVideoLoaded = CMainCommandValue<MainCommandType::kForegroundVideoLoaded>;

class CCTID_MC_GUIVideoPlayed : public CCoreThreadInterchangeData
{
public:
    // The id names the video that the answer is about, so the receiver can tell several GUI videos
    // apart.
    explicit CCTID_MC_GUIVideoPlayed(int32_t videoId)
        : CCoreThreadInterchangeData(MainCommandType::kGUIVideoPlayed), m_nVideoId(videoId)
    {
    }
    int32_t GetVideoId() const { return m_nVideoId; }

private:
    int32_t m_nVideoId;
};

// Owns the net from construction on. The pointer is passed by value, so the sender's own copy is
// not cleared and must not be deleted or reused as an owner afterwards.
class CCTID_MC_QuadNet_Loaded : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_MC_QuadNet_Loaded(C2QuadNet* net)
        : CCoreThreadInterchangeData(MainCommandType::kQuadNetLoaded), m_pNet(net)
    {
    }
    ~CCTID_MC_QuadNet_Loaded() override;
    // Gives the net to the caller and leaves null behind, so the destructor then deletes nothing.
    // A second call returns null.
    C2QuadNet* TakeQuadNet();

private:
    C2QuadNet* m_pNet;
};

// Follows the same ownership scheme as the net command: the container is deleted with the command
// unless TakeContainer has emptied the pointer first.
class CCTID_MC_LevelPropertyContainer_Loaded : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_MC_LevelPropertyContainer_Loaded(C2LevelPropertyContainer* container)
        : CCoreThreadInterchangeData(MainCommandType::kLevelPropertyContainerLoaded), m_pContainer(container)
    {
    }
    ~CCTID_MC_LevelPropertyContainer_Loaded() override;
    // Ownership passes to the caller. Later calls return null, so the result has to be kept from
    // the first one.
    C2LevelPropertyContainer* TakeContainer();

private:
    C2LevelPropertyContainer* m_pContainer;
};

// Carries a loaded model in two steps: the constructor sets the id and the two pointers, then the
// sender adds descriptors, instance data and the extent. The pointers differ in ownership: the
// animation data belongs to the command, the model does not.
class CCTID_MC_Soldier_Loaded : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_Soldier_Loaded(int32_t modelId, C2AnimHelper* animData, C2Model* model)
        : CCoreThreadInterchangeData(MainCommandType::kSoldierLoaded), m_nModelId(modelId), m_pAnimData(animData),
          m_pModel(model)
    {
    }
    ~CCTID_MC_Soldier_Loaded() override;

    int32_t GetModelId() const { return m_nModelId; }
    int32_t AddRecord(const S2AnimationDescriptor& descriptor) { return m_descriptors.Add(descriptor); }
    int32_t GetCount() const { return m_descriptors.GetCount(); }
    // The index is passed on to the array as it is, so callers should stay within 0 to GetCount()
    // - 1.
    const S2AnimationDescriptor& GetAt(int32_t index) const { return m_descriptors[index]; }
    // Must be called before the command is destroyed if the animation data is to outlive it; the
    // destructor deletes what was not taken.
    C2AnimHelper* TakeAnimData();
    // Only lends the pointer. The command never deletes the model, so its lifetime has to be kept
    // up elsewhere.
    C2Model* GetModel() const { return m_pModel; }
    // The model's extent on the three axes, as floats: the 32-bit values the
    // command carries are float patterns, so there is no integer setter.
    void SetModelExtent(const D3DXVECTOR3& extent) { m_vModelExtent = extent; }
    // Reads as (0, 0, 0) until SetModelExtent has been called.
    const D3DXVECTOR3& GetModelExtent() const { return m_vModelExtent; }
    int32_t AddInstanceData(const SGLModelInstanceData& data) { return m_instanceData.Add(data); }
    const A2Array<SGLModelInstanceData>& GetInstanceData() const { return m_instanceData; }

private:
    int32_t m_nModelId;
    A2Array<S2AnimationDescriptor> m_descriptors;
    // Owned, and null once TakeAnimData has run.
    C2AnimHelper* m_pAnimData;
    D3DXVECTOR3 m_vModelExtent{0.0f, 0.0f, 0.0f};
    // Not owned: the destructor leaves it alone.
    C2Model* m_pModel;
    A2Array<SGLModelInstanceData> m_instanceData;
};

class CCTID_MC_Aux_Model_Loaded : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_Aux_Model_Loaded(int32_t type, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum)
        : CCoreThreadInterchangeData(MainCommandType::kAuxModelLoaded), m_vMin(minimum), m_vMax(maximum),
          m_nAuxType(type)
    {
    }
    // Hands out the three values together. The corners come in the order minimum, maximum, as in
    // the constructor; swapped arguments would still compile, since both have the same type.
    void GetData(int32_t& type, D3DXVECTOR3& minimum, D3DXVECTOR3& maximum) const
    {
        type = m_nAuxType;
        minimum = m_vMin;
        maximum = m_vMax;
    }

private:
    D3DXVECTOR3 m_vMin;
    D3DXVECTOR3 m_vMax;
    int32_t m_nAuxType;
};

// Sends the box and the matrix side by side. The corners are not transformed here, so a receiver
// that wants them in the matrix's target space has to apply it itself.
class CCTID_MC_Location_Bounding_Box : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_Location_Bounding_Box(int32_t modelId, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum,
                                   const D3DXMATRIX& transform)
        : CCoreThreadInterchangeData(MainCommandType::kLocationBoundingBox), m_nModelId(modelId), m_vMin(minimum),
          m_vMax(maximum), m_mTransform(transform)
    {
    }
    void GetData(int32_t& modelId, D3DXVECTOR3& minimum, D3DXVECTOR3& maximum, D3DXMATRIX& transform) const
    {
        modelId = m_nModelId;
        minimum = m_vMin;
        maximum = m_vMax;
        transform = m_mTransform;
    }

private:
    int32_t m_nModelId;
    D3DXVECTOR3 m_vMin;
    D3DXVECTOR3 m_vMax;
    D3DXMATRIX m_mTransform;
};

// Serves as the payload for two ids. The public constructor fixes 122, and the protected one lets
// the derived class send the same parameters under 123.
class CCTID_MC_CameraBaseParams : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_CameraBaseParams() : CCoreThreadInterchangeData(MainCommandType::kCameraBaseParams) {}
    void SetParams(const S2CameraParams& params) { m_params = params; }
    // Returns a reference into the command, so it is valid only while the command lives. Copy the
    // parameters to keep them longer.
    const S2CameraParams& GetParams() const { return m_params; }

protected:
    explicit CCTID_MC_CameraBaseParams(int32_t type) : CCoreThreadInterchangeData(type) {}

private:
    S2CameraParams m_params;
};

class CCTID_MC_CinematicCameraBaseParams : public CCTID_MC_CameraBaseParams
{
public:
    // Adds no data of its own. The id alone tells the receiver that these parameters belong to the
    // cinematic camera.
    CCTID_MC_CinematicCameraBaseParams() : CCTID_MC_CameraBaseParams(MainCommandType::kCinematicCameraBaseParams) {}
};

class CCTID_MC_GLTerrainEffect_Loaded : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_GLTerrainEffect_Loaded(int32_t kind, uint16_t effectId, uint16_t emitterId, const D3DXMATRIX& transform,
                                    bool flag)
        : CCoreThreadInterchangeData(MainCommandType::kGLTerrainEffectLoaded), m_nKind(kind), m_nEffectId(effectId),
          m_nEmitterId(emitterId), m_mTransform(transform), m_bFlag(flag)
    {
    }
    void GetData(int32_t& kind, uint16_t& effectId, uint16_t& emitterId, D3DXMATRIX& transform, bool& flag) const
    {
        kind = m_nKind;
        // The id was widened from uint16_t in the constructor, so narrowing it again loses
        // nothing: 65535 is stored as 65535 and comes back as 65535.
        effectId = static_cast<uint16_t>(m_nEffectId);
        emitterId = static_cast<uint16_t>(m_nEmitterId);
        transform = m_mTransform;
        flag = m_bFlag;
    }

private:
    int32_t m_nKind;
    int32_t m_nEffectId;
    int32_t m_nEmitterId;
    D3DXMATRIX m_mTransform;
    bool m_bFlag;
};

// Pops the first record (object init) or the last (pose data); false when empty.
class CCTID_MC_Physics_Object_Init : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_Physics_Object_Init() : CCoreThreadInterchangeData(MainCommandType::kPhysicsObjectInit) {}
    // Kind-4 records still held own their objects: a command never handled frees them.
    ~CCTID_MC_Physics_Object_Init() override;
    // A copy would hold the same kind-4 pointers, and both destructors would delete them, so
    // copying is ruled out.
    CCTID_MC_Physics_Object_Init(const CCTID_MC_Physics_Object_Init&) = delete;
    CCTID_MC_Physics_Object_Init& operator=(const CCTID_MC_Physics_Object_Init&) = delete;
    int32_t AddRecord(const S2PhysicsData& record) { return m_records.Add(record); }
    // The receiver calls this in a loop until it returns false. On false the argument is left as
    // it was and must not be read as a record.
    bool PopRecord(S2PhysicsData& record);

private:
    A2Array<S2PhysicsData> m_records;
};

// Needs no destructor of its own, unlike the object-init command, because it deletes nothing its
// records refer to.
class CCTID_MC_Physics_Data : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_Physics_Data() : CCoreThreadInterchangeData(MainCommandType::kPhysicsData) {}
    int32_t AddRecord(const S2PhysicsActorLink& record) { return m_records.Add(record); }
    // Hands records out in reverse order of adding, which lets each removal happen at the end of
    // the array. When empty, it returns false and leaves the argument unchanged.
    bool PopRecord(S2PhysicsActorLink& record);

private:
    A2Array<S2PhysicsActorLink> m_records;
};

// The effects' sound commands: the graphics thread names every sound by
// (instance id, particle sound id); the game thread runs them against the
// audio manager in posting order.
class CCTID_MC_LoadParticleSound : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_MC_LoadParticleSound(const C2String& path)
        : CCoreThreadInterchangeData(MainCommandType::kLoadParticleSound), m_sPath(path)
    {
    }
    // The reference points into the command, so it ends with it.
    const C2String& GetPath() const { return m_sPath; }

private:
    C2String m_sPath;
};

class CCTID_MC_PlayParticleSound : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_PlayParticleSound(uint16_t firstId, uint16_t secondId, int32_t sound, bool looping,
                               const D3DXVECTOR3& position, float nearDistance, float farDistance, float volume)
        : CCoreThreadInterchangeData(MainCommandType::kPlayParticleSound), m_nFirstId(firstId), m_nSecondId(secondId),
          m_nSound(sound), m_bLooping(looping), m_vPosition(position), m_afDistances{nearDistance, farDistance},
          m_fVolume(volume)
    {
    }

    // The two ids together form the sound's key. The stop, position and volume commands carry the
    // same pair, so a sender has to repeat both values exactly to reach this sound.
    uint16_t m_nFirstId;
    uint16_t m_nSecondId;
    int32_t m_nSound;
    bool m_bLooping;
    D3DXVECTOR3 m_vPosition;
    // Index 0 is the near distance and index 1 the far one, in the order of the constructor's
    // arguments.
    float m_afDistances[2];
    float m_fVolume;
};

class CCTID_MC_StopParticleSound : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_StopParticleSound(uint16_t firstId, uint16_t secondId, int32_t fadeTime)
        : CCoreThreadInterchangeData(MainCommandType::kStopParticleSound), m_nFirstId(firstId), m_nSecondId(secondId),
          m_nFadeTime(fadeTime)
    {
    }

    uint16_t m_nFirstId;
    uint16_t m_nSecondId;
    // Passed on unconverted as a whole number, whereas the effect commands of the graphics side
    // carry their times as floats.
    int32_t m_nFadeTime;
};

class CCTID_MC_SetParticleSoundPosition : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_SetParticleSoundPosition(uint16_t firstId, uint16_t secondId, const D3DXVECTOR3& position)
        : CCoreThreadInterchangeData(MainCommandType::kSetParticleSoundPosition), m_nFirstId(firstId),
          m_nSecondId(secondId), m_vPosition(position)
    {
    }

    uint16_t m_nFirstId;
    uint16_t m_nSecondId;
    // Replaces only the position. Distances, volume and looping are not part of this command.
    D3DXVECTOR3 m_vPosition;
};

class CCTID_MC_SetParticleSoundVolume : public CCoreThreadInterchangeData
{
public:
    CCTID_MC_SetParticleSoundVolume(uint16_t firstId, uint16_t secondId, float volume, int32_t fadeTime)
        : CCoreThreadInterchangeData(MainCommandType::kSetParticleSoundVolume), m_nFirstId(firstId),
          m_nSecondId(secondId), m_fVolume(volume), m_nFadeTime(fadeTime)
    {
    }

    uint16_t m_nFirstId;
    uint16_t m_nSecondId;
    // The target volume travels with its fade time, so one command describes the whole change.
    float m_fVolume;
    int32_t m_nFadeTime;
};
