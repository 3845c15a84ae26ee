#pragma once
// Level pieces the chapter scripts look up by name, made as the map loader
// makes them and handed to the battle's object manager (which owns them), and
// a menu interaction whose entries record their use.
#include "foundation/A2Array.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CInteractableObject.h"

#include <string>
#include <vector>

namespace chapter_objects
{
inline CInteractableObject* AddInteractable(CGLBattleCore* battle, const char16_t* name, float x, float y,
                                           const char16_t* model = u"Prop")
{
    C2InteractableObjectData record;
    record.model = model;
    record.instanceid = name;
    record.position = D3DXVECTOR2(x, y);
    record.orient = D3DXVECTOR2(0.0f, 1.0f);
    auto* object = new CInteractableObject(record);
    object->SetPosition(D3DXVECTOR3(x, y, 0.0f));
    object->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    battle->GetGameObjectManager()->GetInteractables().Add(object);
    return object;
}

// Every use of a recording entry: "<entry parameter>:<user id>".
inline std::vector<std::string>& EntryUses()
{
    static std::vector<std::string> uses;
    return uses;
}

class CRecordingEntry : public CInteraction
{
public:
    explicit CRecordingEntry(const C2String& tag) : CInteraction(EINTERACTION_TYPE(3), 50.0f), m_Tag(tag) {}
    void Interact(CSoldier* user) override
    {
        std::string text;
        for (int32_t i = 0; i < m_Tag.GetLength(); ++i)
            text.push_back(static_cast<char>(m_Tag.GetBuffer()[i]));
        EntryUses().push_back(text + ":" + std::to_string(user != nullptr ? user->id : 0));
    }

private:
    C2String m_Tag;
};

inline CInteraction* MakeRecordingEntry(const C2InteractionData& record)
{
    return new CRecordingEntry(record.param);
}

// A menu whose entries are named (for UseItemByName) and tagged by the names.
inline CInteraction_Interaction* MakeMenu(std::initializer_list<const char16_t*> entries)
{
    A2Array<C2InteractionData> records;
    for (const char16_t* name : entries)
    {
        C2InteractionData record;
        record.type = 3;
        record.param = C2String(name);
        record.storydata = C2String(name);
        records.Add(record);
    }
    EntryUses().clear();
    return new CInteraction_Interaction(records, &MakeRecordingEntry);
}
} // namespace chapter_objects
