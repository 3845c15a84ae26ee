#pragma once
// The battle's conversation manager: runs one conversation at a time.
class CActor;
class CConversation;
class CHero;

class CConversationRunner
{
public:
    CConversationRunner() = default;
    CConversationRunner(const CConversationRunner&) = delete;
    CConversationRunner& operator=(const CConversationRunner&) = delete;
    ~CConversationRunner() = default;

    // Starts the conversation between the hero and the owner and tells the
    // realm's users concerned.
    void StartConversation(CActor* owner, CConversation* conversation, CHero* hero);
};
