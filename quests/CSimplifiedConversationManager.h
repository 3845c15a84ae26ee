#pragma once
// The banters: short voiced lines an NPC says without a conversation.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class CActor;

class CSimplifiedConversationManager
{
public:
    CSimplifiedConversationManager() = default;
    CSimplifiedConversationManager(const CSimplifiedConversationManager&) = delete;
    CSimplifiedConversationManager& operator=(const CSimplifiedConversationManager&) = delete;
    ~CSimplifiedConversationManager() = default;

    // Plays or queues the banter and tells the others (PLAY_BANTER).
    void PlayBanter(uint32_t speakerId, uint32_t banterHash, int32_t option, int32_t secondOption, bool fromNetwork,
                    float delay, CActor* target);
    // PlayBanter with HashName of the name as written.
    void PlayBanterByName(uint32_t speakerId, const C2String& name, bool onceOnly, bool forced, bool localOnly,
                          float delay, CActor* source);
    // Registers the voice files of the banter's lines.
    void PreloadBanter(uint32_t banterHash);
    // Ends every running banter at once; with writeLog the lines not yet
    // spoken go to the message log.
    void FinishAllBanters(bool writeLog);
    // Whether the banter of that hash still plays or waits in the queue.
    bool IsBanterRunning(uint32_t banterHash) const;
    // The once-only banters already played, by hash, as the campaign state keeps them.
    void SavePlayedOnceList(A2Array<uint32_t>& list) const;
    void LoadPlayedOnceList(const A2Array<uint32_t>& list);
};
