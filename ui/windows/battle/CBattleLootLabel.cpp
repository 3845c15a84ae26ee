#include "ui/windows/battle/CBattleLootLabel.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "platform/D3D9Types.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "render/device/d3d/CDevice.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/UIIds.h"
#include "ui/UIScreen.h"
#include "ui/game/C2UI_LootLabel.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CLootObject.h"

#include <algorithm>
#include <cstdlib>

namespace
{
using LootLabelHandler = C2FuncPostHFSpec<CBattleLootLabel>;
constexpr uint32_t kLootLabelsAnchor = 17;
constexpr uint32_t kLootLabelsTooltipWindow = 61;
constexpr float kLootLabelsLift = 20.0f;
// The Ctrl tooltip opens from the label's right edge right of this layout x.
constexpr int32_t kLootLabelsTooltipSplit = 959;

CLootObject* LootLabelsLoot(uint32_t lootId)
{
    return dynamic_cast<CLootObject*>(CActor::FindActor(SIDHolder(EID_LOOT, lootId)));
}

// The newest mouse record: the frame's own, else the mouse's open record.
const C2MouseParams* LootLabelsMouse(const C2MouseParams* mouse)
{
    if (mouse != nullptr)
        return mouse;
    const CMainCore* core = CMainCore::FindInstance();
    const C2Mouse* device = core != nullptr ? core->GetMouse() : nullptr;
    return device != nullptr ? &device->m_current : nullptr;
}

// A label takes no mouse of its own; it is asked with the mouse on for the test only.
bool LootLabelsUnderMouse(C2UI_LootLabel* label, const C2MouseParams* mouse)
{
    if (mouse == nullptr)
        return false;
    const bool was = label->IsMouseEnabled();
    label->SetMouseEnabled(true);
    const bool hit = label->HitTest(mouse);
    label->SetMouseEnabled(was);
    return hit;
}

void LootLabelsScreenSize(int32_t& width, int32_t& height)
{
    if (const CDevice* device = GetDevice())
    {
        width = device->GetBackBufferSize()[0];
        height = device->GetBackBufferSize()[1];
        if (width > 0 && height > 0)
            return;
    }
    // Without a device (headless tests) the core's screen is the back buffer.
    const CMainCore* core = CMainCore::FindInstance();
    width = core != nullptr ? core->GetScreenWidth() : 0;
    height = core != nullptr ? core->GetScreenHeight() : 0;
}

// D3DXVec3Project's steps after its matrix product: the same operations in
// the same order, so the bits agree.
void LootLabelsProject(D3DXVECTOR3& out, const D3DXVECTOR3& position, const platform::D3DVIEWPORT9& viewport,
                       const D3DXMATRIX& viewProjection)
{
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &position, &viewProjection);
    p.x = static_cast<float>(viewport.X) + (1.0f + p.x) * static_cast<float>(viewport.Width) / 2.0f;
    p.y = static_cast<float>(viewport.Y) + (1.0f - p.y) * static_cast<float>(viewport.Height) / 2.0f;
    p.z = viewport.MinZ + p.z * (viewport.MaxZ - viewport.MinZ);
    out = p;
}

int32_t LootLabelsCentreY(const C2Rect& rect)
{
    return (rect.top + rect.bottom) / 2;
}

uint32_t LootLabelsOwnerWindow(uint32_t ownerKey)
{
    return ownerKey > 0xFFFFu ? ownerKey >> 16 : ownerKey;
}
} // namespace

CBattleLootLabel::CBattleLootLabel(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    Show(false);
    SetAnchor(kLootLabelsAnchor);
    SetPosition(0.0f, 0.0f);
}

CBattleLootLabel::~CBattleLootLabel() = default;

bool CBattleLootLabel::OnEscape()
{
    return false;
}

void CBattleLootLabel::ApplyTexts() {}

C2UI_LootLabel* CBattleLootLabel::FindLabelOf(uint32_t lootId) const
{
    for (const auto& [index, label] : m_Labels)
        if (label->GetLootId() == lootId)
            return label;
    return nullptr;
}

uint32_t CBattleLootLabel::TakeIndex()
{
    if (!m_FreeIndices.empty())
    {
        const uint32_t index = m_FreeIndices.back();
        m_FreeIndices.pop_back();
        return index;
    }
    if (m_nNextIndex > kLastIndex)
        return 0;
    return m_nNextIndex++;
}

