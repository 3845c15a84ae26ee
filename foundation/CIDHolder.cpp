/*
 * Gives each new holder the next number of its kind and supplies neutral answers that derived
 * classes override. Modifier queries run from ApplyModifiers through GetModifierSums to
 * GetModifierValue, and ApplyModifierSums then folds the three sums into the value. The counters
 * are shared by the whole process and have no lock. They can be saved and restored, so that
 * numbering continues where it stood.
 */
#include "foundation/CIDHolder.h"

#include "foundation/C2Archive.h"
#include "foundation/C2IntOps.h"

#include <limits>

CIDHolder::CIDHolder(EID_HOLDER_TYPE kind_)
{
    // An inherited member cannot appear in this constructor's initialiser list, so it is assigned
    // here.
    kind = kind_;
    // Only a missing counter starts at 1; one that exists hands out its value, 0 included
    // (a loaded counter, or one that wrapped).
    auto& counters = IdCounters();
    if (!counters.Contains(kind_))
        counters.Set(kind_, 1);
    // Held by reference, so the increment below changes the stored counter.
    uint32_t& next = counters.Get(kind_);
    id = next;
    ++next;
}

A2Map<EID_HOLDER_TYPE, uint32_t>& CIDHolder::IdCounters()
{
    // Never destroyed, so that holders in static storage may still be made at exit.
    static auto* counters = new A2Map<EID_HOLDER_TYPE, uint32_t>;
    return *counters;
}

const D3DXVECTOR3& CIDHolder::NoPosition()
{
    static const D3DXVECTOR3 noPosition(std::numeric_limits<float>::max(), 0.0f, 0.0f);
    return noPosition;
}

const D3DXVECTOR3& CIDHolder::GetPosition()
{
    return NoPosition();
}

const D3DXVECTOR3& CIDHolder::GetDirection()
{
    return NoPosition();
}

int32_t CIDHolder::GetSpellPower()
{
    return 50;
}

CPlayer* CIDHolder::GetPlayer()
{
    return nullptr;
}

const D3DXVECTOR3& CIDHolder::GetPoint()
{
    return NoPosition();
}

int32_t CIDHolder::GetTransform(D3DXMATRIX* out, bool, bool, int32_t)
{
    // A caller may pass null when it wants no matrix.
    if (out)
        D3DXMatrixIdentity(out);
    return 0;
}

float CIDHolder::GetModifierValue(int32_t, EProperty, CIDHolder*)
{
    return 0.0f;
}

void CIDHolder::GetModifierSums(EProperty property, CIDHolder* other, float sums[3])
{
    // The call is virtual, so a class that overrides only GetModifierValue still takes part in
    // ApplyModifiers.
    for (int32_t kind = 0; kind < 3; ++kind)
        sums[kind] = GetModifierValue(kind, property, other);
}

void CIDHolder::ApplyModifiers(EProperty property, float& value, CIDHolder* other)
{
    // Without another party the holder stands in for it, so the queries below get a non-null
    // pointer.
    if (!other)
        other = this;
    float sums[3];
    GetModifierSums(property, other, sums);
    ApplyModifierSums(value, sums[0], sums[1], sums[2]);
}

void CIDHolder::ApplyModifiers(EProperty property, int32_t& value, CIDHolder* other)
{
    if (!other)
        other = this;
    float sums[3];
    GetModifierSums(property, other, sums);
    ApplyModifierSums(value, sums[0], sums[1], sums[2]);
}

void CIDHolder::ApplyModifierSums(float& value, float add, float percent, float post)
{
    value += add;
    // With value 100, add 10, percent 50 and post 5, the result is 110 x 150 x 0.01 + 5 = 170. A
    // percent of -120 would give a factor of -20, which is raised to 0, so only post remains.
    float factor = percent + 100.0f;
    if (factor < 0.0f)
        factor = 0.0f;
    value = (factor * value) * 0.01f;
    value += post;
}

void CIDHolder::ApplyModifierSums(int32_t& value, float add, float percent, float post)
{
    float x = static_cast<float>(value);
    ApplyModifierSums(x, add, percent, post);
    // Half away from zero; the sum is formed in double so that it is exact.
    const double rounded = x >= 0.0f ? static_cast<double>(x) + 0.5 : static_cast<double>(x) - 0.5;
    // For example, 2.5 has become 3.0 here and -2.5 has become -3.0.
    value = c2int::TruncDouble(rounded);
}

void CIDHolder::ResetIdCounters()
{
    // An absent counter is enough, since the constructor creates it at 1.
    IdCounters().Clear();
}

void CIDHolder::ResetIdCounter(const SIDHolder& holder)
{
    IdCounters().Set(holder.kind, 1);
}

void CIDHolder::Serialize(C2Archive& archive)
{
    archive.SerializeID(*this);
}

void CIDHolder::SerializeIdCounters(C2Archive& archive)
{
    auto& counters = IdCounters();
    if (archive.IsStoring())
    {
        archive.WriteInt32(counters.GetCount());
        for (const auto& [counterKind, next] : counters)
        {
            archive.WriteInt32(static_cast<int32_t>(counterKind));
            archive.WriteInt32(next);
        }
        return;
    }
    A2ArchiveLoad<C2Archive> load(archive);
    for (int32_t i = 0; i < load.Count() && load.More(); ++i)
    {
        int32_t counterKind = 0;
        uint32_t next = 0;
        archive.ReadInt32(counterKind);
        archive.ReadInt32(next);
        // Asked after the pair is read and before it is stored, so a load that fails here leaves
        // this kind's counter alone; pairs stored earlier remain.
        if (!load.Whole())
            break;
        counters.Set(static_cast<EID_HOLDER_TYPE>(counterKind), next);
    }
}
