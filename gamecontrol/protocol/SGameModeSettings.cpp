/*
 * Stores and loads the lobby settings as a plain sequence of fields, so WriteLobby and ReadLobby
 * must change together or later fields land in the wrong members.
 */
#include "gamecontrol/protocol/SGameModeSettings.h"

#include "foundation/C2Archive.h"

void SGameModeSettings::WriteLobby(C2Archive& archive) const
{
    archive.WriteInt32(m_Type);
    archive.WriteString(m_Map);
    archive.WriteInt32(m_ScoreLimit);
    archive.WriteInt32(m_TimeLimit);
    archive.WriteInt32(m_PlayerLimit);
}

void SGameModeSettings::ReadLobby(C2Archive& archive)
{
    archive.ReadInt32(m_Type);
    m_Map.Load(archive);
    archive.ReadInt32(m_ScoreLimit);
    archive.ReadInt32(m_TimeLimit);
    archive.ReadInt32(m_PlayerLimit);
}
