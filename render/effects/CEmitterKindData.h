#pragma once
// The descriptions of the nine emitter kinds: the base emitter description and
// what each kind adds to it.
#include "render/effects/CEmitterBaseData.h"

#include <cstdint>

// Billboard particles; their look comes from a billboard resource node.
class CEmitterBBData : public CEmitterBaseData
{
public:
    // "TextureFrame": the sort mode a billboard emitter is stored with when it
    // sorts by nothing but draws from several textures.
    static constexpr int32_t kSortTextureFrame = 7;

    explicit CEmitterBBData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    bool IsValid() const override;

    // Before the node is stored: sort mode 0 becomes "TextureFrame" when the
    // billboard resource exists and names more than one texture, so that the
    // particles batch by texture. The node keeps the new mode.
    void ApplyStoreSortMode();

    uint32_t m_nBillboardId = 0;
};

// Mesh particles; their models come from a mesh resource node.
class CEmitterMeshData : public CEmitterBaseData
{
public:
    explicit CEmitterMeshData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    bool IsValid() const override;

    uint32_t m_nMeshId = 0;
};

// Particles that are groups of up to four child emitters.
class CEmitterEmitterData : public CEmitterBaseData
{
public:
    // From this version the record holds a count and every child id.
    static constexpr uint32_t kVersionChildList = 508;
    static constexpr int32_t kChildCount = 4;

    explicit CEmitterEmitterData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    // The base is valid and at least one child id names a valid node.
    bool IsValid() const override;

    uint32_t m_ChildIds[kChildCount] = {0, 0, 0, 0};
};

// Particles that are dynamic point lights.
class CEmitterLightData : public CEmitterBaseData
{
public:
    explicit CEmitterLightData(CEffect* owner);
};

// One ribbon swept by a spline generator's segment.
class CEmitterStripeData : public CEmitterBaseData
{
public:
    // Before this version the record holds nothing of the emitter.
    static constexpr uint32_t kVersionEmitterRecord = 498;

    explicit CEmitterStripeData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    // Also needs a billboard and a spline generator.
    bool IsValid() const override;

    uint32_t m_nBillboardId = 0;
};

// One electric bolt from the generator's point to the second generator's.
class CEmitterLightningData : public CEmitterBaseData
{
public:
    static constexpr uint32_t kVersionEmitterRecord = 498;
    // Only this version stores one more value after the billboard id.
    static constexpr uint32_t kVersionExtraValue = 509;
    static constexpr uint32_t kVersionBoltStyle = 511;

    explicit CEmitterLightningData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    bool IsValid() const override;

    uint32_t m_nBillboardId = 0;
    int32_t m_nBoltStyle = 0;
};

// Particles that push the wind field.
class CEmitterWindData : public CEmitterBaseData
{
public:
    explicit CEmitterWindData(CEffect* owner);
};

// How often started particle sounds get their position and volume refreshed.
enum EPSSoundUpdateRate : int32_t
{
    PS_SOUND_UPDATE_NEVER = 0,
    PS_SOUND_UPDATE_1SEC = 1,
    PS_SOUND_UPDATE_02SEC = 2,
    PS_SOUND_UPDATE_REALTIME = 3,
};

// Particles that are positional sounds of a sound resource node.
class CEmitterSoundData : public CEmitterBaseData
{
public:
    explicit CEmitterSoundData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    bool IsValid() const override;

    uint32_t m_nSoundId = 0;
    int32_t m_nUpdateRate = PS_SOUND_UPDATE_NEVER;
};

// A ribbon of particles laid between two points, replaced at every spawn.
class CEmitterChainData : public CEmitterBaseData
{
public:
    static constexpr uint32_t kVersionEmitterRecord = 498;
    static constexpr uint32_t kVersionFadeEnds = 712;

    explicit CEmitterChainData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    bool IsValid() const override;

    uint32_t m_nBillboardId = 0;
    // The first and the last particle of the chain get alpha 0.
    bool m_bFadeEnds = true;
};
