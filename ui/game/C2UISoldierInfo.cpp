/*
 * Builds and draws the label that floats above a world object: a line of text and, for some
 * soldiers, a life bar with a number. GetObjectInfo picks the text and the bar, value and name
 * flags by the object's kind, with file-local helpers for soldiers, entrances and shrines.
 * CreateSoldierInfoPanel checks HasInfoFor first, sets the manager, then lets BuildLifeBar fill
 * the parts. DrawContent calls BuildLifeBar again to refresh the flags, projects a point above the
 * object onto the screen, then places and draws the parts. The six parts belong to the panel and
 * are reached by index through Part, whose order the loops rely on.
 */
#include "ui/game/C2UISoldierInfo.h"

#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "platform/D3D9Types.h"
#include "profile/options/C2Options.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIScreen.h"
#include "units/actors/CUnitActor.h"
#include "units/components/CComponent_Caster.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CTreasureChest.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kSoldierInfoColour = 0xFFCEC68Fu; // named colour 145
constexpr uint32_t kSoldierInfoTopLeft = 17;
constexpr uint32_t kSoldierInfoCentre = 12;
// The whole bar: a 12 wide left cap, the 110 wide body and a 12 wide right cap. It must agree with
// the rectangles in the constructor and the 12 and 122 offsets in DrawContent.
constexpr int32_t kSoldierInfoBarWidth = 134;
constexpr int32_t kSoldierInfoBarHeight = 15;
constexpr int32_t kSoldierInfoMenuInteraction = 9;
constexpr int32_t kSoldierInfoStorageInteraction = 14;

C2UIText* SoldierInfoLine(const C2Rect& rect, uint32_t size)
{
    auto* text = new C2UIText();
    text->SetRect(rect);
    text->SetFont(size, UIFONT_TEXT, 0, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kSoldierInfoColour);
    return text;
}

C2UIImage* SoldierInfoImage(const C2Rect& rect)
{
    auto* image = new C2UIImage();
    image->SetRect(rect);
    return image;
}

// Reads one switch through a pointer to member; with no options instance it counts as off.
bool SoldierInfoOption(bool C2Options::*field)
{
    C2Options* options = C2Options::GetInstance();
    return options != nullptr && options->*field;
}

// The map key of an entrance target: cut before the first ";" and after the
// last "\"; a target with neither is taken whole.
C2String SoldierInfoMapKey(const C2String& target)
{
    // The semicolon is cut first, so a backslash behind it cannot be taken for the last one of the
    // path. For example "Maps\Crypt;Door1" becomes "Maps\Crypt", the backslash is at 4, and
    // Right(10 - 4 - 1) leaves "Crypt".
    C2String key = target;
    const int32_t semicolon = key.Find(u';');
    if (semicolon >= 0)
        key = key.Left(semicolon);
    const int32_t slash = key.ReverseFind(u'\\');
    if (slash >= 0)
        key = key.Right(key.GetLength() - slash - 1);
    return key;
}

C2String SoldierInfoText(const C2String& key)
{
    return C2String(GetText(UnitsOf(key)));
}

