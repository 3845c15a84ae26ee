#pragma once
// The running form of an effect's particle-system description: the emitters
// the description names, any number of placed instances (each with its own
// transform and fade) under 16-bit ids, the system's own fade that the effect
// drives, and the transforms handed down to the emitters. Graphics thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"
#include "render/effects/CPSTransformData.h"

#include <cstdint>

class C2Archive;
class CEffect;
class CEmitterBase;
class CParticleSystemData;

enum EPSFadeMode : int32_t
{
    PS_FADE_NONE = 0,
    PS_FADE_IN = 1,
    PS_FADE_OUT = 2,
    PS_FADE_OUT_REMOVE = 3,
};

// Fade times below the smallest normal float mean "at once".
inline constexpr float kPSMinFadeTime = 1.1754944e-38f;

struct SPSInstance
{
    D3DXMATRIX mWorld;
    bool bActive = true;
    float fFadeFactor = 1.0f;
    int32_t nFadeMode = PS_FADE_NONE;
    float fFadeDuration = 0.0f;
    float fFadeElapsed = 0.0f;
    bool bInView = false;
    uint16_t nId = 0;

    SPSInstance() { D3DXMatrixIdentity(&mWorld); }
};

class CParticleSystem : public CPSTransformData
{
public:
    static constexpr int32_t kEmitterSlotCount = 15;
    // Instance records from this version on carry the fade factor.
    static constexpr uint32_t kVersionInstanceRecord = 93;
    // ... and from this one the fade mode, duration and elapsed time.
    static constexpr uint32_t kVersionInstanceFade = 354;
    // The longest step a system takes in one frame.
    static constexpr float kMaxFrameTime = 1000.0f;
    // The render core's statistics graph "Effect_Entity_Instance Count".
    static constexpr int32_t kInstanceCountGraph = 7;

    // Built from node 1 of the effect, which the effect guarantees.
    explicit CParticleSystem(CEffect* effect);
    ~CParticleSystem() override;
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;

    void Init(const CParticleSystemData& data);
    void DeleteEmitters();
    // Takes the emitter over; Init builds them from the description.
    void AddEmitter(CEmitterBase* emitter) { m_emitters.Add(emitter); }

    // Either matrix may be null.
    void SetTransform(const D3DXMATRIX* world, const D3DXMATRIX* target, bool reset, bool force);

    uint16_t AddInstance(const D3DXMATRIX& world, float fadeTime);
    void StopInstance(uint16_t id, float fadeTime);
    void SetInstanceFade(uint16_t id, int32_t mode, float duration);
    void SetInstanceMatrix(uint16_t id, const D3DXMATRIX& matrix);
    void GetInstanceMatrix(uint16_t id, D3DXMATRIX& matrix) const;
    void SetInstanceActive(uint16_t id, bool active);
    void SetAllInstancesActive(bool active);
    bool HasActiveInstance() const;
    int32_t GetInstanceCount() const { return m_instances.GetCount(); }
    uint16_t GetFirstInstanceId() const;
    const SPSInstance* FindInstance(uint16_t id) const;
    // Object placement times instance matrix times system matrix; identity for an absent id.
    void GetInstanceTransform(uint16_t id, D3DXMATRIX& out) const;
    void RemoveAllInstances();

    void Start();
    void Stop();
    bool IsRunning() const { return m_bRunning; }
    bool IsFinished() const;

    void Update(float milliseconds);
    bool IsInstanceInView(const D3DXMATRIX& instance) const;
    void PrepareRender();
    void Render(int32_t pass);
    void DebugDraw();

    // One step of a fade, shared by instances and whole systems: the elapsed
    // time grows until the duration, the factor follows it (its complement
    // when fading out), clamped to [0, 1]; a duration of 0 gives 0. Modes
    // other than the fades give 1.
    static float StepFade(int32_t mode, float duration, float& elapsed, float dt);

    void SetTrailPoints(const D3DXVECTOR3* points, int32_t count);
    const S2Vector3Table& GetTrailPoints() const { return m_TrailPoints; }

    // The instance list: count, then each instance's record in id order.
    // Loading checks the count against the bytes left and changes nothing
    // when the archive runs short.
    bool Serialize(C2Archive& archive);

    CEffect* GetEffect() const { return m_pEffect; }
    const A2Array<CEmitterBase*>& GetEmitters() const { return m_emitters; }
    const A2Map<uint16_t, SPSInstance>& GetInstances() const { return m_instances; }
    const D3DXMATRIX& GetTarget() const { return m_mTarget; }
    const D3DXMATRIX& GetPreviousTarget() const { return m_mPrevTarget; }
    const D3DXMATRIX& GetObjectPlacement() const { return m_mObjectPlacement; }
    bool GetObjectFlag() const { return m_bObjectFlag; }
    float GetElapsedRunningTime() const { return m_fElapsedRunning; }

    void SetSource(int32_t objectId, int32_t objectKind)
    {
        m_anSource[0] = objectId;
        m_anSource[1] = objectKind;
    }
    void SetTargetEntity(int32_t objectId, int32_t objectKind)
    {
        m_anTarget[0] = objectId;
        m_anTarget[1] = objectKind;
    }
    const int32_t* GetSource() const { return m_anSource; }
    const int32_t* GetTargetEntity() const { return m_anTarget; }

    void SetFollowsPause(bool follows) { m_bFollowsPause = follows; }
    bool GetFollowsPause() const { return m_bFollowsPause; }

    // The system's own fade, advanced by the owning effect.
    int32_t m_nSystemFadeMode = PS_FADE_NONE;
    float m_fSystemFadeDuration = 0.0f;
    float m_fSystemFadeElapsed = 0.0f;
    float m_fSystemFadeFactor = 1.0f;

private:
    void RemoveInstanceNow(uint16_t id);
    uint16_t TakeInstanceId();
    void UpdateCameraShake();

    A2Map<uint16_t, SPSInstance> m_instances;
    uint16_t m_nNextInstanceId = 1;
    bool m_bCameraShake = false;
    float m_fCameraShakeNear = 10.0f;
    float m_fCameraShakeFar = 100.0f;
    S2Vector2Table m_CameraShakeTable;
    bool m_bCullUpdate = true;
    float m_fElapsedRunning = 0.0f;
    bool m_bRunning = false;
    CEffect* m_pEffect;
    A2Array<CEmitterBase*> m_emitters;
    D3DXVECTOR3 m_vClipBoxCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vClipBoxSize{1.0f, 1.0f, 1.0f};
    D3DXMATRIX m_mObjectPlacement;
    bool m_bObjectFlag = false;
    bool m_bTransformSet = false;
    D3DXMATRIX m_mDescription;
    D3DXMATRIX m_mTarget;
    D3DXMATRIX m_mPrevTarget;
    int32_t m_anSource[2] = {-1, 0};
    int32_t m_anTarget[2] = {-1, 0};
    S2Vector3Table m_TrailPoints;
    bool m_bFollowsPause = true;
};
