#pragma once
// The battle's conversation manager: runs one conversation at a time.
#include <cstdint>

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
    // Kind 10 (items carried) reads the item counts by key, every other kind
    // the variables by kind; 0 when absent.
    int32_t GetVariableValue(int32_t kind, uint32_t key) const;
};
