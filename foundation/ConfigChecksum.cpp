/*
 * Adds name hashes and file CRCs from five configuration folders into one wrapping sum, so the
 * order in which files are listed does not affect the result.
 */
#include "foundation/ConfigChecksum.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"

int32_t ComputeConfigChecksum()
{
    static const char16_t* const kFolders[] = {u"Cfg\\Artifact", u"Cfg\\ConstArray", u"Cfg\\Soldier", u"Cfg\\Skills",
                                               u"Cfg\\SkillTree"};
    uint32_t sum = 0; // int32 arithmetic that wraps
    for (const char16_t* folder : kFolders)
    {
        A2Array<C2String> names;
        ListFiles(GetBaseDirectory() + folder, u"*.cfg", names, C2String(folder) + u"\\", true);
        for (const C2String& name : names)
        {
            // The name includes its Cfg folder and counts even if the file cannot be opened.
            // ListFiles drops no duplicates, so a name listed twice counts twice.
            sum += HashName(name.GetBuffer());
            C2Archive archive;
            if (archive.OpenRead(GetBaseDirectory() + name, true))
                sum += archive.ComputeCrc32();
        }
    }
    return static_cast<int32_t>(sum);
}
