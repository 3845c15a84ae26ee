/*
 * Shows the rewards of completed quests one quest at a time, filling a fixed set of child elements
 * that the constructor creates once and each quest reuses. Quest events only append a hash to
 * m_Queue. Refresh takes the oldest one, looks the quest up again and lays the window out from top
 * to bottom, or hides the window once the queue is empty. Done and Escape both go through Refresh,
 * so closing one reward opens the next. FillRewards places the rows under the description, and
 * FillRewardSlot and FillLootSlot dress the shared icon slots.
 */
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/lair/CBattleQuestRewardWindow.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Rect.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "units/hero/CHero.h"

#include <memory>

namespace
{
using RewardWinHandler = C2FuncPostHFSpec<CBattleQuestRewardWindow>;

constexpr uint32_t kRewardWinHeaderColour = 0xFFF08C46u;
constexpr uint32_t kRewardWinNameColour = 0xFFFFF6D6u;
constexpr uint32_t kRewardWinTextColour = 0xFFCCC5ACu;
constexpr uint32_t kRewardWinSkillTooltipColour = 0xFFFFF2A7u;
constexpr int32_t kRewardWinWidth = 316;
constexpr int32_t kRewardWinSoundOpenClose = 4;
// Where the experience, gold and slot row starts, and where the gold goes after experience.
constexpr int32_t kRewardWinRowStart = 85;
// An absolute x that replaces the row start once experience is shown, unlike the next two
// constants, which are added to x.
constexpr int32_t kRewardWinGoldAfterXp = 140;
constexpr int32_t kRewardWinCoinSpace = 40;
constexpr int32_t kRewardWinSlotGap = 15;

// Indexed by loot rarity from 0 to 2, so the order matters; FillLootSlot checks the same range by
// hand and must change with this table.
const char16_t* const kRewardWinRarityKeys[] = {
    u"Battle.GUI.Journal.Reward.Artifact_Normal",
    u"Battle.GUI.Journal.Reward.Artifact_Magic",
    u"Battle.GUI.Journal.Reward.Artifact_Rare",
};

C2UIText* RewardWinAddText(C2Window* window, C2UIText* text, uint32_t control, const C2Rect& rect, uint32_t colour)
{
    window->AddElementAt(text, control, rect);
    // A text element draws nothing until it has a font.
    text->SetFont(14, UIFONT_GENERAL, 0, 3);
    text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

void RewardWinSetImages(C2UIIcon& icon, const C2String& stem)
{
    icon.SetIconImagesFromStem(stem);
}

// Tolerates a null element, as RewardWinPlace does, so callers can pass ElementAt results straight
// in.
void RewardWinShow(C2UIElement* element, bool visible)
{
    if (element != nullptr)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
}

void RewardWinPlace(C2UIElement* element, int32_t x, int32_t y, uint32_t flags)
{
    if (element != nullptr)
        element->MoveTo(C2Point(x, y), flags);
}

// Stacks the layout: an element is moved first and its bottom is then read as the start of the
// next one. Reading before the move would give the place from the previous quest. A missing
// element counts as 0.
int32_t RewardWinBottom(C2UIElement* element)
{
    return element != nullptr ? element->GetLayoutRect().bottom : 0;
}

C2String RewardWinNumber(int32_t value)
{
    return FormatText(C2String(u"%d"), value);
}

// Null when no battle is running; the tooltip builders are then handed a null hero.
CHero* RewardWinLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// Null also when there is no profile or quest manager, not only for an unknown hash.
CQuest* RewardWinFindQuest(uint32_t hash)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->QuestManager != nullptr ? profile->QuestManager->FindQuest(hash) : nullptr;
}
} // namespace

