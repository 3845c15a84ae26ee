#include "scripts/framework/CScriptingModule.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptMessageWhitelist.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <algorithm>
#include <utility>

namespace
{
// Level scripts whose finish is kept in a map's state.
constexpr int32_t kFirstLevelScriptType = 2000;
constexpr int32_t kLastLevelScriptType = 2999;
// Campaign scripts, kept with the profile.
constexpr int32_t kFirstCampaignScriptType = 1001;
constexpr int32_t kLastCampaignScriptType = 2000;
} // namespace

CScriptingModule::~CScriptingModule()
{
    Clear();
}

CScriptBase* CScriptingModule::CreateScript(int32_t typeId)
{
    if (FindScript(typeId) != nullptr)
        return nullptr;
    CScriptBase* script = CreateScriptOfType(typeId);
    if (script == nullptr)
        return nullptr;
    script->m_nSide = script->GetSide();
    m_running.Add(script);
    const int32_t finished = m_finished.Find(typeId);
    if (finished >= 0)
        m_finished.RemoveAt(finished);
    return script;
}

CScriptBase* CScriptingModule::CreateScriptByName(const C2String& name)
{
    const ESCRIPTTYPEID typeId = ScriptNameToTypeId(name);
    if (typeId == kScriptTypeNone)
        return nullptr;
    return CreateScript(typeId);
}

CScriptBase* CScriptingModule::FindScript(int32_t typeId) const
{
    for (CScriptBase* script : m_running)
        if (script->GetTypeId() == typeId)
            return script;
    return nullptr;
}

void CScriptingModule::RemoveScript(CScriptBase* script)
{
    if (script == nullptr)
        return;
    const int32_t index = m_running.Find(script);
    if (index >= 0)
    {
        m_running.RemoveAt(index);
        if (index < m_nCursor)
            --m_nCursor;
    }
    if (m_nCursor >= m_running.GetCount())
        m_nCursor = 0;
    MarkTypeFinished(script->GetTypeId());
}

void CScriptingModule::MarkTypeFinished(int32_t typeId)
{
    if (m_finished.Find(typeId) < 0)
        m_finished.Add(typeId);
}

bool CScriptingModule::IsTypeFinished(int32_t typeId) const
{
    return m_finished.Find(typeId) >= 0;
}

void CScriptingModule::Update(int32_t count)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    const bool serverHost = control != nullptr && control->GetLocalServer() != nullptr;
    const bool realmMaster = control != nullptr && control->GetLocalRealm() != nullptr;

    int32_t k = std::min(count, m_running.GetCount());
    while (k > 0 && !m_running.IsEmpty())
    {
        // A script's update may create or remove scripts: the cursor is kept
        // valid by RemoveScript, and is checked again on every turn.
        if (m_nCursor >= m_running.GetCount() || m_nCursor < 0)
            m_nCursor = 0;
        CScriptBase* script = m_running[m_nCursor];
        --k;
        const int32_t side = script->m_nSide;
        if ((side == 2 && !serverHost) || (side == 1 && !realmMaster))
        {
            script->Suspended = true;
        }
        else
        {
            if (script->Suspended)
            {
                script->Suspended = false;
                script->m_bAsleep = false;
            }
            // A sleeping script spends its turn without being called: most
            // scripts of a level wait for an event most of the time.
            if (!script->m_bAsleep && !script->Update())
            {
                // Taken out by pointer: scripts made or removed during the
                // update moved the list under the cursor.
                MarkTypeFinished(script->GetTypeId());
                const int32_t index = m_running.Find(script);
                if (index >= 0)
                {
                    m_running.RemoveAt(index);
                    if (index < m_nCursor)
                        --m_nCursor;
                    if (!script->KeepAfterFinish())
                        delete script;
                }
                if (m_running.IsEmpty())
                    m_nCursor = 0;
                else
                    m_nCursor %= m_running.GetCount();
                continue;
            }
        }
        if (k == 0)
            break;
        if (++m_nCursor >= m_running.GetCount())
            m_nCursor = 0;
    }
}

bool CScriptingModule::SkipCutscene()
{
    for (int32_t i = 0; i < m_running.GetCount(); ++i)
    {
        CScriptBase* script = m_running[i];
        if (!script->IsActive())
            continue;
        script->Wake();
        if (script->SkipCutscene())
            return true;
    }
    return false;
}

bool CScriptingModule::GetMusicOverride(A2Array<C2String>& tracks)
{
    for (int32_t i = 0; i < m_running.GetCount(); ++i)
    {
        CScriptBase* script = m_running[i];
        if (!script->IsActive())
            continue;
        script->Wake();
        if (script->GetMusicOverride(tracks))
            return true;
    }
    return false;
}

