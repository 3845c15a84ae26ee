/*
 * Times the HUD root's animations, starts them from game events and builds the images the layouts
 * share. Each Update measures one elapsed time and hands it to a chain of virtual hooks, whose
 * bodies here are empty so that a layout overrides just those it needs. OnEvent runs apart from
 * that chain: it sets a running flag and zeroes the matching time, the state a hook can read on a
 * later frame.
 */
#include "ui/windows/battle/CBattleMainWindow.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "ui/C2UIImage.h"

namespace
{
// Game events the HUD root listens to.
constexpr int32_t kMainEventItemUsed = 8;
constexpr int32_t kMainEventLevelUp = 17;
constexpr int32_t kMainEventInventory = 6;
constexpr int32_t kMainEventLevelStarted = 1;

constexpr uint64_t kMainHealthPotion = 22;
constexpr uint64_t kMainManaPotion = 23;
constexpr uint32_t kMainAnchorBottomCentre = 36;
constexpr int32_t kMainGearSound = 7;

// Takes the flag and time by reference so both animations share one rule: a start during a run
// neither rewinds the time nor repeats the sound.
void MainStartAnimation(bool& running, float& time)
{
    if (running)
        return;
    running = true;
    time = 0.0f;
    if (CMainCore::HasInstance())
    {
        // The animation has already started by this point, so a missing core or audio manager
        // costs the sound alone.
        if (CAudioManager* audio = CMainCore::GetInstance()->GetAudioManager())
            audio->PlayPreloadedSound(kMainGearSound, false, true);
    }
}
} // namespace

CBattleMainWindow::CBattleMainWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // The first frame measures from here: the whole timer value as elapsed
    // time would end the animations and snap the bulbs at once.
    m_nLastUpdateTime = platform::TimeGetTime();
    Show(false);
    SetAnchor(kMainAnchorBottomCentre);
    for (int32_t event : {kMainEventLevelUp, kMainEventInventory, kMainEventItemUsed, kMainEventLevelStarted})
        CEventHandler::Register(this, static_cast<E2Event>(event));
}

CBattleMainWindow::~CBattleMainWindow() = default;

float CBattleMainWindow::TakeElapsedMs()
{
    // Unsigned arithmetic carries over the wrap: from 0xFFFFFFF0 to 0x00000010 gives 32 ms.
    const uint32_t now = platform::TimeGetTime();
    const uint32_t elapsed = now - m_nLastUpdateTime;
    m_nLastUpdateTime = now;
    return static_cast<float>(elapsed);
}

void CBattleMainWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // Taken once and passed on, because each call moves the stamp: a second call in the same frame
    // would return close to 0.
    const float elapsed = TakeElapsedMs();
    UpdateSkillBar(elapsed);
    UpdatePotionAnimation(elapsed);
    UpdateLevelUpAnimation(elapsed);
    UpdatePowerUpCombo(elapsed);
    UpdatePopupLayout();
}

void CBattleMainWindow::ApplyTexts() {}
void CBattleMainWindow::UpdateSkillBar(float) {}
void CBattleMainWindow::UpdatePotionAnimation(float) {}
void CBattleMainWindow::UpdateLevelUpAnimation(float) {}
void CBattleMainWindow::UpdatePowerUpCombo(float) {}
void CBattleMainWindow::UpdatePopupLayout() {}

void CBattleMainWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (event == kMainEventItemUsed)
    {
        if (parameter == kMainHealthPotion || parameter == kMainManaPotion)
            StartPotionAnimation();
        return;
    }
    if (event == kMainEventLevelUp)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // The id is widened through int64_t before the unsigned comparison, so a negative id such
        // as -1 matches only a parameter that was sign-extended the same way. Level-ups of other
        // heroes start nothing.
        if (battle != nullptr && parameter == static_cast<uint64_t>(static_cast<int64_t>(battle->GetLocalHeroId())))
        {
            // Each start checks its own flag: with the potion animation already running, only the
            // level-up one begins from 0.
            StartPotionAnimation();
            StartLevelUpAnimation();
        }
    }
}

void CBattleMainWindow::StartPotionAnimation()
{
    MainStartAnimation(m_bPotionAnimationRunning, m_fPotionAnimationTime);
}

void CBattleMainWindow::StartLevelUpAnimation()
{
    MainStartAnimation(m_bLevelUpAnimationRunning, m_fLevelUpAnimationTime);
}

void CBattleMainWindow::BuildFrameAndExperienceBar(const SHudFrameImage* images, size_t count, uint32_t emptyBar,
                                                   uint32_t fullBar,
                                                   const std::function<void(C2UIElement*, uint32_t)>& add)
{
    for (size_t i = 0; i < count; ++i)
    {
        auto* image = new C2UIImage();
        // The element is handed to add before it is set up, and no pointer to it is kept here
        // afterwards.
        add(image, images[i].index);
        image->SetRect(images[i].rect);
        image->SetImage(images[i].path, false);
    }
    auto* empty = new C2UIImage();
    add(empty, emptyBar);
    empty->SetRect(C2Rect(780, 1065, 1142, 1076));
    empty->SetImage(u"UI\\Alap_UI\\XP_csik_ures.tga", false);
    empty->SetTooltip(36, 20, nullptr);
    auto* full = new C2UIImage();
    add(full, fullBar);
    full->SetRect(C2Rect(780, 1065, 1142, 1076));
    full->SetImage(u"UI\\Alap_UI\\XP_csik_teli.tga", false);
    // The link needs the empty bar to exist, so that one is made first; both use the same
    // rectangle and must be moved together.
    full->SetLinkedElement(empty);
}
