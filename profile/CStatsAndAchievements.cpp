/*
 * Mirrors deed records into two tables keyed by name hash and moves their values to and from
 * Steam. SyncWithDeeds fills the tables, Update requests the user's current values, and
 * OnUserStatsReceived has ReadBack copy them into the records. Until the first ReadBack the two
 * info getters answer false, although SetStat and UnlockAchievement already write. SetStat leaves
 * the sending to StoreIfPending, whereas UnlockAchievement stores at once.
 */
#include "profile/CStatsAndAchievements.h"

#include "foundation/HashName.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "profile/CBadassManager.h"

#include <cstring>
#include <string>

namespace
{
std::string Utf8(const C2String& text)
{
    return platform::Utf16ToUtf8(std::u16string(text.GetBuffer(), static_cast<size_t>(text.GetLength())));
}

void Debug(const std::string& line)
{
    platform::OutputDebugStringA(line.c_str());
}
} // namespace

CStatsAndAchievements::CStatsAndAchievements()
    : m_CallbackUserStatsReceived(this, &CStatsAndAchievements::OnUserStatsReceived),
      m_CallbackUserStatsStored(this, &CStatsAndAchievements::OnUserStatsStored),
      m_CallbackAchievementStored(this, &CStatsAndAchievements::OnAchievementStored)
{
    // The callbacks drop results whose m_nGameID differs from this value. The mask keeps the low
    // 24 bits, where a Steam game id holds the app id.
    if (ISteamUtils* utils = SteamUtils())
        m_nGameID = utils->GetAppID() & 0xFFFFFFu;
    m_pSteamUser = SteamUser();
    m_pSteamUserStats = SteamUserStats();
    // Read only here, so Update requests nothing for an object built while the user is logged off.
    m_bLoggedOn = m_pSteamUser != nullptr && m_pSteamUser->BLoggedOn();
    m_bStorePending = false;
}

void CStatsAndAchievements::Update()
{
    if (m_pSteamUser == nullptr || m_pSteamUserStats == nullptr)
    {
        m_bRequested = true;
        return;
    }
    if (m_bLoggedOn && !m_bRequested)
        m_bRequested = m_pSteamUserStats->RequestCurrentStats();
}

void CStatsAndAchievements::StoreIfPending()
{
    // A refused StoreStats keeps the flag set, so the next call tries again.
    if (m_bStorePending && m_pSteamUserStats != nullptr)
        m_bStorePending = !m_pSteamUserStats->StoreStats();
}

void CStatsAndAchievements::SyncWithDeeds()
{
    // The rebuilt records start unachieved and at value 0 until a ReadBack fills them; without a
    // deed manager both tables stay empty.
    m_Achievements.Clear();
    m_Stats.Clear();
    CBadassManager* deeds = FindBadassManager();
    if (deeds == nullptr)
        return;
    const A2Array<CBadassManager::SProgressEntry> list = deeds->GetProgressList();
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        const CBadassManager::CBadassAchievement* deed = deeds->FindDeed(list[i].first);
        if (deed == nullptr || !deed->IsSteamAchievement())
            continue;
        const int32_t levels = deed->Thresholds.GetCount();
        for (int32_t j = 0; j < levels; ++j)
        {
            SSteamAchievement record;
            // One achievement per threshold, numbered from 0: three thresholds on a deed "X" give
            // X_0, X_1 and X_2.
            record.name = C2String::FromFormat(u"%s_%d", deed->Id.GetBuffer(), j);
            record.id = static_cast<int32_t>(HashName(record.name.GetBuffer()));
            m_Achievements.Set(static_cast<uint32_t>(record.id), record);
        }
        // A statistic carries progress only where levels alone do not show it.
        // The completion value is the deed's reveal value.
        if ((levels >= 2 || deed->GetThreshold(1) > 1) && deed->RevealAt != deed->GetThreshold(levels))
        {
            // Thresholds {1} give no statistic, being one level that a single step reaches.
            // Thresholds {10, 50} give one when RevealAt is 0, but none when it is 50, the last
            // threshold.
            SSteamStat stat;
            stat.name = deed->Id;
            m_Stats.Set(HashName(deed->Id.GetBuffer()), stat);
        }
    }
}

bool CStatsAndAchievements::GetAchievementInfo(uint32_t id, SSteamAchievement& achievement)
{
    const SSteamAchievement* found = m_Achievements.Find(id);
    // On false the caller's record stays untouched.
    if (found == nullptr || !m_bReceived)
        return false;
    achievement = *found;
    return true;
}

