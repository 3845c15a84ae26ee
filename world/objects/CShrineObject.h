#pragma once
// A shrine on the map: a hero prays at it for a timed blessing, after which it
// cools down for the global shrine cooldown before it can be used again.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "world/actors/CActor.h"

#include <cstdint>

class C2ShrineData;
class CPlayer;

class CShrineObject : public CActor
{
public:
    // A record of type 0 takes a random type of the shrine registry; a type
    // the registry does not know leaves the shrine bare and unusable.
    explicit CShrineObject(const C2ShrineData& record);
    ~CShrineObject() override;

    // The battle's local player.
    CPlayer* GetPlayer() override;

    // The frame step: becomes usable again once the cooldown has passed.
    void Update();
    // A hero used the shrine: it cools down from now.
    void Use();
    // Writes shrine type, name, look and last use back into the record.
    void StoreToData(C2ShrineData& record) const;

    uint32_t GetNameHash() const { return m_NameHash; }
    const C2String& GetName() const { return m_Name; }
    int32_t GetLook() const { return m_Look; }
    uint32_t GetShrineType() const { return m_ShrineType; }
    uint32_t GetSkill() const { return m_Skill; }
    const A2Array<uint32_t>& GetSounds() const { return m_Sounds; }
    uint32_t GetLastUse() const { return m_LastUse; }
    bool IsUsable() const { return m_Usable != 0; }
    // The realm master's state of the shrine, taken over by a game slice.
    void SetUsable(bool usable) { m_Usable = usable ? 1 : 0; }
    void SetLastUse(uint32_t ms) { m_LastUse = ms; }

private:
    uint32_t m_NameHash = 0;
    C2String m_Name;
    int32_t m_Look = 0;
    uint32_t m_ShrineType = 0;
    uint32_t m_Skill = 0;
    A2Array<uint32_t> m_Sounds;
    uint32_t m_LastUse = 0; // battle game time in ms; 0: never used
    uint8_t m_Usable = 0;
};
