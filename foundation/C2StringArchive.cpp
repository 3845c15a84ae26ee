// The archive form of C2String and the archive's text operations.
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <vector>

namespace
{
constexpr int32_t kZStringMaxUnits = 4095;
constexpr uint32_t kHalfFloatRun = 1024;
} // namespace

void C2String::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
        Save(archive);
    else
        Load(archive);
}

void C2String::SaveIfStoring(C2Archive& archive) const
{
    if (archive.IsStoring())
        Save(archive);
}

void C2String::Save(C2Archive& archive) const
{
    archive.WriteInt32(m_nLength);
    if (archive.GetStringMode() == C2Archive::kStringModeWide)
    {
        archive.Write(m_pText, static_cast<uint32_t>(m_nLength) * 2 + 2);
        return;
    }
    // Narrowed here rather than through the shared 2048-byte buffer, so that a
    // longer text is written whole; a unit above U+00FF becomes '?'.
    std::vector<char> narrow(static_cast<size_t>(m_nLength) + 1, 0);
    for (int32_t i = 0; i < m_nLength; ++i)
        narrow[static_cast<size_t>(i)] = m_pText[i] <= 0xFF ? static_cast<char>(m_pText[i]) : '?';
    archive.Write(narrow.data(), static_cast<uint32_t>(narrow.size()));
}

void C2String::Load(C2Archive& archive)
{
    int32_t length = -1;
    archive.ReadInt32(length);
    Clear();
    // No writer stores a negative length: it is a corrupt record, refused as
    // a cut one is, so that every reader that checks the flag turns it away.
    if (length < 0)
    {
        archive.SetOverrun();
        return;
    }
    const bool wide = archive.GetStringMode() == C2Archive::kStringModeWide;
    const uint64_t bytes = wide ? static_cast<uint64_t>(length) * 2 + 2 : static_cast<uint64_t>(length) + 1;
    // The length is outside input: checked against what the archive holds
    // before anything is allocated for it.
    if (bytes > archive.GetRemaining())
    {
        archive.SetOverrun();
        return;
    }
    if (wide)
    {
        if (length == 0)
        {
            // Only the terminator: an empty text takes no block.
            char16_t terminator = 0;
            archive.Read(&terminator, 2);
            return;
        }
        if (length > m_nCapacity)
            GrowDiscarding(length);
        m_pText[0] = 0;
        archive.Read(m_pText, static_cast<uint32_t>(bytes));
        // The stored terminator is not trusted: the text ends at its first zero unit.
        m_pText[length] = 0;
        int32_t n = 0;
        while (m_pText[n] != 0)
            ++n;
        m_nLength = n;
        return;
    }
    std::vector<char> narrow(static_cast<size_t>(bytes), 0);
    archive.Read(narrow.data(), static_cast<uint32_t>(bytes));
    narrow.back() = 0;
    AssignNarrow(narrow.data());
}

void C2Archive::SerializeString(C2String& text)
{
    text.Serialize(*this);
}

void C2Archive::WriteString(const C2String& text)
{
    text.SaveIfStoring(*this);
}

void C2Archive::ReadZString(C2String& text)
{
    std::u16string units;
    const bool wide = m_stringMode == kStringModeWide;
    for (;;)
    {
        char16_t unit = 0;
        if (wide)
        {
            if (!ReadChecked(&unit, 2))
                break;
        }
        else
        {
            uint8_t byte = 0;
            if (!ReadChecked(&byte, 1))
                break;
            unit = byte;
        }
        if (unit == 0)
            break;
        // Longer texts are cut; the rest is read up to the terminator so that
        // what follows stays in step.
        if (units.size() < static_cast<size_t>(kZStringMaxUnits))
            units.push_back(unit);
    }
    text.Assign(units.c_str(), static_cast<int32_t>(units.size()));
}

void C2Archive::ReadHalfFloats(uint16_t* destination, uint32_t byteCount)
{
    float run[kHalfFloatRun];
    for (uint32_t left = byteCount / 4; left > 0;)
    {
        const uint32_t n = std::min(left, kHalfFloatRun);
        // A run past the end leaves the rest of the destination as it was.
        if (!ReadChecked(run, n * 4))
            return;
        D3DXFloat32To16Array(destination, run, n);
        destination += n;
        left -= n;
    }
}

void C2Archive::SerializeID(SIDHolder& holder)
{
    if (IsStoring())
    {
        WriteInt32(holder.id);
        WriteInt32(static_cast<uint32_t>(holder.kind));
        return;
    }
    uint32_t id = holder.id;
    int32_t kind = holder.kind;
    ReadInt32(id);
    ReadInt32(kind);
    holder.id = id;
    holder.kind = static_cast<EID_HOLDER_TYPE>(kind);
}

// ---- names as C2String ----

C2String C2Archive::TempFolder;

void C2Archive::SetFileName(const C2String& name)
{
    m_fileName = UnitsOf(name);
}

bool C2Archive::OpenRead(const C2String& name, bool allowPackages)
{
    return OpenRead(name.GetBuffer(), allowPackages);
}

void C2Archive::OpenWriteStream(const C2String& name, bool streamOnly, bool writeHeader)
{
    OpenWriteStream(name.GetBuffer(), streamOnly, writeHeader);
}

bool C2Archive::SaveToFile(const C2String& name, bool compress, bool writeHeader)
{
    return SaveToFile(name.GetBuffer(), compress, writeHeader);
}
