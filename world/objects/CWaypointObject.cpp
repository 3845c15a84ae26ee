/*
 * Watches for heroes near a portal and records its activation in the character profile. Update
 * does the watching and hands over to Activate, which writes the profile, starts the effects and
 * sends a message. The object keeps no activated flag of its own: both look up m_Key in the
 * profile, so that key must stay the same for an activation to be found again.
 */
#include "world/objects/CWaypointObject.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapObjectData.h"
#include "profile/character/CCharacterProfile.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction.h"

namespace
{
constexpr EINTERACTION_TYPE kWaypointInteraction = static_cast<EINTERACTION_TYPE>(18);
constexpr int32_t kWaypointActivationSlot = 0;
constexpr int32_t kWaypointPortalSlot = 1;
// Squared, so that Update can compare distances without a square root.
constexpr float kWaypointReachSq = 100.0f * 100.0f;
constexpr int32_t kWaypointToServer = 1;
} // namespace

CWaypointObject::CWaypointObject(const C2WaypointData& record) : CActor(EID_WAYPOINT)
{
    // The effect component has to exist before the two effects are loaded further down.
    CreateComponent(COMPONENT_EFFECT);
    m_Name = record.instanceid;
    m_NameHash = HashName(m_Name.GetBuffer());
    m_Enabled = record.enabled ? 1 : 0;
    SetInteraction(CreateInteraction(kWaypointInteraction));
    LoadObjectEffect(kWaypointActivationSlot, C2String(u"Portal\\portal_activate.QZE"));
    LoadObjectEffect(kWaypointPortalSlot, C2String(u"Portal\\portal.QZE"));
    const CCharacterProfile* profile = CMainCore::FindProfile();
    // Built once, from the map that is current at construction, and needs m_Name to be set
    // already. Without a profile the map part is empty, so a waypoint named A gets the key ";A".
    m_Key = (profile != nullptr ? profile->GetCurrentMapPath() : C2String()) + u";" + m_Name;
}

CWaypointObject::~CWaypointObject()
{
    if (auto* effects = static_cast<CComponent_Effect*>(GetComponent(COMPONENT_EFFECT)))
        effects->Clear();
}

bool CWaypointObject::IsActivated() const
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->HasWaypoint(m_Key);
}

void CWaypointObject::Update()
{
    if (m_Enabled == 0)
        return;
    if (IsActivated())
    {
        PlayObjectEffect(kWaypointPortalSlot, 1, 1, 1, 1, 0);
        return;
    }
    CRealmControl* realm = GetLocalRealmControl();
    CClientGameControl* control = CMainCore::FindGameControl();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (realm == nullptr || control == nullptr || entities == nullptr)
        return;
    const D3DXVECTOR3& own = GetPosition();
    // A copy: an activation sends, and a send may change the user list.
    const A2Array<uint32_t> users = realm->GetUsers();
    for (const uint32_t userId : users)
    {
        const SUser* user = control->FindUser(userId);
        CSoldier* hero = user != nullptr ? entities->GetSoldier(static_cast<uint32_t>(user->m_HeroId)) : nullptr;
        if (hero == nullptr)
            continue;
        const float dx = hero->GetPosition().x - own.x;
        const float dy = hero->GetPosition().y - own.y;
        // Height is ignored and the border counts: offsets of 60 and 80 give 3600 + 6400 = 10000,
        // which still activates. The loop runs on afterwards, and a second hero in reach is
        // stopped by the profile test in Activate.
        if (dx * dx + dy * dy <= kWaypointReachSq)
            Activate();
    }
}

// The profile test at the top makes repeated calls harmless, so effects and message happen once
// per activation. The enabled flag is checked in Update, not here.
void CWaypointObject::Activate()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || profile->HasWaypoint(m_Key))
        return;
    // Entered before the message goes out, so anything that asks IsActivated during the send
    // already gets true.
    profile->AddWaypoint(m_Key);
    PlayObjectEffect(kWaypointActivationSlot, 0, 0, 1, 0, 0);
    PlayObjectEffect(kWaypointPortalSlot, 1, 1, 1, 1, 0);
    if (CClientGameControl* control = CMainCore::FindGameControl())
    {
        C2Archive archive;
        archive.WriteString(m_Key);
        control->SendArchiveMessage(kWaypointToServer, EGCM_ACTIVATE_WAYPOINT, archive, true, 0);
    }
}

// Activation is not written, since it belongs to the profile and not to the map.
void CWaypointObject::StoreToData(C2WaypointData& record) const
{
    record.instanceid = m_Name;
    record.enabled = m_Enabled != 0;
}
