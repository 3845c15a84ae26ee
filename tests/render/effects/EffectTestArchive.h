#pragma once
// The tests' own writer of effect records: values written one by one at a
// chosen archive version, independent of the classes that read them.
#include "tests/foundation/ArchiveBytes.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "tests/foundation/ArchiveBytes.h"

#include <cstdint>
#include <vector>

class EffectTestArchive
{
public:
    explicit EffectTestArchive(uint32_t version) { m_archive.SetVersion(version); }

    EffectTestArchive& I32(int32_t v)
    {
        m_archive.WriteInt32(v);
        return *this;
    }
    EffectTestArchive& U32(uint32_t v)
    {
        m_archive.WriteInt32(v);
        return *this;
    }
    EffectTestArchive& F32(float v)
    {
        m_archive.WriteFloat(v);
        return *this;
    }
    EffectTestArchive& U8(uint8_t v)
    {
        m_archive.WriteInt8(v);
        return *this;
    }
    EffectTestArchive& U16(uint16_t v)
    {
        m_archive.WriteInt16(v);
        return *this;
    }
    EffectTestArchive& Vec3(float x, float y, float z) { return F32(x).F32(y).F32(z); }
    EffectTestArchive& Text(const char16_t* text)
    {
        m_archive.WriteString(C2String(text));
        return *this;
    }
    // The node base record: name and pair.
    EffectTestArchive& Base(const char16_t* name, uint32_t first = 0, uint32_t second = 0)
    {
        return Text(name).U32(first).U32(second);
    }
    // A float table of count samples valued v, with its range from version 42.
    EffectTestArchive& Table(int32_t count, int32_t floatsPerSample, float v = 0.0f)
    {
        I32(count);
        for (int32_t i = 0; i < count * floatsPerSample; ++i)
            F32(v);
        if (m_archive.GetVersion() >= 42)
            F32(1.0f).F32(0.0f);
        return *this;
    }

    // Turns the archive around for loading what was written.
    C2Archive& ForLoad()
    {
        m_archive.RewindForLoad();
        return m_archive;
    }
    C2Archive& Archive() { return m_archive; }

private:
    C2Archive m_archive;
};

