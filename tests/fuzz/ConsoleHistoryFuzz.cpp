// Bytes as the console's history file. The history read is either empty or
// holds 0-20 whole entries, each of them within the file's bytes.
#include "foundation/BaseDirectory.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/HostGamePath.h"
#include "ui/windows/menu/C2Console.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = [] {
        const std::string folder = FuzzTempFolder() + "/history/";
        mkdir(folder.c_str(), 0700);
        mkdir((folder + "Cfg").c_str(), 0700);
        mkdir((folder + "Cfg/Console").c_str(), 0700);
        return folder;
    }();
    GetBaseDirectory() = HostGamePath(base);
    C2Console::SetHistoryPath(HostGamePath(base + "Cfg/Console/LastConsoleCommands.cfg"));
    FuzzPutFile(base + "Cfg/Console/LastConsoleCommands.cfg", data, size);
    C2Console::DestroyInstance();
    const A2Array<C2String>& history = C2Console::GetInstance()->GetHistory();
    const bool bounded = history.GetCount() >= 0 && history.GetCount() <= C2Console::kSavedHistory;
    // Each entry took at least its 4-byte length from the file, two bytes a unit.
    size_t taken = 0;
    for (const C2String& entry : history)
        taken += 4 + static_cast<size_t>(entry.GetLength());
    if (!bounded || (history.GetCount() > 0 && taken > size))
    {
        std::fprintf(stderr, "console_history: %d entries from %zu bytes\n", history.GetCount(), size);
        std::abort();
    }
    C2Console::DestroyInstance();
    return 0;
}
