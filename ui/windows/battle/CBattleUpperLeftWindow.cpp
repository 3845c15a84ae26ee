/*
 * Draws the portraits of a battle: the companion with its form buttons, and below it a limited
 * number of rows for the other users of a network game. Update polls the units and the user table,
 * and tooltips are rebuilt only when a value differs from the one last shown or ForgetShownTexts
 * has dropped the record. UpdatePlayers refills m_ListedUsers, whose index is also the row number,
 * and the click handlers rely on that to turn a row into a user id. A right click stores the id in
 * m_nSelectedUser, and UpdatePlayerCommands lays out a small menu for it. Update clears the
 * selection once that user is no longer listed.
 */
#include "ui/windows/battle/CBattleUpperLeftWindow.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "net/CSteamHolder.h"
#include "platform/FileSystem.h"
#include "platform/SteamApi.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/CommandKeys.h"
#include "ui/KeyText.h"
#include "ui/WindowIds.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace
{
using PortraitHandler = C2FuncPostHFSpec<CBattleUpperLeftWindow>;

constexpr int32_t kPortraitEventLevelUp = 17;
constexpr int32_t kPortraitEventWindowShown = 52;
constexpr uint32_t kPortraitCompanionWindow = 26;
// The AI state in which the companion's health is shown as 0, whatever its real value.
constexpr int32_t kPortraitKnockedOut = 4;
// UpdatePlayerRow holds the displayed experience at the amount that belongs to these levels, one
// for heroes and one for companions.
constexpr int32_t kPortraitHeroLevelCap = 30;
constexpr int32_t kPortraitCompanionLevelCap = 25;
constexpr const char16_t* kPortraitFolder = u"UI\\Alap_UI\\bal_felso\\";
constexpr const char16_t* kPortraitDefaultAvatar = u"UI\\Avatars\\zad_kelmoth.tga";

C2String PortraitText(const char16_t* key)
{
    return C2String(GetText(key));
}

C2String PortraitImage(const char16_t* name)
{
    return C2String(kPortraitFolder) + name;
}

CClientGameControl* PortraitControl()
{
    return CMainCore::FindGameControl();
}

// A true result also means that GetInstance returned an object, and UpdatePlayerRow relies on this
// when it loads an avatar.
bool PortraitSteamRuns()
{
    CSteamHolder* steam = CSteamHolder::GetInstance();
    return steam != nullptr && steam->IsSteamRunning();
}

// Converting a NaN or a float outside the range of int32_t is undefined in C++, so those values
// are answered before the cast.
int32_t PortraitInt(float value)
{
    // The comparison is negated so that a NaN, which fails every ordered comparison, lands here
    // too. It then fails "value < 0" as well and gives 0, while minus infinity gives INT32_MIN.
    if (!(value > static_cast<float>(INT32_MIN)))
        return value < 0.0f ? INT32_MIN : 0;
    // As a float INT32_MAX rounds up to 2147483648, the first value that no longer fits, so
    // reaching it already has to give INT32_MAX.
    if (!(value < static_cast<float>(INT32_MAX)))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

// The fill of a bar; 0 without a maximum.
float PortraitFraction(int32_t value, int32_t maximum)
{
    if (maximum <= 0)
        return 0.0f;
    // Clamped because the value may lie outside its maximum: 150 of 100 gives a full bar, -1 of
    // 100 an empty one.
    return std::clamp(static_cast<float>(value) / static_cast<float>(maximum), 0.0f, 1.0f);
}

// A map name stands only inside a localisation key, and only when every unit of it is [A-Za-z0-9_].
bool PortraitMapNameUsable(const C2String& name)
{
    const char16_t* units = name.GetBuffer();
    // An empty name would pass the loop below untested, so it is turned down here.
    if (units == nullptr || units[0] == u'\0')
        return false;
    for (const char16_t* p = units; *p != u'\0'; ++p)
    {
        const char16_t c = *p;
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return false;
    }
    return true;
}

// The three lines of level, experience and health; beyond the level cap the
// experience stands on both sides of the slash.
C2String PortraitValueLines(const CBattleUpperLeftWindow::SPlayerInfo& info)
{
    // INT32_MAX stands for "no next level": experience 5000 then reads 5000/5000, where a next
    // level at 6000 would make it 5000/6000.
    const int32_t next = info.nextExperience == INT32_MAX ? info.experience : info.nextExperience;
    // Starts with a line break so that callers can append it straight to a name.
    return FormatText(C2String(u"\n%s: %d\n%s: %d/%d\n%s: %d/%d"), PortraitText(u"common.Labels.Level"), info.level,
                      PortraitText(u"common.Labels.XP"), info.experience, next, PortraitText(u"common.Labels.HP"),
                      info.health, info.maxHealth);
}

C2UIImage* PortraitAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const C2String& path, bool mouse)
{
    auto* image = new C2UIImage();
    window->AddElement(image, control);
    image->SetRect(rect);
    // An empty path leaves the image without a picture for the caller to set later.
    if (path.GetLength() > 0)
        image->SetImage(path.GetBuffer(), false);
    if (!mouse)
        image->SetMouseEnabled(false);
    return image;
}

C2UIIcon* PortraitAddIcon(CBattleUpperLeftWindow* window, uint32_t control, const C2Rect& rect, const char16_t* stem,
                          PortraitHandler::Method method)
{
    auto* icon = new C2UIIcon(true);
    window->AddElement(icon, control);
    icon->SetRect(rect);
    // The entries of the player menu pass a null stem: they consist of a label alone.
    if (stem != nullptr)
        icon->SetIconImagesFromStem(PortraitImage(stem), true);
    icon->SetMessageHandler(UIMSG_LEFT_CLICK, new PortraitHandler(window, method));
    return icon;
}
} // namespace