CBattleQuestRewardWindow::CBattleQuestRewardWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    AddElementAt(new C2UIDummy(), kCover, C2Rect(-1920, -1080, 1920, 1080));
    AddElementAt(new C2UIImage(), kFrameTop, C2Rect(0, 0, kRewardWinWidth, 43))
        ->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_felso.tga", false);
    AddElementAt(new C2UIImage(), kFrameBody, C2Rect(0, 43, kRewardWinWidth, 43 + kFrameBodyHeight))
        ->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Targy_popup_hatter_also.tga", false);
    RewardWinAddText(this, new C2UIText(), kHeader, C2Rect(0, 0, kRewardWinWidth, 50), kRewardWinHeaderColour);
    RewardWinAddText(this, new C2UIText(), kName, C2Rect(10, 58, 306, 78), kRewardWinNameColour);
    RewardWinAddText(this, new C2UITextBox(0), kDescription, C2Rect(16, 86, 300, 106), kRewardWinTextColour);
    // From here on only the sizes, and the x of some elements, matter in these rectangles: Refresh
    // and FillRewards move the elements under the description whenever they show them.
    AddElementAt(new C2UIImage(), kSeparator, C2Rect(8, 0, 308, 6))
        ->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Elvalaszto.tga", false);
    RewardWinAddText(this, new C2UIText(), kRewardLabel, C2Rect(0, 0, kRewardWinWidth, 20), kRewardWinTextColour);
    RewardWinAddText(this, new C2UIText(), kExperience, C2Rect(0, 0, 60, 20), kRewardWinHeaderColour);
    RewardWinAddText(this, new C2UIText(), kGold, C2Rect(0, 0, 50, 20), kRewardWinHeaderColour);
    AddElementAt(new C2UIImage(), kGoldCoin, C2Rect(0, 0, 16, 16))
        ->SetImage(u"UI\\Inventory\\Arany_kep.tga", false);
    // The icons take control indices 11 and 12 and are shared by all reward kinds, so images and
    // tooltips are set anew for each quest.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        AddElementAt(new C2UIIcon(false), kFirstSlot + slot, C2Rect(0, 0, 38, 38))->SetTooltip(17, 18, nullptr);
    AddElementAt(new C2UIImage(), kLowerSeparator, C2Rect(8, 0, 308, 6))
        ->SetImage(u"UI\\BATTLE_UI\\PropertyPopup\\Elvalaszto.tga", false);
    auto* done = AddElementAt(new C2UIIcon(true), kDone, C2Rect(85, 0, 259, 33));
    RewardWinSetImages(*done, C2String(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy"));
    SetCaptionStyles(done);
    done->SetMessageHandler(UIMSG_LEFT_CLICK, new RewardWinHandler(this, &CBattleQuestRewardWindow::OnDoneClick));

    CEventHandler::Register(this, E2EVENT_QUEST_CHANGED);

    // Runs after the children exist, because ApplyTexts skips any element it cannot find.
    ApplyTexts();
    SetAnchor(12);
    // A starting position only; Refresh computes a new one from the finished height.
    SetPosition(810.0f, 300.0f);
    C2Window::Hide();
}

CBattleQuestRewardWindow::~CBattleQuestRewardWindow() = default;

// Moves on to the next queued quest instead of simply closing, and reports the key as handled
// either way. With two quests waiting behind the shown one, it takes three presses to hide the
// window.
bool CBattleQuestRewardWindow::OnEscape()
{
    Refresh();
    return true;
}

// Sets the fixed captions only. The quest's name, description and reward texts are written by
// Refresh, so a shown quest keeps its old ones until then.
void CBattleQuestRewardWindow::ApplyTexts()
{
    if (C2UIElement* done = ElementAt(kDone))
        done->SetProperty(UIProp::Text, 0.0f, ::GetText(u"common.done"), 0);
    if (C2UIElement* header = ElementAt(kHeader))
        header->SetProperty(UIProp::Text, 0.0f, ::GetText(u"battle.gui.journal.QuestCompleted"), 0);
    if (C2UIElement* label = ElementAt(kRewardLabel))
        label->SetProperty(UIProp::Text, 0.0f, ::GetText(u"battle.gui.journal.reward.label"), 0);
}

void CBattleQuestRewardWindow::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    if (event != E2EVENT_QUEST_CHANGED)
        return;
    // Every completion joins, open or not, without a duplicate check.
    const auto hash = static_cast<uint32_t>(parameter);
    // The event covers other quest changes too, so the state is looked up and only completed
    // quests are queued. Nothing is shown here; the hash waits until Refresh is called.
    const CQuest* quest = RewardWinFindQuest(hash);
    if (quest != nullptr && quest->GetState() == QUEST_STATE_COMPLETED)
        m_Queue.Add(hash);
}

