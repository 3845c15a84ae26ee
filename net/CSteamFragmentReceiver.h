#pragma once
// The receiving half of the reliable fragment layer: acknowledges every
// fragment, reassembles messages and delivers them whole, in the order of
// their ids, per peer and channel. What a peer can make it hold is bounded:
// 1-1041 fragments a message, ids at most 64 ahead of the last delivered one,
// 4 MiB of incomplete messages per peer.
#include "foundation/A2Map.h"
#include "net/SteamIdOrder.h"
#include "platform/SteamApi.h"

#include <cstdint>
#include <memory>
#include <vector>

// Called with every reassembled message; the bytes live only for the call.
class CSteamFragmentDeliveryFunctor
{
public:
    virtual ~CSteamFragmentDeliveryFunctor() = default;
    virtual void Invoke(const uint8_t* data, uint32_t length, CSteamID sender) = 0;
    void operator()(const uint8_t* data, uint32_t length, CSteamID sender) { Invoke(data, length, sender); }
};

template <class T> class CSteamFragmentDeliverySpec final : public CSteamFragmentDeliveryFunctor
{
public:
    using Method = void (T::*)(const uint8_t*, uint32_t, CSteamID);
    CSteamFragmentDeliverySpec(T* object, Method method) : m_object(object), m_method(method) {}
    void Invoke(const uint8_t* data, uint32_t length, CSteamID sender) override
    {
        (m_object->*m_method)(data, length, sender);
    }

private:
    T* m_object;
    Method m_method;
};

class CSteamFragmentReceiver
{
public:
    // Ids further ahead of the last delivered one are not taken (nor acknowledged).
    static constexpr uint32_t kMaxIdsAhead = 64;
    static constexpr uint32_t kMaxHeldBytesPerPeer = 4u << 20;

    struct SReliablePacket
    {
        CSteamID m_Sender;
        uint32_t m_nMessageId = 0;
        int32_t m_nFragmentCount = 0;
        struct SFragment
        {
            std::unique_ptr<uint8_t[]> m_Bytes;
            int32_t m_nLength = 0;
            bool m_bReceived = false;
        };
        std::vector<SFragment> m_Fragments;
    };
    struct SChannel
    {
        A2Map<uint32_t, std::unique_ptr<SReliablePacket>> m_Messages;
        uint32_t m_nLastDelivered = 0;
    };
    struct SPacketSender
    {
        CSteamID m_Peer;
        SChannel m_Channels[2];
        uint32_t m_nHeldBytes = 0; // fragment bytes of the incomplete messages
    };

    // Owns the callback; networking as for CSteamFragmentSender.
    CSteamFragmentReceiver(CSteamFragmentDeliveryFunctor* onDelivery, bool useGameServer,
                           ISteamNetworking* networking = nullptr);
    ~CSteamFragmentReceiver();
    CSteamFragmentReceiver(const CSteamFragmentReceiver&) = delete;
    CSteamFragmentReceiver& operator=(const CSteamFragmentReceiver&) = delete;

    // True when the packet was a fragment and is consumed.
    bool OnPacket(const uint8_t* data, uint32_t length, CSteamID sender, int32_t channel);
    // Delivers the messages that became complete.
    void Update();
    void DropPeer(CSteamID peer);
    void Reset();
    bool SendRaw(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType, int32_t channel);

    const A2Map<CSteamID, SPacketSender>& GetPeers() const { return m_Peers; }

    uint32_t m_nReceivedBytes = 0;
    uint32_t m_nSentBytes = 0;

private:
    ISteamNetworking* Networking() const;
    void Acknowledge(CSteamID sender, uint32_t messageId, int32_t index, int32_t channel);
    // Makes room for bytes more on the peer by dropping the newest incomplete
    // messages of the channel above messageId; false when there is none to drop.
    bool MakeRoom(SPacketSender& peer, SChannel& channel, uint32_t messageId, uint32_t bytes);
    static void FreeMessage(SPacketSender& peer, const SReliablePacket& message);
    // Delivered messages keep their fragment list's block for the next ones;
    // bounded by the ids a channel may hold ahead and in the list's length.
    static constexpr size_t kSpareFragmentsMax = 64;
    std::unique_ptr<SReliablePacket> TakeSpare();
    std::vector<std::unique_ptr<SReliablePacket>> m_Spare;
    std::vector<std::unique_ptr<SReliablePacket>> m_DueScratch; // Update's list, kept between calls

    bool m_bUseGameServer;
    std::unique_ptr<CSteamFragmentDeliveryFunctor> m_pOnDelivery;
    A2Map<CSteamID, SPacketSender> m_Peers;
    ISteamNetworking* m_pNetworking;
};
