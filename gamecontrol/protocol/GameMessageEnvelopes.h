#pragma once
// The three messages that carry a whole block (its id included) across a
// machine that is not its destination:
//   MESSAGE_TO_REALM (561): uint16 sender, int32 n, n bytes;
//   CLIENT_TO_REALM  (564): uint8 reliable, int32 channel, int32 n, n bytes;
//   RELAY_MESSAGE    (554): uint16 target, uint32 n, uint8 reliable,
//                           uint8 any-realm, n bytes.
// Packing makes one new block (delete[] by the caller), or null when a user
// id does not fit its 16 bits or the block would not fit a length. Reading
// checks every field against the bytes the block holds; the inner block it
// gives points into the envelope and is at least an id long.
#include <cstdint>

struct SGCM_MessageToRealm
{
    static constexpr uint32_t kHeaderSize = 2 + 2 + 4;
    uint16_t m_Sender = 0;
    const uint8_t* m_Inner = nullptr;
    uint32_t m_InnerLength = 0;
};

struct SGCM_ClientToRealm
{
    static constexpr uint32_t kHeaderSize = 2 + 1 + 4 + 4;
    uint8_t m_Reliable = 0;
    int32_t m_Channel = 0; // 0 or 1: any other value read is 0
    const uint8_t* m_Inner = nullptr;
    uint32_t m_InnerLength = 0;
};

struct SGCM_RelayMessage
{
    static constexpr uint32_t kHeaderSize = 2 + 2 + 4 + 1 + 1;
    uint16_t m_Target = 0;
    uint8_t m_Reliable = 0;
    bool m_AnyRealm = false;
    const uint8_t* m_Inner = nullptr;
    uint32_t m_InnerLength = 0;
};

uint8_t* PackMessageToRealm(uint32_t sender, const uint8_t* inner, uint32_t innerLength, uint32_t& blockLength);
uint8_t* PackClientToRealm(bool reliable, int32_t channel, const uint8_t* inner, uint32_t innerLength,
                           uint32_t& blockLength);
uint8_t* PackRelayMessage(uint32_t target, bool reliable, bool anyRealm, const uint8_t* inner, uint32_t innerLength,
                          uint32_t& blockLength);

// False when the block is not that envelope or is cut short, or its inner
// length is below 2 or beyond the bytes that follow it.
bool ReadMessageToRealm(const uint8_t* block, uint32_t length, SGCM_MessageToRealm& out);
bool ReadClientToRealm(const uint8_t* block, uint32_t length, SGCM_ClientToRealm& out);
bool ReadRelayMessage(const uint8_t* block, uint32_t length, SGCM_RelayMessage& out);