// The companion's controls are made only when HasCompanionPart says so, the player rows in any
// case. Code that touches a companion control must cope with its absence, which the setters built
// on Control do.
CBattleUpperLeftWindow::CBattleUpperLeftWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    if (HasCompanionPart())
    {
        PortraitAddImage(this, 0, C2Rect(0, 0, 140, 148), PortraitImage(u"Bal_felso_alul.tga"), false);
        PortraitAddImage(this, 1, C2Rect(13, 15, 101, 103), PortraitImage(u"Bal_felso_fogaskerek1.tga"), false);
        PortraitAddImage(this, 2, C2Rect(-6, -44, 65, 27), PortraitImage(u"Bal_felso_fogaskerek2.tga"), false);
        PortraitAddImage(this, 3, C2Rect(0, 0, 108, 176), PortraitImage(u"Bal_felso_felul.tga"), false);
        PortraitAddIcon(this, kPortrait, C2Rect(21, 24, 93, 96), u"Viraveze_ikon",
                        &CBattleUpperLeftWindow::OnPortraitClicked)
            ->SetTooltip(17, 18, nullptr);
        auto* ring = new C2UIAnimatedImage();
        AddElement(ring, kRing);
        ring->SetRect(C2Rect(14, 17, 100, 103));
        ring->SetAnimatedImage(u"UI\\Alap_UI\\animated\\circle_anim\\circle_anim.tga", 21, false);
        ring->SetProperty(UIProp::FramesPerSecond, 20.0f, nullptr, 20);
        ring->SetProperty(UIProp::PlayMode, 0.0f, nullptr, 5);
        ring->SetProperty(UIProp::StartDelay, 0.0f, nullptr, 0);
        ring->SetMouseEnabled(false);
        // Stays hidden until UpdateCompanion finds m_bLevelUpNotice set.
        ring->SetVisible(false);
        auto* sweep = new UI_AlphaAnimatedImage();
        AddElement(sweep, kSweep);
        sweep->SetRect(C2Rect(21, 24, 93, 96));
        sweep->SetImage(u"ui\\battle_ui\\spells\\cooldown.tga", false);
        sweep->SetMaskTexture(u"ui\\battle_ui\\spells\\cooldown_mask.tga");
        // The sweep covers exactly the rect of the portrait, so it must let the mouse through or
        // it could take the portrait's clicks and tooltip.
        sweep->SetMouseEnabled(false);
        sweep->SetVisible(false);
        const C2Rect forms[] = {C2Rect(86, 6, 122, 42), C2Rect(98, 42, 134, 78), C2Rect(86, 78, 122, 114)};
        const char16_t* const stems[] = {u"Melee_ikon", u"Ranged_ikon", u"Booster_ikon"};
        // The button at kFirstForm + f stands for behaviour f + 1; OnFormClicked and
        // UpdateCompanion both count on this order.
        for (uint32_t f = 0; f < 3; ++f)
            PortraitAddIcon(this, kFirstForm + f, forms[f], stems[f], &CBattleUpperLeftWindow::OnFormClicked)
                ->SetTooltip(17, f == 0 ? 10 : 18, nullptr);
        PortraitAddImage(this, kHealthBar, C2Rect(5, 22, 13, 98), PortraitImage(u"Viraveze_HP_csik.tga"), false);
        PortraitAddImage(this, kPointsMarker, C2Rect(3, 3, 37, 37), C2String(u"UI\\Alap_UI\\jobb_also\\Plusz.tga"),
                         false);
    }
    for (int32_t k = 0; k < kPlayerRows; ++k)
    {
        // Notes the picture that is set just below, because UpdatePlayerRow replaces an image only
        // when its path differs from this record.
        m_ShownAvatars[k] = C2String(kPortraitDefaultAvatar);
        // Rows lie 100 apart, so the avatar of row 2 spans 366 to 430. UpdatePlayerCommands uses
        // the same 166 and 100 to place the menu beside its row, so these numbers have to change
        // together.
        const int32_t dy = 100 * k;
        const auto row = static_cast<uint32_t>(k);
        auto* avatar = PortraitAddImage(this, kFirstAvatar + row, C2Rect(10, 166 + dy, 74, 230 + dy),
                                        C2String(kPortraitDefaultAvatar), true);
        avatar->SetTooltip(9, 10, nullptr);
        avatar->SetMessageHandler(UIMSG_LEFT_CLICK, new PortraitHandler(this, &CBattleUpperLeftWindow::OnPortraitClicked));
        avatar->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                  new PortraitHandler(this, &CBattleUpperLeftWindow::OnPortraitRightClicked));
        auto* name = new C2UIText();
        AddElement(name, kFirstName + row);
        name->SetRect(C2Rect(2, 230 + dy, 180, 250 + dy));
        name->SetFont(10, 0, 1, 3);
        name->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFF5F5F5u);
        name->SetMouseEnabled(false);
        name->SetVisible(false);
        PortraitAddImage(this, kFirstBarBack + row, C2Rect(2, 166 + dy, 10, 230 + dy), PortraitImage(u"bar_back.tga"),
                         false)
            ->SetVisible(false);
        PortraitAddImage(this, kFirstBar + row, C2Rect(2, 166 + dy, 10, 230 + dy), PortraitImage(u"Viraveze_HP_csik.tga"),
                         false)
            ->SetVisible(false);
    }
    PortraitAddImage(this, kPopup, C2Rect(80, 166, 280, 230), C2String(u"UI\\Common\\options\\combobox_hatter\\Center.tga"),
                     false)
        ->SetVisible(false);
    // Three entries are enough for the longest menu. Their rects here are provisional:
    // UpdatePlayerCommands moves each one next to the chosen row.
    for (uint32_t n = 0; n < 3; ++n)
    {
        auto* entry = PortraitAddIcon(this, kFirstCommand + n, C2Rect(85, 168 + 20 * n, 275, 188 + 20 * n), nullptr,
                                      &CBattleUpperLeftWindow::OnPlayerCommandClicked);
        SIconLabelStyle style;
        style.fontSize = 15;
        style.textColour = 0xFF808080u;
        entry->SetLabelStyle(style);
        entry->SetPressedLabelStyle(style);
        style.textColour = 0xFFF5F5F5u;
        entry->SetRolloverLabelStyle(style);
        entry->SetVisible(false);
    }
    for (int32_t event : {kPortraitEventLevelUp, kPortraitEventWindowShown})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    m_nSelectedUser = 0;
    ApplyTexts();
    // Visible from the start, but Update does nothing before there is a local hero, so the
    // controls keep their initial look until then.
    C2Window::Show(false);
    SetAnchor(17);
}

