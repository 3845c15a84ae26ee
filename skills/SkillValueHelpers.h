#pragma once
// Small free functions of the game thread that skill actions, spells, the AI
// and the battle core share.

// Gives the controlled hero the ghost form (a developer switch).
void GrantGhastlyShape();
