// The quest's rewards, its texts and the placeholders filled into them.
#include "quests/CQuest.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/PlaceholderTokens.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "units/components/CComponent.h"
#include "units/hero/CHero.h"
#include "world/CRandomLootLists.h"

#include <limits>

namespace
{
constexpr int32_t kQuestRewardTextGold = 2;
constexpr int32_t kQuestRewardTextAbilityPoints = 3;
constexpr int32_t kQuestRewardTextSkillPoints = 4;
constexpr uint32_t kQuestRewardGoldColour = 0xFFFFD232u;
// Gold passes a literal colour value, while the points texts pass this index through GetNamedColor
// first, so the two constants can't be swapped.
constexpr int32_t kQuestRewardPointsColour = 128;
constexpr int32_t kQuestRewardSoundGold = 17;
constexpr int32_t kQuestRewardSoundItem = 20;

// Shows a floating text at the unit with this id. With no battle or no text manager the text is
// dropped; the reward itself doesn't depend on it.
void QuestRewardText(int32_t unitId, int32_t kind, int32_t value, uint32_t colour)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CFloatingTextManager* texts = battle != nullptr ? battle->GetFloatingTexts() : nullptr;
    if (texts != nullptr)
        texts->AddEventText(unitId, kind, value, colour, 0, 1.0f, -1);
}

void QuestRewardSound(int32_t id)
{
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        audio->PlayPreloadedSound(id);
}

// Experience is not added to the hero here: it goes out as a reward message through the game
// control. Without a game control the amount is dropped.
void QuestRewardSendExperience(int32_t amount)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    SGCM_GiveReward message;
    message.m_Kind = SGCM_GiveReward::kExperience;
    message.m_Amount = amount;
    // Kept in a local so that the bytes behind Data() stay valid for the whole send call.
    const auto record = message.ToRecord();
    control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}

// Teaches the hero a skill. A hero without a caster component, a missing skill map or an unknown
// skill id gives nothing, without any message.
void QuestRewardGiveSkill(CHero& hero, int32_t skillId)
{
    if (hero.GetComponent(COMPONENT_CASTER) == nullptr)
        return;
    CMainCore* core = CMainCore::FindInstance();
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    const C2Skill* skill = skills != nullptr ? skills->Find(static_cast<uint32_t>(skillId)) : nullptr;
    if (skill == nullptr)
        return;
    // Auras and buffs are added directly; skills of the other categories go through LearnSkill.
    if (skill->category == SKILL_CATEGORY_AURA || skill->category == SKILL_CATEGORY_BUFF)
        hero.AddSkill(skillId);
    else
        hero.LearnSkill(skillId, true);
}

bool QuestPlaceholderIsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A colour tag as WrapInTag writes it around a coloured text: six or eight
// hexadecimal digits, after a "/" in the closing tag. Such a token is markup
// for the text renderer, not a placeholder.
bool QuestPlaceholderIsColourTag(const C2String& inner)
{
    // The length is tested before GetAt(0), so an empty token is never indexed. For "/FFFFD232"
    // start is 1, which leaves 8 digits.
    const int32_t start = inner.GetLength() > 0 && inner.GetAt(0) == u'/' ? 1 : 0;
    const int32_t digits = inner.GetLength() - start;
    // Only the count and the digits decide, so a variable must not have a name such as "facade":
    // its six letters are all hexadecimal and it would be left unfilled.
    if (digits != 6 && digits != 8)
        return false;
    for (int32_t i = start; i < inner.GetLength(); ++i)
        if (!QuestPlaceholderIsHexDigit(inner.GetAt(i)))
            return false;
    return true;
}
} // namespace

// Returns the key, not the text: an id of "abc" gives "quests.abc.name".
C2String CQuest::GetNameTextKey() const
{
    return C2String(u"quests.") + m_id + u".name";
}

C2String CQuest::GetDescTextKey() const
{
    return C2String(u"quests.") + m_id + u".desc";
}

C2String CQuest::GetText(const C2String& key) const
{
    // Same prefix as the two key methods above, so a key of "name" reaches the text that
    // GetNameTextKey points to.
    const C2String fullKey = C2String(u"quests.") + m_id + u"." + key;
    // The leading :: is needed to reach the global lookup, because the plain name would find this
    // method.
    return FillPlaceholders(C2String(::GetText(fullKey.GetBuffer())));
}

C2String CQuest::FillPlaceholders(const C2String& text) const
{
    // The tokens come from the unfilled text and the replacing happens in a copy, so a filled-in
    // number is never read as a new token.
    const A2Array<C2String> tokens = CollectPlaceholderTokens(text);
    C2String result = text;
    for (const C2String& token : tokens)
    {
        // Drops the one delimiter character at each end of the token: a token of 9 characters
        // leaves an inner name of 7.
        const C2String inner = token.Mid(1, token.GetLength() - 2);
        if (QuestPlaceholderIsColourTag(inner))
            continue;
        int32_t number = 0;
        // An item token carries the item's name after the colon and becomes the number the hero
        // has; other tokens name a quest variable.
        if (inner.Find(u"Item:") >= 0)
        {
            C2String before;
            C2String after;
            inner.SplitAt(u':', before, &after);
            number = CountQuestHeroItems(after);
        }
        else
            number = GetVariable(inner);
        result.Replace(token, C2String::FromFormat(u"%d", number));
    }
    return result;
}