CBattleUpperLeftWindow::~CBattleUpperLeftWindow() = default;

bool CBattleUpperLeftWindow::OnEscape()
{
    return false;
}

bool CBattleUpperLeftWindow::HasCompanionPart() const
{
    return C2ConstArray::GetInt(ConstId::NO_SZELLEM_CSAJ) == 0;
}

// Remembers the element's id and not its pointer, so an element that has gone is noticed:
// FindElement no longer knows the id and the search by index runs again.
C2UIElement* CBattleUpperLeftWindow::Control(uint32_t control)
{
    // The id cache has kControlCount entries; a larger index must not reach it.
    if (control >= kControlCount)
        return ElementAt(control);
    uint32_t& id = m_ControlIds[control];
    C2UIElement* element = id != 0 ? FindElement(id) : nullptr;
    if (element == nullptr)
    {
        element = ElementAt(control);
        // 0 means "not cached", so a missing element is looked for again on the next call.
        id = element != nullptr ? element->GetElementId() : 0;
    }
    return element;
}

void CBattleUpperLeftWindow::SetShown(uint32_t control, bool shown)
{
    if (C2UIElement* element = Control(control))
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

void CBattleUpperLeftWindow::SetText(uint32_t control, uint32_t property, const C2String& text)
{
    // A string without a buffer is sent as an empty text and not as a null pointer.
    if (C2UIElement* element = Control(control))
        element->SetProperty(property, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

// The integer can also carry an address, as UpdatePlayerCommands does for a rect and a position.
void CBattleUpperLeftWindow::SetValue(uint32_t control, uint32_t property, float value, uint64_t intValue)
{
    if (C2UIElement* element = Control(control))
        element->SetProperty(property, value, nullptr, intValue);
}

void CBattleUpperLeftWindow::ForgetShownTexts()
{
    // The language may have changed: every tooltip is built again next frame.
    m_nTextRevision = GetTextRevision();
    // Dropping the flags is enough: both comparisons test them first, so the old numbers need no
    // clearing.
    m_bCompanionShown = false;
    for (bool& shown : m_bRowShown)
        shown = false;
}

void CBattleUpperLeftWindow::ApplyTexts()
{
    ForgetShownTexts();
    // What follows are the fixed tooltips of the form buttons. Those of the portrait and the rows
    // depend on numbers and come with the next Update.
    if (!HasCompanionPart())
        return;
    SetText(kFirstForm, UIProp::TooltipText, PortraitText(u"Battle.GUI.Companion.form.Melee.popup"));
    SetText(kFirstForm + 1, UIProp::TooltipText, PortraitText(u"Battle.GUI.Companion.form.Ranged.popup"));
    SetText(kFirstForm + 2, UIProp::TooltipText, PortraitText(u"Battle.GUI.Companion.form.Ghost.popup"));
}

// Returns a text key and not the text itself; the caller still has to pass it through GetText. An
// unknown command gives an empty string.
const char16_t* CBattleUpperLeftWindow::GetPlayerCommandText(int32_t command)
{
    switch (command)
    {
    case PLAYER_COMMAND_KICK: return u"Battle.GUI.UpperLeftWindow.command.kick";
    case PLAYER_COMMAND_BAN: return u"Battle.GUI.UpperLeftWindow.command.ban";
    case PLAYER_COMMAND_STEAM: return u"Battle.GUI.UpperLeftWindow.command.steam";
    default: return u"";
    }
}

void CBattleUpperLeftWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return;
    // Comes before both update calls, so a changed text revision reaches the tooltips in the same
    // frame.
    if (GetTextRevision() != m_nTextRevision)
        ForgetShownTexts();
    if (HasCompanionPart())
        UpdateCompanion(hero);
    UpdatePlayers();
    // Has to follow UpdatePlayers, which has just refilled the list. When the rows vanish
    // altogether the list is empty, and an open menu closes the same way.
    if (m_nSelectedUser != 0 && !m_ListedUsers.Contains(m_nSelectedUser))
    {
        m_nSelectedUser = 0;
        UpdatePlayerCommands();
    }
}

// Covers each value that UpdateCompanion gathers for the tooltip. One that is added there but not
// here would leave an outdated tooltip on screen when it changes.
bool CBattleUpperLeftWindow::SCompanionShown::operator==(const SCompanionShown& other) const
{
    return id == other.id && health == other.health && maxHealth == other.maxHealth && level == other.level &&
           experience == other.experience && nextExperience == other.nextExperience && away == other.away &&
           seconds == other.seconds && key.keyCode == other.key.keyCode && key.alt == other.key.alt &&
           key.shift == other.key.shift && key.ctrl == other.key.ctrl && key.message == other.key.message;
}

// Gathers this frame's values into one record, compares it with the last one shown and rebuilds
// the tooltip only on a difference; the cheap properties are set on every call. Without a
// companion the controls keep their last state.
void CBattleUpperLeftWindow::UpdateCompanion(CHero* hero)
{
    CHero* companion = hero->GetCompanion();
    if (companion == nullptr)
        return;
    SetShown(kPointsMarker, companion->GetSkillPoints() > 0 || companion->GetAbilityPoints() > 0);
    SetShown(kRing, m_bLevelUpNotice);

    const CSoldierAIBase* ai = companion->GetAIController();
    SCompanionShown now;
    now.id = companion->id;
    now.health = ai != nullptr && ai->GetState() == kPortraitKnockedOut ? 0 : PortraitInt(companion->GetHealth());
    now.maxHealth = companion->GetMaxHealth(false);
    now.level = companion->GetLevel();
    now.experience = companion->GetExperience();
    // The guard keeps level + 1 from overflowing at INT32_MAX.
    now.nextExperience = companion->GetExperienceForLevel(now.level < INT32_MAX ? now.level + 1 : now.level);
    now.key = GetActionKey(CKT_PET_WINDOW);

    float opacity = 1.0f;
    // Null when the companion is not a CCompanion. It then counts as present, and form 0 leaves
    // all three buttons unmarked.
    const auto* own = dynamic_cast<const CCompanion*>(companion);
    const int32_t start = own != nullptr ? own->GetErrandStartTime() : 0;
    const float respawn = own != nullptr ? own->GetRespawnTimer() : 0.0f;
    // An errand start or a running respawn timer makes the companion absent; the record's away
    // field becomes 1 for the errand and 2 for the respawn.
    if (start != 0 || respawn > 0.0f)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        float progress = 1.0f;
        // Chooses which absence to show. A start of 90000 with no respawn takes the errand branch;
        // a start of 0 with 12.5 seconds of respawn compares 0 > 12 and takes the other.
        if (start > PortraitInt(respawn))
        {
            const int32_t seconds = PortraitInt(C2ConstArray::GetFloat(ConstId::COMPANION_ERRAND_TIME_SEC));
            // Widened before the multiplication, because a 32-bit product overflows from about 2.1
            // million seconds on.
            const int64_t duration = static_cast<int64_t>(seconds) * 1000;
            const int64_t clock = battle != nullptr ? battle->GetGameTimeMs() : 0;
            // A clock behind the start (a load, a clock reset) counts as no time spent.
            const int64_t elapsed = std::clamp<int64_t>(clock - start, 0, std::max<int64_t>(duration, 0));
            // A duration below one second gives the full sweep without dividing.
            progress = duration >= 1 ? static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(duration))
                                     : 1.0f;
            // For an errand of 600 seconds and a clock 150000 ms past the start, the progress is
            // 150000 / 600000 = 0.25 and (600000 - 150000) * 0.001 = 450 seconds are left.
            const int64_t left = static_cast<int64_t>(static_cast<double>(duration - elapsed) * 0.001);
            now.away = 1;
            now.seconds = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
        }
        else
        {
            const float full = C2ConstArray::GetFloat(ConstId::COMPANION_RESPAWN_TIME_SEC);
            // With 20 seconds in full and 5 left the sweep stands at 1 - 5 / 20 = 0.75. A full
            // time below one second is not divided by, and a timer longer than the full time is
            // held at 0.
            progress = full >= 1.0f ? std::clamp(1.0f - respawn / full, 0.0f, 1.0f) : 1.0f;
            now.away = 2;
            now.seconds = PortraitInt(respawn);
        }
        SetValue(kSweep, 178, progress, 0);
        opacity = 0.5f;
    }
    SetShown(kSweep, now.away != 0);

    const C2String& name = companion->GetName();
    // The remaining time is kept in whole seconds, so a countdown causes a rebuild once a second
    // and not on each frame. The name is compared apart from the record because it is a string of
    // its own.
    if (!m_bCompanionShown || !(now == m_CompanionShown) || !m_CompanionName.Equals(name))
    {
        C2String tooltip;
        if (now.away == 1)
            tooltip = FormatText(PortraitText(u"Battle.GUI.UpperLeftWindow.OnErrand.popup"), now.seconds);
        else if (now.away == 2)
            tooltip = FormatText(PortraitText(u"Battle.GUI.UpperLeftWindow.Dead.popup"), now.seconds);
        else
        {
            C2String key;
            GetActionKeyText(key, CKT_PET_WINDOW);
            WrapInColorTag(key, 140);
            // Only the five numbers that PortraitValueLines reads are filled in.
            SPlayerInfo info;
            info.health = now.health;
            info.maxHealth = now.maxHealth;
            info.level = now.level;
            info.experience = now.experience;
            info.nextExperience = now.nextExperience;
            // The companion's name is the one it was given, shown as it stands (not a text key);
            // one nobody named shows its kind's name.
            const C2String shownName = name.GetLength() != 0 ? name : PortraitText(companion->GetNameKey().GetBuffer());
            tooltip = shownName + FormatText(C2String(u" (%s)"), key) + PortraitValueLines(info);
        }
        SetText(kPortrait, UIProp::TooltipText, tooltip);
        // Stored together with the flag after the text is set, so the next frame compares with
        // what is really on screen.
        m_CompanionShown = now;
        m_CompanionName = name;
        m_bCompanionShown = true;
        ++m_nTextBuilds;
    }
    SetValue(kPortrait, UIProp::Alpha, opacity, 0);
    const int32_t form = own != nullptr ? own->GetBehaviour() : 0;
    for (uint32_t f = 0; f < 3; ++f)
    {
        // An absent companion cannot change its form, so the buttons are disabled for that time.
        SetValue(kFirstForm + f, UIProp::Enabled, 0.0f, now.away == 0 ? 1 : 0);
        // Behaviours count from 1 and buttons from 0: behaviour 2 marks the button kFirstForm + 1.
        SetValue(kFirstForm + f, UIProp::State, 0.0f, static_cast<int32_t>(f) + 1 == form ? 2 : 0);
    }
    SetValue(kHealthBar, UIProp::FractionBottom, PortraitFraction(now.health, now.maxHealth), 0);
}