C2UI_LootLabel* CBattleLootLabel::AddLabel(uint32_t lootId)
{
    const uint32_t index = TakeIndex();
    if (index == 0)
        return nullptr;
    auto* label = new C2UI_LootLabel(lootId);
    AddElement(label, index);
    label->Setup(C2Point(0, 0), true);
    label->SetFont(11, 3, 0, 3);
    label->SetMessageHandler(UIMSG_LEFT_DOWN, new LootLabelHandler(this, &CBattleLootLabel::OnLabelPressed));
    label->SetMessageHandler(UIMSG_RIGHT_DOWN, new LootLabelHandler(this, &CBattleLootLabel::OnLabelPressed));
    label->SetMessageHandler(UIMSG_MOUSE_ENTER, new LootLabelHandler(this, &CBattleLootLabel::OnLabelEntered));
    label->SetMessageHandler(UIMSG_MOUSE_LEAVE, new LootLabelHandler(this, &CBattleLootLabel::OnLabelLeft));
    label->SetMouseEnabled(false);
    m_Labels.Set(index, label);
    return label;
}

void CBattleLootLabel::RemoveLabel(uint32_t controlIndex)
{
    if (!m_Labels.Contains(controlIndex))
        return;
    // Off the map before the window frees it: nothing may read a freed label.
    m_Labels.Erase(controlIndex);
    RemoveElement(controlIndex);
    m_FreeIndices.push_back(controlIndex);
}

void CBattleLootLabel::OnLabelPressed(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) {}

void CBattleLootLabel::OnLabelEntered(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    SetHoverOf(controlKey, true);
}

void CBattleLootLabel::OnLabelLeft(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    SetHoverOf(controlKey, false);
}

void CBattleLootLabel::SetHoverOf(uint32_t controlKey, bool on)
{
    const C2UI_LootLabel* label = m_Labels.FindValue(controlKey & 0xFFFFu);
    CLootObject* loot = label != nullptr ? LootLabelsLoot(label->GetLootId()) : nullptr;
    if (loot != nullptr)
        loot->SetLabelHovered(on);
}

// The rectangle moves down past each placed one it meets until it meets none,
// and up likewise; the nearer of the two wins, ties going up. Moving only one
// way, it lands on the first free place that way, so one pass over the placed
// rectangles in order (by top going down, by bottom going up) finds it.
void CBattleLootLabel::Separate(SPlaced& placed)
{
    const C2Rect& start = placed.rect;
    const int32_t height = start.bottom - start.top;
    const auto besideX = [&start](const C2Rect& other) {
        return start.right < other.left || other.right < start.left;
    };

    // A rectangle starting more than the tallest height above cannot reach
    // down to the start, nor one ending more than that below reach up to it.
    int32_t downTop = start.top;
    const auto firstByTop =
        std::lower_bound(m_ByTop.begin(), m_ByTop.end(), start.top - m_nTallest,
                         [this](uint32_t other, int32_t top) { return m_Placed[other].rect.top < top; });
    for (auto it = firstByTop; it != m_ByTop.end(); ++it)
    {
        const uint32_t index = *it;
        const C2Rect& other = m_Placed[index].rect;
        if (other.top > downTop + height)
            break; // this and every later one start below
        if (!besideX(other) && other.bottom >= downTop)
            downTop = other.bottom + 1;
    }
    int32_t upBottom = start.bottom;
    const auto firstByBottom =
        std::lower_bound(m_ByBottom.begin(), m_ByBottom.end(), start.bottom + m_nTallest,
                         [this](uint32_t other, int32_t bottom) { return m_Placed[other].rect.bottom > bottom; });
    for (auto it = firstByBottom; it != m_ByBottom.end(); ++it)
    {
        const uint32_t index = *it;
        const C2Rect& other = m_Placed[index].rect;
        if (other.bottom < upBottom - height)
            break; // this and every later one end above
        if (!besideX(other) && other.top <= upBottom)
            upBottom = other.top - 1;
    }

    const C2Rect down(start.left, downTop, start.right, downTop + height);
    const C2Rect up(start.left, upBottom - height, start.right, upBottom);
    const int32_t centre = LootLabelsCentreY(start);
    const int32_t downGap = std::abs(LootLabelsCentreY(down) - centre);
    const int32_t upGap = std::abs(LootLabelsCentreY(up) - centre);
    placed.rect = downGap < upGap ? down : up;
}

