#pragma once
// The dispatch frame of a receiver of game message blocks (the client, the
// realm, the server): one row per id, indexed by id - 501, giving the form of
// the payload (a fixed block length, id included, or an archive of any
// length), the senders allowed to send it and the handler. A block is dropped
// when it is shorter than its id, its id is outside 501-672 or has no row, a
// fixed row meets another length, or its sender is not allowed.
#include "gamecontrol/protocol/EGameControlMessages.h"

#include <cstdint>
#include <cstring>

// Who sent a block, as the receiver sees it.
enum EGameMessageSender : uint8_t
{
    GAME_MESSAGE_FROM_SERVER = 1,      // sender 0, or delivered by the server
    GAME_MESSAGE_FROM_LOCAL_USER = 2,  // this machine's own user
    GAME_MESSAGE_FROM_REMOTE_USER = 4, // any other user
    GAME_MESSAGE_FROM_REALM_MASTER = 8, // on a client: the realm master of its map
    // The rows of a map's shared state: the server, or this map's realm master.
    GAME_MESSAGE_FROM_SERVER_OR_MASTER = GAME_MESSAGE_FROM_SERVER | GAME_MESSAGE_FROM_REALM_MASTER,
    GAME_MESSAGE_FROM_ANYONE = 15,
};

template <class OWNER> class CGameMessageTable
{
public:
    using Handler = void (*)(OWNER& owner, uint32_t sender, const uint8_t* block, uint32_t length);

    // The size of a row whose payload is an archive.
    static constexpr int32_t kArchivePayload = -1;

    struct SRow
    {
        int32_t size = 0;    // the whole block, id included; kArchivePayload for any length
        uint8_t senders = 0; // EGameMessageSender bits
        Handler handler = nullptr;
    };

    // Sets the row of an id; an id outside 501-672 is ignored.
    void Set(int32_t id, int32_t size, uint8_t senders, Handler handler)
    {
        if (id < kFirstGameControlMessage || id > kLastGameControlMessage)
            return;
        m_rows[id - kFirstGameControlMessage] = SRow{size, senders, handler};
    }

    // The id of a block, -1 when it has none.
    static int32_t GetId(const uint8_t* block, uint32_t length)
    {
        if (block == nullptr || length < 2)
            return -1;
        uint16_t id = 0;
        std::memcpy(&id, block, 2);
        return id;
    }

    // The row of an id, null when it has none.
    const SRow* GetRow(int32_t id) const
    {
        if (id < kFirstGameControlMessage || id > kLastGameControlMessage)
            return nullptr;
        const SRow& row = m_rows[id - kFirstGameControlMessage];
        return row.handler != nullptr ? &row : nullptr;
    }

    // The row that takes the block, null when the block is dropped.
    const SRow* Find(const uint8_t* block, uint32_t length, uint8_t sender) const
    {
        const int32_t id = GetId(block, length);
        if (id < kFirstGameControlMessage || id > kLastGameControlMessage)
            return nullptr;
        const SRow& row = m_rows[id - kFirstGameControlMessage];
        if (row.handler == nullptr || (row.senders & sender) == 0)
            return nullptr;
        if (row.size != kArchivePayload && static_cast<uint32_t>(row.size) != length)
            return nullptr;
        return &row;
    }

    // Runs the handler of the block's row; false when the block was dropped.
    bool Dispatch(OWNER& owner, uint32_t senderId, uint8_t sender, const uint8_t* block, uint32_t length) const
    {
        const SRow* row = Find(block, length, sender);
        if (row == nullptr)
            return false;
        row->handler(owner, senderId, block, length);
        return true;
    }

private:
    SRow m_rows[kGameControlMessageCount];
};