C2String CBattleUpperLeftWindow::BuildPlayerTooltip(const SPlayerInfo& info)
{
    // A peer's name is shown as written: its '[' cannot open markup.
    C2String text = EscapeMarkup(info.name);
    // UpdatePlayerRow sets the maximum to -1 when the user has no unit here, which leads into this
    // branch.
    if (info.maxHealth < 1)
    {
        text += u"\n";
        text += PortraitText(u"Battle.GUI.UpperLeftWindow.Unavailable.popup");
        if (PortraitMapNameUsable(info.mapName))
        {
            // A map name of "forest_1" makes the key Battle.GUI.map.forest_1.name; the character
            // check above keeps anything else out of the lookup.
            const C2String key = C2String(u"Battle.GUI.map.") + info.mapName + u".name";
            text += u"\n";
            text += FormatText(C2String(u"%s %s"), PortraitText(u"menu.main.character.map"),
                               PortraitText(key.GetBuffer()));
        }
    }
    else
    {
        text += PortraitValueLines(info);
        // Both lines depend on the rage maximum: a unit without rage gets no mana line either.
        if (info.maxRage > 0)
            text += FormatText(C2String(u"\n%s: %d/%d\n%s: %d/%d"), PortraitText(u"common.Labels.Mana"), info.mana,
                               info.maxMana, PortraitText(u"common.Labels.Rage"), info.rage, info.maxRage);
    }
    text += u"\n";
    // The ping closes the tooltip in both cases, as it is known even for a user without a unit.
    text += FormatText(PortraitText(u"Battle.GUI.UpperLeftWindow.ping"), info.ping);
    return text;
}

