/*
 * Flies by shifting the wanted eye and target together, so the vector between them stays the view
 * direction while the position changes. Update pulls the target in to one unit from the eye and
 * derives the field of view from the zoom, then hands over to the base class. Keys and drags end
 * in Pan, Translate or Rotate; Rotate touches just the wanted angles, and ApplyOrientation passes
 * on the pitch limits of the model viewer's camera.
 */
#include "cameras/CCameraFree.h"

#include "app/core/C2Mouse.h"
#include "cameras/CCameraFormulix.h"
#include "cameras/CCameraManager.h"
#include "cameras/CameraToolSteering.h"
#include "cameras/CameraWorld.h"
#include "foundation/C2Archive.h"

namespace
{
constexpr float kFreeQuarterPi = 0.7853982f;
// 12 degrees at zoom 0.
constexpr float kFreeNarrowest = 0.20943952f;

float FreeMoveScale()
{
    // HasInstance comes first because GetInstance would create a manager just to read the flag.
    return CCameraManager::HasInstance() && CCameraManager::GetInstance()->IsFastMove() ? 2.0f : 1.0f;
}

const C2MouseParams* FreeNewestRecord()
{
    const C2Mouse* mouse = GetCameraWorld().mouse;
    if (mouse == nullptr || mouse->m_history.IsEmpty())
        return nullptr;
    return mouse->m_history[mouse->m_history.GetCount() - 1];
}
} // namespace

CCameraFree::CCameraFree()
{
    m_nZoomSteps = 100;
}

CCameraFree::CCameraFree(const CCameraBase& other) : CCameraBase(other)
{
    m_nZoomSteps = 100;
}

void CCameraFree::Update(float elapsedMs)
{
    const D3DXVECTOR3 offset = m_vWantedTarget - m_vWantedEye;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &offset);
    // In degrees this is zoom * 45 + 12: zoom 0.5 gives 34.5, zoom 1 gives 57.
    m_fWantedFieldOfView = m_fZoom * kFreeQuarterPi + kFreeNarrowest;
    // With the target one unit away, the forward and back keys can use target minus eye as a
    // direction of length 1, so their step does not depend on how far the target was before.
    m_vWantedTarget = m_vWantedEye + d;
    CCameraBase::Update(elapsedMs);
    m_vWantedUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
}

void CCameraFree::ApplyOrientation()
{
    OrbitWantedEye(-CCameraFormulix::kPitchLimit, CCameraFormulix::kPitchLimit);
}

void CCameraFree::Rotate(const D3DXVECTOR2& delta)
{
    m_fWantedYaw += delta.x;
    m_fWantedPitch -= delta.y;
}

bool CCameraFree::Pan(const D3DXVECTOR2& amount)
{
    D3DXVECTOR3 s;
    D3DXVECTOR3 f;
    FlatViewAxes(*this, s, f);
    const D3DXVECTOR3 shift = (s * amount.x + f * amount.y) * FreeMoveScale();
    m_vWantedEye += shift;
    m_vWantedTarget += shift;
    D3DXVec3Normalize(&m_vWantedUp, &m_vWantedUp);
    return true;
}

void CCameraFree::Translate(const D3DXVECTOR3& vector)
{
    const D3DXVECTOR3 shift = vector * FreeMoveScale();
    m_vWantedEye += shift;
    m_vWantedTarget += shift;
    D3DXVec3Normalize(&m_vWantedUp, &m_vWantedUp);
}

void CCameraFree::HandleKeys(float elapsedMs)
{
    const float t = elapsedMs;
    // A 10 ms frame moves 15 units; Shift makes that about 5, Ctrl 75, and both together about 25,
    // before the fast-move factor of 2.
    float speed = 1.5f * t;
    if (const C2MouseParams* newest = FreeNewestRecord())
    {
        if (newest->bShift)
            speed *= 0.333f;
        if (newest->bCtrl)
            speed *= 5.0f;
    }
    if (m_bKeys[0])
        Pan(D3DXVECTOR2(-speed, 0.0f));
    if (m_bKeys[1])
        Pan(D3DXVECTOR2(speed, 0.0f));
    if (m_bKeys[2])
        Translate((m_vWantedTarget - m_vWantedEye) * speed);
    if (m_bKeys[3])
        Translate((m_vWantedTarget - m_vWantedEye) * -speed);
    if (m_bKeys[4])
        Rotate(D3DXVECTOR2(-0.001f * t, 0.0f));
    if (m_bKeys[5])
        Rotate(D3DXVECTOR2(0.001f * t, 0.0f));
}

void CCameraFree::HandleMouse()
{
    ForEachFrameMouseRecord([this](const C2MouseParams& record, float width, float height) {
        if (!record.bDown[1])
        {
            m_bDragging = false;
            return;
        }
        // The cursor is saved on the first record with the button down and kept until a record
        // shows it up.
        if (!m_bDragging)
        {
            m_bDragging = true;
            m_vSavedCursor = D3DXVECTOR2(record.x, record.y);
        }
        Rotate(DragTurn(record, width, height));
    });
}

void CCameraFree::HandleWheel(int32_t steps)
{
    const C2Mouse* mouse = GetCameraWorld().mouse;
    if (mouse == nullptr)
        return;
    for (int32_t i = 1; i < mouse->m_history.GetCount(); ++i)
    {
        const C2MouseParams& record = *mouse->m_history[i];
        if (record.bDown[2])
        {
            CCameraBase::HandleWheel(steps);
            continue;
        }
        // Along the camera's own vertical axis (straight down for a level view).
        const D3DXVECTOR3 d = m_vWantedTarget - m_vWantedEye;
        D3DXVECTOR3 across;
        // For a level view along (1, 0, 0) with up (0, 0, 1), across is (0, 1, 0) and down is (0,
        // 0, -1). One step of +1 gives an amount of -25, so the camera rises 25 units, or 6.25
        // with Shift.
        D3DXVec3Cross(&across, &m_vWantedUp, &d);
        D3DXVECTOR3 down;
        D3DXVec3Cross(&down, &across, &d);
        D3DXVECTOR3 w;
        D3DXVec3Normalize(&w, &down);
        float amount = -static_cast<float>(steps) * 25.0f;
        if (record.bShift)
            amount *= 0.25f;
        Translate(w * amount);
    }
}

void CCameraFree::SerializeExtra(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteBool(m_bDragging);
        archive.WriteVector2(m_vSavedCursor);
    }
    else
    {
        archive.ReadBool(m_bDragging);
        archive.ReadVector2(m_vSavedCursor);
    }
}
