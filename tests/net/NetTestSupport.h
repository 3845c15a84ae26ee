#pragma once
// Recording game logics and loopback helpers for the transport tests.
#include "net/INetworkClientGameLogic.h"
#include "net/INetworkMatchMaker.h"
#include "net/INetworkServerGameLogic.h"
#include "net/RefusalLog.h"
#include "platform/Clock.h"
#include "platform/UdpSocket.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SNetLogEntry
{
    std::string what; // "event", "message", "end"
    int32_t kind;     // the event, or the message's sender
    uint64_t value;   // the event's parameter, or the message's length
    std::vector<uint8_t> bytes;
};

class CRecordingClientLogic : public INetworkClientGameLogic
{
public:
    void OnMessage(uint32_t sender, const uint8_t* block, uint32_t length) override
    {
        m_Log.push_back({"message", static_cast<int32_t>(sender), length, std::vector<uint8_t>(block, block + length)});
    }
    void OnConnectionEvent(int32_t event, uint64_t parameter) override
    {
        m_Log.push_back({"event", event, parameter, {}});
    }
    void OnGameEnd() override { m_Log.push_back({"end", 0, 0, {}}); }

    // "event 3:1", "end", "message 0:5" in order.
    std::vector<std::string> Summary() const
    {
        std::vector<std::string> out;
        for (const SNetLogEntry& entry : m_Log)
            out.push_back(entry.what == "end" ? std::string("end")
                                              : entry.what + " " + std::to_string(entry.kind) + ":" +
                                                    std::to_string(entry.value));
        return out;
    }
    std::vector<SNetLogEntry> m_Log;
};

class CRecordingServerLogic : public INetworkServerGameLogic
{
public:
    void OnMessage(uint32_t user, const uint8_t* block, uint32_t size) override
    {
        m_Log.push_back({"message", static_cast<int32_t>(user), size, std::vector<uint8_t>(block, block + size)});
    }
    void OnConnectionEvent(int32_t kind, uint32_t user, void*) override
    {
        m_Log.push_back({"event", kind, user, {}});
    }
    std::vector<SNetLogEntry> m_Log;
};

class CRecordingResponse : public INetworkMatchMakerResponse
{
public:
    void OnServerUpdated() override {}
    void OnServerListChanged() override { ++m_ListChanges; }
    void OnLobbyEntered(INetworkLobbyBase*) override {}
    void OnRequestWiderSearch() override {}
    void OnRequestWiderSearchAgain() override {}
    void OnLobbyCreateFailed() override {}
    int32_t m_ListChanges = 0;
};

// A UDP port nobody uses right now (the system's choice for a bound socket).
inline uint16_t FreeLoopbackPort()
{
    platform::UdpSocket probe;
    if (!probe.Open(0x7F000001, 0, false, false))
        return 0;
    return probe.GetLocalPort();
}

// Runs the step until the condition holds or the real time runs out.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done, int32_t timeoutMs = 3000)
{
    for (int32_t waited = 0; waited < timeoutMs; waited += 2)
    {
        step();
        if (done())
            return true;
        platform::Sleep(2);
    }
    step();
    return done();
}

// The net layer's log lines while it lives, as narrow text; the shared
// refusal limiter starts afresh so that earlier tests do not mute a line.
class CCapturedNetworkLines
{
public:
    CCapturedNetworkLines()
    {
        Lines().clear();
        CRefusalLimiter::Shared().Reset();
        SetNetworkLogSink(&Keep);
    }
    ~CCapturedNetworkLines()
    {
        SetNetworkLogSink(nullptr);
        CRefusalLimiter::Shared().Reset();
    }
    CCapturedNetworkLines(const CCapturedNetworkLines&) = delete;
    CCapturedNetworkLines& operator=(const CCapturedNetworkLines&) = delete;

    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }

private:
    static void Keep(const C2String& line)
    {
        std::string narrow;
        for (const char16_t* unit = UnitsOf(line); *unit != 0; ++unit)
            narrow += static_cast<char>(*unit <= 0xFF ? *unit : u'?');
        Lines().push_back(narrow);
    }
};
