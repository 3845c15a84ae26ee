/*
 * Frees or hands over what the reply commands own: a destructor deletes whatever the command still
 * holds, and the take and pop methods move it out to the receiver beforehand.
 */
#include "render/device/MainCoreReplies.h"

#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "physics/C2PhysicsObjectBase.h"

#include <utility>

CCTID_MC_QuadNet_Loaded::~CCTID_MC_QuadNet_Loaded()
{
    delete m_pNet;
}

C2QuadNet* CCTID_MC_QuadNet_Loaded::TakeQuadNet()
{
    return std::exchange(m_pNet, nullptr);
}

CCTID_MC_LevelPropertyContainer_Loaded::~CCTID_MC_LevelPropertyContainer_Loaded()
{
    delete m_pContainer;
}

C2LevelPropertyContainer* CCTID_MC_LevelPropertyContainer_Loaded::TakeContainer()
{
    return std::exchange(m_pContainer, nullptr);
}

CCTID_MC_Soldier_Loaded::~CCTID_MC_Soldier_Loaded()
{
    delete m_pAnimData;
}

C2AnimHelper* CCTID_MC_Soldier_Loaded::TakeAnimData()
{
    return std::exchange(m_pAnimData, nullptr);
}

CCTID_MC_Physics_Object_Init::~CCTID_MC_Physics_Object_Init()
{
    // A popped record has already left the array, so its object is not deleted here. Records of
    // other kinds keep their pObject untouched.
    for (const S2PhysicsData& record : m_records)
        if (record.nKind == 4)
            delete record.pObject;
}

bool CCTID_MC_Physics_Object_Init::PopRecord(S2PhysicsData& record)
{
    if (m_records.IsEmpty())
        return false;
    record = m_records[0];
    // Taking index 0 keeps the order of adding: A, B, C come out as A, B, C. The caller now owns a
    // kind-4 object.
    m_records.RemoveAt(0);
    return true;
}

bool CCTID_MC_Physics_Data::PopRecord(S2PhysicsActorLink& record)
{
    if (m_records.IsEmpty())
        return false;
    // Taken from the end, so A, B, C come out as C, B, A.
    record = m_records[m_records.GetCount() - 1];
    m_records.RemoveAt(m_records.GetCount() - 1);
    return true;
}