// Decides whether a soldier gets a label and which parts it shows. The order of the tests matters:
// dead soldiers and the local hero drop out first, then come companions, the player's own
// soldiers, soldiers whose master is the player's, and last the enemy rule for all others. The
// flags arrive with GetObjectInfo's defaults, so a branch sets only what it changes. The text may
// already be written when the result is false.
bool SoldierInfoForSoldier(CSoldier* soldier, C2String& text, bool& showBar, bool& showValue, bool& showName)
{
    if (!soldier->IsAlive())
        return false;
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    // Without a battle both ids are 0, but 0 is never taken for a match: each ownership test also
    // checks the battle pointer, so every soldier then ends at the enemy rule.
    const uint32_t localHero = battle != nullptr ? static_cast<uint32_t>(battle->GetLocalHeroId()) : 0;
    const uint32_t localPlayer = battle != nullptr ? static_cast<uint32_t>(battle->GetLocalPlayerId()) : 0;
    if (battle != nullptr && soldier->IsHero() && soldier->id == localHero)
        return false;
    const bool unattackable = soldier->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE);
    const bool allied = SoldierInfoOption(&C2Options::ShowAlliedHPCsik);
    const CUnitProperties* properties = soldier->GetUnitProperties();
    if (properties != nullptr && properties->iscompanion)
    {
        // A companion that passes is not finished here; the ownership tests below still run and
        // can change these flags or refuse it.
        if (unattackable || !allied)
            return false;
        showBar = true;
        showName = false;
    }
    soldier->GetDisplayName(text);
    if (battle != nullptr && soldier->GetPlayerId() == localPlayer)
    {
        if (unattackable || !allied)
            return false;
        showBar = true;
        showName = true;
        return true;
    }
    const uint32_t masterId = soldier->GetMasterSoldierId();
    if (masterId != 0 && battle != nullptr)
    {
        // The master is looked up by id and may be gone or belong to someone else; the soldier
        // then falls through to the enemy rule.
        if (CSoldier* master = dynamic_cast<CSoldier*>(CActor::FindActor(SIDHolder(EID_SOLDIER, masterId))))
        {
            if (master->GetPlayerId() == localPlayer)
            {
                // Here the allied option is not asked. An unattackable soldier still gets its
                // name, just without a bar.
                showBar = !unattackable;
                return true;
            }
        }
    }
    if (!SoldierInfoOption(&C2Options::ShowEnemyHPCsik))
        return false;
    // Only a hurt soldier passes: 80 of 100 shows the bar, 100 of 100 gives no label. The negated
    // comparison also refuses a health that is not a number.
    if (!(soldier->GetHealth() < static_cast<float>(soldier->GetMaxHealth(false))))
        return false;
    showBar = true;
    showValue = SoldierInfoOption(&C2Options::ShowEnemyHitPoints);
    showName = false;
    return true;
}

// Uses the target map's name as the text and, when a key item is set, adds a second line naming
// it.
bool SoldierInfoForEntrance(CActor* object, C2String& text)
{
    auto* entrance = dynamic_cast<CEntranceObject*>(object);
    const CInteraction_Entrance* interaction = entrance != nullptr ? entrance->GetEntranceInteraction() : nullptr;
    if (interaction == nullptr)
        return false;
    text = SoldierInfoText(C2String(u"Battle.GUI.Map.") + SoldierInfoMapKey(interaction->GetTarget()) + u".Name");
    if (interaction->GetKeyItem() != 0)
    {
        // Stays empty when the artifact map or the item is not found; the "key required" line is
        // added all the same.
        C2String keyName;
        const CMainCore* core = CMainCore::FindInstance();
        const CArtifactPropertiesMap* artifacts = core != nullptr ? core->GetArtifactPropertiesMap() : nullptr;
        if (artifacts != nullptr)
        {
            if (const SArtifactProperties* key = artifacts->Find(static_cast<uint32_t>(interaction->GetKeyItem())))
                keyName = SoldierInfoText(key->nameKey);
        }
        // The line's format is a localised text: a mismatch shows it raw.
        text += u"\n";
        text += FormatText(C2String(u"%s: %s"), SoldierInfoText(C2String(u"Battle.GameObject.Door.KeyRequired")),
                           keyName);
    }
    return true;
}

bool SoldierInfoForShrine(CActor* object, C2String& text, bool& usable)
{
    auto* shrine = dynamic_cast<CShrineObject*>(object);
    if (shrine == nullptr)
        return false;
    // These two texts stay in use unless the caster, its spell and the spell's skill are all
    // found.
    C2String title = u"Egyfos";
    C2String description = u"Mer' hogy nincs is ilyen spell.";
    // The cast is unchecked, so the component stored under COMPONENT_CASTER has to be a
    // CComponent_Caster.
    auto* caster = static_cast<CComponent_Caster*>(shrine->GetComponent(COMPONENT_CASTER));
    if (C2Spell* spell = caster != nullptr ? caster->FindSpell(shrine->GetSkill()) : nullptr)
    {
        if (const C2Skill* skill = spell->GetSkill())
        {
            title = SoldierInfoText(C2String(u"Skills.") + skill->name + u".Name");
            // Only the title is wrapped, before it is joined with the description, so the tag does
            // not enclose the description.
            WrapInColorTag(title, 48);
            description = skill->BuildDescription(nullptr, spell->GetLevel(), false, false);
        }
    }
    text = SoldierInfoText(title + u" ( " + description + u" )");
    usable = shrine->IsUsable();
    return true;
}
} // namespace

