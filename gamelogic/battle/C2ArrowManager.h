#pragma once
// The flying arrows of a battle. Arrows come only from a loaded battle state;
// their flight and archive form join with the arrows themselves. Until then
// the manager holds none, and its archive form is the empty list.
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;

class C2ArrowManager
{
public:
    static constexpr const char16_t* kArrowModel = u"Models\\Auxiliary\\Arrow\\Arrow.QZM";

    explicit C2ArrowManager(const C2String& model) : m_Model(model) {}
    C2ArrowManager(const C2ArrowManager&) = delete;
    C2ArrowManager& operator=(const C2ArrowManager&) = delete;
    virtual ~C2ArrowManager() = default;

    // The arrow count, then each arrow. A stored arrow cannot be read back
    // yet: such a list marks the archive overrun.
    virtual void Serialize(C2Archive& archive);

    const C2String& GetModel() const { return m_Model; }
    int32_t GetCount() const { return 0; }

private:
    C2String m_Model;
};