// Assigns the rows anew on each call. The list takes in users beyond the last row too, so an index
// below kPlayerRows is the row number and larger ones have no row.
void CBattleUpperLeftWindow::UpdatePlayers()
{
    m_ListedUsers.Clear();
    CClientGameControl* control = PortraitControl();
    int32_t shown = 0;
    // In the lobby mode, or without a game control, the list stays empty and the loop at the end
    // hides all rows.
    if (control != nullptr && !control->HasGameModeLobby())
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        const bool steam = PortraitSteamRuns();
        // The table holds the users by id, lowest first: the rows go to the lowest ids.
        for (const auto& [id, user] : control->GetUsers())
        {
            // With users 1, 2 and 5, of whom 2 is the local one, row 0 goes to user 1 and row 1 to
            // user 5.
            if (id == control->GetOwnUserId())
                continue;
            m_ListedUsers.Add(id);
            if (shown < kPlayerRows)
                UpdatePlayerRow(shown++, user, entities, steam);
        }
    }
    for (int32_t k = shown; k < kPlayerRows; ++k)
    {
        const auto row = static_cast<uint32_t>(k);
        for (uint32_t base : {kFirstAvatar, kFirstName, kFirstBarBack, kFirstBar})
            SetShown(base + row, false);
        // Makes the texts be built again when a user returns to this row. The avatar record is
        // kept, so the same user's picture need not be loaded again.
        m_bRowShown[k] = false;
    }
}

