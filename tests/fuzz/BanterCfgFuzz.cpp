// Banter files and requests: a banter file read by LoadBanters, then requests
// with random flags, heroes and delays (finite or not), frames, heroes
// leaving battle, ended sentences, FinishAllBanters and Clear. After every
// step: the running list points only at loaded banters, once each, with the
// next line inside its lines; pending holds a hero and banter once; waiting
// delays are numbers; the played-once list is sorted and unique.
//
// Input: 2 bytes file length, the file, then records of {operation, value, value2}.
#include "foundation/BaseDirectory.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSentenceManager.h"
#include "quests/CSimplifiedConversationManager.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace
{
#define BanterRequire(condition) BanterRequireAt((condition), __LINE__)

void BanterRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "banter_cfg: the rule at line %d is broken\n", line);
    std::abort();
}

void CheckBanterLists(const CSimplifiedConversationManager& banters)
{
    const A2Array<CSimplifiedConversationManager::SConversation*>& running = banters.GetRunning();
    for (int32_t i = 0; i < running.GetCount(); ++i)
    {
        bool loaded = false;
        for (const auto& entry : banters.GetBanters())
            loaded = loaded || &entry.second == running[i];
        BanterRequire(loaded);
        BanterRequire(running[i]->currentLine >= 0 && running[i]->currentLine <= running[i]->lines.GetCount());
        for (int32_t j = i + 1; j < running.GetCount(); ++j)
            BanterRequire(running[i] != running[j]);
    }
    const A2Array<CSimplifiedConversationManager::SDelayedBanter>& pending = banters.GetPending();
    for (int32_t i = 0; i < pending.GetCount(); ++i)
        for (int32_t j = i + 1; j < pending.GetCount(); ++j)
            BanterRequire(pending[i].heroId != pending[j].heroId || pending[i].banterId != pending[j].banterId);
    for (const CSimplifiedConversationManager::SDelayedBanter& request : banters.GetDelayed())
        BanterRequire(std::isfinite(request.delay) && request.delay > 0.0f);
    const A2Array<uint32_t>& once = banters.GetPlayedOnce();
    for (int32_t i = 1; i < once.GetCount(); ++i)
        BanterRequire(once[i - 1] < once[i]);
}

const C2String& BanterBase()
{
    static const C2String base = [] {
        const std::string root = FuzzTempFolder() + "/banters";
        mkdir(root.c_str(), 0700);
        mkdir((root + "/Cfg").c_str(), 0700);
        mkdir((root + "/Cfg/Banters").c_str(), 0700);
        return C2String(std::u16string(root.begin(), root.end()).c_str()) + u"\\";
    }();
    return base;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    uint16_t fileLength = 0;
    std::memcpy(&fileLength, data, 2);
    const size_t take = std::min<size_t>(fileLength, size - 2);
    const C2String base = BanterBase();
    const std::string root = FuzzTempFolder() + "/banters/Cfg/Banters/f.cfg";
    FuzzPutFile(root, data + 2, take);
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = base;
    {
        // One battle for the process (laying one per input ran at 2 inputs a
        // second); each input gets a manager of its own over it.
        static CBattleFixture* const shared = new CBattleFixture();
        CBattleFixture& battle = *shared;
        battle.Battle()->GetSentences()->ClearAll();
        CSimplifiedConversationManager banters(battle.Battle());
        A2Array<uint32_t> ids;
        for (const auto& entry : banters.GetBanters())
            ids.Add(entry.first);
        ids.Add(12345); // no banter
        CheckBanterLists(banters);
        size_t at = 2 + take;
        while (at + 3 <= size)
        {
            const uint8_t operation = data[at];
            const uint8_t value = data[at + 1];
            const uint8_t value2 = data[at + 2];
            at += 3;
            switch (operation % 8)
            {
            case 0:
            case 1: {
                static const float kDelays[] = {0.0f, 0.0f, 16.0f, 1000.0f, -5.0f, NAN, INFINITY, 0.5f};
                banters.PlayBanter(value2 % 3, ids[value % ids.GetCount()], (operation & 0x10) != 0,
                                   (operation & 0x20) != 0, true, kDelays[(operation >> 5) & 7],
                                   (operation & 0x08) != 0 ? SIDHolder(EID_SOLDIER, value2) : SIDHolder());
                break;
            }
            case 2:
                banters.Update(static_cast<float>(value) * 10.0f);
                break;
            case 3:
                CEventHandler::RaiseEvent(static_cast<E2Event>(20), value % 3);
                break;
            case 4:
                if (!banters.GetRunning().IsEmpty())
                    battle.Battle()->GetSentences()->StopSentence(
                        banters.GetRunning()[value % banters.GetRunning().GetCount()]->currentSentence);
                break;
            case 5:
                banters.FinishAllBanters((value & 1) != 0);
                break;
            case 6:
                if ((value & 7) == 0)
                    banters.Clear();
                else
                    battle.Battle()->GetSentences()->Update(static_cast<float>(value) * 50.0f);
                break;
            default: {
                A2Array<uint32_t> list;
                banters.SavePlayedOnceList(list);
                list.Add(value);
                banters.LoadPlayedOnceList(list);
                break;
            }
            }
            CheckBanterLists(banters);
        }
        battle.Battle()->GetSentences()->ClearAll();
    }
    GetBaseDirectory() = savedBase;
    return 0;
}