// Sets the flag and, when it is true, strips the one-time rewards from m_rewards. Passing false
// later does not bring the stripped rewards back.
void CQuest::SetAlreadyRewarded(bool rewarded)
{
    if (rewarded != m_bAlreadyRewarded)
        m_bAlreadyRewarded = rewarded;
    if (!m_bAlreadyRewarded)
        return;
    // Rewards that stay with the character: a quest completed before must not
    // grant them again.
    A2Array<SQuestReward> kept;
    // The filter runs even if the flag was already set; a second run finds nothing more to drop.
    for (const SQuestReward& reward : m_rewards)
    {
        switch (reward.type)
        {
        case QUEST_REWARD_STORYDATA:
        case QUEST_REWARD_ABILITYPOINT:
        case QUEST_REWARD_SKILLPOINT:
        case QUEST_REWARD_VIRAVEZESKILLPOINT:
        case QUEST_REWARD_SKILL:
            break;
        // Items, experience and gold land here and can be earned again. A new reward type that
        // stays with the character has to join the cases above, or it will be granted on every
        // completion.
        default:
            kept.Add(reward);
            break;
        }
    }
    m_rewards = kept;
}

// Works in two passes: the first gives the direct rewards and collects specific items as loot
// entries, the second rolls all the loot. Without a local hero nothing is given.
void CQuest::GiveRewards()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return;
    CCharacterProfile* profile = CMainCore::FindProfile();
    const auto heroId = static_cast<int32_t>(hero->id);
    // A copy, so the specific items added below don't pile up in m_rewardLoot with each call.
    A2Array<SLootItem> loot = m_rewardLoot;
    for (const SQuestReward& reward : m_rewards)
    {
        switch (reward.type)
        {
        case QUEST_REWARD_SPECIFICITEM:
            loot.Add(SLootItem{LOOT_ARTIFACT_NEW, reward.value, 0, 0, 0});
            break;
        case QUEST_REWARD_XP:
            QuestRewardSendExperience(reward.value);
            break;
        case QUEST_REWARD_GOLD:
            if (profile != nullptr)
                profile->AddGold(reward.value);
            QuestRewardText(heroId, kQuestRewardTextGold, reward.value, kQuestRewardGoldColour);
            break;
        case QUEST_REWARD_STORYDATA:
        {
            CClientGameControl* control = CMainCore::FindGameControl();
            // Story data is written only where a local server runs; elsewhere this reward does
            // nothing.
            if (profile != nullptr && control != nullptr && control->GetLocalServer() != nullptr)
                profile->AddStoryData(reward.text, true, false);
            break;
        }
        case QUEST_REWARD_ABILITYPOINT:
            hero->AddAbilityPoints(reward.value);
            QuestRewardText(heroId, kQuestRewardTextAbilityPoints, reward.value,
                            GetNamedColor(kQuestRewardPointsColour));
            break;
        case QUEST_REWARD_SKILLPOINT:
            hero->AddSkillPoints(reward.value);
            QuestRewardText(heroId, kQuestRewardTextSkillPoints, reward.value, GetNamedColor(kQuestRewardPointsColour));
            break;
        case QUEST_REWARD_VIRAVEZESKILLPOINT:
            // The points and their text go to the companion, not the hero. Without a companion the
            // reward is dropped.
            if (CHero* companion = hero->GetCompanion())
            {
                companion->AddSkillPoints(reward.value);
                QuestRewardText(static_cast<int32_t>(companion->id), kQuestRewardTextSkillPoints, reward.value,
                                GetNamedColor(kQuestRewardPointsColour));
            }
            break;
        case QUEST_REWARD_SKILL:
            QuestRewardGiveSkill(*hero, reward.value);
            break;
        default:
            break;
        }
    }
    CMainCore* core = CMainCore::FindInstance();
    CRandomLootLists* lists = core != nullptr ? core->GetRandomLootLists() : nullptr;
    // By now the direct rewards have been given; leaving here skips only the loot.
    if (lists == nullptr || profile == nullptr)
        return;
    for (const SLootItem& entry : loot)
    {
        SLootItem rolled;
        // The entry is the template and rolled receives the outcome. An entry that yields nothing
        // is skipped and the rest still get their roll.
        if (!lists->RollEntry(rolled, hero, -1, entry))
            continue;
        if (rolled.kind == LOOT_GOLD)
        {
            profile->AddGold(rolled.value);
            QuestRewardText(heroId, kQuestRewardTextGold, rolled.value, kQuestRewardGoldColour);
            QuestRewardSound(kQuestRewardSoundGold);
        }
        else if (rolled.kind == LOOT_ARTIFACT)
        {
            // An item the bag refuses stays in the profile's store.
            const auto itemId = static_cast<uint32_t>(rolled.value);
            // For an artifact the rolled value is the id under which the profile's store holds the
            // new item.
            CArtifact* item = profile->FindArtifact(itemId);
            if (item != nullptr && profile->HeroInventory.AddItem(item, SInventoryIndex(), false, false, true, true))
            {
                // Removed from the store only after the bag has accepted it, so the item is never
                // missing from both.
                profile->RemoveArtifact(itemId);
                QuestRewardSound(kQuestRewardSoundItem);
            }
        }
    }
}
