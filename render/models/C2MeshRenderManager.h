#pragma once
// The batches of mesh subsets per render stage, collected by the terrain and
// model code and drawn per stage. The batching comes with the model system;
// until then there is nothing to draw.
#include "foundation/A2Map.h"

#include <functional>

#include <cstdint>

class C2MeshRenderManager
{
public:
    static C2MeshRenderManager* GetInstance();
    static void DestroyInstance();
    static bool Exists();

    void Reset() { ++m_nResets; }
    void RenderStage(int32_t stage) { m_nLastStage = stage; }

    int32_t GetResetCount() const { return m_nResets; }
    int32_t GetLastStage() const { return m_nLastStage; }

private:
    int32_t m_nResets = 0;
    int32_t m_nLastStage = -1;
};

class C2Mesh;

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
