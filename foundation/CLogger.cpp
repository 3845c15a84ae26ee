/*
 * Writes time-stamped lines for numbered channels to a text log whose name is fixed when the
 * logger is built. A message first has to pass its channel's threshold; WriteLine then cuts it,
 * opens the file if it is closed, formats and narrows the line and appends it. The file is opened
 * by the first line written, so a logger that writes nothing creates no file. Close may be called
 * at any time, because the next line opens the same path again.
 */
#include "foundation/CLogger.h"
#include "foundation/BaseDirectory.h"

#include "foundation/BaseDirectory.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"

#include <string>
#include <string_view>

namespace
{
const char16_t* const kChannelNames[CLogger::kChannelCount] = {
    u"MainCore",      u"BattleCore", u"CampaignCore", u"HexaNet", u"QuadNet", u"PathFinder", u"Sound",
    u"BattleCommand", u"Script",     u"BattleAI",     u"SMAI",    u"Magic",   u"Network",
};

// Log files are narrow text: one byte per unit, '?' for a unit above U+00FF.
std::string Narrow(const C2String& s)
{
    std::string out;
    out.reserve(static_cast<size_t>(s.GetLength()));
    for (char16_t c : ViewOf(s))
        out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    return out;
}
} // namespace

CLogger::CLogger()
{
    const platform::LocalTime now = platform::GetLocalTime();
    // Built once, so every reopening finds the same file. March 7 at 14:05:09 gives
    // Logs\system03.07.14.05.09.log under the base directory.
    m_fileName =
        GetBaseDirectory() + u"Logs\\system" +
        C2String::FromFormat(u"%02d.%02d.%02d.%02d.%02d", now.month, now.day, now.hour, now.minute, now.second) +
        u".log";
    for (int32_t i = 0; i < kChannelCount; ++i)
    {
        // Levels up to 1 are written until SetThreshold changes this.
        m_aThresholds[i] = 1;
        m_aChannelNames[i] = kChannelNames[i];
    }
}

CLogger::~CLogger()
{
    Close();
}

void CLogger::Close()
{
    if (m_pFile == nullptr)
        return;
    std::fflush(m_pFile);
    std::fclose(m_pFile);
    m_pFile = nullptr;
    // The count covers one opening, so the next one starts from zero.
    m_nLinesWritten = 0;
}

void CLogger::SetThreshold(int32_t channel, uint8_t threshold)
{
    if (channel >= 0 && channel < kChannelCount)
        m_aThresholds[channel] = threshold;
}

uint8_t CLogger::GetThreshold(int32_t channel) const
{
    return (channel >= 0 && channel < kChannelCount) ? m_aThresholds[channel] : kChannelOff;
}

const C2String& CLogger::GetChannelName(int32_t channel) const
{
    // The function returns a reference, so the empty name must outlive the call.
    static const C2String s_empty;
    return (channel >= 0 && channel < kChannelCount) ? m_aChannelNames[channel] : s_empty;
}

bool CLogger::IsWritten(int32_t channel, int32_t level) const
{
    if (channel < 0 || channel >= kChannelCount)
        return false;
    const uint8_t threshold = m_aThresholds[channel];
    // kChannelOff is 255 and would pass nearly every level in the comparison alone, so it is ruled
    // out first. A threshold of 3 writes level 3 and drops level 4.
    return threshold != kChannelOff && level <= threshold;
}

void CLogger::WriteLine(int32_t channel, const C2String& message)
{
    C2String text = message;
    if (text.GetLength() > kMessageUnits - 1)
        text.Truncate(kMessageUnits - 1);

    if (m_pFile == nullptr)
    {
        const std::string path = platform::ResolvePath(ViewOf(m_fileName));
        // Appending keeps the lines of earlier openings, which matters because the file is closed
        // and reopened between lines.
        m_pFile = std::fopen(path.c_str(), "a");
        if (m_pFile == nullptr)
            m_pFile = std::fopen(path.c_str(), "w");
        if (m_pFile == nullptr)
            return; // the message is dropped
    }
    const platform::LocalTime now = platform::GetLocalTime();
    const C2String stamp =
        C2String::FromFormat(u"%02d:%02d:%02d:%03d", now.hour, now.minute, now.second, now.milliseconds);
    // The channel is not checked here; Log has already turned away bad numbers through IsWritten.
    // Names are padded on the left to 15 columns, so Sound gets ten blanks.
    const C2String line = C2String::FromFormat(u"%s: %15s: %s\n", stamp, m_aChannelNames[channel], text);
    const std::string bytes = Narrow(line);
    std::fwrite(bytes.data(), 1, bytes.size(), m_pFile);

    if (++m_nLinesWritten >= m_nLinesPerOpening)
        Close();
}
