#pragma once
// The description of an effect's particle systems: node 1 of every effect. It
// names the emitters to build, the clip box of the view test, a placement that
// level effects report to the game, camera shake and the effect's settings.
#include "foundation/CAnimCurve.h"
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"
#include "render/effects/CPSNode.h"

#include <cstdint>

class CParticleSystemData : public CPSNode
{
public:
    // The record's format changes, each the first version that holds (or no
    // longer holds) the field.
    static constexpr uint32_t kVersionNoLeadingFloat = 77;
    static constexpr uint32_t kVersionVisibilityBit = 244;
    static constexpr uint32_t kVersionCameraShake = 345;
    static constexpr uint32_t kVersionShakeExtras = 355;
    static constexpr uint32_t kVersionGroupName = 432;
    static constexpr uint32_t kVersionUseRealTime = 451;
    static constexpr uint32_t kVersionInstancingMode = 505;
    static constexpr uint32_t kVersionDescriptionMatrix = 506;
    static constexpr uint32_t kVersionBoneOverride = 514;
    static constexpr uint32_t kVersionAutostart = 598;
    static constexpr uint32_t kVersionCullUpdate = 599;
    static constexpr uint32_t kVersionFurtherValue = 600;
    static constexpr uint32_t kVersionObjectPlacement = 607; // also where the shake extras end

    static constexpr int32_t kEmitterSlotCount = 15;
    static constexpr uint32_t kShakeTableSamples = 128;
    // The name of the node that every new effect gets.
    static constexpr const char16_t* kDefaultName = u"ParticleSystem";

    explicit CParticleSystemData(CEffect* owner);

    bool Serialize(C2Archive& archive) override;
    // Valid as soon as one emitter slot names a valid node.
    bool IsValid() const override;
    // Clip box, object translation and scale and the shake distances.
    void Scale(float factor) override;

    uint32_t m_EmitterIds[kEmitterSlotCount] = {};
    D3DXVECTOR3 m_vClipCenter{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vClipSize{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 m_vObjectTranslation{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vObjectScale{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vObjectRotation{0.0f, 0.0f, 0.0f}; // yaw, pitch, roll
    bool m_bObjectFlag = false;
    // Used modulo 32: the bit of a model entity's mask that switches the
    // instances of an attached effect.
    uint8_t m_nVisibilityBit = 0;
    bool m_bCameraShake = false;
    float m_fShakeNear = 10.0f;
    float m_fShakeFar = 100.0f;
    CAnimCurve m_AmplitudeCurve;
    CAnimCurve m_FrequencyCurve;
    S2Vector2Table m_ShakeTable{kShakeTableSamples};
    C2String m_GroupName;
    bool m_bUseRealTime = false;
    int32_t m_nInstancingMode = 1;
    int32_t m_nFollowBone = -1;
    bool m_bBoneOverride = true;
    bool m_bAutostart = true;
    int32_t m_nFurtherValue = 1;
    D3DXMATRIX m_mDescription;
    bool m_bCullUpdate = true;
};
