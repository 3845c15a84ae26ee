/*
 * Keeps a set of selected path keys by address and saves it along with the spline and the editor
 * settings. The spline is used through a plain pointer and not deleted here, so it must outlive
 * this object's use of it. Since addresses mean nothing in a later run, storing turns each into a
 * path index and loading turns it back.
 */
#include "foundation/CEditableAnimCurve3DBase.h"

#include "foundation/C2Archive.h"
#include "foundation/C2Spline.h"

namespace
{
uint64_t AddressOf(const SCurve3DKey* key)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
}
} // namespace

CEditableAnimCurve3DBase::CEditableAnimCurve3DBase(C2Spline* spline, int32_t number)
    : m_spline(spline), m_number(number)
{
}

bool CEditableAnimCurve3DBase::IsSelected(const SCurve3DKey* key) const
{
    return m_selection.Contains(AddressOf(key));
}

void CEditableAnimCurve3DBase::Select(const SCurve3DKey* key)
{
    // Selecting a key twice leaves one entry.
    if (!IsSelected(key))
        m_selection.Set(AddressOf(key), AddressOf(key));
}

void CEditableAnimCurve3DBase::DeleteSelectedKeys()
{
    // The path deletes a key only when it holds it, so a stale address is never used.
    for (const auto& entry : m_selection)
        m_spline->GetPath().RemoveKey(reinterpret_cast<SCurve3DKey*>(static_cast<uintptr_t>(entry.second)));
    m_selection.Clear();
}

bool CEditableAnimCurve3DBase::Serialize(C2Archive& archive)
{
    CAnimCurve3D& path = m_spline->GetPath();
    if (archive.IsStoring())
    {
        const bool splineStored = m_spline->Serialize(archive);
        archive.WriteInt32(m_color);
        archive.WriteBool(m_firstFlag);
        archive.WriteBool(m_secondFlag);
        archive.WriteInt32(m_number);
        archive.WriteInt32(m_selection.GetCount());
        for (const auto& entry : m_selection)
            archive.WriteInt32(path.FindKey(reinterpret_cast<const SCurve3DKey*>(static_cast<uintptr_t>(entry.first))));
        return splineStored;
    }

    // Emptied before anything is read, so that each early return below leaves nothing selected.
    m_selection.Clear();
    const bool overrunBefore = archive.HasOverrun();
    if (!m_spline->Serialize(archive))
        return false;
    archive.ReadInt32(m_color);
    archive.ReadBool(m_firstFlag);
    archive.ReadBool(m_secondFlag);
    archive.ReadInt32(m_number);
    int32_t count = 0;
    archive.ReadInt32(count);
    // Each index takes 4 bytes, so a count of 10 needs 40 more bytes in the archive.
    if ((archive.HasOverrun() && !overrunBefore) || !archive.CanRead(count, 4))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t index = -1;
        archive.ReadInt32(index);
        // Earlier indexes may already have been selected, so a bad one drops them all.
        if (index < 0 || index >= path.GetKeyCount())
        {
            m_selection.Clear();
            return false;
        }
        Select(path.GetKey(index));
    }
    return true;
}
