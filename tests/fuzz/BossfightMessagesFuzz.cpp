// Boss fights on a two-user host (user 1 the host's own, user 2 a client,
// user 3 admitted on another map): a "Bossfights.cfg" text after a fixed
// arena definition, then the requests (571-573) and invitation answers (EVENT
// 8/10) through the server's rows from any user, the host copy's messages
// (643-647) through the client's rows from the server or from a user, map
// changes, users moving between maps, frames and the local copy's requests.
// After every step: each running fight's users and invited are known users,
// once each and never in both lists; a running fight's key has a definition;
// the completed list is sorted and unique; a block for the client from
// anyone but the server changed nothing of the local copy.
//
// Input: 1 byte text length, the text, then records of {operation, sender,
// length, payload}: at most kMaxBossfightSteps of them in at most 1024 bytes.
// Each step's state carries over to the next, so a longer input reaches
// nothing a sequence of shorter steps cannot, and every step is checked.
#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/gamecontrol/support/SmallWorld.h"
#include "tests/support/BattleFixture.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
#define BossfightRequire(condition) BossfightRequireAt((condition), __LINE__)

void BossfightRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "bossfight_messages: the rule at line %d is broken\n", line);
    std::abort();
}

const char kArena[] = "Arena\n{\nMap=Arena\nStartDummy=start\nScript=stone_idol\n"
                      "T\n{\nTaskID=kill\nState=active\n}\n}\n";

void CheckBossfightUsers(const A2Array<uint32_t>& list, CClientGameControl& control)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        BossfightRequire(control.FindUser(list[i]) != nullptr);
        for (int32_t j = i + 1; j < list.GetCount(); ++j)
            BossfightRequire(list[i] != list[j]);
    }
}

void CheckBossfightState(CBossfightManager& fights, CClientGameControl& control, const C2GameStateData& state)
{
    for (const auto& entry : fights.GetRunning())
    {
        const CBossfight& fight = *entry.second;
        BossfightRequire(fights.FindDefinition(entry.first) != nullptr);
        BossfightRequire(fight.GetKey() == entry.first);
        CheckBossfightUsers(fight.GetUsers(), control);
        CheckBossfightUsers(fight.GetInvited(), control);
        for (uint32_t user : fight.GetUsers())
            BossfightRequire(!fight.GetInvited().Contains(user));
    }
    const A2Array<uint32_t>& completed = state.finishedBossfights;
    for (int32_t i = 1; i < completed.GetCount(); ++i)
        BossfightRequire(completed[i - 1] < completed[i]);
}

const C2String& BossfightBase()
{
    static const C2String base = [] {
        const std::string root = FuzzTempFolder() + "/bossfights";
        for (const char* sub : {"", "/Cfg", "/Cfg/Quests", "/Cfg/Quests/F"})
            mkdir((root + sub).c_str(), 0700);
        return C2String(std::u16string(root.begin(), root.end()).c_str()) + u"\\";
    }();
    return base;
}

std::vector<uint8_t> BossfightBlock(int32_t id, const uint8_t* payload, size_t length)
{
    std::vector<uint8_t> block(2 + length);
    block[0] = static_cast<uint8_t>(id & 0xFF);
    block[1] = static_cast<uint8_t>(id >> 8);
    if (length > 0)
        std::memcpy(block.data() + 2, payload, length);
    return block;
}

constexpr size_t kMaxBossfightInput = 1024;
constexpr int32_t kMaxBossfightSteps = 48;

void MoveBossfightUser(CServerGameControl& server, uint32_t user, const char16_t* map)
{
    if (CServerRealm* current = server.FindRealmOfUser(user))
        current->RemoveUser(user);
    if (CServerRealm* target = server.FindRealmByMapName(map))
        target->AddUser(user, C2String(), D3DXVECTOR2(FLT_MAX, FLT_MAX));
    else
        server.CreateRealm(map)->ResetToUser(user);
}

