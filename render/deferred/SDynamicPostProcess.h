#pragma once
// Post-processes the game starts by command and whose weight follows a curve
// over their time (cinematic shots, the challenge flash), and one-frame
// entries (the camera shake's); the post-process chain reads both.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/S2SampleTables.h"
#include "render/deferred/C2PostProcess.h"

#include <cstdint>

struct SDynamicPostProcess
{
    static constexpr uint32_t kCurveSamples = 128;

    C2PostProcess PostProcess;               // its weight is replaced by the curve's value
    S2FloatTable WeightCurve{kCurveSamples}; // over the normalised time from StartTime to EndTime
    float StartTime = 0.0f;                  // ms of age at which the curve starts
    float EndTime = 0.0f;                    // ms of age at which the curve ends and the entry goes
    uint32_t Id = 0;
    float Age = 0.0f; // ms since it was added

    // The curve at the entry's age.
    float CurrentWeight() const;
};

// The next id for a post-process sent to the render core: one counter for every sender in the process, so
// that two senders never replace each other's entries.
uint32_t NextDynamicPostProcessId();

class CDynamicPostProcessSet
{
public:
    CDynamicPostProcessSet() = default;
    ~CDynamicPostProcessSet() { Clear(); }
    CDynamicPostProcessSet(const CDynamicPostProcessSet&) = delete;
    CDynamicPostProcessSet& operator=(const CDynamicPostProcessSet&) = delete;

    // Takes the entry from the holder (null changes nothing): its age starts at 0 and it is stored under its
    // id, deleting an entry held under that id before.
    void Add(SDynamicPostProcess*& holder);
    void Remove(uint32_t id) { m_entries.DeleteAndErase(id); }
    // Every timed and one-frame entry deleted.
    void Clear();
    // Takes the entry from the holder (null changes nothing); the next update deletes it.
    void AddOneFrame(C2PostProcess*& holder);
    // Deletes the one-frame entries, then ages the timed ones and deletes those at their end.
    void Update(float milliseconds);
    // Appends a copy of every timed entry at its curve's weight, then of every one-frame entry.
    void CollectActive(A2Array<C2PostProcess>& out) const;

    int32_t GetCount() const { return m_entries.GetCount(); }
    int32_t GetOneFrameCount() const { return m_oneFrame.GetCount(); }
    SDynamicPostProcess* Find(uint32_t id) const { return m_entries.FindValue(id); }

private:
    A2Map<uint32_t, SDynamicPostProcess*> m_entries;
    A2Array<C2PostProcess*> m_oneFrame;
};
