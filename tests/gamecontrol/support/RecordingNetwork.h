#pragma once
// A transport that records what the game asks of it and answers as a test
// sets it up: which peers it knows and which of them are connected.
#include "net/INetworkBase.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CRecordingNetwork : public INetworkBase
{
public:
    struct SCall
    {
        std::string what; // "Send", "SendToPeer", "ConnectToPeer", "RemovePeer", "Disconnect"
        uint32_t user;    // the peer, or the reason of a disconnection
        std::vector<uint8_t> block;
        int32_t channel;
    };

    CRecordingNetwork() : INetworkBase(nullptr) {}
    bool Initialize() override { return true; }
    bool Connect(const C2String&, uint32_t) override { return false; }
    INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse*) override { return nullptr; }
    void Update() override {}
    void Disconnect(int32_t reason) override { calls.push_back({"Disconnect", static_cast<uint32_t>(reason), {}, 0}); }
    bool Send(const uint8_t* block, uint32_t length, bool, int32_t channel) override
    {
        calls.push_back({"Send", 0, std::vector<uint8_t>(block, block + length), channel});
        return true;
    }
    bool ConnectToPeer(uint32_t user) override
    {
        calls.push_back({"ConnectToPeer", user, {}, 0});
        return true;
    }
    bool RemovePeer(uint32_t user) override
    {
        calls.push_back({"RemovePeer", user, {}, 0});
        return connected.count(user) != 0;
    }
    bool SendToPeer(uint32_t user, const uint8_t* block, uint32_t length, bool, int32_t channel) override
    {
        calls.push_back({"SendToPeer", user, std::vector<uint8_t>(block, block + length), channel});
        return connected.count(user) != 0;
    }
    bool HasPeer(uint32_t user, bool requireConnected) override
    {
        return connected.count(user) != 0 || (!requireConnected && known.count(user) != 0);
    }

    // The calls of one kind, in order.
    std::vector<SCall> CallsOf(const std::string& what) const
    {
        std::vector<SCall> found;
        for (const SCall& call : calls)
        {
            if (call.what == what)
                found.push_back(call);
        }
        return found;
    }

    std::vector<SCall> calls;
    std::set<uint32_t> known;     // an entry, not yet connected
    std::set<uint32_t> connected; // established
};
