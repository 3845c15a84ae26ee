/*
 * Fits the whole level onto a 1920 by 930 screen area and refreshes its points of interest. The
 * constructor builds the minimap element and leaves the window hidden; OnShow then computes the
 * view from the quad net's bounds and the level's view direction. Update passes false for
 * followHero and so keeps that centre; the layout is worked out again only by OnShow. Showing and
 * hiding also drive two tutorials.
 */
#include "ui/windows/battle/CBattleMapWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/Geometry.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/options/C2Options.h"
#include "quests/CTutorialManager.h"
#include "ui/game/C2UIMinimap.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kScreenWidth = 1920;
constexpr int32_t kMapHeight = 930;
constexpr int32_t kCentreX = 960;
constexpr int32_t kCentreY = 465;
constexpr uint32_t kCentred = 12;
constexpr int32_t kOpened = 25;
constexpr int32_t kUsed = 26;

CTutorialManager* MapTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}
} // namespace

CBattleMapWindow::CBattleMapWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    m_pMinimap = new C2UIMinimap();
    AddElement(m_pMinimap, kMap);
    m_pMinimap->SetRect(C2Rect(0, 0, kScreenWidth, kMapHeight));
    m_pMinimap->SetViewHalfExtent(200.0f, 200.0f);
    // The picture is set only here, so without a battle core at construction the map gets no
    // image. A null buffer becomes an empty string.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
    {
        const C2String picture = battle->GetMapImagePath();
        m_pMinimap->SetMapImage(picture.GetBuffer() != nullptr ? picture.GetBuffer() : u"");
    }
    m_pMinimap->CreatePoiLayer(kQuestPlaceType, C2String(kQuestPlaceIcon));
    m_pMinimap->SetMouseEnabled(false);
    m_pMinimap->SetTooltip(0, 17, nullptr);
    ApplyTexts();
    SetAnchor(kCentred);
    SetPosition(0.0f, 0.0f);
    C2Window::Hide();
}

CBattleMapWindow::~CBattleMapWindow() = default;

bool CBattleMapWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleMapWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    if (m_pMinimap == nullptr)
        return;
    const C2Options* options = C2Options::GetInstance();
    // MapOpacity counts in hundredths: 50 becomes 0.5.
    if (options != nullptr)
        m_pMinimap->SetMapOpacity(static_cast<float>(options->MapOpacity) * 0.01f);
    UpdatePois(*m_pMinimap, false);
}

void CBattleMapWindow::ApplyTexts() {}

void CBattleMapWindow::OnShow()
{
    CTutorialManager* tutorials = MapTutorials();
    if (tutorials != nullptr)
        tutorials->Complete(kOpened);
    C2QuadNet* net = CMainCore::FindQuadNet();
    D3DXVECTOR2 low, high;
    // A net without area counts as no net: the scale would divide by zero.
    if (m_pMinimap == nullptr || net == nullptr || !net->GetTotalBounds(low, high) || !(high.x > low.x) ||
        !(high.y > low.y))
        return;
    // A tenth of the size is added on each side: bounds from 0 to 1000 become -100 to 1100, so
    // halfWidth is 600.
    const D3DXVECTOR2 margin = (high - low) * 0.1f;
    low -= margin;
    high += margin;
    const float halfWidth = (high.x - low.x) * 0.5f;
    const float halfHeight = (high.y - low.y) * 0.5f;

    float angle = 0.0f;
    CMainCore* core = CMainCore::FindInstance();
    if (C2LevelPropertyContainer* level = core != nullptr ? core->GetLevelPropertyContainer() : nullptr)
    {
        const D3DXVECTOR2& v = level->m_vViewDirection;
        // Angle from the world's +y axis: a view direction of (0, 1) gives 0, and (1, 0) gives
        // minus 90 degrees.
        angle = std::atan2(v.y, v.x) - std::atan2(1.0f, 0.0f);
    }
    float boxWidth = halfWidth, boxHeight = halfHeight;
    RotatedRectBounds2D(&boxWidth, &boxHeight, -angle);
    // The turned box, not the level itself, must fit the screen. With halves of 600 by 300 and no
    // turn, the scale is min(3.2, 3.1) = 3.1, and the rectangle below becomes about 1860 by 930.
    const float scale = std::min(static_cast<float>(kScreenWidth) / boxWidth, static_cast<float>(kMapHeight) / boxHeight);
    C2Rect rect(0, 0, static_cast<int32_t>(halfWidth * scale), static_cast<int32_t>(halfHeight * scale));
    rect.AlignTo(kCentreX, kCentreY, kCentred);
    m_pMinimap->SetRect(rect, true);
    m_pMinimap->SetClipRect(C2Rect(), false);

    m_pMinimap->SetViewHalfExtent(halfWidth, halfHeight);
    m_pMinimap->SetViewCenter((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f);
    m_pMinimap->SetMapImageWorldRect(low.x, low.y, high.x, high.y);
    // Runs after the centre and extents are set, because followHero false keeps the centre it
    // finds.
    UpdatePois(*m_pMinimap, false);
    if (tutorials != nullptr && !tutorials->IsKnownType(kOpened))
        tutorials->Show(kUsed);
}

void CBattleMapWindow::OnHide()
{
    if (CTutorialManager* tutorials = MapTutorials())
        tutorials->Complete(kUsed);
}

void CBattleMapWindow::ScreenToWorld(D3DXVECTOR2& point) const
{
    if (m_pMinimap != nullptr)
        m_pMinimap->MapToWorld(point);
}
