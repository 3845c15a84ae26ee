// Sequences of operations on the main menu's character list over a save
// folder of random names (no ".sav", ".sav" twice, "Steam:\" inside a name,
// 200 characters) holding valid, cut or random save bytes: files added and
// removed, the lists rebuilt, rows picked, scrolled and deleted, pages
// switched. After each operation the list stays newest first with the
// unreadable entries last, and the selected and first rows stay inside it.
//
// Input: a sequence of 4-byte operations {kind, a, b, c}; the rest of the
// input after the operations is the pool random file bytes are cut from.
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/fuzz/FuzzUI.h"
#include "tests/support/InputDigest.h"
#include "ui/C2UI.h"
#include "ui/windows/menu/C2MenuMainWindow.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace menucharlist
{
// Bytes left over after the last whole operation go to the pool, so an input under 256 bytes
// leaves at most three pool bytes.
constexpr size_t kOpSize = 4;
constexpr size_t kMaxOps = 64;

// Takes ownership of the command. Setup installs this as the options' sink, so a command sent
// there is freed at once and never run.
void DropCommand(CCoreThreadInterchangeData* command) { delete command; }

// Prints the broken rule before aborting, so that a crash report says which check failed.
void Require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "menu_character_list: %s\n", what);
    std::abort();
}

// The host folder the menu lists: the documents folder's saves of profile "p".
const std::string& SaveFolder()
{
    // The last folder, "p", must match the profile name that Setup adds, or the menu would list
    // another folder.
    static const std::string folder = FuzzTempFolder() + "/Documents/BrastilGames/Zad Kelmoth/SaveGame/p";
    return folder;
}

// Both bytes are reduced to small ranges so that later operations often hit a file made earlier.
// Shape 8 with tag 18 gives 8 % 6 = 2 and 18 % 16 = 2, so "c2.sav.sav".
std::string FileName(uint8_t shape, uint8_t tag)
{
    const std::string base = "c" + std::to_string(tag % 16);
    switch (shape % 6)
    {
    case 0:
        return base + ".sav";
    case 1:
        return base; // no ".sav": not listed
    case 2:
        return base + ".sav.sav";
    case 3:
        // On a POSIX file system the backslash is an ordinary character, so this is one file name
        // and not a path.
        return "Steam:\\" + base + ".sav";
    case 4:
        return std::string(196, static_cast<char>('a' + tag % 26)) + ".sav";
    default:
        return "[cFF00FF00]" + base + ".sav";
    }
}

// Builds the bytes by storing a real profile through its own Serialize, so they follow the current
// format without a copy of it here.
std::vector<uint8_t> ValidSave(uint8_t a, uint8_t b)
{
    CCharacterProfile source;
    auto* state = new C2GameStateData();
    state->dataVersion = static_cast<int32_t>(C2Archive::CurrentVersion);
    state->characterName = u"Fuzz";
    // Few distinct times, so that equal times meet often.
    state->saveTime.wYear = static_cast<uint16_t>(2020 + a % 3);
    state->saveTime.wMonth = static_cast<uint16_t>(1 + b % 2);
    // Year, month and second together give 18 different times. With a = 4 and b = 5 the time is
    // year 2021, month 2, second 2.
    state->saveTime.wSecond = static_cast<uint16_t>(b % 3);
    state->hardcore = (a & 0x10) != 0;
    state->hardcoreDead = (a & 0x20) != 0;
    state->difficulty = b % 5;
    source.SetGameState(state);
    C2Archive archive;
    archive.RewindForStore();
    source.Serialize(archive);
    uint8_t* block = nullptr;
    uint32_t length = 0;
    archive.SaveToMemory(&block, &length);
    // The block is the caller's to free with delete[], so its bytes are copied out first.
    std::vector<uint8_t> bytes(block, block + length);
    delete[] block;
    return bytes;
}

void PutFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    FuzzPutFile(SaveFolder() + "/" + name, bytes.data(), bytes.size());
}

// Returns the first broken rule, or an empty string when the list and both row numbers are in
// order.
std::string Check(const C2MenuMainWindow& window)
{
    const A2Array<C2MenuMainWindow::SSavedCharacterData>& list = window.GetCharacterList();
    const int32_t count = list.GetCount();
    bool unreadableSeen = false;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!list[i].IsReadable())
        {
            unreadableSeen = true;
            continue;
        }
        if (unreadableSeen)
            return "a readable entry after an unreadable one";
        // Only a strictly older predecessor fails; entries with equal times may stand in either
        // order.
        if (i > 0 && list[i - 1].IsReadable() &&
            C2MenuMainWindow::CompareSaveTimes(list[i - 1].saveTime, list[i].saveTime) < 0)
            return "an older entry before a newer one";
    }
    const int32_t selected = window.GetSelectedRow();
    // An empty list has no valid row, so the selection must then be exactly 0.
    if (count == 0 ? selected != 0 : (selected < 0 || selected >= count))
        return "selected row outside the list";
    const int32_t first = window.GetFirstRow();
    // With 7 entries the first row may be 0 to 2; with five or fewer it must be 0.
    if (first < 0 || first > std::max(count - 5, 0))
        return "first row outside the list";
    return {};
}