// Works in three steps: read the unit's numbers, renew the avatar if needed, then rebuild the
// texts if something differs from the row's record. Bars and opacity are set from that record on
// each call.
void CBattleUpperLeftWindow::UpdatePlayerRow(int32_t k, const SUser& user, CEntityManager* entities, bool steam)
{
    const auto row = static_cast<uint32_t>(k);
    // The numbers of this frame; the peer's texts are compared where they are.
    SPlayerInfo info;
    // The id is signed and is tested before the cast, since a negative one would turn into a huge
    // unsigned id.
    CHero* unit =
        entities != nullptr && user.m_HeroId > 0 ? entities->GetHero(static_cast<uint32_t>(user.m_HeroId)) : nullptr;
    if (unit != nullptr)
    {
        info.health = PortraitInt(unit->GetHealth());
        info.maxHealth = unit->GetMaxHealth(false);
        info.mana = PortraitInt(unit->GetMana());
        info.maxMana = unit->GetMaxMana();
        info.rage = unit->GetRage();
        info.maxRage = unit->GetMaxRage();
        info.level = unit->GetLevel();
        const int32_t cap =
            dynamic_cast<const CCompanion*>(unit) != nullptr ? kPortraitCompanionLevelCap : kPortraitHeroLevelCap;
        // Experience beyond the cap level is not shown: the smaller of the unit's own amount and
        // the amount for the cap is taken.
        info.experience = std::min(unit->GetExperience(), unit->GetExperienceForLevel(cap));
        info.nextExperience = unit->GetExperienceForLevel(info.level < INT32_MAX ? info.level + 1 : info.level);
    }
    else
    {
        // -1 marks a user whose unit is not present; the test for "away" below looks for exactly
        // this value.
        info.health = -1;
        info.maxHealth = -1;
    }
    info.ping = user.m_Ping;
    // The map is of interest only when there is no unit to show. A pointer is enough for the
    // comparison, so the string is copied only on a change.
    const C2String* mapName = unit == nullptr ? &user.m_GameState.currentMap : nullptr;

    SetShown(kFirstAvatar + row, true);
    // Without Steam the id counts as 0, which means the default picture. When Steam becomes
    // available later the id differs from the record, and the avatar is loaded then.
    const uint64_t avatarUser = steam ? user.m_PlatformId : 0;
    auto* avatar = dynamic_cast<C2UIImage*>(Control(kFirstAvatar + row));
    // The counter goes down only while it is above 0, so the retry is true for the single frame on
    // which it reaches 0: a counter of 3 gives it on the third call.
    const bool retry = m_bAvatarKnown[k] && m_nAvatarRetryIn[k] > 0 && --m_nAvatarRetryIn[k] == 0;
    if (avatar != nullptr && (!m_bAvatarKnown[k] || m_AvatarUsers[k] != avatarUser || retry))
    {
        C2String path;
        if (avatarUser != 0)
        {
            // avatarUser is non-zero only if Steam was found running for this update, so the
            // holder is not tested again.
            path = CSteamHolder::GetInstance()->LoadAvatar(avatarUser, 1);
            ++m_nAvatarLoads;
        }
        // A picture whose file is not written yet would draw as a blank square for good.
        const bool ready =
            path.GetLength() > 0 && platform::FileExists(std::u16string_view(path.GetBuffer(), path.GetLength()));
        // Only a user whose picture is not ready gets a countdown; 0 ends the retries.
        m_nAvatarRetryIn[k] = avatarUser != 0 && !ready ? kAvatarRetryFrames : 0;
        const char16_t* wanted = ready ? path.GetBuffer() : kPortraitDefaultAvatar;
        // The same picture is not set twice, for example when a retry ends with the default again.
        if (!m_ShownAvatars[k].Equals(wanted))
        {
            avatar->SetImage(wanted, false);
            m_ShownAvatars[k] = wanted;
        }
        // Recorded even when the load gave no file, or each frame would load again; the countdown
        // decides when to try next.
        m_AvatarUsers[k] = avatarUser;
        m_bAvatarKnown[k] = true;
    }

    SPlayerInfo& last = m_ShownRows[k];
    // The flag is tested first because the record says nothing about a row that is new or was
    // forgotten.
    const bool same = m_bRowShown[k] && info.health == last.health && info.maxHealth == last.maxHealth &&
                      info.mana == last.mana && info.maxMana == last.maxMana && info.rage == last.rage &&
                      info.maxRage == last.maxRage && info.level == last.level &&
                      info.experience == last.experience && info.nextExperience == last.nextExperience &&
                      info.ping == last.ping && last.name.Equals(user.m_Name) &&
                      (mapName != nullptr ? last.mapName.Equals(*mapName) : last.mapName.GetLength() == 0);
    if (!same)
    {
        // The strings are copied only now that the row is known to have changed.
        info.name = user.m_Name;
        if (mapName != nullptr)
            info.mapName = *mapName;
        SetText(kFirstAvatar + row, UIProp::TooltipText, BuildPlayerTooltip(info));
        SetText(kFirstName + row, UIProp::Text, EscapeMarkup(info.name));
        // info has been moved from after this line, so the code below must read last. When nothing
        // changed, last holds the same values anyway.
        last = std::move(info);
        m_bRowShown[k] = true;
        ++m_nTextBuilds;
    }
    SetShown(kFirstName + row, true);
    const bool away = last.maxHealth == -1;
    SetShown(kFirstBarBack + row, !away);
    SetShown(kFirstBar + row, !away);
    if (!away)
        SetValue(kFirstBar + row, UIProp::FractionBottom, PortraitFraction(last.health, last.maxHealth), 0);
    SetValue(kFirstAvatar + row, UIProp::Alpha, away ? 0.5f : 1.0f, 0);
}

