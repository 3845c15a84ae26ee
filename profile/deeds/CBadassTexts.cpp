// The names and descriptions of the deed records, built from text keys
// formed from their ids.
#include "profile/CBadassManager.h"
#include "profile/deeds/DeedUnits.h"

#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "units/hero/CHero.h"

namespace
{
// The placeholders of the property texts, their target frame and the
// requirement lines.
const C2String kDeedValuePlaceholder(u"$VALUE$");
const C2String kDeedSignPlaceholder(u"$SIGN$");
const C2String kDeedPropertyPlaceholder(u"$PROPERTYSTRING$");
const C2String kDeedTargetPlaceholder(u"$TARGETNAME$");

// Named colours of the description: the name, the reward lines, the values.
constexpr int32_t kDeedNameColor = 48;
constexpr int32_t kDeedRewardColor = 147;
constexpr int32_t kDeedValueColor = 148;

// For keys whose text is expected to exist: the result of GetText goes straight into the string. A
// key that may be absent goes through OptionalDeedText, which asks for a null result and tests for
// it.
C2String DeedText(const C2String& key)
{
    return C2String(GetText(key.GetBuffer()));
}

// Looked up, empty when missing.
C2String OptionalDeedText(const C2String& key)
{
    const char16_t* text = GetText(key.GetBuffer(), true);
    return text != nullptr ? C2String(text) : C2String();
}

// Changes the text in place: the colour number becomes a hex string, and that string is the tag
// put around the text.
void WrapInNamedColor(C2String& text, int32_t color)
{
    C2String tag;
    ColorToHexString(tag, color);
    WrapInTag(text, tag);
}

// The name stays empty when DeedActionUnit finds nobody: no battle, no local hero, no companion,
// or a target other than 0 and 1.
C2String DeedTargetName(int32_t target)
{
    C2String name;
    if (CHero* unit = DeedActionUnit(target))
        unit->GetDisplayName(name);
    return name;
}

// "%.2g%s", the unit "%" after a percentage.
C2String DeedModifierValue(float value, EModifierPriorityGroup group, bool brief)
{
    // Two significant digits are kept, so 0.256 reads as 0.26. A negative value brings its own
    // minus; the plus comes from the separate sign placeholder.
    C2String text =
        FormatText(C2String(u"%.2g%s"), value, C2String(group == MODIFIER_PRIORITY_BONUS_PERCENT ? u"%" : u""));
    if (!brief)
        WrapInNamedColor(text, kDeedValueColor);
    return text;
}

// Builds the line of a property modifier from its text template. When scaled, the modifier counts
// once per point of progress: a value of 0.5 at a progress of 4 shows +2, followed by the single
// +0.5 in brackets.
C2String DeedPropertyLine(const CBadassManager::SBadassRewardAction& action, bool scaled, int32_t progress, bool brief)
{
    const char16_t* word = EPropertyToString(action.Modifier.property);
    const C2String property =
        DeedText(C2String(u"Property.") + C2String(word != nullptr ? word : u"") + C2String(u".desc"));
    const float value = scaled ? action.Modifier.value * static_cast<float>(progress) : action.Modifier.value;
    // Zero and negative totals get an empty sign, since the number formatting already writes the
    // minus.
    C2String sign(value > 0.0f ? u"+" : u"");
    if (!brief)
        WrapInNamedColor(sign, kDeedValueColor);

    // Works on a copy, because the untouched template is filled a second time for the bracketed
    // part below.
    C2String line = property;
    line.Replace(kDeedValuePlaceholder, DeedModifierValue(value, action.Modifier.priorityGroup, brief));
    line.Replace(kDeedSignPlaceholder, sign);
    // Target 0, the local hero, is left unnamed. Other targets get the finished line set into a
    // frame that also carries their name, so the line must be complete before it goes in.
    if (action.Target != 0)
    {
        C2String framed = DeedText(C2String(u"Property.property_format"));
        framed.Replace(kDeedPropertyPlaceholder, line);
        framed.Replace(kDeedTargetPlaceholder, DeedTargetName(action.Target));
        line = framed;
    }
    if (scaled)
    {
        // The total, then in brackets the value of one upgrade level.
        C2String perLevel = property;
        perLevel.Replace(kDeedValuePlaceholder,
                         DeedModifierValue(action.Modifier.value, action.Modifier.priorityGroup, brief));
        perLevel.Replace(kDeedSignPlaceholder, sign);
        // Appended after the framing, so the bracket stands outside the frame and does not repeat
        // the target's name.
        line += FormatText(C2String(u" (%s)"), perLevel);
    }
    return line;
}

// The skill's own description at level 1 serves as the line. An unknown skill id gives a fixed
// placeholder sentence, and without a local hero the line is empty.
C2String DeedSkillLine(const CBadassManager::SBadassRewardAction& action)
{
    CMainCore* core = CMainCore::FindInstance();
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    const C2Skill* skill = skills != nullptr ? skills->Find(action.Id) : nullptr;
    if (skill == nullptr)
        return FormatText(C2String(u"%s will recieve some nice skill but it is not yet implemented."),
                          DeedTargetName(action.Target));
    CHero* hero = DeedLocalHero();
    if (hero == nullptr)
        return C2String();
    CHero* caster = action.Target == 1 ? hero->GetCompanion() : hero;
    return skill->BuildDescription(caster, 1, true, false);
}

// Ability or skill points: the named form takes the target's name.
C2String DeedPointsLine(const CBadassManager::SBadassRewardAction& action, const char16_t* plainKey,
                        const char16_t* namedKey)
{
    // The cast drops the fraction, so a value of 2.75 is shown as 2.
    const int32_t points = static_cast<int32_t>(action.Value);
    // The two texts take different arguments: the named one the name and then the number, the
    // plain one the number alone. A translated text has to keep to that order.
    if (action.Target != 0)
        return FormatText(DeedText(C2String(namedKey)), DeedTargetName(action.Target), points);
    return FormatText(DeedText(C2String(plainKey)), points);
}

// The fallback for actions without a written text of their own. Only kind 0 looks at the scaling,
// the progress and the brief form; the other kinds read the same in both forms.
C2String DeedGeneratedLine(const CBadassManager::SBadassRewardAction& action, bool scaled, int32_t progress, bool brief)
{
    switch (action.Kind)
    {
    case 0:
        return DeedPropertyLine(action, scaled, progress, brief);
    case 1:
        return DeedSkillLine(action);
    case 2:
        return DeedPointsLine(action, u"HeroicDeeds.RewardAction.AbilityPoint",
                              u"HeroicDeeds.RewardAction.AbilityPointNamed");
    case 3:
        return DeedPointsLine(action, u"HeroicDeeds.RewardAction.SkillPoint",
                              u"HeroicDeeds.RewardAction.SkillPointNamed");
    case 4:
        return DeedText(C2String(u"HeroicDeeds.RewardAction.InventoryPage"));
    // Kinds 5 to 7, story data, banters and upgrade points, have no generated wording, so what the
    // player reads about them has to come from a written reward text.
    default:
        return C2String();
    }
}
} // namespace

