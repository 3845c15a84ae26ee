#pragma once
// A conversation read from its file: nodes (lines with an optional voice
// file) and a state list of 32-bit values that the map state keeps.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class CConversation
{
public:
    CConversation() = default;
    CConversation(const CConversation&) = delete;
    CConversation& operator=(const CConversation&) = delete;
    ~CConversation() = default;

    // The conversation of the file (a game path ending in ".cfg"); null when
    // it cannot be read.
    static CConversation* Load(const C2String& fileName);

    int32_t GetNodeCount() const;
    // The node's voice file name; empty when the node has none.
    C2String GetNodeAudio(int32_t node) const;
    A2Array<int32_t>& GetStateList();
};
