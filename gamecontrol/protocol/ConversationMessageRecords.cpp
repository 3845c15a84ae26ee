/*
 * Converts the messages of a running conversation between structs and blocks. Those of fixed
 * length are read only after the id and exact size match; those with texts or maps are archives
 * that Read walks in the order Write used. Counts in an archive come from the other machine, so
 * they are held against the bytes left before a loop runs on them. Use a result only when Read
 * returns true, since a failed one may have changed or emptied its output.
 */
#include "gamecontrol/protocol/ConversationMessageRecords.h"

#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"

namespace
{
// A fixed block of the id and the record's length.
bool IsConversationRecord(const uint8_t* block, uint32_t length, uint32_t size, int32_t id)
{
    return block != nullptr && length == size && GetGameMessageBlockId(block, length) == id;
}

// The archive behind the id of a block of that id; false for another id.
bool OpenConversationArchive(const uint8_t* block, uint32_t length, int32_t id, C2Archive& archive)
{
    if (GetGameMessageBlockId(block, length) != id)
        return false;
    UnpackGameMessageArchive(block, length, archive);
    return true;
}

// A count of pairs read from a peer: it must fit the bytes that are left.
bool ReadConversationPairCount(C2Archive& archive, uint64_t leastPairBytes, int32_t& count)
{
    // Starts at -1 so that a read that leaves the count alone is refused by the test for
    // negatives.
    count = -1;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || count < 0)
        return false;
    // Widened to 64 bits before multiplying: 536870912 pairs of 8 bytes make 2^32, which would
    // wrap to 0 in 32 bits and pass. Three such pairs need 24 bytes, so 20 left refuses them.
    return static_cast<uint64_t>(count) * leastPairBytes <= archive.GetRemaining();
}

// On success the archive stands just behind the last pair, where a following map starts. On
// failure the caller does the clearing.
bool ReadConversationIntMap(C2Archive& archive, A2Map<uint32_t, int32_t>& out)
{
    out.Clear();
    int32_t count = 0;
    if (!ReadConversationPairCount(archive, 8, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t key = 0;
        int32_t value = 0;
        archive.ReadInt32(key);
        archive.ReadInt32(value);
        out.Set(key, value);
    }
    return !archive.HasOverrun();
}

void WriteConversationIntMap(C2Archive& archive, const A2Map<uint32_t, int32_t>& map)
{
    // The count goes first because two maps can follow each other in one archive, and it alone
    // tells the reader where the first ends.
    archive.WriteInt32(map.GetCount());
    for (const auto& entry : map)
    {
        archive.WriteInt32(entry.first);
        archive.WriteInt32(entry.second);
    }
}
} // namespace

CGameMessageRecord<SGCM_ConversationStart::kSize> SGCM_ConversationStart::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_CONVERSATION_START);
    record.Put<2>(m_NpcId);
    record.Put<4>(m_NpcKind);
    record.Put<6>(m_UserId);
    return record;
}

bool SGCM_ConversationStart::Read(const uint8_t* block, uint32_t length, SGCM_ConversationStart& out)
{
    if (!IsConversationRecord(block, length, kSize, EGCM_CONVERSATION_START))
        return false;
    out.m_NpcId = GetGameMessageField<kSize, 2, uint16_t>(block);
    out.m_NpcKind = GetGameMessageField<kSize, 4, uint8_t>(block);
    out.m_UserId = GetGameMessageField<kSize, 6, uint16_t>(block);
    return true;
}

bool SGCM_ConversationFinish::Read(const uint8_t* block, uint32_t length)
{
    return IsConversationRecord(block, length, kSize, EGCM_CONVERSATION_FINISH);
}

CGameMessageRecord<SGCM_SkipCutscene::kSize> SGCM_SkipCutscene::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_SKIP_CUTSCENE);
    // Brought to 0 or 1 here as well as in Read, so a flag of 5 is sent as 1.
    record.Put<2>(static_cast<uint8_t>(m_Flag != 0 ? 1 : 0));
    return record;
}

bool SGCM_SkipCutscene::Read(const uint8_t* block, uint32_t length, SGCM_SkipCutscene& out)
{
    if (!IsConversationRecord(block, length, kSize, EGCM_SKIP_CUTSCENE))
        return false;
    out.m_Flag = GetGameMessageField<kSize, 2, uint8_t>(block) != 0 ? 1 : 0;
    return true;
}

