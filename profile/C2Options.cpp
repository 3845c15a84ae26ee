/*
 * Creates the one settings object on first request, searches its bindings from command back to
 * key, and puts together the save-game path.
 */
#include "profile/C2Options.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "platform/FileSystem.h"

#include <cstdlib>
#include <string>

namespace
{
C2Options* g_options = nullptr;
}

C2Options* C2Options::GetInstance()
{
    if (!g_options)
        g_options = new C2Options();
    return g_options;
}

void DeleteOptionsInstance()
{
    delete g_options;
    // With the pointer null, a later GetInstance builds a new object with default settings.
    g_options = nullptr;
}

SCmdKeyReg C2Options::FindCommandKey(int32_t command, int32_t message) const
{
    for (const auto& binding : KeyBindings)
        if (binding.second.command == command && (message == 0 || binding.first.message == message))
            return binding.first;
    return SCmdKeyReg();
}

C2String C2Options::GetSaveGameFolder(bool withProfile) const
{
    if (C2ConstArray::GetInt(ConstId::IS_GC_BUILD) != 0)
        return GetBaseDirectory() + u"SaveGames\\";
    // The original's USERPROFILE: the documents folder is $HOME/Documents here.
    const char* home = std::getenv("HOME");
    // getenv gives null when HOME is not set, hence the fallback.
    C2String folder(platform::Utf8ToUtf16(home ? home : "").c_str());
    folder += u"\\Documents\\BrastilGames\\Zad Kelmoth\\SaveGame\\";
    if (withProfile)
    {
        folder += GetSelectedProfileId();
        folder += u"\\";
    }
    return folder;
}
