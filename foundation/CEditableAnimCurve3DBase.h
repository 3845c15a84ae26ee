#pragma once
// An editing selection over the path keys of a spline, with the name, colour and
// settings an editor shows for it. Keys are selected by address.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;
class C2Spline;
struct SCurve3DKey;

class CEditableAnimCurve3DBase
{
public:
    CEditableAnimCurve3DBase(C2Spline* spline, int32_t number);
    virtual ~CEditableAnimCurve3DBase() = default;

    C2Spline* GetSpline() const { return m_spline; }
    const C2String& GetName() const { return m_name; }
    void SetName(const C2String& name) { m_name = name; }
    int32_t GetColor() const { return m_color; }
    void SetColor(int32_t color) { m_color = color; }

    // Each selected key's address is both map key and value.
    const A2Map<uint64_t, uint64_t>& GetSelection() const { return m_selection; }
    bool IsSelectionEmpty() const { return m_selection.IsEmpty(); }
    void ClearSelection() { m_selection.Clear(); }
    bool IsSelected(const SCurve3DKey* key) const;
    void Select(const SCurve3DKey* key);
    // Removes every selected key from the spline's path, then empties the selection.
    void DeleteSelectedKeys();

    // The spline, colour, the two flags, the number and the path index of every selected
    // key; the name is not stored. Loading refuses a selection whose size the bytes left
    // cannot hold or that names a key the path does not have: false, nothing selected.
    bool Serialize(C2Archive& archive);

private:
    C2Spline* m_spline;
    int32_t m_number;
    C2String m_name;
    int32_t m_color = 0x00FF0000;
    bool m_firstFlag = true;
    bool m_secondFlag = false;
    A2Map<uint64_t, uint64_t> m_selection;
};
