#include "gamecontrol/ConversationMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/BanterMessages.h"
#include "gamecontrol/protocol/ConversationMessageRecords.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CConversationRunner.h"
#include "quests/CSimplifiedConversationManager.h"
#include "ui/C2Window.h"
#include "world/actors/CActor.h"

#include <cstdint>

namespace
{
using RealmTable = CGameMessageTable<CRealmControl>;
using ClientTable = CGameMessageTable<CClientGameControl>;
constexpr uint32_t kConversationWindowId = 69;

CConversationRunner* ConversationRunnerOfBattle()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetConversationRunner() : nullptr;
}

// The runner when a conversation runs and the sender is the user whose hero
// talks; null otherwise: nobody else may steer it.
CConversationRunner* RunnerOfTalkingUser(CRealmControl& realm, uint32_t sender)
{
    CConversationRunner* runner = ConversationRunnerOfBattle();
    CClientGameControl* owner = realm.GetOwner();
    if (runner == nullptr || owner == nullptr || !runner->IsRunning() || runner->GetHeroId() == 0)
        return nullptr;
    if (owner->FindUserIdByHero(runner->GetHeroId()) != sender)
    {
        LogGameControlRefusal(u"Conversation block from user %d dropped: not the talking user", static_cast<int32_t>(sender));
        return nullptr;
    }
    return runner;
}

void OnConversationVariables(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    CConversationRunner* runner = RunnerOfTalkingUser(realm, sender);
    if (runner == nullptr)
        return;
    SGCM_ConversationVariables values;
    if (!SGCM_ConversationVariables::Read(block, length, values))
    {
        LogGameControlRefusal(u"CONVERSATION_VARIABLES from user %d dropped: broken", static_cast<int32_t>(sender));
        return;
    }
    A2Map<E2ConditionVariableType, int32_t> variables;
    for (const auto& entry : values.m_Variables)
        variables.Set(static_cast<E2ConditionVariableType>(entry.first), entry.second);
    runner->SetVariables(variables, values.m_Items);
}

void OnConversationSelect(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    CConversationRunner* runner = RunnerOfTalkingUser(realm, sender);
    SGCM_ConversationSelect select;
    if (runner == nullptr || !SGCM_ConversationSelect::Read(block, length, select))
        return;
    // The position travels unsigned: one beyond the int32 range is outside
    // every child list (and so ends the conversation) rather than reading
    // as "no choice".
    const int32_t position =
        select.m_Position > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(select.m_Position);
    runner->SelectOption(position);
}

void OnSkipCutscene(CRealmControl& realm, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_SkipCutscene skip;
    if (!SGCM_SkipCutscene::Read(block, length, skip))
        return;
    CConversationRunner* runner = ConversationRunnerOfBattle();
    if (runner != nullptr && runner->IsRunning())
    {
        if (RunnerOfTalkingUser(realm, sender) != nullptr)
            runner->Continue(skip.m_Flag);
        return;
    }
    if (runner == nullptr || !runner->Continue(skip.m_Flag))
        ForwardCutsceneSkip(realm, block, length);
}

void OnConversationStart(CClientGameControl& control, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_ConversationStart start;
    if (!SGCM_ConversationStart::Read(block, length, start))
        return;
    // Every user's conversation window opens on the speaking NPC; only the
    // talking user may answer, and only its values start the conversation.
    const bool ownConversation = start.m_UserId == control.GetOwnUserId();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (auto* window = battle != nullptr ? dynamic_cast<ICutsceneWindow*>(battle->FindWindow(kConversationWindowId))
                                         : nullptr)
        window->BeginConversation(
            CActor::FindActor(SIDHolder(static_cast<EID_HOLDER_TYPE>(start.m_NpcKind), start.m_NpcId)), ownConversation);
    if (!ownConversation)
        return;
    if (CConversationRunner* runner = ConversationRunnerOfBattle())
        runner->SendVariables();
}
// PLAY_BANTER: the realm master's banter plays here as well. It is played
// local only, so this machine never sends it on, and without a speaker unit:
// the master's unit ids need not name the same units here.
void OnPlayBanter(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_PlayBanter banter;
    if (!SGCM_PlayBanter::Read(block, length, banter))
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr;
    if (banters == nullptr)
        return;
    banters->PlayBanter(banter.m_HeroId, banter.m_BanterId, banter.m_OnceOnly != 0, banter.m_Override != 0, true,
                        banter.m_Delay, SIDHolder());
}
} // namespace

// A skip that no conversation took is the cut scene's: everybody's cut scene skips.
void ForwardCutsceneSkip(CRealmControl& realm, const uint8_t* block, uint32_t length)
{
    constexpr uint32_t kSkipBytes = 4;
    if (block == nullptr || length < kSkipBytes)
        return;
    realm.SendToAllUsers(block, kSkipBytes, true, 0, true, SUser::kStatePlaying, 0);
}

void RegisterConversationMessageRows(RealmTable& table)
{
    table.Set(EGCM_CONVERSATION_VARIABLES, RealmTable::kArchivePayload, CRealmControl::kFromRealmUser,
              OnConversationVariables);
    table.Set(EGCM_CONVERSATION_SELECT, SGCM_ConversationSelect::kSize, CRealmControl::kFromRealmUser,
              OnConversationSelect);
    table.Set(EGCM_SKIP_CUTSCENE, SGCM_SkipCutscene::kSize, CRealmControl::kFromRealmUser, OnSkipCutscene);
}

void RegisterConversationClientMessageRows(ClientTable& table)
{
    // The realm master's blocks reach a client from the master itself or,
    // when the master hosts the game, through its server.
    table.Set(EGCM_CONVERSATION_START, SGCM_ConversationStart::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              OnConversationStart);
    table.Set(EGCM_PLAY_BANTER, SGCM_PlayBanter::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, OnPlayBanter);
}
