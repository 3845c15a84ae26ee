#pragma once
// The map logic shared by the corner minimap and the full-screen map: which
// units and world objects show as points of interest. A second base of both
// windows, not a window itself.
class CBattleMapBase
{
public:
    CBattleMapBase() = default;
    CBattleMapBase(const CBattleMapBase&) = delete;
    CBattleMapBase& operator=(const CBattleMapBase&) = delete;
    virtual ~CBattleMapBase() = default;

protected:
    bool m_bFullMap = true; // markers are never pulled to the edge of the view
};