// Closes the menu first and then opens it if there is something to offer, so calling it with
// m_nSelectedUser at 0 is the way to close it.
void CBattleUpperLeftWindow::UpdatePlayerCommands()
{
    SetShown(kPopup, false);
    for (uint32_t n = 0; n < 3; ++n)
        SetShown(kFirstCommand + n, false);
    m_PlayerCommands.Clear();
    if (m_nSelectedUser == 0)
        return;
    CClientGameControl* control = PortraitControl();
    const bool host = control != nullptr && control->GetLocalServer() != nullptr;
    const bool steam = PortraitSteamRuns();
    // A host with Steam gets all three commands, a host without it only the kick, and a client
    // with Steam only the Steam entry. The order of adding is the order of the entries, and a
    // click is turned back into a command by that index.
    if (host)
        m_PlayerCommands.Add(PLAYER_COMMAND_KICK);
    if (host && steam)
        m_PlayerCommands.Add(PLAYER_COMMAND_BAN);
    if (steam)
        m_PlayerCommands.Add(PLAYER_COMMAND_STEAM);
    // A client without Steam has nothing to offer, so not even the empty background is shown.
    if (m_PlayerCommands.IsEmpty())
        return;
    int32_t row = -1;
    for (int32_t i = 0; i < m_ListedUsers.GetCount(); ++i)
        if (m_ListedUsers[i] == m_nSelectedUser)
            row = i;
    const int32_t x = 80;
    // The menu begins level with the avatar. Row 1 with three entries gives y = 266, a background
    // down to 266 + 60 + 10 = 336, and entries at 268, 288 and 308.
    const int32_t y = 100 * row + 166;
    C2Rect back(x, y, x + 200, y + 20 * m_PlayerCommands.GetCount() + 10);
    // The rect travels as an address in the integer argument and points to a local, so it is valid
    // only until this method returns. The position below is passed the same way.
    SetValue(kPopup, UIProp::Rect, 0.0f, reinterpret_cast<uint64_t>(&back));
    SetShown(kPopup, true);
    for (int32_t n = 0; n < m_PlayerCommands.GetCount(); ++n)
    {
        const auto entry = kFirstCommand + static_cast<uint32_t>(n);
        SetShown(entry, true);
        SetText(entry, UIProp::Text, PortraitText(GetPlayerCommandText(m_PlayerCommands[n])));
        const float at[2] = {static_cast<float>(x + 5), static_cast<float>(y + 2 + 20 * n)};
        SetValue(entry, UIProp::Position, 0.0f, reinterpret_cast<uint64_t>(at));
    }
}

