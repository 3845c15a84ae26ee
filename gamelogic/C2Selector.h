#pragma once
// Picking under the mouse: once per game frame a ray from the camera through
// the cursor finds the ground point on the navigation net, the world point the
// cursor designates and the game object under the cursor. In gamepad mode the
// object is the best one in front of the controlled soldier instead. The same
// object keeps the id of the soldier the local player controls.
#include "app/core/S2CameraParams.h"
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "navigation/quadnet/SQuadNetPointIndex.h"

#include <cstdint>

class C2Archive;
class CActor;
class CCoreThreadInterchangeData;
class CSoldier;
struct S2QuadNetPoint;

class C2Selector final
{
public:
    // The class a candidate is sorted into when a filter list is given.
    enum ESelectorFilter : int32_t
    {
        ESF_POINT = 0,       // no object: a bare point is accepted (directional search)
        ESF_ENEMY = 1,       // a living, attackable soldier hostile to the controlled one, or its body part
        ESF_FRIEND = 2,      // a soldier the controlled one does not count as hostile, or its body part
        ESF_CHEST = 3,       // a treasure chest
        ESF_LOOT = 4,        // loot on the ground
        ESF_OBSTACLE = 5,    // an obstacle object
        ESF_CRITTER = 6,     // a living critter that can be attacked
        ESF_INTERACTION = 7, // any object with an interaction in reach (gamepad search only)
        ESF_OTHER = 8,
    };
    using AFilterList = A2Array<ESelectorFilter>;

    // One candidate of a pick: smaller scores are better; coarse when only the enlarged box was hit.
    struct SCandidate
    {
        SIDHolder Holder;
        float Score = -1.0f;
        bool Coarse = false;
    };

    // The three constants that enlarge the box of a moving pick: multiplier, and the sizes
    // below which it applies fully and from which it no longer applies.
    struct SSizeConstants
    {
        float M = 1.0f;
        float Min = 0.0f;
        float Max = 0.0f;
    };
    // Where the cursor is, in logical screen coordinates.
    using CursorSource = void (*)(float& x, float& y);

    static C2Selector* GetInstance();
    static void DestroyInstance();
    static bool HasInstance();
    // Test seam: the cursor's source; null restores the graphics device's window.
    static void SetCursorSource(CursorSource source);

    virtual void Serialize(C2Archive& archive);

    // The per-frame pick; filters, when given, rank the candidates instead of the built-in rule.
    void Update(float step, const AFilterList* filters);
    // Forgets the ground quad and the controlled soldier; the target, the points and the filters stay.
    void Reset();
    // The frame record's cursor world point becomes the ground point.
    void CopyGroundPoint(CCoreThreadInterchangeData* record);

    bool HasGroundPoint() const { return m_HasGroundPoint; }
    const S2QuadNetPoint* GetGroundQuad() const { return m_GroundQuad; }
    const SQuadNetPointIndex* GetGroundIndex() const { return &m_GroundIndex; }
    const D3DXVECTOR3* GetTargetPosition(bool cursor) const { return cursor ? &m_CursorPoint : &m_GroundPoint; }

    // The camera of the last rendered frame, which the picking uses.
    void SetCameraParams(const S2CameraParams& params) { m_Camera = params; }
    const S2CameraParams& GetCameraParams() const { return m_Camera; }

    // The soldier the player steers, looked up by id in the entity manager;
    // null when none is set or the manager no longer holds it.
    CSoldier* GetControlledSoldier() const;
    bool IsControlledSoldier(uint32_t soldierId) const
    {
        return m_ControlledSoldierId != 0 && soldierId == m_ControlledSoldierId;
    }
    uint32_t GetControlledSoldierId() const { return m_ControlledSoldierId; }
    // Taken only for an existing soldier of the battle's human player.
    void SetControlledSoldier(uint32_t soldierId);
    // Test seam: takes the id as it is.
    void SetControlledSoldierId(uint32_t soldierId) { m_ControlledSoldierId = soldierId; }
    void ClearControlledSoldier() { m_ControlledSoldierId = 0; }
    void ForgetControlledSoldier(uint32_t soldierId);
    // A removed soldier is no longer the target nor the controlled soldier.
    void ForgetSoldier(uint32_t soldierId);
    // The hovered soldier (or the owner of a hovered body part) of the human player becomes the controlled one.
    void ControlHoveredSoldier();

    // The best soldier in front of the unit within range; with none, the point ahead when
    // the list accepts a bare point.
    bool FindTargetInDirection(CSoldier* unit, const D3DXVECTOR2& direction, float range, const AFilterList& filters,
                               D3DXVECTOR2* outPosition, SIDHolder* outHolder, float distanceWeight,
                               float sideWeight, bool allowBehind);
    // The current target when it passes the list and lies within range, else the search in the direction.
    bool FindTargetNear(CSoldier* unit, const D3DXVECTOR2& direction, float range, const AFilterList& filters,
                        D3DXVECTOR2* outPosition, SIDHolder* outHolder, float distanceWeight, float sideWeight,
                        bool allowBehind);

    int32_t GetPriority(const SIDHolder& holder);
    // True when b ranks above a.
    bool CandidateLess(const SCandidate& a, const SCandidate& b);

    // Fills a picking-ray record.
    static void InitRay(S2CameraRay& ray, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float start,
                        float length);
    // The pick ray through the cursor at (x, y) of a w x h screen, from the camera record.
    static void BuildRay(S2CameraParams& camera, float x, float y, float width, float height);

    // The object under the mouse; none while nothing is picked.
    const SIDHolder& GetTarget() const { return m_Target; }
    // Puts back a target saved before a pick made for one action.
    void SetTarget(const SIDHolder& target) { m_Target = target; }
    const AFilterList& GetFilters() const { return m_Filters; }

    // A developer switch that nothing reads any more.
    bool GetHighlightedInfo() const { return m_HighlightedInfo; }
    void SetHighlightedInfo(bool on) { m_HighlightedInfo = on; }

private:
    C2Selector() = default;
    ~C2Selector() = default;

    // The state of one mouse pick.
    struct SPick
    {
        SSizeConstants Units;
        SSizeConstants Loot;
        SSizeConstants Terrain;
        SCandidate Best;
        int32_t BestPriority = -1;
        CSoldier* Controlled = nullptr;
        bool ControlledMoving = false;
        bool Shift = false;
        float GroundDistanceSq = 0.0f;
        float K = 1.0f;
    };

    void PickWithMouse(const AFilterList* filters);
    void PickWithPad(const AFilterList* filters);
    void FindInteraction(CSoldier& unit);
    void ConsiderActor(CActor& actor, SPick& pick);
    void ConsiderCandidate(const SCandidate& candidate, SPick& pick);
    ESelectorFilter Classify(const SIDHolder& holder, CSoldier* controlled);
    // b above a among candidates of equal priority.
    static bool RanksAbove(const SCandidate& b, const SCandidate& a);

    SQuadNetPointIndex m_GroundIndex;
    D3DXVECTOR3 m_GroundPoint{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_CursorPoint{0.0f, 0.0f, 0.0f};
    bool m_HasGroundPoint = false;
    const S2QuadNetPoint* m_GroundQuad = nullptr;
    SIDHolder m_Target;
    uint32_t m_ControlledSoldierId = 0;
    AFilterList m_Filters;
    bool m_HighlightedInfo = false;
    S2CameraParams m_Camera;
};
