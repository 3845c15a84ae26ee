#pragma once
// The level's properties (obstacles, hiding areas, ambient sounds), made by
// the level loading on the graphics thread and owned by the main core.
class C2LevelPropertyContainer
{
public:
    virtual ~C2LevelPropertyContainer() = default;
};