void CBattleUpperLeftWindow::OnPlayerCommandClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Both parts are cast to signed first, so a control below kFirstCommand gives a negative index
    // and is refused.
    const int32_t n = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstCommand);
    if (n < 0 || n >= m_PlayerCommands.GetCount())
        return;
    CClientGameControl* control = PortraitControl();
    // The selection is checked again at the click: a user who has left gets nothing.
    SUser* user = control != nullptr && m_ListedUsers.Contains(m_nSelectedUser) ? control->FindUser(m_nSelectedUser)
                                                                                : nullptr;
    // Null on a client. Asked for again at the click, because the menu may have been built while a
    // local server still existed.
    CServerGameControl* server = control != nullptr ? control->GetLocalServer() : nullptr;
    if (user != nullptr)
    {
        switch (m_PlayerCommands[n])
        {
        case PLAYER_COMMAND_KICK:
            if (server != nullptr)
                server->KickUser(m_nSelectedUser);
            break;
        case PLAYER_COMMAND_BAN:
            if (server != nullptr)
                server->KickAndBanUser(m_nSelectedUser);
            break;
        case PLAYER_COMMAND_STEAM:
            if (ISteamFriends* friends = PortraitSteamRuns() ? SteamFriends() : nullptr)
                friends->ActivateGameOverlayToUser("steamid", CSteamID(user->m_PlatformId));
            break;
        default:
            break;
        }
    }
    // The menu closes after a click on any of its entries, even if the command found no user or
    // server to act on.
    m_nSelectedUser = 0;
    UpdatePlayerCommands();
}

void CBattleUpperLeftWindow::OnPortraitRightClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t index = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstAvatar);
    // An index without a listed user stores 0, which makes the next call close the menu.
    m_nSelectedUser = index >= 0 && index < m_ListedUsers.GetCount() ? m_ListedUsers[index] : 0;
    UpdatePlayerCommands();
}

// Serves the player avatars and the companion's portrait alike: a left click on either closes the
// menu, and only the portrait goes on to toggle the companion window.
void CBattleUpperLeftWindow::OnPortraitClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    m_nSelectedUser = 0;
    UpdatePlayerCommands();
    if ((key & 0xFFFFu) != kPortrait)
        return;
    C2UI* manager = GetManager();
    // Null when there is no manager, no such window or a handler that is not a C2Window; the click
    // then does nothing more.
    auto* companionWindow =
        manager != nullptr ? dynamic_cast<C2Window*>(manager->GetHandler(kPortraitCompanionWindow)) : nullptr;
    if (companionWindow == nullptr)
        return;
    if (companionWindow->IsVisible())
        companionWindow->Hide();
    else
        companionWindow->Show(false);
}

void CBattleUpperLeftWindow::OnFormClicked(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    auto* companion = hero != nullptr ? dynamic_cast<CCompanion*>(hero->GetCompanion()) : nullptr;
    // Asked at the click itself, so a companion that is dead or gone by then gets no order,
    // whatever the button still shows.
    if (companion == nullptr || !companion->IsAlive())
        return;
    // The third button, kFirstForm + 2, gives form 3; the range check keeps other controls out.
    const int32_t form = static_cast<int32_t>(key & 0xFFFFu) - static_cast<int32_t>(kFirstForm) + 1;
    if (form >= 1 && form <= 3)
        companion->SetBehaviour(form, false);
}

void CBattleUpperLeftWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    switch (static_cast<int32_t>(event))
    {
    case kPortraitEventLevelUp:
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
        CHero* companion = hero != nullptr ? hero->GetCompanion() : nullptr;
        // The event carries the id of a unit, and only the local hero's own companion raises the
        // notice.
        if (companion != nullptr && parameter == companion->id)
            m_bLevelUpNotice = true;
        break;
    }
    case kPortraitEventWindowShown:
        if (parameter == kPortraitCompanionWindow)
            m_bLevelUpNotice = false;
        break;
    default:
        break;
    }
}
