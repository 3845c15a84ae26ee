#pragma once
// A map trigger (or a script interaction) starts an NPC conversation: its
// parameter "<unit name>;<conversation name>" names the unit that speaks and
// the conversation file. The script keeps the conversation while it plays in
// the cutscene window and ends when the window has closed; the conversation
// lives exactly as long as the script. A unit that is not on the map, or a
// conversation name that is refused or names no file, disables the trigger
// and ends the script without a conversation.
#include "foundation/C2String.h"
#include "scripts/framework/CScriptTriggerBase.h"

#include <cstdint>

class CConversation;

// The parameter split at its first ';': the unit name before, the
// conversation name after (empty without a ';').
struct SDialogueTriggerParameter
{
    C2String unitName;
    C2String conversationName;
};
SDialogueTriggerParameter ParseDialogueTriggerParameter(const C2String& parameter);
// The file the conversation loader is given for a conversation name (the name
// followed by ".cfg", searched below the conversation folder), or empty when
// the name is refused: empty, or one that could lead out of the game's folders.
C2String DialogueTriggerConversationFile(const C2String& conversationName);

class CScriptTriggerDialogue : public CScriptTriggerBase
{
public:
    CScriptTriggerDialogue() = default;
    ~CScriptTriggerDialogue() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_TRIGGER_DIALOGUE; }
    int32_t GetSide() override { return 1; }

    CConversation* GetConversation() const { return Conversation; }

    CConversation* Conversation = nullptr; // owned
};