// ---------------------------------------------------------------------------

C2UISoldierInfo::C2UISoldierInfo()
{
    m_nKind = UIKIND_SOLDIER_INFO;
    // The rectangles are relative to the part's own position: the name line is centred on it,
    // while the bar body starts at 0 and the caps sit outside it, at -12 to 0 and 110 to 122.
    m_pNameText = SoldierInfoLine(C2Rect(-550, -15, 550, 15), 11);
    m_pBarBack = SoldierInfoImage(C2Rect(0, 0, 110, 15));
    m_pBarFill = SoldierInfoImage(C2Rect(0, 0, 110, 15));
    m_pBarLeft = SoldierInfoImage(C2Rect(-12, 0, 0, 15));
    m_pBarRight = SoldierInfoImage(C2Rect(110, 0, 122, 15));
    m_pValueText = SoldierInfoLine(C2Rect(0, 0, 110, 15), 9);
    for (int32_t i = 0; i < 6; ++i)
        Part(i)->AttachToWindow(GetWindow(), 0);
}

C2UISoldierInfo::~C2UISoldierInfo()
{
    for (int32_t i = 0; i < 6; ++i)
        delete Part(i);
}

// Index 0 is the name, 1 to 4 are the bar pieces, and 5 or any other value is the number.
// SetPartsVisible counts on 1 to 4 being exactly the bar, and the destructor on 0 to 5 giving each
// part once.
C2UIElement* C2UISoldierInfo::Part(int32_t index) const
{
    switch (index)
    {
    case 0:
        return m_pNameText;
    case 1:
        return m_pBarBack;
    case 2:
        return m_pBarFill;
    case 3:
        return m_pBarLeft;
    case 4:
        return m_pBarRight;
    default:
        return m_pValueText;
    }
}

// Passes panel-wide properties on to all six parts and returns true for those it handles.
// Visibility and position set this way last only until DrawContent sets them again from the flags
// and the projected point.
bool C2UISoldierInfo::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
        for (int32_t i = 0; i < 6; ++i)
            Part(i)->SetVisible(intValue != 0);
        return true;
    case UIProp::Enabled:
        for (int32_t i = 0; i < 6; ++i)
            Part(i)->SetEnabled(intValue != 0);
        return true;
    case UIProp::Position:
    case UIProp::DisabledColour:
    case UIProp::DimmedColour:
        for (int32_t i = 0; i < 6; ++i)
            Part(i)->SetProperty(id, value, text, intValue);
        return true;
    default:
        return false;
    }
}

void C2UISoldierInfo::OnAttach()
{
    for (int32_t i = 0; i < 6; ++i)
        Part(i)->AttachToWindow(GetWindow(), m_nElementId);
}

// Fills the text and flags for an object and returns false when it should have no label. The flags
// are reset before any test, so they are overwritten even on failure, while the text is left as it
// was unless a branch writes it.
bool C2UISoldierInfo::GetObjectInfo(CActor* object, C2String& text, bool& usable, bool& showBar, bool& showValue,
                                    bool& showName)
{
    usable = false;
    showBar = false;
    showValue = true;
    showName = true;
    if (object == nullptr)
        return false;
    switch (object->kind)
    {
    case EID_SOLDIER:
        if (auto* soldier = dynamic_cast<CSoldier*>(object))
            return SoldierInfoForSoldier(soldier, text, showBar, showValue, showName);
        return false;
    case EID_UNIT_ACTOR:
        object->GetDisplayName(text);
        return true;
    case EID_ENTRANCE:
        return SoldierInfoForEntrance(object, text);
    case EID_TREASURE_CHEST:
        if (auto* chest = dynamic_cast<CTreasureChest*>(object))
        {
            text = SoldierInfoText(C2String(u"Battle.GameObject.Chest.") + chest->GetTypeName());
            return true;
        }
        return false;
    case EID_DOOR:
        text = SoldierInfoText(C2String(u"Battle.GameObject.Door"));
        return true;
    case EID_SHRINE:
        return SoldierInfoForShrine(object, text, usable);
    default:
        break;
    }
    // Kinds without a case of their own count only if they offer an interaction.
    if (object->GetInteractionType() == 0)
        return false;
    CInteraction* interaction = object->GetInteraction();
    int32_t kind = object->GetInteractionType();
    if (kind == kSoldierInfoMenuInteraction)
    {
        auto* menu = dynamic_cast<CInteraction_Interaction*>(interaction);
        // A menu stands for its first usable entry, whose kind then replaces the menu's; with no
        // usable entry there is no label.
        interaction = menu != nullptr ? menu->GetFirstUsable() : nullptr;
        if (interaction == nullptr)
            return false;
        kind = static_cast<int32_t>(interaction->GetKind());
    }
    if (kind == kSoldierInfoStorageInteraction)
    {
        text = SoldierInfoText(C2String(u"battle.GUI.storage.label"));
        return true;
    }
    // Remains empty for anything but a CInteractableObject, so the lookup then uses the bare
    // prefix as its key.
    C2String name;
    if (auto* interactable = dynamic_cast<CInteractableObject*>(object))
        name = interactable->GetInstanceName();
    text = SoldierInfoText(C2String(u"Battle.GameObject.Info.") + name);
    usable = false;
    return true;
}

