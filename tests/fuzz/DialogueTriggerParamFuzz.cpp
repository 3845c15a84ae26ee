// The dialogue trigger's parameter: random texts through the parser and the
// script's start on a small map (a speaking unit, a hero in a trigger, a
// conversation folder). Decoy conversation files lie outside the conversation
// folder, beside the game folder and above it: a conversation the script
// holds never has a decoy's line, and every file name it would hand the
// loader passes the game-path rule. After the script goes the conversation
// runner holds nothing.
//
// Input: a flags byte (bit 0 a trigger, bit 1 its soldier is a hero, bits 2-3
// further updates), then the parameter, one byte per text unit.
#include "foundation/BaseDirectory.h"
#include "foundation/PathUtils.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CConversation.h"
#include "quests/CConversationRunner.h"
#include "scripts/framework/CScriptTriggerDialogue.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{
#define DialogueRequire(condition) DialogueRequireAt((condition), __LINE__)

void DialogueRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "dialogue_trigger_param: the rule at line %d is broken\n", line);
    std::abort();
}

void DialoguePut(const std::string& path, const char* text)
{
    FuzzPutFile(path, reinterpret_cast<const uint8_t*>(text), std::string(text).size());
}

// <temp>/dialogue/game/Cfg/Conversation/{Inn_talk.cfg, Sub/Deep_talk.cfg},
// and decoys at <temp>/dialogue/Outside.cfg, game/Secret.cfg, game/Cfg/Secret.cfg.
const C2String& DialogueBase()
{
    static const C2String base = [] {
        const std::string root = FuzzTempFolder() + "/dialogue";
        for (const char* folder : {"", "/game", "/game/Cfg", "/game/Cfg/Conversation", "/game/Cfg/Conversation/Sub"})
            mkdir((root + folder).c_str(), 0700);
        DialoguePut(root + "/game/Cfg/Conversation/Inn_talk.cfg", "NodeCount=1\nOption[0].Text=hello\n");
        DialoguePut(root + "/game/Cfg/Conversation/Sub/Deep_talk.cfg", "NodeCount=1\nOption[0].Text=deep\n");
        for (const char* decoy : {"/Outside.cfg", "/game/Secret.cfg", "/game/Cfg/Secret.cfg"})
            DialoguePut(root + decoy, "NodeCount=1\nOption[0].Text=SECRET\n");
        const std::string game = root + "/game/";
        C2String path;
        for (char c : game)
            path.AppendChar(c == '/' && path.GetLength() > 0 ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
        return path;
    }();
    return base;
}

// The map every input shares: a hero and a plain soldier to stand in the
// trigger, and the unit that speaks.
struct SDialogueMap
{
    SDialogueMap()
    {
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        walker = battle.AddSoldier(local, D3DXVECTOR3(110.0f, 100.0f, 0.0f));
        battle.AddSoldier(battle.AddPlayer(true), D3DXVECTOR3(300.0f, 300.0f, 0.0f))->SetName(C2String(u"Innkeeper"));
    }
    CBattleFixture battle;
    CHero* hero = nullptr;
    CSoldier* walker = nullptr;
};

void DialogueCheckConversation(const CConversation& conversation)
{
    for (int32_t i = 0; i < conversation.GetNodeCount(); ++i)
        if (const CConversationNode* node = conversation.GetNode(i))
            DialogueRequire(!node->GetTextKey().EqualsNoCase(u"SECRET"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 512)
        return 0;
    const uint8_t flags = data[0];
    C2String parameter;
    for (size_t i = 1; i < size; ++i)
        parameter.AppendChar(static_cast<char16_t>(data[i]));

    const SDialogueTriggerParameter parsed = ParseDialogueTriggerParameter(parameter);
    DialogueRequire(parsed.unitName.GetLength() + parsed.conversationName.GetLength() <= parameter.GetLength());
    const C2String file = DialogueTriggerConversationFile(parsed.conversationName);
    DialogueRequire(file.GetLength() == 0 || IsSafeGamePath(file));

    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = DialogueBase();
    {
        // One battle for the process (laying one per input ran at 24 inputs a
        // second): the script, its trigger and the conversation are the
        // input's, and the runner is idle again at its end.
        static SDialogueMap* const shared = new SDialogueMap();
        CBattleFixture& battle = shared->battle;
        CSoldier* visitor = (flags & 2) != 0 ? static_cast<CSoldier*>(shared->hero) : shared->walker;
        C2TriggerData record;
        record.active = true;
        record.name = C2String(u"Inn_door");
        for (const D3DXVECTOR2& corner : {D3DXVECTOR2(50, 50), D3DXVECTOR2(150, 50), D3DXVECTOR2(150, 150),
                                          D3DXVECTOR2(50, 150)})
            record.points.Add(corner);
        CTrigger trigger(record);
        trigger.Test(visitor, true);
        CConversationRunner* runner = battle.Battle()->GetConversationRunner();
        DialogueRequire(runner->GetConversation() == nullptr);
        {
            CScriptTriggerDialogue script;
            script.Trigger = (flags & 1) != 0 ? &trigger : nullptr;
            script.TriggerParameter = parameter;
            bool running = script.Update();
            DialogueRequire(!(flags & 1) || !trigger.IsActive());
            if (CConversation* conversation = script.GetConversation())
            {
                DialogueRequire(running);
                DialogueRequire(file.GetLength() > 0);
                DialogueCheckConversation(*conversation);
                DialogueRequire(runner->GetConversation() == nullptr || runner->GetConversation() == conversation);
            }
            else
            {
                DialogueRequire(!running);
                DialogueRequire(runner->GetConversation() == nullptr);
            }
            for (int32_t update = 0; update < ((flags >> 2) & 3) && running; ++update)
                running = script.Update();
        }
        DialogueRequire(runner->GetConversation() == nullptr);
        runner->Reset();
    }
    GetBaseDirectory() = savedBase;
    return 0;
}
