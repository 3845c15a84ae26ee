#pragma once
// Starts a conversation between the owner and the hero. The conversation file
// is named by the map record, so a name that could leave the game's folders
// gives no conversation, and the talk does nothing.
#include "foundation/C2String.h"
#include "world/interactions/CInteraction.h"

class CConversation;

class CInteraction_Talk : public CInteraction
{
public:
    explicit CInteraction_Talk(const C2String& conversationName);
    CInteraction_Talk(const CInteraction_Talk&) = delete;
    CInteraction_Talk& operator=(const CInteraction_Talk&) = delete;
    ~CInteraction_Talk() override;

    void Interact(CSoldier* user) override;
    // Registers the voice file of every node that has one.
    void Preload(A2Array<int32_t>& values, void* data) override;
    // The conversation's state list from a record of the same name.
    void RestoreState(const C2InteractionData& record) override;
    // A new talk state in the record: the name and the state list.
    void StoreState(C2InteractionData& record) override;

    const C2String& GetConversationName() const { return m_ConversationName; }
    CConversation* GetConversation() const { return m_Conversation; }

private:
    C2String m_ConversationName;
    CConversation* m_Conversation = nullptr; // owned
};
