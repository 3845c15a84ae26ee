#pragma once

#include "foundation/C2String.h"

#include <cstdint>
#include <cstdio>

// The channel log of the game logic: time-stamped lines of 13 named channels, one file per run, each
// channel with its own level threshold. Every line opens and closes the file, so the file is complete
// after a crash.
class CLogger
{
public:
    static constexpr int32_t kChannelCount = 13;
    static constexpr uint8_t kChannelOff = 255;
    // A message holds at most this many units; a longer one is cut.
    static constexpr int32_t kMessageUnits = 4000;

    CLogger();
    virtual ~CLogger();

    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    template <class... Args> void Log(int32_t channel, int32_t level, const C2String& format, const Args&... args)
    {
        if (!IsWritten(channel, level))
            return;
        C2String message;
        message.Format(UnitsOf(format), args...);
        WriteLine(channel, message);
    }

    void Close();

    void SetThreshold(int32_t channel, uint8_t threshold);
    uint8_t GetThreshold(int32_t channel) const;
    const C2String& GetFileName() const { return m_fileName; }
    const C2String& GetChannelName(int32_t channel) const;

private:
    bool IsWritten(int32_t channel, int32_t level) const;
    void WriteLine(int32_t channel, const C2String& message);

    C2String m_fileName;
    FILE* m_pFile = nullptr;
    int32_t m_nLinesWritten = 0;
    int32_t m_nLinesPerOpening = 1;
    uint8_t m_aThresholds[kChannelCount];
    C2String m_aChannelNames[kChannelCount];
};
