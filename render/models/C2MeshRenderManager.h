#pragma once
// The batches of mesh subsets per render stage, collected by the terrain and
// model code and drawn per stage. The batching comes with the model system;
// until then there is nothing to draw.
#include "foundation/A2Map.h"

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

// The mesh transparency faders: keyed entries with a kind (0 fade out, 1 fade in),
// a duration and an elapsed time in milliseconds.
class C2MeshFaderManager
{
public:
    struct SKey
    {
        uint32_t nModel = 0;
        uint32_t nEntity = 0;
        int32_t nMesh = 0;
        bool operator<(const SKey& other) const
        {
            if (nModel != other.nModel)
                return nModel < other.nModel;
            if (nEntity != other.nEntity)
                return nEntity < other.nEntity;
            return nMesh < other.nMesh;
        }
    };
    struct STransparencyFader
    {
        int32_t nKind = 0;
        float fDuration = 0.0f;
        float fElapsed = 0.0f;
    };
    using FaderTable = A2Map<SKey, STransparencyFader>;

    // The process-wide table: made by the first frame, deleted by the render core.
    static FaderTable* GetTable();
    static FaderTable* CreateTable();
    static void DestroyTable();
    // Fade outs end when their time is up; fade ins stop at their duration.
    static void Advance(FaderTable& table, float milliseconds);
};