void CBattleQuestRewardWindow::OnDoneClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The sound follows whether this opened another quest or hid the window.
    Refresh();
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayPreloadedSound(kRewardWinSoundOpenClose);
}

void CBattleQuestRewardWindow::Refresh()
{
    CQuest* quest = nullptr;
    // Skips hashes that no longer lead to a quest. Each hash is removed before its lookup, so a
    // failed one cannot be met again and the loop ends at the latest with an empty queue.
    while (quest == nullptr)
    {
        if (m_Queue.IsEmpty())
        {
            Hide();
            return;
        }
        const uint32_t hash = m_Queue[0];
        m_Queue.RemoveAt(0);
        quest = RewardWinFindQuest(hash);
    }
    Show(false);

    if (C2UIElement* name = ElementAt(kName))
        name->SetProperty(UIProp::Text, 0.0f, ::GetText(quest->GetNameTextKey().GetBuffer()), 0);
    // Running bottom edge of the content; everything below the description is placed relative to
    // it.
    int32_t y = 0;
    if (C2UIElement* description = ElementAt(kDescription))
    {
        // The text has to be set and measured before the bottom is read, since its length decides
        // where the rest of the window starts.
        description->SetProperty(UIProp::Text, 0.0f, ::GetText(quest->GetDescTextKey().GetBuffer()), 0);
        if (auto* box = dynamic_cast<C2UITextBox*>(description))
            box->MeasureTextHeight(0, kDescriptionMaxHeight, true);
        y = RewardWinBottom(description);
    }

    if (!quest->GetRewards().IsEmpty() || !quest->GetRewardLoot().IsEmpty())
    {
        y = FillRewards(*quest, y);
    }
    else
    {
        // Elements may still be visible from the previous quest, so they are hidden one by one.
        // The slots are listed by hand and must follow kSlotCount. y stays at the description's
        // bottom, which closes the gap.
        for (uint32_t control : {kSeparator, kRewardLabel, kExperience, kGold, kGoldCoin, kFirstSlot,
                                 kFirstSlot + 1})
            RewardWinShow(ElementAt(control), false);
    }

    C2UIElement* lower = ElementAt(kLowerSeparator);
    RewardWinPlace(lower, 8, y + 5, 17);
    C2UIElement* done = ElementAt(kDone);
    // Done shares the reward row's left edge, so changing kRewardWinRowStart moves the button as
    // well.
    RewardWinPlace(done, kRewardWinRowStart, RewardWinBottom(lower) + 15, 17);
    const int32_t g = RewardWinBottom(done);

    // The body is cut from its bottom so that the frame ends 12 units under
    // Done. A description near the height cap would ask for more than the
    // whole picture: the share is kept within 0 to 1.
    C2UIElement* body = ElementAt(kFrameBody);
    // With Done ending at 325 the share is 300 / 597, about 0.50. The picture's top then goes to
    // 325 - 585 = -260, and its 597 units end at 337, which is 12 under Done.
    float share = static_cast<float>(g - 25) / static_cast<float>(kFrameBodyHeight);
    share = share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
    if (body != nullptr)
        body->SetProperty(UIProp::FractionBottom, share, nullptr, 0);
    RewardWinPlace(body, 0, g - 585, 17);

    C2Rect rect(0, 0, kRewardWinWidth, RewardWinBottom(body));
    // Stored before AlignTo, so the window's own rectangle keeps its origin at 0, 0; the aligned
    // copy only supplies the screen position.
    m_WindowRect = rect;
    rect.AlignTo(960, 540, 12);
    SetPosition(static_cast<float>(rect.left), static_cast<float>(rect.top));
}

