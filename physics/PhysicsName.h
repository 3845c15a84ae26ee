#pragma once
// The editor name of a shape or an actor. Almost every stored name is empty,
// and an empty C2String still allocates its block: a level's physics load made
// one allocation per element for nothing. This name holds a string only while
// it is not empty; reading and writing keep the C2String archive form.
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"

#include <cstdint>
#include <memory>
#include <optional>

class CPhysicsName
{
public:
    CPhysicsName() = default;
    CPhysicsName(const CPhysicsName& other) { *this = other; }
    CPhysicsName& operator=(const CPhysicsName& other)
    {
        if (&other != this)
            Set(other.Get());
        return *this;
    }

    const C2String& Get() const { return m_pText ? *m_pText : Empty(); }
    void Set(const C2String& name)
    {
        if (name.GetLength() == 0)
            m_pText.reset();
        else if (m_pText)
            *m_pText = name;
        else
            m_pText = std::make_unique<C2String>(name);
    }

    // The C2String form. Loading reads through a string kept per thread, so
    // that an empty name costs nothing.
    void Serialize(C2Archive& archive)
    {
        if (archive.IsStoring())
        {
            archive.WriteString(Get());
            return;
        }
        thread_local std::optional<C2String> scratch;
        // A long name read once is not kept alive in the scratch string.
        if (!scratch || scratch->GetCapacity() > kScratchKeptUnits)
            scratch.emplace();
        archive.SerializeString(*scratch);
        Set(*scratch);
    }

private:
    static constexpr int32_t kScratchKeptUnits = 256;

    static const C2String& Empty()
    {
        static const C2String empty;
        return empty;
    }

    std::unique_ptr<C2String> m_pText;
};