void CScriptingModule::Clear()
{
    // A kept script lives on outside the module; whoever marked it keeps it.
    A2Array<CScriptBase*> running = std::move(m_running);
    m_running.Clear();
    m_nCursor = 0;
    m_finished.Clear();
    m_inventory.Clear();
    for (CScriptBase* script : running)
        if (!script->KeepAfterFinish())
            delete script;
}

void CScriptingModule::CaptureScriptRecords(A2Array<C2ScriptData>& records)
{
    records.Clear();
    for (CScriptBase* script : m_running)
    {
        C2ScriptData record;
        record.scriptName = ScriptTypeIdToName(script->GetTypeId());
        record.hasState = script->SaveState(record);
        records.Add(std::move(record));
    }
    // In the order the types finished, which the level load marks them in again.
    for (const int32_t typeId : m_finished)
    {
        if (typeId < kFirstLevelScriptType || typeId > kLastLevelScriptType)
            continue;
        C2ScriptData record;
        record.scriptName = ScriptTypeIdToName(static_cast<ESCRIPTTYPEID>(typeId));
        record.hasState = false;
        records.Add(std::move(record));
    }
}

void CScriptingModule::CaptureCampaignRecords(A2Array<C2ScriptData>& records)
{
    records.Clear();
    for (int32_t typeId = kFirstCampaignScriptType; typeId <= kLastCampaignScriptType; ++typeId)
    {
        C2String name = ScriptTypeIdToName(static_cast<ESCRIPTTYPEID>(typeId));
        if (name.GetLength() == 0)
            continue;
        C2ScriptData record;
        record.scriptName = std::move(name);
        CScriptBase* script = FindScript(typeId);
        record.hasState = script != nullptr && script->SaveState(record);
        records.Add(std::move(record));
    }
}

void CScriptingModule::ApplyScriptRecords(const A2Array<C2ScriptData>& records, EScriptRecordApply manner,
                                          A2Array<int32_t>* unitTypes, A2Array<C2String>* effectNames)
{
    const bool levelLoad = manner == EScriptRecordApply::LevelLoad;
    A2Array<int32_t> unusedTypes;
    A2Array<C2String> unusedNames;
    A2Array<int32_t>& types = unitTypes != nullptr ? *unitTypes : unusedTypes;
    A2Array<C2String>& names = effectNames != nullptr ? *effectNames : unusedNames;
    // A record whose name is no string id, or whose type has no class, is
    // skipped: records come from saves and from other machines.
    for (int32_t i = 0; i < records.GetCount(); ++i)
    {
        const C2ScriptData& record = records[i];
        const ESCRIPTTYPEID typeId = ScriptNameToTypeId(record.scriptName);
        if (typeId == kScriptTypeNone)
            continue;
        CScriptBase* script = FindScript(typeId);
        if (script != nullptr)
        {
            if (record.hasState)
            {
                script->Wake();
                script->LoadState(record);
                if (levelLoad)
                    script->CollectPreloads(types, names);
            }
            else
            {
                RemoveScript(script);
                delete script;
            }
            continue;
        }
        if (record.hasState)
        {
            script = CreateScript(typeId);
            if (script == nullptr)
                continue;
            script->LoadState(record);
            if (levelLoad)
                script->CollectPreloads(types, names);
        }
        else if (!levelLoad)
        {
            MarkTypeFinished(typeId);
        }
    }
}

bool CScriptingModule::DeliverScriptMessage(const uint8_t* block, uint32_t length, bool fromRealmUser,
                                            uint32_t sender)
{
    // The id, the type id and a key must all be there before any script sees
    // the block; a read past the end sets the overrun flag.
    if (block == nullptr || length < 6)
        return false;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t typeId = 0;
    C2String key;
    archive.ReadInt32(typeId);
    archive.SerializeString(key);
    if (archive.HasOverrun())
        return false;
    if (fromRealmUser && !IsUserScriptMessageAllowed(typeId, key))
        return false;
    // The bag questions need no running script: the asked machine may have
    // none of the type, and the asking script may have ended.
    if (fromRealmUser && key.EqualsNoCase(u"InventoryCount"))
        return m_inventory.OnInventoryCount(sender, block, length);
    if (!fromRealmUser && key.EqualsNoCase(u"InventoryQuery"))
        return AnswerInventoryQuery(block, length);
    CScriptBase* script = FindScript(typeId);
    if (script == nullptr)
        return false;
    script->Wake();
    script->OnScriptMessage(block, length);
    return true;
}