// Runs the full decision and discards its outputs, so the answer always agrees with what
// BuildLifeBar will find.
bool C2UISoldierInfo::HasInfoFor(CActor* object)
{
    C2String text;
    bool usable = false;
    bool showBar = false;
    bool showValue = false;
    bool showName = false;
    return GetObjectInfo(object, text, usable, showBar, showValue, showName);
}

void C2UISoldierInfo::BuildLifeBar(CActor* object)
{
    if (object == nullptr)
    {
        SetVisible(false);
        return;
    }
    C2String text;
    // GetObjectInfo has to stay on the left: it writes the member flags on each call, also for the
    // object already shown. The second test then skips setting the texts and pictures again, which
    // makes the call from DrawContent a refresh of the flags alone.
    if (!GetObjectInfo(object, text, m_bUsable, m_bShowBar, m_bShowValue, m_bShowName) || object == m_pObject)
        return;
    SetVisible(true);
    m_pObject = object;
    for (int32_t i = 0; i < 6; ++i)
        Part(i)->SetManager(m_pManager);
    m_pNameText->SetText(UnitsOf(text));
    m_pNameText->SetAlignment(kSoldierInfoCentre);
    m_pBarBack->SetImage(u"UI\\SoldierInfo\\lifebar_back.tga", false);
    m_pBarFill->SetImage(u"UI\\SoldierInfo\\lifebar_top.tga", false);
    m_pBarLeft->SetImage(u"UI\\SoldierInfo\\lifebar_left.tga", false);
    m_pBarRight->SetImage(u"UI\\SoldierInfo\\lifebar_right.tga", false);
}

// The flags outrank the argument: without m_bShowBar the bar pieces and the number are hidden even
// when on is true. The argument acts on the four bar pieces only.
void C2UISoldierInfo::SetPartsVisible(bool on)
{
    m_pNameText->SetVisible(m_bShowName);
    if (m_bShowBar)
    {
        m_pValueText->SetVisible(m_bShowValue);
        for (int32_t i = 1; i <= 4; ++i)
            Part(i)->SetVisible(on);
        return;
    }
    m_pValueText->SetVisible(false);
    for (int32_t i = 1; i <= 4; ++i)
        Part(i)->SetVisible(false);
    // The glyph beside the name would show here for the object under the
    // cursor; the panel has none yet.
}