bool CStatsAndAchievements::GetStatInfo(uint32_t id, SSteamStat& stat)
{
    const SSteamStat* found = m_Stats.Find(id);
    if (found == nullptr || !m_bReceived)
        return false;
    stat = *found;
    return true;
}

// Looks at the table alone, so it can be true while GetStatInfo still answers false because no
// values have arrived.
bool CStatsAndAchievements::HasStat(uint32_t id)
{
    return m_Stats.Contains(id);
}

void CStatsAndAchievements::UnlockAchievement(uint32_t id)
{
    SSteamAchievement* found = m_Achievements.Find(id);
    if (found == nullptr || m_pSteamUserStats == nullptr)
        return;
    found->achieved = true;
    m_pSteamUserStats->SetAchievement(Utf8(found->name).c_str());
    m_pSteamUserStats->StoreStats();
    // The same StoreStats call covers values set earlier through SetStat, so none is left waiting.
    m_bStorePending = false;
}

void CStatsAndAchievements::SetStat(uint32_t id, int32_t value)
{
    SSteamStat* found = m_Stats.Find(id);
    if (found == nullptr || m_pSteamUserStats == nullptr)
        return;
    found->value = value;
    m_pSteamUserStats->SetStat(Utf8(found->name).c_str(), value);
    // Steam's client only holds the new value until StoreStats runs; several changes can share one
    // such call.
    m_bStorePending = true;
}

void CStatsAndAchievements::IncrementStat(uint32_t id, int32_t amount)
{
    const SSteamStat* found = m_Stats.Find(id);
    // The unsigned sum wraps where a signed one would be undefined: 2147483647 plus 1 gives
    // -2147483648.
    if (found != nullptr)
        SetStat(id, static_cast<int32_t>(static_cast<uint32_t>(found->value) + static_cast<uint32_t>(amount)));
}

// Needs m_pSteamUserStats to be set, which both callers test. Local values are overwritten with
// Steam's.
void CStatsAndAchievements::ReadBack()
{
    Debug("Received stats and achievements from Steam\n");
    m_bReceived = true;
    for (auto& [id, record] : m_Achievements)
        m_pSteamUserStats->GetAchievement(Utf8(record.name).c_str(), &record.achieved);
    for (auto& [id, stat] : m_Stats)
        if (!m_pSteamUserStats->GetStat(Utf8(stat.name).c_str(), &stat.value))
            Debug("Loading stat " + Utf8(stat.name) + " failed.\n");
}

void CStatsAndAchievements::OnUserStatsReceived(UserStatsReceived_t* data)
{
    // Results for other games can arrive here too; the id test drops them.
    if (data == nullptr || m_pSteamUserStats == nullptr || data->m_nGameID != m_nGameID)
        return;
    if (data->m_eResult != k_EResultOK)
    {
        Debug("RequestStats - failed for local user, error code: " + std::to_string(data->m_eResult) + "\n");
        return;
    }
    ReadBack();
}

void CStatsAndAchievements::OnUserStatsStored(UserStatsStored_t* data)
{
    if (data == nullptr || data->m_nGameID != m_nGameID)
        return;
    if (data->m_eResult == k_EResultOK)
        Debug("StoreStats - success.\n");
    else if (data->m_eResult == k_EResultInvalidParam)
    {
        Debug("StoreStats - some failed to validate\n");
        // Steam puts back values that break its rules, so the records are read again to match.
        if (m_pSteamUserStats != nullptr)
            ReadBack();
    }
    else
        Debug("RequestStats - failed, " + std::to_string(data->m_eResult) + "\n");
}

void CStatsAndAchievements::OnAchievementStored(UserAchievementStored_t* data)
{
    if (data == nullptr || data->m_nGameID != m_nGameID)
        return;
    // The name sits in a fixed-size array; strnlen stops at its end even without a terminator.
    const std::string name(data->m_rgchAchievementName,
                           strnlen(data->m_rgchAchievementName, sizeof(data->m_rgchAchievementName)));
    // A maximum of 0 marks a full unlock, any other a progress report such as (3,10).
    if (data->m_nMaxProgress != 0)
        Debug("Achievement '" + name + "' progress callback, (" + std::to_string(data->m_nCurProgress) + "," +
              std::to_string(data->m_nMaxProgress) + ")\n");
    else
        Debug("Achievement '" + name + "' unlocked!\n");
}
