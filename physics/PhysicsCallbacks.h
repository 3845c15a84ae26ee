#pragma once
// The three callback objects the handler registers with its scene: trigger
// and contact reports only append to the handler's queues; contact
// modification zeroes the contact's error.
#include "platform/PhysXSdk.h"

class C2TriggerCallback final : public NxUserTriggerReport
{
public:
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status) override;
};

class C2ContactReport final : public NxUserContactReport
{
public:
    void onContactNotify(NxContactPair& pair, uint32_t events) override;
};

class CContactModifier final : public NxUserContactModify
{
public:
    bool onContactConstraint(uint32_t& changeFlags, const NxShape* shape0, const NxShape* shape1,
                             uint32_t featureIndex0, uint32_t featureIndex1, NxContactCallbackData& data) override;
};

C2TriggerCallback& GetPhysicsTriggerCallback();
C2ContactReport& GetPhysicsContactReport();
CContactModifier& GetPhysicsContactModifier();
