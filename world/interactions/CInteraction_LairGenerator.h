/*
 * Declares an interaction built without a parameter, whose RunsLocally answers false.
 */
#pragma once
// Opens the lair generator window.
#include "world/interactions/CInteraction.h"

class CInteraction_LairGenerator : public CInteraction
{
public:
    CInteraction_LairGenerator();

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
};
