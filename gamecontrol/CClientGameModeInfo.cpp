// The client's view of the running game mode.
#include "gamecontrol/CClientGameModeInfo.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/GetText.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/GameModeEffectFiles.h"
#include "gamecontrol/WorldMessageHandlers.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/C2SkillMap.h"
#include "skills/EffectPlayback.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

namespace
{
constexpr float kOutlineHeight = 10.0f;

// User ids arrive as signed payload values. Zero and negative ids mean nobody and are sorted out
// before the cast, as -1 would otherwise become 4294967295. The result points into the client
// control's user rather than to a copy, so use it at once and don't keep it.
const C2String* UserName(CClientGameControl& control, int32_t userId)
{
    const SUser* user = userId > 0 ? control.FindUser(static_cast<uint32_t>(userId)) : nullptr;
    return user != nullptr ? &user->m_Name : nullptr;
}

// " with <skill name>" for a known skill, else nothing.
C2String SkillSuffix(int32_t skillId)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    const C2Skill* skill = skills != nullptr && skillId != 0 ? skills->Find(static_cast<uint32_t>(skillId)) : nullptr;
    if (skill == nullptr)
        return C2String();
    // The skill's internal name only forms the key of a localized text. A skill named Foo is
    // looked up as "Skills.Foo.Name".
    const C2String key = C2String::FromFormat(u"Skills.%s.Name", skill->name);
    return C2String(u" with ") + C2String(GetText(UnitsOf(key)));
}

// Polygon points are flat, so each end of an edge gets the ground height at its own position plus
// the clearance. With ground at 3 the point lies at 13, and an edge across a slope tilts with it.
SEffectPlacement OutlinePoint(const C2QuadNet& net, const D3DXVECTOR2& point)
{
    SEffectPlacement placement;
    const float height = net.GetHeightAt(C2QuadNet::kAnySubNet, point.x, point.y) + kOutlineHeight;
    D3DXMatrixTranslation(&placement.matrix, point.x, point.y, height);
    return placement;
}
} // namespace

CClientGameModeInfo::~CClientGameModeInfo()
{
    // The instance ids are kept only in this object, so edges still playing must be stopped before
    // the list is gone.
    StopHillOutline();
}

bool CClientGameModeInfo::IsTeamMode() const
{
    return IsTeamGameMode(m_Settings.m_Type);
}

void CClientGameModeInfo::GetGameModeEffects(const SGameModeSettings& settings, A2Array<C2String>& files)
{
    AppendGameModeEffectFiles(settings.m_Type, files);
}

bool CClientGameModeInfo::BuildChatLine(int32_t kind, C2Archive& archive, CClientGameControl& control,
                                        C2String& line) const
{
    int32_t values[3] = {0, 0, 0};
    // Number of values that follow each kind, indexed by the kind and matching what the host
    // writes: a kill (1) has victim, killer and skill, a time limit (3) has none. A new kind needs
    // an entry here as well as a case below.
    const int32_t counts[] = {1, 3, 1, 0, 1, 1, 1, 1};
    // The kind comes from the network, so its range is tested before it indexes the table.
    if (kind < 0 || kind >= static_cast<int32_t>(sizeof(counts) / sizeof(counts[0])))
        return false;
    for (int32_t i = 0; i < counts[kind]; ++i)
        archive.ReadInt32(values[i]);
    // One test after the loop covers all the reads, and no value is used before it.
    if (archive.HasOverrun())
        return false;
    // Looked up once for all kinds, although the first value is not always a user: in a won team
    // match it is the team number, and that case leaves the name unused.
    const C2String* name = UserName(control, values[0]);
    switch (kind)
    {
    case CGameModeBase::kMessageScored:
        if (name == nullptr)
            return false;
        line = *name + (IsTeamMode() ? u" scored for his team." : u" scored.");
        return true;
    case CGameModeBase::kMessageKilled:
    {
        if (name == nullptr)
            return false;
        // The host sends killer 0 when the last attacker belongs to no user. A nonzero killer
        // whose user is unknown here gives no line at all.
        if (values[1] == 0)
        {
            line = *name + u" died.";
            return true;
        }
        const C2String* killer = UserName(control, values[1]);
        if (killer == nullptr)
            return false;
        line = *killer + u" killed " + *name + SkillSuffix(values[2]) + u".";
        return true;
    }
    case CGameModeBase::kMessageWon:
        if (IsTeamMode())
            line = C2String::FromFormat(u"Team %d won", values[0]);
        else
            line = name != nullptr ? *name + u" won" : C2String();
        return true;
    case CGameModeBase::kMessageTimeLimit:
        line = C2String(u"Time limit hit");
        return true;
    case CGameModeBase::kMessageFlagPickedUp:
        if (name == nullptr)
            return false;
        line = *name + u" picked up the flag.";
        return true;
    case CGameModeBase::kMessageFlagReset:
        line = name != nullptr ? *name + u" reseted the flag." : C2String(u"Flag reset");
        return true;
    case CGameModeBase::kMessageFlagDropped:
        line = name != nullptr ? *name + u" dropped the flag." : C2String(u"Flag dropped");
        return true;
    default:
        return false;
    }
}

