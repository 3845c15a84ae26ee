#pragma once
// The mesh subsets to be drawn, collected by render stage, technique,
// declaration and a packed draw key, and drawn stage by stage in that order
// through the instanced mesh draw. One process-wide instance, graphics thread
// only. The render core empties it around each stage's draw; nothing adds to
// it in the running program, so the stage pass finds it empty.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"

#include <functional>

#include <cstdint>

class C2Mesh;
class C2ModelLODBuffer;

class C2MeshRenderManager
{
public:
    // One subset of one mesh for a range of instances. Mesh and instance data are borrowed: their owners
    // keep them alive until the next Reset.
    struct S2MeshSubset
    {
        C2Mesh* m_pMesh = nullptr;
        uint8_t m_nSubset = 0;
        int32_t m_nFirstInstance = 0;
        int32_t m_nInstanceCount = -1; // -1: all instances of the data
        C2ModelLODBuffer* m_pInstanceData = nullptr;
        // The mesh's position in its group, found when it was added: the draw samples the occlusion and
        // morph entries of the mesh at this position (its array position would name another mesh's).
        int32_t m_nMeshPosition = 0;
    };
    using SubsetList = A2Array<S2MeshSubset>;
    using KeyMap = A2Map<uint32_t, SubsetList>;
    using DeclarationMap = A2Map<int32_t, KeyMap>;
    using TechniqueMap = A2Map<uint32_t, DeclarationMap>;
    using StageMap = A2Map<int32_t, TechniqueMap>;

    static C2MeshRenderManager* GetInstance();
    static void DestroyInstance();
    static bool Exists();

    // Draw key: (LOD << 16) + (variant << 8) + group byte, the group byte 255 for a group of -1.
    static uint32_t MakeDrawKey(int32_t lod, int32_t variant, int32_t group);

    // Removes every entry; the instance stays.
    void Reset() { m_stages = StageMap(); }
    // Adds the drawable subsets of the mesh's LOD 0 under the current render stage. Refused (false,
    // nothing added) for a LOD or variant outside 0-255 or a group outside -1-255, whose sum would make
    // a key that decodes to other values; a subset without triangles, without a material, in a stage
    // whose shader set is none, not casting shadows in the shadow stage or not drawn in reflections in
    // the reflection stage is passed over.
    bool AddMesh(int32_t lod, int32_t variant, int32_t group, C2ModelLODBuffer* instanceData, C2Mesh* mesh,
                 int32_t first, int32_t count);
    // Draws everything collected under the stage: techniques, declarations and keys ascending, each
    // list in order.
    void RenderStage(int32_t stage);

    const StageMap& GetStages() const { return m_stages; }

private:
    StageMap m_stages;
};

// The faders of the distance fading: one process-wide map with an entry per
// faded (mesh, instance), created on first use (by the frame or the first
// fading update) and deleted by the render core. An entry fades out (kind 1,
// held at its end) or fades in (kind 0, erased at its end).
class C2MeshFaderManager
{
public:
    static constexpr int32_t kFadingIn = 0;
    static constexpr int32_t kFadingOut = 1;
    static constexpr float kFadeOutDuration = 300.0f; // ms
    static constexpr float kFadeInDuration = 700.0f;  // ms
    static constexpr float kOpaqueThreshold = 0.999f;

    // Keys order by instance first, then by mesh address.
    struct SKey
    {
        const C2Mesh* m_pMesh = nullptr;
        int32_t m_nInstance = 0;
        bool operator<(const SKey& other) const
        {
            if (m_nInstance != other.m_nInstance)
                return m_nInstance < other.m_nInstance;
            return std::less<const C2Mesh*>()(m_pMesh, other.m_pMesh);
        }
    };
    struct STransparencyFader
    {
        int32_t m_nKind = kFadingIn;
        float m_fDuration = 0.0f; // ms
        float m_fElapsed = 0.0f;  // ms
    };
    using FaderTable = A2Map<SKey, STransparencyFader>;

    // The process-wide table: made by the first frame, deleted by the render core.
    static FaderTable* GetTable();
    static FaderTable* CreateTable();
    static void DestroyTable();
    // Adds the frame time to every entry: fade-ins end when their time is up, fade-outs stop at their duration.
    static void Advance(FaderTable& table, float milliseconds);
    static void Update(float milliseconds) { Advance(*CreateTable(), milliseconds); }

    static bool HasFader(const C2Mesh* mesh, int32_t instance);
    // 1 without an entry; else the opacity the entry has reached.
    static float GetOpacity(const C2Mesh* mesh, int32_t instance);
    // Starts a fade of the kind, unless the entry already fades that way.
    static void SetFader(const C2Mesh* mesh, int32_t instance, int32_t kind, float duration);
    // Forgets every entry of the mesh (called as it is deleted).
    static void EraseMesh(const C2Mesh* mesh);
};