bool C2UISoldierInfo::DrawContent()
{
    if (m_pObject == nullptr)
        return false;
    BuildLifeBar(m_pObject);

    D3DXVECTOR3 anchor = m_pObject->GetPosition();
    // Raises the anchor by twice the object's height from its position; a position at z 10 with a
    // height of 3 gives 16.
    anchor.z += 2.0f * m_pObject->GetSize().z;
    if (m_pObject->kind == EID_SOLDIER)
    {
        if (auto* soldier = dynamic_cast<CSoldier*>(m_pObject))
        {
            const int32_t maxLife = soldier->GetMaxHealth(false);
            const float life = soldier->GetHealth();
            // 45 of 180 life gives a fraction of 0.25; a maximum of 0 or less gives 0 instead of a
            // division by zero.
            m_pBarFill->SetProperty(UIProp::FractionLeft, maxLife > 0 ? life / static_cast<float>(maxLife) : 0.0f,
                                    nullptr, 0);
            // Rounded up so that a soldier with a little life left does not read 0: 0.3 shows as 1
            // and 149.2 as 150. The clamp comes before the cast because converting a double
            // outside the int32_t range is undefined.
            const double rounded = std::ceil(static_cast<double>(life));
            const auto shown = static_cast<int32_t>(std::clamp(rounded, -2147483648.0, 2147483647.0));
            m_pValueText->SetText(UnitsOf(C2String::FromFormat(u"%d/%d", shown, maxLife)));
            m_pValueText->SetAlignment(kSoldierInfoCentre);
        }
    }

    const CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr || !CCameraManager::HasInstance())
    {
        SetPartsVisible(false);
        return false;
    }
    const int32_t width = core->GetScreenWidth();
    const int32_t height = core->GetScreenHeight();
    const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
    const platform::D3DVIEWPORT9 viewport = UIScreenViewport(width, height);
    D3DXVECTOR3 point;
    // The anchor is already in world space, so no world matrix is passed. The result is in pixels,
    // with the depth in z.
    D3DXVec3Project(&point, &anchor, &viewport, &camera.mProjection, &camera.mView, nullptr);
    // Hides the label when the point is off the screen or outside the depth range. Written as a
    // negated "inside" test, it also catches coordinates that are not numbers, since every
    // comparison with those is false.
    if (!(point.x > 0.0f && point.x < static_cast<float>(width) && point.y > 0.0f &&
          point.y < static_cast<float>(height) && point.z > 0.0f && point.z < 1.0f))
    {
        SetPartsVisible(false);
        return false;
    }
    // Must come before the IsEffectivelyVisible test below, which depends on the visibility set
    // here.
    SetPartsVisible(true);
    float x = point.x;
    float y = point.y;
    // Converts x and y in place from pixels to layout units, so it has to follow the bounds test,
    // which compares against the pixel size.
    C2UI::ScreenToLayout(x, y, kSoldierInfoTopLeft);
    float offset = 0.0f;
    if (m_pBarBack->IsEffectivelyVisible())
    {
        C2Rect bar(0, 0, kSoldierInfoBarWidth, kSoldierInfoBarHeight);
        bar.AlignTo(static_cast<int32_t>(x), static_cast<int32_t>(y - 5.0f), kSoldierInfoCentre);
        const auto left = static_cast<float>(bar.left);
        const auto top = static_cast<float>(bar.top);
        // With bar.left at 333 the left cap starts at 333, the body and fill at 345 and the right
        // cap at 455, ending at 467, which is 333 + 134.
        m_pBarBack->SetPosition(left + 12.0f, top, kSoldierInfoTopLeft);
        m_pBarFill->SetPosition(left + 12.0f, top, kSoldierInfoTopLeft);
        m_pBarLeft->SetPosition(left, top, kSoldierInfoTopLeft);
        m_pBarRight->SetPosition(left + 122.0f, top, kSoldierInfoTopLeft);
        offset = -5.0f;
    }
    // The number shares the bar's centre and the name sits 15 above it. For y = 300 with a bar
    // that is 295 and 280; without one the name is at 285.
    m_pValueText->SetPosition(x, y + offset, kSoldierInfoCentre);
    m_pNameText->SetPosition(x, y + offset - 15.0f, kSoldierInfoCentre);
    for (int32_t i = 0; i < 6; ++i)
        Part(i)->Draw();
    return false;
}

// ---------------------------------------------------------------------------

C2UISoldierInfo* C2UI::CreateSoldierInfoPanel(C2UI* ui, CActor* object)
{
    if (!C2UISoldierInfo::HasInfoFor(object))
        return nullptr;
    auto* panel = new C2UISoldierInfo();
    // The manager is set first because BuildLifeBar hands m_pManager on to the parts.
    panel->SetManager(ui);
    panel->BuildLifeBar(object);
    return panel;
}
