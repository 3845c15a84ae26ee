/*
 * Holds one shared text for the latest failed record; each new failure overwrites it until it is
 * cleared. FailMeshRecord also stops the archive, so a reader can return its result directly.
 */
#include "render/models/mesh/MeshRecordError.h"

#include "foundation/C2Archive.h"

namespace
{
std::string& MeshRecordErrorText()
{
    static std::string text;
    return text;
}

std::string MeshRecordNarrow(const std::u16string& text)
{
    std::string out;
    // A unit above 0xFF becomes one '?', so a surrogate pair gives two.
    for (char16_t unit : text)
        out.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    return out;
}
} // namespace

bool FailMeshRecord(C2Archive& archive, const char* record, const char* what)
{
    const std::string file = archive.GetFileName().empty() ? std::string("(memory)")
                                                           : MeshRecordNarrow(archive.GetFileName());
    MeshRecordErrorText() = file + ": " + record + " at offset " + std::to_string(archive.GetPosition()) + ": " + what;
    archive.SetOverrun();
    return false;
}

const std::string& GetMeshRecordError()
{
    return MeshRecordErrorText();
}

void ClearMeshRecordError()
{
    MeshRecordErrorText().clear();
}