CGameMessageRecord<SGCM_ConversationSelect::kSize> SGCM_ConversationSelect::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_CONVERSATION_SELECT);
    record.Put<4>(m_Position);
    return record;
}

bool SGCM_ConversationSelect::Read(const uint8_t* block, uint32_t length, SGCM_ConversationSelect& out)
{
    if (!IsConversationRecord(block, length, kSize, EGCM_CONVERSATION_SELECT))
        return false;
    out.m_Position = GetGameMessageField<kSize, 4, uint32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_FadeCutscene::kSize> SGCM_FadeCutscene::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_FADE_CUTSCENE);
    record.Put<4>(m_Mode);
    record.Put<8>(m_Time);
    return record;
}

bool SGCM_FadeCutscene::Read(const uint8_t* block, uint32_t length, SGCM_FadeCutscene& out)
{
    if (!IsConversationRecord(block, length, kSize, EGCM_FADE_CUTSCENE))
        return false;
    out.m_Mode = GetGameMessageField<kSize, 4, int32_t>(block);
    out.m_Time = GetGameMessageField<kSize, 8, int32_t>(block);
    return true;
}

void SGCM_ConversationNode::Write(C2Archive& archive) const
{
    archive.WriteInt32(m_SpeakerId);
    archive.WriteInt32(m_SpeakerKind);
    archive.WriteString(m_TextKey);
    archive.WriteString(m_VoiceFile);
    archive.WriteFloat(m_DisplayTime);
}

bool SGCM_ConversationNode::Read(const uint8_t* block, uint32_t length, SGCM_ConversationNode& out)
{
    C2Archive archive;
    if (!OpenConversationArchive(block, length, EGCM_CONVERSATION_NODE, archive))
        return false;
    // Read straight into the output: a payload that ends after the speaker may leave a new speaker
    // beside old texts, so the caller must drop it on false.
    archive.ReadInt32(out.m_SpeakerId);
    archive.ReadInt32(out.m_SpeakerKind);
    archive.SerializeString(out.m_TextKey);
    archive.SerializeString(out.m_VoiceFile);
    archive.ReadFloat(out.m_DisplayTime);
    return !archive.HasOverrun();
}

void SGCM_ConversationOptions::Write(C2Archive& archive) const
{
    archive.WriteInt32(m_Options.GetCount());
    for (const auto& entry : m_Options)
    {
        archive.WriteInt32(entry.first);
        archive.WriteString(entry.second);
    }
}

bool SGCM_ConversationOptions::Read(const uint8_t* block, uint32_t length, SGCM_ConversationOptions& out)
{
    out.m_Options.Clear();
    C2Archive archive;
    if (!OpenConversationArchive(block, length, EGCM_CONVERSATION_OPTIONS, archive))
        return false;
    // A position and the shortest text (its length and terminator).
    int32_t count = 0;
    // Four bytes of position, four of length and one of terminator: with 20 bytes left a count of
    // 2 passes, and 3, needing 27, is refused.
    if (!ReadConversationPairCount(archive, 9, count))
        return false;
    // The count check covers the shortest texts only; longer ones can still run out of bytes, so
    // the loop stops at the first overrun.
    for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
    {
        int32_t position = 0;
        C2String textKey;
        archive.ReadInt32(position);
        archive.SerializeString(textKey);
        out.m_Options.Set(position, textKey);
    }
    // The entry on which the bytes ran out has already been stored, so the whole map is dropped.
    if (archive.HasOverrun())
    {
        out.m_Options.Clear();
        return false;
    }
    return true;
}

void SGCM_ConversationVariables::Write(C2Archive& archive) const
{
    WriteConversationIntMap(archive, m_Variables);
    WriteConversationIntMap(archive, m_Items);
}

bool SGCM_ConversationVariables::Read(const uint8_t* block, uint32_t length, SGCM_ConversationVariables& out)
{
    C2Archive archive;
    // Both maps come from one archive, so the second read begins where the first ended. If either
    // fails both are emptied, or good variables would stand beside missing items.
    if (!OpenConversationArchive(block, length, EGCM_CONVERSATION_VARIABLES, archive) ||
        !ReadConversationIntMap(archive, out.m_Variables) || !ReadConversationIntMap(archive, out.m_Items))
    {
        out.m_Variables.Clear();
        out.m_Items.Clear();
        return false;
    }
    return true;
}
