#pragma once
// Timed post-processes (a post-process entry and its weight over time) and the
// set that runs them.
#include "foundation/A2Map.h"
#include "foundation/S2SampleTables.h"

#include <cstdint>

struct SDynamicPostProcess
{
    int32_t nId = 0;
    uint32_t nEffectHash = 0; // the post-process entry
    float fDuration = 0.0f;
    float fElapsed = 0.0f;
    bool bFinished = false;
    S2FloatTable weight;
    // What a camera shot asks for: the post-process kind, its value, when it
    // starts (ms) and a vector; the renderer gives them their look.
    int32_t nType = 0;
    float fValue = 0.0f;
    float fStartTime = 0.0f;
    D3DXVECTOR4 vVector{0.0f, 0.0f, 0.0f, 0.0f};
};

class CDynamicPostProcessSet
{
public:
    ~CDynamicPostProcessSet() { Clear(); }

    // Takes ownership: clears the finished flag and the elapsed time, stores it under its id
    // (one already there under that id is deleted).
    void Add(SDynamicPostProcess* postProcess);
    void Remove(int32_t id) { m_entries.DeleteAndErase(id); }
    void Clear()
    {
        m_entries.DeleteAll();
        m_entries.Clear();
    }
    // Advances every entry's elapsed time; an entry past its duration is marked finished.
    void Update(float milliseconds)
    {
        for (auto& [id, entry] : m_entries)
        {
            entry->fElapsed += milliseconds;
            entry->bFinished = entry->bFinished || entry->fElapsed >= entry->fDuration;
        }
    }
    int32_t GetCount() const { return m_entries.GetCount(); }
    SDynamicPostProcess* Find(int32_t id) const { return m_entries.FindValue(id); }

private:
    A2Map<int32_t, SDynamicPostProcess*> m_entries;
};
