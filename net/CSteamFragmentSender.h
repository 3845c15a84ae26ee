#pragma once
// The sending half of the reliable fragment layer over peer-to-peer packets:
// a message that must arrive (or is too long for one packet) goes out as
// fragments of at most 1008 bytes behind a 16-byte header, each resent every
// 500 ms until acknowledged; a message without any acknowledgement for
// 10,000 ms is given up and its peer reported through the failure callback.
// At most 64 messages of a peer's channel are on their way at a time.
// No transport installs the layer yet: it stands ready for one that does.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "net/SteamIdOrder.h"
#include "platform/SteamApi.h"

#include <cstdint>
#include <memory>
#include <vector>

// Called with the peer a message to which was given up. The layer never
// delivers later messages of that channel, so the owner drops the peer from
// both fragment objects and disconnects it.
class CSteamFragmentFailureFunctor
{
public:
    virtual ~CSteamFragmentFailureFunctor() = default;
    virtual void Invoke(CSteamID peer) = 0;
    void operator()(CSteamID peer) { Invoke(peer); }
};

template <class T> class CSteamFragmentFailureSpec final : public CSteamFragmentFailureFunctor
{
public:
    using Method = void (T::*)(CSteamID);
    CSteamFragmentFailureSpec(T* object, Method method) : m_object(object), m_method(method) {}
    void Invoke(CSteamID peer) override { (m_object->*m_method)(peer); }

private:
    T* m_object;
    Method m_method;
};

class CSteamFragmentSender
{
public:
    static constexpr uint32_t kResendMs = 500;
    static constexpr uint32_t kGiveUpMs = 10000;
    // A message goes out only while its id is less than this far above the
    // oldest pending one of its peer and channel: the receiver takes ids at
    // most 64 above the last it delivered, and a message sent beyond that
    // would be dropped and age towards its give-up without any fault of the
    // wire. A held message does not age.
    static constexpr uint32_t kWindowIds = 64;

    struct SReliablePacket
    {
        uint32_t m_nMessageId = 0;
        CSteamID m_Target;
        uint32_t m_nLastProgressTime = 0;
        int32_t m_nChannel = 0;
        int32_t m_nFragmentCount = 0;
        // The message's bytes; fragment i starts at i x 1008.
        std::vector<uint8_t> m_Data;
        struct SFragment
        {
            uint32_t m_nLength = 0;
            uint32_t m_nLastSendTime = 0; // 0 = never sent
            bool m_bAcknowledged = false;
        };
        std::vector<SFragment> m_Fragments;
    };

    // Owns the callback. networking: the interface to send on instead of the
    // layer's own (tests and benchmarks); null takes SteamNetworking or
    // SteamGameServerNetworking as useGameServer says.
    CSteamFragmentSender(CSteamFragmentFailureFunctor* onFailure, bool useGameServer,
                         ISteamNetworking* networking = nullptr);
    ~CSteamFragmentSender();
    CSteamFragmentSender(const CSteamFragmentSender&) = delete;
    CSteamFragmentSender& operator=(const CSteamFragmentSender&) = delete;

    // Stands in for SendP2PPacket: reliable messages and messages above 1024
    // bytes go through the layer, the rest straight to the peer.
    bool Send(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType, int32_t channel);
    // True when the packet was an acknowledgement and is consumed.
    bool OnPacket(const uint8_t* data, uint32_t length, CSteamID sender);
    // Resends what is due; gives up at most one message per call.
    void Update();
    void DropPeer(CSteamID peer);
    void Reset();
    bool SendRaw(CSteamID target, const uint8_t* data, uint32_t length, int32_t sendType, int32_t channel);

    int32_t GetPendingCount() const { return m_Pending.GetCount(); }
    const SReliablePacket* GetPending(int32_t index) const { return m_Pending[index].get(); }

    uint32_t m_nReceivedBytes = 0;
    uint32_t m_nSentBytes = 0;

private:
    ISteamNetworking* Networking() const;
    uint32_t NextMessageId(CSteamID target, int32_t channel);
    // Sends the fragments that are due; false when the message is to be given up.
    bool Transmit(SReliablePacket& packet);

    // The oldest pending message id of a peer's channel, met first in a walk
    // of the pending messages (they stay in the order they were sent).
    struct SWindowStart
    {
        CSteamID m_Target;
        int32_t m_nChannel = 0;
        uint32_t m_nFirstId = 0;
    };
    std::vector<SWindowStart> m_WindowStarts; // scratch of Update

    // Finished messages keep their blocks for the next ones, so that a steady
    // stream of reliable messages allocates nothing per message here. Bounded
    // in count and in the bytes a kept message may hold.
    static constexpr size_t kSpareMessages = 64;
    static constexpr size_t kSpareBytesMax = 64 * 1024;
    std::unique_ptr<SReliablePacket> TakeSpare();
    void Recycle(std::unique_ptr<SReliablePacket> packet);
    std::vector<std::unique_ptr<SReliablePacket>> m_Spare;

    bool m_bUseGameServer;
    A2Array<std::unique_ptr<SReliablePacket>> m_Pending;
    A2Map<CSteamID, A2Array<uint32_t>> m_MessageCounters;
    std::unique_ptr<CSteamFragmentFailureFunctor> m_pOnFailure;
    ISteamNetworking* m_pNetworking;
};