struct SWorld
{
    C2UI* ui = nullptr;
    C2MenuMainWindow* window = nullptr;

    SWorld()
    {
        ui = &FuzzUI();
        // The 4 is the window id, and the control keys built in the operation loop must use the
        // same one.
        window = new C2MenuMainWindow(ui, 4);
    }
    ~SWorld() { CloseFuzzWindow(window); }
    // A copy would close the same window a second time.
    SWorld(const SWorld&) = delete;
    SWorld& operator=(const SWorld&) = delete;
};

// Runs its body once per process. The home folder, registry path and command sink are set before
// the options are fetched, so that they start on the temporary folder.
void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setenv("HOME", FuzzTempFolder().c_str(), 1);
    platform::SetRegistryFilePath(FuzzTempFolder() + "/registry.reg");
    C2Options::SetRenderCommandSink(&DropCommand);
    C2Options* options = C2Options::GetInstance();
    if (options->GetProfileCount() == 0)
        options->AddProfile(u"p", u"Fuzz");
    CMainCore::GetInstance()->SetProfile(new CCharacterProfile());
}
} // namespace menucharlist

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace menucharlist;
    Setup();
    std::error_code error;
    // Emptied before the window is built, so no save of an earlier input shows up. The error code
    // overload keeps a missing folder from throwing.
    std::filesystem::remove_all(SaveFolder(), error);
    std::filesystem::create_directories(SaveFolder(), error);

    // An input of 300 bytes gives 64 operations and a pool of 44 bytes; one of 10 bytes gives 2
    // and 2.
    const size_t ops = std::min(size / kOpSize, kMaxOps);
    const uint8_t* pool = data + ops * kOpSize;
    const size_t poolSize = size - ops * kOpSize;
    CInputDigest digest;
    {
        // The inner scope closes the window before the command queue is discarded below.
        SWorld world;
        C2MenuMainWindow& window = *world.window;
        for (size_t i = 0; i < ops; ++i)
        {
            const uint8_t* op = data + i * kOpSize;
            const uint8_t a = op[1];
            const uint8_t b = op[2];
            const uint8_t c = op[3];
            switch (op[0] % 10)
            {
            case 0: // a valid save
                PutFile(FileName(a, b), ValidSave(b, c));
                break;
            case 1: // a save cut short
            {
                std::vector<uint8_t> bytes = ValidSave(b, c);
                // The cut falls at 0 to 1020 bytes. Zero leaves an empty file, and a save shorter
                // than the cut stays whole.
                bytes.resize(std::min<size_t>(bytes.size(), static_cast<size_t>(c) * 4));
                PutFile(FileName(a, b), bytes);
                break;
            }
            case 2: // bytes of the input
            {
                // The start stays below the pool size, so the subtraction on the next line cannot
                // wrap. With a pool of 100, b = 20 and c = 10, it starts at 140 % 100 = 40 and
                // takes min(60, 80) = 60 bytes. An empty pool writes an empty file.
                const size_t from = poolSize > 0 ? (static_cast<size_t>(b) * 7) % poolSize : 0;
                const size_t length = std::min<size_t>(poolSize - from, static_cast<size_t>(c) * 8);
                PutFile(FileName(a, b), std::vector<uint8_t>(pool + from, pool + from + length));
                break;
            }
            case 3:
                // Removing a name that was never put is a normal case, so the error is ignored.
                std::filesystem::remove(SaveFolder() + "/" + FileName(a, b), error);
                break;
            case 4:
                window.RebuildCharacterLists();
                window.Refresh();
                break;
            case 5:
                window.SetPage(a % 8);
                break;
            case 6:
                // The handler is called directly, so a click arrives on whatever page is open and
                // also for rows that hold no entry.
                window.OnSlotClicked(MakeControlKey(4, 26 + a % 5), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
                break;
            case 7:
                // The signed cast lets negative positions through: a = 200 arrives as -56.
                window.OnScrollBarMoved(MakeControlKey(4, 66), UIMSG_VALUE_CHANGED,
                                        static_cast<float>(static_cast<int8_t>(a)), nullptr, 0);
                break;
            case 8:
                window.OnListGamepadKey(MakeControlKey(4, 24), static_cast<EUIMsgType>(a % 2 ? 193 : 196), 0.0f,
                                        nullptr, 0);
                break;
            default:
                // Deletion is tried only on the characters page, though the list may be empty
                // there.
                if (window.GetPage() == C2MenuMainWindow::kPageCharacters)
                    window.DeleteSelectedCharacter();
                break;
            }
            // Checked even after operations that only touch files, when the list and the folder
            // may disagree.
            const std::string problem = Check(window);
            Require(problem.empty(), problem.c_str());
            digest.AddValue(window.GetCharacterList().GetCount());
            digest.AddValue(window.GetSelectedRow());
            digest.AddValue(window.GetFirstRow());
            digest.AddValue(window.GetPage());
        }
    }
    // Commands still queued, including those from closing the window, must not carry over into the
    // next input.
    CGraphicsCoreThread::DiscardQueue();
    ReportInputDigest(digest.Value());
    return 0;
}
