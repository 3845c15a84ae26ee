#pragma once
// The audio core: executes the audio commands and mixes one audio frame per
// tick on its scheduler slot. The audio system joins it as it is built.
#include "app/core/CCoreThread.h"
#include "app/core/CoreCommandTypes.h"

class CAudioSystemThread : public CCoreThread<CAudioSystemThread>
{
public:
    class CInitializeData : public CCoreThreadInterchangeData
    {
    public:
        CInitializeData() : CCoreThreadInterchangeData(CoreCommandType::kInitializeAudio) {}
    };

    CAudioSystemThread();

    void Initialize(CCoreThreadInterchangeData* data);
    // Executes the audio commands; any other id is ignored (and deleted by the tick).
    void ExecuteCommand(CCoreThreadInterchangeData* command);
    void Update();
    void Shutdown();

    // The core-thread tick's names for the two.
    void HandleCommand(CCoreThreadInterchangeData* command) { ExecuteCommand(command); }
    void RunFrame() { Update(); }
};
