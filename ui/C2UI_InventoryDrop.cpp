// Dragging, dropping and splitting the items of an inventory grid.
#include "ui/C2UI_Inventory.h"

#include "foundation/GameUnbuilt.h"

bool C2UI_Inventory::OnDragDrop(uint32_t, EUIMsgType, SDragDropInfo&)
{
    // The handlers with a bool result have no return statement, so they depend on GameUnbuilt not
    // coming back: in C++, running off the end of a non-void function is undefined behaviour. The
    // argument is the qualified name of the calling method, so a renamed method needs its string
    // renamed too.
    GameUnbuilt("C2UI_Inventory::OnDragDrop");
}

void C2UI_Inventory::OnSplitDone(uint32_t, bool, int32_t)
{
    GameUnbuilt("C2UI_Inventory::OnSplitDone");
}

bool C2UI_Inventory::OnDragBegin(uint32_t, SDragDropInfo&)
{
    GameUnbuilt("C2UI_Inventory::OnDragBegin");
}

bool C2UI_Inventory::OnDragAccepts(uint32_t, SDragDropInfo&)
{
    GameUnbuilt("C2UI_Inventory::OnDragAccepts");
}

bool C2UI_Inventory::OnDrop(SDragDropInfo&)
{
    GameUnbuilt("C2UI_Inventory::OnDrop");
}

bool C2UI_Inventory::OnDragRefused(SDragDropInfo&)
{
    GameUnbuilt("C2UI_Inventory::OnDragRefused");
}

bool C2UI_Inventory::OnDragTaken(SDragDropInfo&)
{
    GameUnbuilt("C2UI_Inventory::OnDragTaken");
}

void C2UI_Inventory::PlayInventorySound(CArtifact*, bool)
{
    GameUnbuilt("C2UI_Inventory::PlayInventorySound");
}
