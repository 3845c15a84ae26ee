#pragma once
// The arrows in the air during a battle. Each flies from its shooter toward a
// target soldier or a point on a straight track with an optional sine arc,
// faster near both ends than in the middle; a following arrow damages its
// target on arrival, another sticks in the ground for a second. The battle
// state stores the flying arrows.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
class CGameToGraphicsInterchangeData;

struct S2ArrowInf
{
    // The archive holds the model type from this version on.
    static constexpr uint32_t kVersionArrowModelType = 400;

    S2ArrowInf() = default;
    S2ArrowInf(const S2ArrowInf&) = default;
    S2ArrowInf& operator=(const S2ArrowInf&) = default;
    virtual ~S2ArrowInf() = default;
    virtual void Serialize(C2Archive& archive);

    int32_t ShooterId = 0;
    int32_t TargetId = 0;
    int32_t Kind = 0; // stored, not used by the flight
    D3DXVECTOR3 Offset{0.0f, 0.0f, 0.0f};
    int32_t Damage = 0;
    bool FollowTarget = false;
    int32_t ModelType = 0; // E2AuxModelType of the instance buffer
};

struct S2ArrowDesc
{
    static constexpr int32_t kStateFlying = 1;
    static constexpr int32_t kStateArrived = 3;
    // Bytes of one stored arrow before and from the model type's version.
    static constexpr uint32_t kArchiveSize = 183;
    static constexpr uint32_t kArchiveSizeWithModelType = 187;

    S2ArrowDesc();
    S2ArrowDesc(const S2ArrowDesc&) = default;
    S2ArrowDesc& operator=(const S2ArrowDesc&) = default;
    virtual ~S2ArrowDesc() = default;
    virtual void Serialize(C2Archive& archive);

    D3DXVECTOR3 Start{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 Target{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 Position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 TrackPoint{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 PreviousPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 Angles{0.0f, 0.0f, 0.0f};
    D3DXMATRIX WorldMatrix;
    int32_t State = 0;
    S2ArrowInf Info;
    float Factor = 0.0f; // stored and compared, not used by the flight
    float StickTime = 0.0f;
    bool Visible = false;
    float Speed = 0.0f;
    bool Arc = true;
};

class C2ArrowManager
{
public:
    static constexpr const char16_t* kArrowModel = u"Models\\Auxiliary\\Arrow\\Arrow.QZM";
    // How long an arrow without a followed target sticks in the ground, ms.
    static constexpr float kStickTimeMs = 1000.0f;

    explicit C2ArrowManager(const C2String& model) : m_Model(model) {}
    C2ArrowManager(const C2ArrowManager&) = delete;
    C2ArrowManager& operator=(const C2ArrowManager&) = delete;
    virtual ~C2ArrowManager();

    // The arrow count, then each arrow. A load reads into a list of its own,
    // its count bounded by the bytes left, and takes it only when all of it
    // was read; a failed load marks the archive overrun and keeps the arrows.
    virtual void Serialize(C2Archive& archive);

    // n + 1 volleys of one arrow per entry whose shooter exists and is alive.
    void AddArrows(const S2ArrowInf* infos, int32_t count, bool arc, int32_t extraVolleys);
    // One game frame of flight, step in ms.
    void Update(float step);
    // The world matrix (and a 0) of every visible arrow into its model type's buffer.
    void SubmitToFrame(CGameToGraphicsInterchangeData* record) const;
    void Clear();

    const C2String& GetModel() const { return m_Model; }
    int32_t GetCount() const { return m_Arrows.GetCount(); }
    const A2Array<S2ArrowDesc*>& GetArrows() const { return m_Arrows; }
    // Takes ownership.
    void AddArrow(S2ArrowDesc* arrow) { m_Arrows.Add(arrow); }

private:
    C2String m_Model;
    A2Array<S2ArrowDesc*> m_Arrows; // owned
};