void CClientGameModeInfo::OnGameModeMessage(C2Archive& archive, CClientGameControl& control)
{
    int32_t kind = -1;
    archive.ReadInt32(kind);
    if (archive.HasOverrun())
        return;
    // Handled before BuildChatLine because reading moves the archive forward: the hill index can
    // be taken from it only once.
    if (kind == CGameModeBase::kMessageHill)
    {
        int32_t hill = -1;
        archive.ReadInt32(hill);
        if (!archive.HasOverrun())
            ShowHill(hill);
        return;
    }
    C2String line;
    if (BuildChatLine(kind, archive, control, line))
        AddBattleChatMessage(line, false);
}

void CClientGameModeInfo::StopHillOutline()
{
    // Must be the same key that ShowHill played the edges with, since key and instance id together
    // name the effect to stop.
    const uint32_t key = GameModeEffectKey(HillOutlineEffectFile());
    for (uint32_t instance : m_HillOutline)
        StopEffect(key, instance, 0, true);
    m_HillOutline.Clear();
}

void CClientGameModeInfo::ShowHill(int32_t index)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2QuadNet* net = CMainCore::FindQuadNet();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    // A repeated index leaves the running outline alone. Without a level m_Hill stays as it was,
    // so the same index can still be drawn by a later call.
    if (net == nullptr || objects == nullptr || index == m_Hill)
        return;
    StopHillOutline();
    m_Hill = index;
    if (index == -1)
        return;
    const A2Array<CTrigger*>& triggers = objects->GetTriggers();
    if (index < 0 || index >= triggers.GetCount() || triggers[index] == nullptr)
    {
        // Forgetting the refused index makes GetHill report none and lets a later call with the
        // same index try again.
        m_Hill = -1;
        return;
    }
    const A2Array<D3DXVECTOR2>& polygon = triggers[index]->GetPolygon();
    const uint32_t key = GameModeEffectKey(HillOutlineEffectFile());
    const int32_t count = polygon.GetCount();
    // Each step joins point i - 1 to point i, and the modulo closes the ring: four points give
    // 0-1, 1-2, 2-3 and 3-0. An empty polygon plays nothing.
    for (int32_t i = 1; i <= count; ++i)
    {
        const uint32_t instance = NewEffectInstanceId();
        PlayEffect(key, instance, OutlinePoint(*net, polygon[i - 1]), OutlinePoint(*net, polygon[i % count]), 0, false,
                   false, true);
        m_HillOutline.Add(instance);
    }
}

// ---- the client control's side ----

void CClientGameControl::AddGameModeEffects(A2Array<C2String>& files)
{
    if (m_GameModeInfo != nullptr)
        CClientGameModeInfo::GetGameModeEffects(m_GameModeInfo->GetSettings(), files);
}

namespace
{
// GAME_MODE_MESSAGE (663): the host's game mode, to a client holding its lobby description.
void OnGameModeMessageRow(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    // Without the lobby's settings the message is dropped before its payload is unpacked.
    CClientGameModeInfo* info = self.GetGameModeInfo();
    if (info == nullptr)
        return;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    info->OnGameModeMessage(archive, self);
}
} // namespace

void RegisterGameModeClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    table.Set(EGCM_GAME_MODE_MESSAGE, CGameMessageTable<CClientGameControl>::kArchivePayload,
              GAME_MESSAGE_FROM_SERVER, &OnGameModeMessageRow);
}
