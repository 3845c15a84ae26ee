/*
 * Reads, writes and compares sets of nine floats, and picks one set out of an array for a
 * distance. In the array form a 32-bit count comes before the sets, and a set takes 36 bytes.
 * Storing and loading go through the same loop over afValues, so the order of the values cannot
 * differ between them.
 */
#include "render/deferred/SShadowCascadeSet.h"

#include "foundation/C2Archive.h"

SShadowCascadeSet::SShadowCascadeSet()
    : afValues{1000.0f, 0.0f, 450.0f, 4500.0f, 21000.0f, 0.0f, 0.0f, 0.0f, 1.0f}
{
}

bool SShadowCascadeSet::operator==(const SShadowCascadeSet& other) const
{
    for (int32_t i = 0; i < kValueCount; ++i)
        if (afValues[i] < other.afValues[i] || afValues[i] > other.afValues[i])
            return false;
    return true;
}

void SShadowCascadeSet::Serialize(C2Archive& archive)
{
    for (float& value : afValues)
    {
        if (archive.IsStoring())
            archive.WriteFloat(value);
        else
            archive.ReadFloat(value);
    }
}

bool SerializeShadowCascadeSets(C2Archive& archive, A2Array<SShadowCascadeSet>& sets)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(sets.GetCount());
        for (SShadowCascadeSet& set : sets)
            set.Serialize(archive);
        return true;
    }
    sets.Clear();
    int32_t count = 0;
    archive.ReadInt32(count);
    // The count is tested before the loop, so that a damaged one cannot make it add sets for bytes
    // that are not there.
    if (archive.HasOverrun() || !archive.CanRead(count, SShadowCascadeSet::kStoredSize))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        SShadowCascadeSet set;
        set.Serialize(archive);
        sets.Add(set);
    }
    return !archive.HasOverrun();
}

void SelectShadowCascadeSet(const A2Array<SShadowCascadeSet>& sets, float distance, SShadowCascadeSet& out)
{
    const int32_t count = sets.GetCount();
    if (count == 0)
        return;
    // With bounds 1000, 3000 and 8000, a distance of 2000 lies between the first two and picks set
    // 1; 9000 fits no interval and keeps the last set.
    int32_t chosen = count - 1;
    if (count == 1 || distance < sets[0].afValues[0])
        chosen = 0;
    else
        for (int32_t i = 0; i + 1 < count; ++i)
            if (distance > sets[i].afValues[0] && distance <= sets[i + 1].afValues[0])
            {
                chosen = i + 1;
                break;
            }
    out = sets[chosen];
}