// Expects y to be the bottom of the description. With y = 100 the separator goes to 105 and ends
// at 111, the label ends at 131, the row lies at 151 and 171 is returned.
int32_t CBattleQuestRewardWindow::FillRewards(const CQuest& quest, int32_t y)
{
    C2UIElement* separator = ElementAt(kSeparator);
    RewardWinShow(separator, true);
    RewardWinPlace(separator, 8, y + 5, 17);
    y = RewardWinBottom(separator);
    C2UIElement* label = ElementAt(kRewardLabel);
    RewardWinShow(label, true);
    RewardWinPlace(label, 0, y, 17);
    y = RewardWinBottom(label);
    const int32_t row = y + 20;

    int32_t experience = 0;
    int32_t gold = 0;
    // Amounts are not summed: if a quest lists several experience or gold rewards, the last of
    // each kind is shown.
    for (const SQuestReward& reward : quest.GetRewards())
    {
        if (reward.type == QUEST_REWARD_XP)
            experience = reward.value;
        else if (reward.type == QUEST_REWARD_GOLD)
            gold = reward.value;
    }

    // x is the next free place in the row. With experience and gold they stand at 85 and 140 and
    // the slots at 180 and 233, each slot being 38 wide plus a gap of 15. With gold alone, it
    // stands at 85 and the first slot at 125.
    int32_t x = kRewardWinRowStart;
    C2UIElement* xpText = ElementAt(kExperience);
    RewardWinShow(xpText, experience != 0);
    if (experience != 0 && xpText != nullptr)
    {
        const C2String text = FormatText(C2String(u"%d "), experience) + ::GetText(u"Battle.GUI.Journal.XP.Label");
        xpText->SetProperty(UIProp::Text, 0.0f, text.GetBuffer(), 0);
        RewardWinPlace(xpText, x, row, 10);
        x = kRewardWinGoldAfterXp;
    }
    C2UIElement* goldText = ElementAt(kGold);
    C2UIElement* coin = ElementAt(kGoldCoin);
    RewardWinShow(goldText, gold != 0);
    RewardWinShow(coin, gold != 0);
    if (gold != 0)
    {
        // The temporary string lives until the end of this statement, so its buffer stays valid
        // for the whole call.
        if (goldText != nullptr)
            goldText->SetProperty(UIProp::Text, 0.0f, RewardWinNumber(gold).GetBuffer(), 0);
        RewardWinPlace(goldText, x, row, 10);
        RewardWinPlace(coin, x, row, 9);
        x += kRewardWinCoinSpace;
    }

    // Clears the slots of the previous quest; place shows again only those that get filled.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
        RewardWinShow(ElementAt(kFirstSlot + slot), false);
    uint32_t filled = 0;
    // Shows the slot at x, then advances both x and filled, so it may run only after the slot has
    // been filled successfully.
    auto place = [&](C2UIIcon& slot) {
        RewardWinShow(&slot, true);
        RewardWinPlace(&slot, x, row, 12);
        x += slot.GetLayoutRect().right - slot.GetLayoutRect().left + kRewardWinSlotGap;
        ++filled;
    };
    for (const SQuestReward& reward : quest.GetRewards())
    {
        if (filled >= kSlotCount)
            break;
        // Indexed by filled, not by the reward's position. Experience and gold return false from
        // FillRewardSlot, so the same icon is offered to the next reward.
        auto* slot = dynamic_cast<C2UIIcon*>(ElementAt(kFirstSlot + filled));
        if (slot == nullptr)
            break;
        slot->SetProperty(UIProp::Text, 0.0f, u"", 0);
        if (FillRewardSlot(*slot, reward.type, reward.value))
            place(*slot);
    }
    // Random loot gets only the slots the listed rewards left over; with two of those placed, no
    // loot is shown.
    for (const SLootItem& loot : quest.GetRewardLoot())
    {
        if (filled >= kSlotCount)
            break;
        auto* slot = dynamic_cast<C2UIIcon*>(ElementAt(kFirstSlot + filled));
        if (slot == nullptr)
            break;
        slot->SetProperty(UIProp::Text, 0.0f, u"", 0);
        FillLootSlot(*slot, loot.rarity);
        place(*slot);
    }
    return row + 20;
}

