#pragma once
// The village as the map loader lays it out for the village scripts: critters
// of named types, named soldiers, interactables and triggers in a side-quest
// world; a window 69 that records the conversations asked of it; and the
// blocks of a realm user's machine, read back.
#include "ai/CCritterAI.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/units/CCritterProperties.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "tests/scripts/chapters/support/RecordingCutsceneWindow.h"
#include "units/critter/CCritter.h"
#include "units/registry/CEntityManager.h"

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class CVillageCutsceneWindow : public CRecordingCutsceneWindow
{
public:
    using CRecordingCutsceneWindow::CRecordingCutsceneWindow;
    void PlayConversation(uint32_t userId, uint32_t banterHash) override
    {
        conversations.emplace_back(userId, banterHash);
    }
    std::vector<std::pair<uint32_t, uint32_t>> conversations;
};

class VillagePlaces : public ChapterTwoPlaces
{
public:
    explicit VillagePlaces(SideQuestWorld& world) : ChapterTwoPlaces(world), m_world(world) {}

    // A critter of the unit type (the map writes its type's name), with its AI.
    CCritter* Critter(const char16_t* type, float x, float y)
    {
        auto& properties = m_types.emplace_back();
        properties.unit = &m_world.battle.UnitType(type);
        properties.unit->name = C2String(type);
        auto* critter = new CCritter(&properties, EID_CRITTER);
        m_world.battle.Entities()->m_Critters.Set(critter->id, critter);
        critter->SetPosition(D3DXVECTOR3(x, y, 0.0f));
        critter->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        critter->CreateAI();
        return critter;
    }
    // A soldier of its own computer player, named as the map names it.
    CSoldier* Named(const char16_t* name, float x, float y)
    {
        if (m_others == nullptr)
            m_others = m_world.battle.AddPlayer(true);
        CSoldier* soldier = m_world.battle.AddSoldier(m_others, D3DXVECTOR3(x, y, 0.0f));
        soldier->SetName(C2String(name));
        return soldier;
    }
    // A square trigger of the name (as the map writes it) around the soldier,
    // which enters it as a walk does: event 56 with the name's hash.
    std::unique_ptr<CTrigger> Enter(const char16_t* name, CSoldier* soldier)
    {
        C2TriggerData record;
        record.active = true;
        record.name = C2String(name);
        const D3DXVECTOR3& at = soldier->GetPosition();
        for (const D3DXVECTOR2& corner : {D3DXVECTOR2(at.x - 20.0f, at.y - 20.0f), D3DXVECTOR2(at.x + 20.0f, at.y - 20.0f),
                                          D3DXVECTOR2(at.x + 20.0f, at.y + 20.0f), D3DXVECTOR2(at.x - 20.0f, at.y + 20.0f)})
            record.points.Add(corner);
        auto trigger = std::make_unique<CTrigger>(record);
        trigger->Test(soldier, false);
        return trigger;
    }
    CVillageCutsceneWindow* Window()
    {
        if (m_window == nullptr)
        {
            m_window = new CVillageCutsceneWindow(m_world.battle.UseUI());
            m_world.battle.Battle()->AddWindow(m_window);
        }
        return m_window;
    }
    // The SCRIPT_MESSAGE blocks sent to users (SendToPeer), each {user, key,
    // values}, in order.
    struct SMessage
    {
        uint32_t user = 0;
        int32_t typeId = 0;
        C2String key;
        std::vector<int32_t> values;
    };
    std::vector<SMessage> ScriptMessages(const char* what = "SendToPeer")
    {
        std::vector<SMessage> out;
        for (const auto& call : m_world.Calls(what, EGCM_SCRIPT_MESSAGE))
        {
            C2Archive archive;
            UnpackGameMessageArchive(call.block.data(), static_cast<uint32_t>(call.block.size()), archive);
            SMessage message;
            message.user = call.user;
            archive.ReadInt32(message.typeId);
            archive.SerializeString(message.key);
            for (;;)
            {
                int32_t value = 0;
                archive.ReadInt32(value);
                if (archive.HasOverrun())
                    break;
                message.values.push_back(value);
            }
            out.push_back(message);
        }
        return out;
    }

private:
    SideQuestWorld& m_world;
    std::deque<CCritterProperties> m_types; // outlive the critters' pointers only while the world does
    CPlayer* m_others = nullptr;
    CVillageCutsceneWindow* m_window = nullptr;
};