C2String CBadassManager::CBadassAchievement::GetName(int32_t level) const
{
    // -1 stands for the level the deed has now. Perks use the number as it is, even 0, while a
    // deed at 0 falls through to the grey form below.
    if (level == -1)
        level = GetLevel();
    if (IsPerk())
        return DeedText(C2String::FromFormat(u"HeroicDeeds.perks.%s.name%d", Id, level));
    if (level > 0)
        return DeedText(C2String::FromFormat(u"HeroicDeeds.deeds.%s.name%d", Id, level));
    // An unreached deed shows its first level's name in grey.
    C2String name = DeedText(C2String::FromFormat(u"HeroicDeeds.deeds.%s.name%d", Id, 1));
    WrapInTag(name, C2String(u"ffa7a788"));
    return name;
}

// Puts together name, description, reward lines and the way to the next level, in that order. The
// brief form keeps just the reward lines, without colour tags.
C2String CBadassManager::CBadassAchievement::GetDescription(int32_t level, bool brief) const
{
    if (level == -1)
        level = GetLevel();
    // An unbounded deed is shown as level 1 whatever level is asked for; its growth appears
    // through Progress in the scaled reward instead.
    const int32_t shown = IsUnbounded() ? 1 : level;
    const bool perk = IsPerk();
    C2String text;
    if (!brief)
    {
        text = GetName(shown);
        WrapInNamedColor(text, kDeedNameColor);
        text += u"\n";
        text += perk ? DeedText(C2String::FromFormat(u"HeroicDeeds.perks.%s.desc%d", Id, shown))
                     : DeedText(C2String::FromFormat(u"HeroicDeeds.deeds.%s.desc", Id));
    }

    // The reward of the level shown; none below the first level.
    if (shown >= 1 && shown <= Rewards.GetCount())
    {
        // Levels count from 1 and rewards from 0: level 3 reads Rewards[2], and its written texts
        // are looked up as reward_2_0, reward_2_1 and so on.
        const CBadassReward& reward = Rewards[shown - 1];
        const bool scaled = reward.Kind == 3;
        for (int32_t i = 0; i < reward.Actions.GetCount(); ++i)
        {
            // A text written for this very action wins over the generated line, so adding such a
            // key is enough to replace the wording.
            C2String line = OptionalDeedText(
                C2String::FromFormat(u"HeroicDeeds.%s.%s.reward_%d_%d", perk ? u"perks" : u"deeds", Id, shown - 1, i));
            if (line.GetLength() == 0)
                line = DeedGeneratedLine(reward.Actions[i], scaled, Progress, brief);
            // The line break goes in before the colour is applied and so lies inside the tag. The
            // brief form therefore starts with a line break when it has a reward.
            line.Insert(0, u'\n');
            if (!brief)
                WrapInNamedColor(line, kDeedRewardColor);
            text += line;
        }
    }

    // Left out for perks, in the brief form, and when the level shown equals the number of
    // thresholds, as nothing follows the last one.
    if (!brief && shown != Thresholds.GetCount() && !perk)
    {
        // The next level is counted from the level really reached, not from the one asked for.
        const int32_t current = GetLevel();
        if (shown > 0)
        {
            text += u"\n";
            text += DeedText(C2String(u"HeroicDeeds.NextLevel"));
            text += u": ";
            text += GetName(current + 1);
        }
        C2String requirement = OptionalDeedText(C2String::FromFormat(u"HeroicDeeds.deeds.%s.req", Id));
        // The entry at the current level is the goal for the one after it: with thresholds 5, 10
        // and 20 and a level of 1, the goal is 10. Past the last entry it is 0, which keeps the
        // index in range.
        const int32_t next = current < Thresholds.GetCount() ? Thresholds[current] : 0;
        requirement.Replace(u"$CurrentValue$", C2String::FromFormat(u"%d", Progress).GetBuffer());
        requirement.Replace(u"$NextLevelValue$", C2String::FromFormat(u"%d", next).GetBuffer());
        // A deed without a requirement text gets no extra line break.
        if (requirement.GetLength() != 0)
        {
            text += u"\n";
            text += requirement;
        }
    }
    return text;
}