// Item and skill rewards build their own picture and tooltip and return at once. The point rewards
// only choose a stem and a text key, then share the code after the switch.
bool CBattleQuestRewardWindow::FillRewardSlot(C2UIIcon& slot, int32_t type, int32_t value)
{
    const char16_t* stem = nullptr;
    const char16_t* tooltipKey = nullptr;
    switch (type)
    {
    case QUEST_REWARD_SPECIFICITEM:
    {
        // A look only: the item takes no entity id and no draw from the campaign
        // stream, which every machine must draw alike.
        std::unique_ptr<CArtifact> item(CArtifact::CreateUnregistered(static_cast<uint32_t>(value)));
        // An id that yields no item or no properties takes no slot, so the next reward can use it.
        if (item == nullptr || item->GetProperties() == nullptr)
            return false;
        RewardWinSetImages(slot, C2String(u"UI\\Artifacts\\") + item->GetProperties()->icon);
        const C2String tooltip = item->BuildTooltip(RewardWinLocalHero(), 0xFFFFFFFFu, nullptr);
        slot.SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer(), 0);
        return true;
    }
    case QUEST_REWARD_SKILL:
    {
        CMainCore* core = CMainCore::FindInstance();
        const C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
        const C2Skill* skill = skills != nullptr ? skills->objects.FindValue(static_cast<uint32_t>(value)) : nullptr;
        if (skill == nullptr)
            return false;
        RewardWinSetImages(slot, C2String(u"UI\\spells\\") + skill->name);
        const C2String tooltip = skill->BuildTooltip(RewardWinLocalHero(), 0, false, kRewardWinSkillTooltipColour);
        slot.SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer(), 0);
        return true;
    }
    case QUEST_REWARD_ABILITYPOINT:
        stem = u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\CharacterSheet_ikon";
        tooltipKey = u"Battle.GUI.Journal.Reward.AbilityPoint";
        break;
    case QUEST_REWARD_SKILLPOINT:
        stem = u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\SkillTree_ikon";
        tooltipKey = u"Battle.GUI.Journal.Reward.SkillPoint";
        break;
    case QUEST_REWARD_VIRAVEZESKILLPOINT:
        stem = u"UI\\Alap_UI\\bal_felso\\Viraveze_ikon";
        tooltipKey = u"Battle.GUI.Journal.Reward.SkillPointViraveze";
        break;
    default:
        return false;
    }
    // Reached only by the point rewards, which have set both stem and tooltipKey. The value
    // appears twice, in the tooltip and as the number on the icon.
    RewardWinSetImages(slot, C2String(stem));
    const C2String tooltip = FormatText(C2String(::GetText(tooltipKey)), value);
    slot.SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer(), 0);
    slot.SetProperty(UIProp::Text, 0.0f, RewardWinNumber(value).GetBuffer(), 0);
    return true;
}

void CBattleQuestRewardWindow::FillLootSlot(C2UIIcon& slot, int32_t rarity)
{
    const char16_t* image = u"UI\\Journal\\Reward_RandomArtifact.tga";
    slot.SetIconImages(image, image, image, false);
    // Rarity 1 picks the Artifact_Magic key, while -1 or 3 falls back to Artifact_Random rather
    // than reading outside the table.
    const char16_t* rarityKey = rarity >= 0 && rarity < 3 ? kRewardWinRarityKeys[rarity]
                                                          : u"Battle.GUI.Journal.Reward.Artifact_Random";
    const C2String tooltip = FormatText(C2String(::GetText(u"Battle.GUI.Journal.Reward.RandomArtifact")),
                                        C2String(::GetText(rarityKey)));
    slot.SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer(), 0);
}