// Puts a user back on its starting map; one standing there already stays
// (a move hands realms over and sends their records: most of a short
// input's time went there).
void ReturnBossfightUser(CServerGameControl& server, uint32_t user, const char16_t* map)
{
    const CServerRealm* current = server.FindRealmOfUser(user);
    if (current == nullptr || current != server.FindRealmByMapName(map))
        MoveBossfightUser(server, user, map);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMaxBossfightInput)
        return 0;
    const size_t textLength = std::min<size_t>(data[0], size - 1);
    std::string text(kArena);
    text.append(reinterpret_cast<const char*>(data + 1), textLength);
    const C2String base = BossfightBase();
    // The definitions are read again only when the text differs from the last
    // input's: the same text gives the same definitions, and the end of every
    // input drops the fights that ran on them.
    static std::string lastText;
    const bool newText = text != lastText;
    if (newText)
    {
        FuzzPutFile(FuzzTempFolder() + "/bossfights/Cfg/Quests/F/Bossfights.cfg",
                    reinterpret_cast<const uint8_t*>(text.data()), text.size());
        lastText = text;
    }
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = base;
    {
        // One small world for the process (laying one per input ran at about
        // four inputs a second); each input puts the users back where they
        // started and reads the definitions again.
        static CBattleFixture* const shared = [] {
            auto* fixture = new CBattleFixture();
            const small_world::SSmallWorld world = small_world::LaySmallWorld(*fixture);
            world.server->OnConnectionEvent(CServerGameControl::kEventUserJoined, 3, nullptr);
            world.server->AcceptUser(3);
            return fixture;
        }();
        CBattleFixture& battle = *shared;
        // A fight's start asks for an autosave, which would write a save per input.
        C2ConstArray::SetInt(ConstId::AUTOSAVE_ON, 0);
        CClientGameControl& control = *battle.Control();
        CServerGameControl& server = *control.GetLocalServer();
        ReturnBossfightUser(server, 1, u"Millbrook");
        ReturnBossfightUser(server, 2, u"Millbrook");
        ReturnBossfightUser(server, 3, u"Elsewhere");
        for (uint32_t user : {1u, 2u, 3u})
        {
            SUser& record = control.GetUsers().GetOrAdd(user);
            record.m_UserId = user;
            record.m_UserState = SUser::kStatePlaying;
            if (SUser* known = server.FindUser(user))
                known->m_UserState = SUser::kStatePlaying;
        }
        battle.Core()->GetProfile()->GetGameState()->finishedBossfights.Clear();
        CCharacterProfile& profile = *battle.Core()->GetProfile();
        CBossfightManager& fights = *profile.BossfightManager;
        if (newText)
            fights.LoadBossfights(u"F");
        const C2GameStateData& state = *profile.GetGameState();
        static const char16_t* const kMaps[] = {u"Arena", u"Millbrook", u"Elsewhere", u"arena"};
        static const int32_t kServerIds[] = {EGCM_BOSSFIGHT_CHANGE_STATE, EGCM_BOSSFIGHT_CHANGE_TASK_STATE,
                                             EGCM_BOSSFIGHT_CHANGE_VARIABLE, EGCM_EVENT};
        static const int32_t kClientIds[] = {EGCM_BOSSFIGHT_ENTER, EGCM_BOSSFIGHT_LEAVE, EGCM_BOSSFIGHT_SET_STATE,
                                             EGCM_BOSSFIGHT_SET_VARIABLE, EGCM_BOSSFIGHT_SET_TASK_STATE};
        size_t at = 1 + textLength;
        for (int32_t step = 0; step < kMaxBossfightSteps && at + 3 <= size; ++step)
        {
            const uint8_t operation = data[at];
            const uint32_t sender = 1 + data[at + 1] % 3;
            const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
            const uint8_t* payload = data + at + 3;
            at += 3 + length;
            switch (operation % 7)
            {
            case 0: {
                const std::vector<uint8_t> block = BossfightBlock(kServerIds[(operation >> 3) % 4], payload, length);
                server.OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()));
                break;
            }
            case 1: {
                const std::vector<uint8_t> block = BossfightBlock(kClientIds[(operation >> 3) % 5], payload, length);
                const bool fromServer = (operation & 0x80) != 0;
                const CBossfight* before = fights.GetCurrentBossfight();
                const int32_t stateBefore = before != nullptr ? before->GetState() : -1;
                control.OnMessage(fromServer ? 0 : sender, block.data(), static_cast<uint32_t>(block.size()));
                if (!fromServer)
                {
                    BossfightRequire(fights.GetCurrentBossfight() == before);
                    BossfightRequire(before == nullptr || before->GetState() == stateBefore);
                }
                break;
            }
            case 2:
                fights.OnUserChangesMap(sender, kMaps[(operation >> 3) & 3]);
                break;
            case 3:
                MoveBossfightUser(server, sender, kMaps[(operation >> 3) & 3]);
                break;
            case 4:
                fights.Update(static_cast<float>(length) * 500.0f);
                break;
            case 5:
                fights.OnUserAnswer(sender, (operation & 0x08) != 0);
                break;
            default:
                if (CBossfight* local = fights.GetCurrentBossfight())
                {
                    if ((operation & 0x18) == 0)
                        local->RequestState(length);
                    else if ((operation & 0x18) == 0x08)
                        local->RequestTaskState(u"kill", length);
                    else
                        local->RequestSetVariable(u"count", static_cast<int32_t>(length), (operation & 0x20) != 0);
                }
                break;
            }
            CheckBossfightState(fights, control, state);
            battle.TakeSent();
        }
        fights.Reset();
        battle.TakeSent();
    }
    GetBaseDirectory() = savedBase;
    return 0;
}
