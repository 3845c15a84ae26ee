// The conversation messages as peers send them: every payload through every
// reader, and blocks of the realm's rows (CONVERSATION_VARIABLES,
// CONVERSATION_SELECT, SKIP_CUTSCENE) and the client's CONVERSATION_START row
// from either user of a two-user host while a hand-built conversation runs,
// with frames, ended lines and restarts between them. After every step: an
// idle runner holds no sentence, no shown options and no informed users; a
// running one runs the conversation it was given, keeps options inside the
// line's child list, informs only users once each, and a broken or foreign
// block changed nothing.
//
// Input: records of {operation, sender, length (1 byte), payload}.
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/ConversationMessageRecords.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CConversation.h"
#include "quests/CConversationRunner.h"
#include "quests/CSentenceManager.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CLogicForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The macro passes the line of the call itself, so a broken rule is reported where it is written
// and not inside the helper. The condition is evaluated exactly once, which lets it hold a call
// with side effects such as a reader.
#define ConvMessagesRequire(condition) ConvMessagesRequireAt((condition), __LINE__)

void ConvMessagesRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "conversation_messages: the rule at line %d is broken\n", line);
    std::abort();
}

// Builds one spoken line, adds it to the conversation and returns its index for linking. An
// effectKind of 0 means the line carries no effect. The other effect fields are filled the same
// way whatever the kind, so one helper serves kinds 1 and 9.
int32_t ConvMessagesLine(CConversation& conversation, int32_t speaker, bool never, int32_t effectKind)
{
    auto* node = new CConversationNode(&conversation);
    node->SetSpeaker(speaker);
    node->SetTextKey(C2String(u"fuzz.line"));
    if (never)
        node->SetCondition(new CLogicAtomicForm(CLogicVariable(), CLogicVariable(), CLogicAtomicForm::COMPARE_NONE));
    if (effectKind != 0)
    {
        auto* effect = new CConversationEffect(&conversation);
        effect->SetKind(effectKind);
        effect->SetId(0);
        effect->SetValue1(1);
        effect->SetStringParameter(C2String(u"fuzz_flag"));
        node->AddEffect(effect);
    }
    conversation.AddNode(node);
    // The new index is taken as the last one, so this relies on AddNode appending at the end.
    return conversation.GetNodeCount() - 1;
}

// NPC greeting -> three answers (one never valid, one looping back) -> NPC reply.
void BuildConvMessagesConversation(CConversation& conversation)
{
    conversation.GetVariables().Add(0);
    const int32_t greet = ConvMessagesLine(conversation, 1, false, 1);
    const int32_t ask = ConvMessagesLine(conversation, 0, false, 9);
    const int32_t never = ConvMessagesLine(conversation, 0, true, 0);
    const int32_t again = ConvMessagesLine(conversation, 0, false, 1);
    const int32_t reply = ConvMessagesLine(conversation, 1, false, 0);
    // Children are linked by index, so every line must exist before this point. The order of the
    // calls fixes the child positions under the greeting: ask is 0, never is 1 and again is 2.
    conversation.GetNode(0)->AddChild(greet);
    conversation.GetNode(greet)->AddChild(ask);
    conversation.GetNode(greet)->AddChild(never);
    conversation.GetNode(greet)->AddChild(again);
    conversation.GetNode(ask)->AddChild(reply);
    // This closes a cycle from the greeting through the answer back to the greeting, so a run can
    // go round repeatedly. The reply gets no children and is the only end of the graph.
    conversation.GetNode(again)->AddChild(greet);
}

// Lays a block out as a two-byte id in the machine's byte order followed by the payload. A payload
// of 3 bytes gives a block of 5, and an empty one gives just the id.
std::vector<uint8_t> ConvMessagesBlock(int32_t id, const uint8_t* payload, size_t length)
{
    std::vector<uint8_t> block(2 + length);
    const uint16_t id16 = static_cast<uint16_t>(id);
    std::memcpy(block.data(), &id16, 2);
    if (length > 0)
        std::memcpy(block.data() + 2, payload, length);
    return block;
}

