#pragma once
// The server's record of one map that has users: who is on it and which of
// them, the realm master, runs the map's game logic. When the master leaves,
// the realm hands the map over to the first remaining user; when the last
// user leaves, it marks itself empty and the server deletes it.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
class CServerGameControl;

class CServerRealm
{
public:
    CServerRealm(CServerGameControl* server, int32_t id, const C2String& map);
    CServerRealm(const CServerRealm&) = delete;
    CServerRealm& operator=(const CServerRealm&) = delete;
    virtual ~CServerRealm() = default;

    // A block for the map's logic, from userId (0: the server itself).
    void SendToMaster(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable, int32_t channel);
    void SendMessageToMaster(uint32_t userId, int32_t id, const C2Archive& archive, bool reliable, int32_t channel);
    void AddUser(uint32_t userId, const C2String& entrance, const D3DXVECTOR2& point);
    void RemoveUser(uint32_t userId);
    void SetMaster(uint32_t userId);
    void ResetToUser(uint32_t userId);

    int32_t GetId() const { return m_Id; }
    const A2Array<uint32_t>& GetUsers() const { return m_Users; }
    bool HasUser(uint32_t userId) const { return m_Users.Find(userId) >= 0; }
    uint32_t GetMaster() const { return m_Master; }
    const C2String& GetMap() const { return m_Map; }
    bool IsEmpty() const { return m_Empty != 0; }

protected:
    CServerGameControl* m_Server; // not owned
    int32_t m_Id;
    A2Array<uint32_t> m_Users; // in the order of entry
    uint32_t m_Master = 0;     // 0 while there is none
    C2String m_Map;
    uint8_t m_Empty = 0; // the last user has left
};