void CBattleLootLabel::InsertPlaced(uint32_t index)
{
    const C2Rect& rect = m_Placed[index].rect;
    const auto byTop = std::upper_bound(m_ByTop.begin(), m_ByTop.end(), rect.top,
                                        [this](int32_t top, uint32_t other) { return top < m_Placed[other].rect.top; });
    m_ByTop.insert(byTop, index);
    const auto byBottom =
        std::upper_bound(m_ByBottom.begin(), m_ByBottom.end(), rect.bottom,
                         [this](int32_t bottom, uint32_t other) { return bottom > m_Placed[other].rect.bottom; });
    m_ByBottom.insert(byBottom, index);
    m_nTallest = std::max(m_nTallest, rect.bottom - rect.top);
}

void CBattleLootLabel::Update(float, C2MouseParams* mouse, const C2MouseParams*)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    CHero* hero = battle->GetLocalHero();
    const uint32_t heroId = hero != nullptr ? hero->id : 0;
    const C2MouseParams* newest = LootLabelsMouse(mouse);

    // 1. The loot wanted labelled.
    uint32_t hovered = 0;
    if (C2Selector::HasInstance() && C2Selector::GetInstance()->GetTarget().kind == EID_LOOT)
        hovered = C2Selector::GetInstance()->GetTarget().id;
    m_Wanted.clear();
    if (!objects->IsItemHighlightOn() && !C2Options::GetInstance()->LootVisibility)
    {
        if (hovered != 0)
            m_Wanted.push_back(hovered);
    }
    else
    {
        for (CLootObject* loot : objects->GetLoot())
            if (loot != nullptr && (loot->GetOwner() == 0 || loot->GetOwner() == heroId))
                m_Wanted.push_back(loot->id);
    }

    // 2. Labels no longer wanted go, unless the mouse rests on them.
    // Sorted copies answer "wanted?" and "labelled?" without a search per pair.
    m_WantedSorted.assign(m_Wanted.begin(), m_Wanted.end());
    std::sort(m_WantedSorted.begin(), m_WantedSorted.end());
    m_Labelled.clear();
    m_Doomed.clear();
    for (const auto& [index, label] : m_Labels)
    {
        if (std::binary_search(m_WantedSorted.begin(), m_WantedSorted.end(), label->GetLootId()))
        {
            m_Labelled.push_back(label->GetLootId());
            continue;
        }
        if (LootLabelsUnderMouse(label, newest))
            continue;
        if (CLootObject* loot = LootLabelsLoot(label->GetLootId()))
            loot->SetLabelHovered(false);
        m_Doomed.push_back(index);
    }
    for (uint32_t index : m_Doomed)
        RemoveLabel(index);
    std::sort(m_Labelled.begin(), m_Labelled.end());

    // 3. New labels for the rest.
    for (uint32_t lootId : m_Wanted)
    {
        if (!std::binary_search(m_Labelled.begin(), m_Labelled.end(), lootId) && FindLabelOf(lootId) == nullptr)
            AddLabel(lootId);
    }

    // 4. Placement, highlight and the target rectangles.
    int32_t width = 0;
    int32_t height = 0;
    LootLabelsScreenSize(width, height);
    const bool camera = CCameraManager::HasInstance();
    const C2UI* manager = GetManager();
    const bool shift = newest != nullptr && newest->bShift;
    C2UI_LootLabel* first = nullptr;
    m_Placed.clear();
    m_Doomed.clear();
    // Every label is projected through the same camera: its matrices are
    // multiplied once a frame, as D3DXVec3Project multiplies them.
    const platform::D3DVIEWPORT9 viewport = UIScreenViewport(width, height);
    D3DXMATRIX viewProjection;
    if (camera)
    {
        const S2CameraParams& params = CCameraManager::GetInstance()->GetCameraParams();
        D3DXMatrixIdentity(&viewProjection);
        D3DXMatrixMultiply(&viewProjection, &viewProjection, &params.mView);
        D3DXMatrixMultiply(&viewProjection, &viewProjection, &params.mProjection);
    }
    for (const auto& [index, label] : m_Labels)
    {
        CLootObject* loot = LootLabelsLoot(label->GetLootId());
        if (loot == nullptr)
        {
            m_Doomed.push_back(index);
            continue;
        }
        D3DXVECTOR3 point(0.0f, 0.0f, -1.0f);
        if (camera)
        {
            const D3DXVECTOR3 position = loot->GetPosition();
            LootLabelsProject(point, position, viewport, viewProjection);
        }
        if (!(point.x > 0.0f && point.x < static_cast<float>(width) && point.y > 0.0f &&
              point.y < static_cast<float>(height) && point.z > 0.0f && point.z < 1.0f))
        {
            label->Show(false);
            continue;
        }
        label->Show(true);
        bool highlighted = false;
        if (!shift)
            highlighted = (label->GetLootId() == hovered && (manager == nullptr || manager->GetFocus() == nullptr)) ||
                          loot->IsLabelHovered() || (hovered == 0 && LootLabelsUnderMouse(label, newest));
        label->SetHighlightState(highlighted ? C2UI_LootLabel::kHighlighted : C2UI_LootLabel::kNormal);
        if (highlighted && first == nullptr)
            first = label;

        float x = point.x;
        float y = point.y - kLootLabelsLift;
        C2UI::ScreenToLayout(x, y, kLootLabelsAnchor);
        const C2Rect& own = label->GetLayoutRect();
        const int32_t halfWidth = (own.right - own.left) / 2;
        const int32_t halfHeight = (own.bottom - own.top) / 2;
        const auto cx = static_cast<int32_t>(std::clamp(x, -1.0e6f, 1.0e6f));
        const auto cy = static_cast<int32_t>(std::clamp(y, -1.0e6f, 1.0e6f));
        m_Placed.push_back(SPlaced{label, C2Rect(cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight)});
    }
    for (uint32_t index : m_Doomed)
        RemoveLabel(index);

    // 5. Labels pushed apart vertically, each against those placed before it.
    // A label is moved only when its place or what its screen rectangle and
    // hover area depend on changed: moving relays its three parts out.
    const SLayoutKey layout{width, height, GetScreenX(), GetScreenY()};
    const bool relayAll = !(layout == m_LastLayout);
    m_LastLayout = layout;
    const bool walks = hero != nullptr && hero->IsMoving();
    m_ByTop.clear();
    m_ByBottom.clear();
    m_nTallest = 0;
    for (size_t i = 0; i < m_Placed.size(); ++i)
    {
        SPlaced& placed = m_Placed[i];
        Separate(placed);
        InsertPlaced(static_cast<uint32_t>(i));
        const C2Rect& now = placed.label->GetLayoutRect();
        if (relayAll || now.left != placed.rect.left || now.top != placed.rect.top ||
            placed.label->IsHoverWidened() != walks)
            placed.label->SetPosition(static_cast<float>(placed.rect.left), static_cast<float>(placed.rect.top),
                                      kLootLabelsAnchor);
    }

    // 6. The item tooltip while Ctrl is held on a highlighted label.
    if (auto* popup = dynamic_cast<CBattlePropertyPopup*>(battle->FindWindow(kLootLabelsTooltipWindow)))
    {
        if (popup->IsVisible() && LootLabelsOwnerWindow(popup->GetOwnerKey()) == GetWindowId())
            popup->Hide();
        CLootObject* loot = first != nullptr ? LootLabelsLoot(first->GetLootId()) : nullptr;
        const CCharacterProfile* profile = CMainCore::FindProfile();
        CArtifact* artifact = loot != nullptr && loot->GetEntry().kind == LOOT_ARTIFACT && profile != nullptr
                                  ? profile->FindArtifact(static_cast<uint32_t>(loot->GetEntry().value))
                                  : nullptr;
        if (artifact != nullptr && newest != nullptr && newest->bCtrl)
        {
            const C2Rect& rect = first->GetLayoutRect();
            const int32_t centreX = (rect.left + rect.right) / 2;
            const bool placeLeft = centreX <= kLootLabelsTooltipSplit;
            const C2Point anchor(placeLeft ? rect.left : rect.right, (rect.top + rect.bottom) / 2);
            popup->ShowArtifact(hero, artifact, anchor, GetWindowId(), 0, placeLeft, true, true);
        }
    }

    // 7. The loot a click picks up.
    m_HoveredLoot = first != nullptr ? SIDHolder(EID_LOOT, first->GetLootId()) : SIDHolder();
}
