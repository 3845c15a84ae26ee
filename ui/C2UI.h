#pragma once
// The interface manager. So far it holds its command keys: the key bindings
// of the settings, registered by a running id, which its key handling matches
// against the key messages. Elements, windows and the message handling join
// as the toolkit is built.
#include "foundation/A2Map.h"

#include <cstdint>

struct SCmdKeyReg;
struct SCmdKeyRegType;
struct SCommandKey;

// Called for a matched command key with the key message.
using HotKeyCallback = void (*)(const SCommandKey& entry, int32_t message);

// One registered command key.
struct SCommandKey
{
    int32_t message = 256; // EUIMsgType: 256 key down, 257 key up, 266/267 pad button down/up
    uint64_t keyCode = 0;
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
    bool releaseEntry = false; // the entry of a key's release
    bool extra = false;        // copied from the binding, not read
    HotKeyCallback callback = nullptr;
    bool anyModifiers = false;
};

// Key code in bits 0-15, Shift bit 16, Ctrl bit 17, Alt bit 18.
uint32_t MakeHotKey(uint64_t keyCode, bool ctrl, bool alt, bool shift);
uint64_t SplitHotKey(uint32_t value, bool& ctrl, bool& alt, bool& shift);

class C2UI
{
public:
    C2UI();
    C2UI(const C2UI&) = delete;
    C2UI& operator=(const C2UI&) = delete;
    virtual ~C2UI() = default;

    // Registers the binding for the key's message and, when it fires on
    // release, a second entry for the release message.
    void AddCommandKey(const SCmdKeyReg& key, const SCmdKeyRegType& value);
    void ClearCommandKeys() { m_commandKeys.Clear(); }
    uint32_t InsertCommandKey(const SCommandKey& entry);
    void RemoveCommandKey(uint32_t id) { m_commandKeys.Erase(id); }
    // Registers every binding of the settings, in key order.
    void LoadCommandKeys();
    const A2Map<uint32_t, SCommandKey>& GetCommandKeys() const { return m_commandKeys; }

private:
    A2Map<uint32_t, SCommandKey> m_commandKeys;
    uint32_t m_nNextCommandKeyId = 0;
};
