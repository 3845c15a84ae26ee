/*
 * Holds heap-allocated post-process entries whose weight is interpolated from a sampled curve as
 * they age, beside entries that last for a single update. Add and AddOneFrame take ownership and
 * null the caller's pointer; Update ages and deletes, and CollectActive copies what is left at its
 * present weight. A one-frame entry is therefore seen by the collections made between its adding
 * and the next Update.
 */
#include "render/deferred/SDynamicPostProcess.h"

#include <atomic>

float SDynamicPostProcess::CurrentWeight() const
{
    const uint32_t n = WeightCurve.count;
    if (n == 0)
        return 0.0f;
    const float* s = WeightCurve.samples.get();
    const float u = (Age - StartTime) / (EndTime - StartTime);
    // When start and end are equal, an age at both gives 0 / 0, which is not a number and takes
    // the first sample; a later age gives infinity and takes the last.
    if (!(u > 0.0f))
        return s[0];
    if (u >= 1.0f)
        return s[n - 1];
    // With 128 samples, u = 0.5 gives x = 63.5, halfway between samples 63 and 64.
    const float x = u * static_cast<float>(n - 1);
    const uint32_t i = static_cast<uint32_t>(x);
    if (i + 1 >= n)
        return s[n - 1];
    return s[i] + (s[i + 1] - s[i]) * (x - static_cast<float>(i));
}

uint32_t NextDynamicPostProcessId()
{
    static std::atomic<uint32_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void CDynamicPostProcessSet::Add(SDynamicPostProcess*& holder)
{
    SDynamicPostProcess* entry = holder;
    if (!entry)
        return;
    holder = nullptr;
    entry->Age = 0.0f;
    // An entry added again under its own id must not be deleted, as it is stored again below.
    if (SDynamicPostProcess* old = m_entries.FindValue(entry->Id); old && old != entry)
        delete old;
    m_entries.Set(entry->Id, entry);
}

void CDynamicPostProcessSet::Clear()
{
    m_entries.DeleteAll();
    m_entries.Clear();
    m_oneFrame.DeleteAll();
    m_oneFrame.Clear();
}

void CDynamicPostProcessSet::AddOneFrame(C2PostProcess*& holder)
{
    if (!holder)
        return;
    m_oneFrame.Add(holder);
    holder = nullptr;
}

void CDynamicPostProcessSet::Update(float milliseconds)
{
    m_oneFrame.DeleteAll();
    m_oneFrame.Clear();
    for (auto it = m_entries.begin(); it != m_entries.end();)
    {
        SDynamicPostProcess* entry = it->second;
        entry->Age += milliseconds;
        if (!(entry->Age < entry->EndTime)) // an end that is not a number ends it too
        {
            delete entry;
            it = m_entries.Erase(it);
            continue;
        }
        ++it;
    }
}

void CDynamicPostProcessSet::CollectActive(A2Array<C2PostProcess>& out) const
{
    for (const auto& [id, entry] : m_entries)
        out.AddInPlace(entry->PostProcess).Weight = entry->CurrentWeight();
    for (const C2PostProcess* entry : m_oneFrame)
        out.Add(*entry);
}