// Feeds the same bytes to each reader, whatever id they carry. From operation 0 the block may be
// shorter than its id or empty, so the readers must cope with that too.
void ConvMessagesReadAll(const std::vector<uint8_t>& block)
{
    const auto* data = block.data();
    const auto length = static_cast<uint32_t>(block.size());
    const int32_t id = GetGameMessageBlockId(data, length);
    SGCM_ConversationStart start;
    // Checked in both directions: the reader must accept exactly when id and size both match, so
    // refusing a good block fails as well as accepting a bad one.
    ConvMessagesRequire(SGCM_ConversationStart::Read(data, length, start) ==
                        (id == EGCM_CONVERSATION_START && length == SGCM_ConversationStart::kSize));
    ConvMessagesRequire(SGCM_ConversationFinish::Read(data, length) == (id == EGCM_CONVERSATION_FINISH && length == 2));
    SGCM_SkipCutscene skip;
    // Only acceptance is checked here; a refusal says nothing about the block.
    if (SGCM_SkipCutscene::Read(data, length, skip))
        ConvMessagesRequire(skip.m_Flag <= 1 && length == SGCM_SkipCutscene::kSize);
    SGCM_ConversationSelect select;
    // For the select, fade and node readers the result is ignored; they only have to return
    // without a fault.
    SGCM_ConversationSelect::Read(data, length, select);
    SGCM_FadeCutscene fade;
    SGCM_FadeCutscene::Read(data, length, fade);
    SGCM_ConversationNode node;
    SGCM_ConversationNode::Read(data, length, node);
    SGCM_ConversationOptions options;
    // A refused block must leave no half-read options behind. An accepted one needs at least 9
    // bytes per option, so a block of 30 bytes can hold 3 (27) but not 4 (36). The product is
    // taken in 64 bits so that a huge count cannot wrap and pass.
    if (!SGCM_ConversationOptions::Read(data, length, options))
        ConvMessagesRequire(options.m_Options.GetCount() == 0);
    else
        ConvMessagesRequire(static_cast<uint64_t>(options.m_Options.GetCount()) * 9 <= length);
    SGCM_ConversationVariables variables;
    // The same rule over both lists together, at 8 bytes an entry: a block of 20 bytes allows 2
    // entries in all.
    if (!SGCM_ConversationVariables::Read(data, length, variables))
        ConvMessagesRequire(variables.m_Variables.GetCount() + variables.m_Items.GetCount() == 0);
    else
        ConvMessagesRequire(
            static_cast<uint64_t>(variables.m_Variables.GetCount() + variables.m_Items.GetCount()) * 8 <= length);
}

