/*
 * Turns a game's settings into key=value text and back, and compares two descriptions. Writer and
 * reader are tied only by the key names: a key renamed on one side is ignored as unknown on the
 * other. Name, players and map are not in the text but do count in the comparison.
 */
#include "net/SServerGameInfo.h"

#include "foundation/A2Array.h"
#include "platform/TextNumbers.h"

C2String SServerGameInfo::ToSettingsText() const
{
    return C2String::FromFormat(u"pw=%d;gm=%d;lvl=%d;dl=%d;safe=%d;lllow=%d;llhigh=%d;alvl=%d;hc=%d",
                                m_Password ? 1 : 0, m_GameMode, m_Level, m_Difficulty, m_Safety ? 1 : 0,
                                m_LevelLimitLow, m_LevelLimitHigh, m_AdvanceLevel, m_Hardcore ? 1 : 0);
}

void SServerGameInfo::FromSettingsText(const C2String& text)
{
    // These values stand when the text lacks their key: without gm the mode stays -1, which
    // differs from a sent mode 0.
    m_GameMode = -1;
    m_Difficulty = 0;
    m_Level = 0;
    m_Safety = false;
    m_LevelLimitLow = -1;
    m_LevelLimitHigh = -1;
    m_AdvanceLevel = -1;

    A2Array<C2String> parts;
    text.Split(parts, u';', false);
    for (const C2String& part : parts)
    {
        C2String key;
        C2String value;
        part.SplitAt(u'=', key, &value);
        // The value is read as a number before the key is known; a flag is true only for 1, so
        // safe=2 gives false. With gm=2;gm=5 the later part overwrites the earlier and the mode
        // ends as 5.
        const int32_t number = platform::ParseLong(value.GetBuffer());
        if (key.EqualsNoCase(u"pw"))
            m_Password = number == 1;
        else if (key.EqualsNoCase(u"gm"))
            m_GameMode = number;
        else if (key.EqualsNoCase(u"lvl"))
            m_Level = number;
        else if (key.EqualsNoCase(u"dl"))
            m_Difficulty = number;
        else if (key.EqualsNoCase(u"safe"))
            m_Safety = number == 1;
        else if (key.EqualsNoCase(u"lllow"))
            m_LevelLimitLow = number;
        else if (key.EqualsNoCase(u"llhigh"))
            m_LevelLimitHigh = number;
        else if (key.EqualsNoCase(u"alvl"))
            m_AdvanceLevel = number;
        else if (key.EqualsNoCase(u"hc"))
            m_Hardcore = number == 1;
    }
}

bool SServerGameInfo::operator==(const SServerGameInfo& other) const
{
    // A new field affects equality only once it is added here.
    return m_GameName.EqualsNoCase(other.m_GameName) && m_PlayerCount == other.m_PlayerCount &&
           m_MaxPlayers == other.m_MaxPlayers && m_GameMode == other.m_GameMode &&
           m_Difficulty == other.m_Difficulty && m_Map.EqualsNoCase(other.m_Map) && m_Level == other.m_Level &&
           m_Safety == other.m_Safety && m_LevelLimitLow == other.m_LevelLimitLow &&
           m_LevelLimitHigh == other.m_LevelLimitHigh && m_AdvanceLevel == other.m_AdvanceLevel &&
           m_Hardcore == other.m_Hardcore && m_Password == other.m_Password;
}