void CheckConvMessagesRunner(CConversationRunner& runner, CConversation& conversation, CRealmControl& realm)
{
    if (!runner.IsRunning())
    {
        ConvMessagesRequire(runner.GetSentence() == 0);
        ConvMessagesRequire(!runner.AreOptionsShown());
        ConvMessagesRequire(runner.GetInformedUsers().IsEmpty());
        return;
    }
    ConvMessagesRequire(runner.GetConversation() == &conversation);
    A2Array<CConversationNode*> children;
    conversation.GetChildren(children, false);
    // Options are positions in the child list, not node indices. With three children, 0 to 2 pass
    // and 3 fails.
    for (int32_t position : runner.GetOptions())
        ConvMessagesRequire(position >= 0 && position < children.GetCount());
    const A2Array<uint32_t>& informed = runner.GetInformedUsers();
    for (int32_t i = 0; i < informed.GetCount(); ++i)
    {
        ConvMessagesRequire(realm.IsRealmUser(informed[i]));
        for (int32_t j = i + 1; j < informed.GetCount(); ++j)
            ConvMessagesRequire(informed[i] != informed[j]);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Caps the work per input: a record takes at least 3 bytes, so 4096 bytes hold at most 1365
    // operations.
    if (size > 4096)
        return 0;
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    CHero* hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    CSoldier* npc = battle.AddSoldier(nullptr, D3DXVECTOR3(40.0f, 0.0f, 0.0f));
    CRealmControl* realm = battle.BecomeRealmMaster({1, 2});
    CClientGameControl* control = battle.Control();
    // Both users are playing, but only user 1 has a hero, the one the conversation is started
    // with. The sender rule in operation 1 depends on this.
    for (uint32_t user : {1u, 2u})
    {
        SUser record;
        record.m_UserId = user;
        record.m_HeroId = user == 1 ? static_cast<int32_t>(hero->id) : 0;
        record.m_UserState = SUser::kStatePlaying;
        control->GetUsers().Set(user, record);
    }
    control->SetRealmMasterId(1);
    CConversationRunner& runner = *battle.Battle()->GetConversationRunner();
    CSentenceManager& sentences = *battle.Battle()->GetSentences();
    {
        // The conversation lives in its own scope inside the battle's. The runner holds its
        // address, so the Reset at the end of the scope must come before it is destroyed.
        CConversation conversation;
        BuildConvMessagesConversation(conversation);
        runner.StartConversation(npc, &conversation, hero);

        static constexpr int32_t kRealmIds[] = {EGCM_CONVERSATION_VARIABLES, EGCM_CONVERSATION_SELECT,
                                                EGCM_SKIP_CUTSCENE};
        size_t at = 0;
        while (at + 3 <= size)
        {
            const uint8_t operation = data[at];
            const uint32_t sender = 1 + data[at + 1] % 2;
            // The length is cut to what is left. The loop condition keeps the subtraction from
            // going below zero: with 10 bytes at position 0, a length byte of 200 becomes 7. Even
            // an empty payload moves on by 3, so the loop ends.
            const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
            const uint8_t* payload = data + at + 3;
            at += 3 + length;
            switch (operation % 7)
            {
            case 0: // a whole block of any id through every reader
                ConvMessagesReadAll(std::vector<uint8_t>(payload, payload + length));
                break;
            case 1: {
                // The quotient picks the id because the remainder already picked the case:
                // operation 1 gives variables, 8 select, 15 skip and 22 variables again.
                const int32_t id = kRealmIds[(operation / 7) % 3];
                // A skip while nothing runs is a cutscene's, which this
                // target does not play.
                if (id == EGCM_SKIP_CUTSCENE && !runner.IsRunning())
                    break;
                const std::vector<uint8_t> block = ConvMessagesBlock(id, payload, length);
                ConvMessagesReadAll(block);
                // The state is taken before the message is delivered, to compare with afterwards.
                // For sender 1 nothing is compared, since that user may move the conversation.
                const bool wasRunning = runner.IsRunning();
                const int32_t node = conversation.GetCurrentNodeIndex();
                const uint32_t sentence = runner.GetSentence();
                realm->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()), false);
                if (sender != 1)
                {
                    // Only the talking user steers.
                    ConvMessagesRequire(runner.IsRunning() == wasRunning);
                    ConvMessagesRequire(conversation.GetCurrentNodeIndex() == node);
                    ConvMessagesRequire(runner.GetSentence() == sentence);
                }
                break;
            }
            case 2: {
                const std::vector<uint8_t> block = ConvMessagesBlock(EGCM_CONVERSATION_START, payload, length);
                // The high bit makes the block come from user 1, the realm master, whatever the
                // sender byte says: 128 forces it, 2 does not.
                control->OnMessage(operation & 0x80 ? 1 : sender, block.data(), static_cast<uint32_t>(block.size()));
                break;
            }
            case 3: // the line has been said
                sentences.StopSentence(runner.GetSentence());
                runner.Update(16.0f);
                break;
            case 4:
                // The payload's length serves as the time step, from 0 to 25500; its bytes are not
                // read.
                sentences.Update(static_cast<float>(length) * 100.0f);
                runner.Update(16.0f);
                break;
            case 5:
                if (!runner.IsRunning())
                    runner.StartConversation(npc, &conversation, hero);
                else
                    runner.SetVariables({}, {});
                break;
            default:
                // Only remainder 6 arrives here: operation 6 continues with 0, and 132, which has
                // the high bit, with 1.
                if (runner.IsRunning())
                    runner.Continue(operation & 0x80 ? 1 : 0);
                break;
            }
            // Runs after each operation, also when a skip was dropped above.
            CheckConvMessagesRunner(runner, conversation, *realm);
            battle.TakeSent();
        }
        runner.Reset();
    }
    return 0;
}
