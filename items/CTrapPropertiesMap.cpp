/*
 * Turns the sections of one configuration file into trap type records held by pointer, and answers
 * questions about a record's trigger area and tooltip. Load reads plain values leniently, while
 * the slot lists pass through a strict whole-number check that drops a bad part and keeps the
 * rest. The map owns its records until it is destroyed, so a pointer from Find must not outlive
 * it. Every map takes its revisions from one shared counter, which lets a cache compare a single
 * number to see whether the records may have changed. The tooltip also reads the current profile
 * and copes with there being none.
 */
#include "items/CTrapPropertiesMap.h"

#include "app/main/CMainCore.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "platform/TextNumbers.h"
#include "profile/character/CCharacterProfile.h"
#include "gamedata/state/C2GameStateData.h"

#include <algorithm>
#include <atomic>

namespace
{
constexpr int32_t kTrapTooltipRed = 113;
constexpr int32_t kTrapTooltipGold = 48;

// Lenient, unlike TrapParseWholeInt: where the number ended is not checked, so "12x" reads as 12.
int32_t TrapInt(const C2CfgLoader::CSection& section, const char16_t* key)
{
    return platform::ParseLong(UnitsOf(section.GetValue(key)));
}

float TrapFloat(const C2String& text) { return platform::ParseFloat(UnitsOf(text)); }

bool TrapIsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n'; }

// A whole decimal integer, blanks around it allowed; a piece with anything
// else is malformed.
bool TrapParseWholeInt(const C2String& piece, int32_t& value)
{
    const char16_t* text = UnitsOf(piece);
    const char16_t* end = text;
    // The value is written even when the parse then fails, so callers must use it only after a
    // true result.
    value = platform::ParseLong(text, &end);
    if (end == text)
        return false;
    // ParseLong skips leading blanks and a sign: at least one digit must have been read.
    bool digit = false;
    for (const char16_t* p = text; p < end; ++p)
        digit = digit || (*p >= u'0' && *p <= u'9');
    if (!digit)
        return false;
    // Only blanks may follow the number: "12 " passes and "12x" fails.
    for (; *end != 0; ++end)
    {
        if (!TrapIsBlank(*end))
            return false;
    }
    return true;
}

// Parts split at ';' without the empty ones, each split at '|'.
A2Array<A2Array<C2String>> TrapSplitPairs(const C2String& text)
{
    A2Array<A2Array<C2String>> out;
    A2Array<C2String> parts;
    text.Split(parts, u';', false);
    for (const C2String& part : parts)
    {
        A2Array<C2String> pieces;
        // Empty pieces are kept here so that a gap stays visible: "|3" gives two pieces, the first
        // of which fails as a number, and "1||2" gives three, which both parsers refuse.
        part.Split(pieces, u'|', true);
        out.Add(pieces);
    }
    return out;
}

C2String TrapLocalText(const C2String& key) { return C2String(GetText(UnitsOf(key))); }

void TrapRedWhen(C2String& text, bool red)
{
    // Wraps the whole string as it stands, so it must run on a line before that line is appended
    // to the tooltip; otherwise the colour would cover the earlier lines too.
    if (red)
        WrapInColorTag(text, kTrapTooltipRed);
}
} // namespace

A2Array<STrapUsedSlot> CTrapPropertiesMap::ParseRequiredSlots(const C2String& text)
{
    A2Array<STrapUsedSlot> slots;
    for (const A2Array<C2String>& pieces : TrapSplitPairs(text))
    {
        if (pieces.GetCount() != 2)
            continue;
        // Made anew for each part, so a part that fails halfway leaves nothing behind. Without a
        // '(' the position type stays TRAP_POSITION_NONE.
        STrapUsedSlot slot;
        if (!TrapParseWholeInt(pieces[0], slot.dx))
            continue;
        const C2String& second = pieces[1];
        const int32_t open = second.Find(u'(');
        if (open >= 0)
        {
            if (!TrapParseWholeInt(second.Left(open), slot.dy))
                continue;
            // The key word runs from after the '(' to before the last unit.
            const int32_t length = second.GetLength() - open - 2;
            // For "-1(ABCD)" the '(' is at 2 and the length is 8 - 2 - 2 = 4, so Mid(3, 4) gives
            // "ABCD". With "-1()" or a lone "-1(" the length is 0 or less and an empty key word is
            // looked up instead.
            slot.positionType = StringToETrapPositionType(length > 0 ? second.Mid(open + 1, length) : C2String());
        }
        else if (!TrapParseWholeInt(second, slot.dy))
            continue;
        slots.Add(slot);
    }
    return slots;
}

A2Array<std::pair<int, int>> CTrapPropertiesMap::ParseSkillAreaSlots(const C2String& text)
{
    A2Array<std::pair<int, int>> cells;
    for (const A2Array<C2String>& pieces : TrapSplitPairs(text))
    {
        int32_t first = 0;
        int32_t second = 0;
        if (pieces.GetCount() == 2 && TrapParseWholeInt(pieces[0], first) && TrapParseWholeInt(pieces[1], second))
            cells.Add(std::pair<int, int>(first, second));
    }
    return cells;
}

namespace
{
// One counter for every map: a new map at a freed one's address never repeats
// a revision a cache holds.
uint64_t NextTrapTypesRevision()
{
    static std::atomic<uint64_t> next{0};
    // Atomic, so that maps made or loaded on different threads cannot draw the same number. The
    // first value handed out is 1, which keeps 0 free as the start value of a cache.
    return ++next;
}
} // namespace

CTrapPropertiesMap::CTrapPropertiesMap(const C2String& path) : m_path(path), m_revision(NextTrapTypesRevision()) {}

void CTrapPropertiesMap::Load()
{
    // Taken before the file is read, so even a load that fails makes caches count afresh.
    m_revision = NextTrapTypesRevision();
    A2Array<C2CfgLoader::CSection> sections;
    // Nothing has been cleared at this point: records from an earlier load stay, and pointers to
    // them remain valid.
    if (!C2CfgLoader::LoadSections(m_path, sections, true))
        return;
    for (const C2CfgLoader::CSection& section : sections)
    {
        auto* trap = new STrapProperties();
        trap->name = section.GetValue(u"Name").ToLower();
        // Hashed after lower-casing, so sections whose names differ only in case share an id, and
        // the later one is dropped below.
        trap->id = HashName(trap->name.GetBuffer());
        // Any value except exactly "0" sets this flag, even text that is not a number; the other
        // flags go through TrapInt. The HasKey test makes an absent key mean false.
        trap->SingleFiring = section.HasKey(u"Aktivalhato_eVagy") && section.GetValue(u"Aktivalhato_eVagy") != u"0";
        trap->RequiredSlots = ParseRequiredSlots(section.GetValue(u"RequiredSlots"));
        trap->ResearchCost = TrapInt(section, u"ResearchCost");
        trap->StoryDataRequired = section.GetValue(u"StoryDataRequired");
        trap->BuildToolCost = TrapInt(section, u"BuildToolCost");
        trap->CapacityCost = TrapInt(section, u"CapacityCost");
        trap->TrapPositionType = StringToETrapPositionType(section.GetValue(u"TrapPositionType"));
        trap->Directional = TrapInt(section, u"Directional") != 0;
        // ShowDirOnGUI, Enabled and HideModelOnPos start as true, so each is read only when its
        // key is present; an absent key leaves it on.
        if (section.HasKey(u"ShowDirOnGUI"))
            trap->ShowDirOnGUI = TrapInt(section, u"ShowDirOnGUI") != 0;
        if (section.HasKey(u"Enabled"))
            trap->Enabled = TrapInt(section, u"Enabled") != 0;
        trap->ReadyEffect = section.GetValue(u"ReadyEffect");
        if (section.HasKey(u"HideModelOnPos"))
            trap->HideModelOnPos = TrapInt(section, u"HideModelOnPos") != 0;
        trap->RequiredItem = section.GetValue(u"RequiredItem");

        // A count beyond the keys a section holds names skills that cannot be
        // there; it is capped so that a modder's typo cannot allocate without end.
        const int32_t count =
            static_cast<int32_t>(std::min<int64_t>(TrapInt(section, u"SkillCount"), section.m_keys.GetCount()));
        // A negative count passes the cap unchanged and simply yields no skills. With SkillCount
        // 1000 in a section of 20 keys, the loop runs 20 times.
        for (int32_t i = 0; i < count; ++i)
        {
            const C2String prefix = C2String::FromFormat(u"Skill[%d].", i);
            STrapSkillData skill;
            skill.skill = HashName(UnitsOf(section.GetValue(prefix + u"SkillName")));
            if (section.HasKey(prefix + u"SkillOrient"))
            {
                C2String x;
                C2String y;
                section.GetValue(prefix + u"SkillOrient").SplitAt(u';', x, &y);
                skill.orientation = D3DXVECTOR2(TrapFloat(x), TrapFloat(y));
            }
            // The order fixes the array indices that GetActivationArea reads back as forward,
            // right, left, backward; change both together. For skill 0 the first keys are
            // "Skill[0].ActivateRangeForward" and "Skill[0].DeActivateRangeForward".
            static const char16_t* const kRanges[4] = {u"Forward", u"Right", u"Left", u"Backward"};
            for (int32_t r = 0; r < 4; ++r)
            {
                skill.activation[r] = TrapFloat(section.GetValue(prefix + u"ActivateRange" + kRanges[r]));
                skill.deactivation[r] = TrapFloat(section.GetValue(prefix + u"DeActivateRange" + kRanges[r]));
            }
            trap->Skills.Add(skill);
        }
        trap->SkillAreaSlots = ParseSkillAreaSlots(section.GetValue(u"SkillAreaSlots"));

        // Checked before Set because the map holds plain pointers: overwriting an entry would leak
        // the old record.
        if (m_traps.Contains(trap->id))
        {
            delete trap; // the first section of a name stays
            continue;
        }
        m_traps.Set(trap->id, trap);
    }
}

A2Array<C2String> CTrapPropertiesMap::GetTrapNames() const
{
    A2Array<C2String> names;
    for (const auto& entry : m_traps)
        names.Add(entry.second->name);
    return names;
}

bool STrapProperties::GetActivationArea(int32_t skillIndex, int32_t direction, D3DXVECTOR2& offset, float& width,
                                        float& depth, bool deactivation) const
{
    // On a bad index the three outputs are left untouched, so the caller must test the result.
    if (skillIndex < 0 || skillIndex >= Skills.GetCount())
        return false;
    const float* ranges = deactivation ? Skills[skillIndex].deactivation : Skills[skillIndex].activation;
    const float f = ranges[0];
    const float r = ranges[1];
    const float l = ranges[2];
    const float b = ranges[3];
    width = l + r;
    depth = b + f;
    // Width is the extent along x and depth along y. Forward lies along y for facing 4 and along x
    // for 2 and 8, hence the swap.
    if (direction == 2 || direction == 8)
        std::swap(width, depth);
    // The offset runs from the trap to the rectangle's centre. With forward 6, right 2, left 1 and
    // backward 0, facing 4 gives width 3, depth 6 and offset (0.5, 3). Any direction other than 4,
    // 2 or 8 takes the default, where forward points to negative y.
    switch (direction)
    {
    case 4: offset = D3DXVECTOR2((r - l) / 2.0f, (f - b) / 2.0f); break;
    case 2: offset = D3DXVECTOR2((f - b) / 2.0f, (r - l) / 2.0f); break;
    case 8: offset = D3DXVECTOR2((b - f) / 2.0f, (l - r) / 2.0f); break;
    default: offset = D3DXVECTOR2((l - r) / 2.0f, (b - f) / 2.0f); break;
    }
    return true;
}

void STrapProperties::BuildTooltip(C2String& text, bool researchView) const
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    const uint32_t machinePart = HashName(u"Machine_part");

    C2String title = FormatText(TrapLocalText(u"Traps.%s.name"), name);
    WrapInColorTag(title, kTrapTooltipGold);
    text = title + u"\n";
    text += FormatText(TrapLocalText(u"Traps.%s.desc"), name) + u"\n";

    C2String cost = FormatText(TrapLocalText(u"Battle.GUI.TrapSlotWindow.MachinepartsCost"), BuildToolCost);
    // Red marks a cost the hero cannot meet now. It is left out in the research view, where
    // nothing is being built, and without a profile, as there is nothing to compare with.
    TrapRedWhen(cost, !researchView && profile != nullptr &&
                          profile->HeroInventory.CountItemsOfType(machinePart) < BuildToolCost);
    text += cost + u"\n";

    C2String capacity = FormatText(TrapLocalText(u"Battle.GUI.TrapSlotWindow.CapacityCost"), CapacityCost);
    TrapRedWhen(capacity, !researchView && profile != nullptr && profile->GetFreeLairCapacity() < CapacityCost);
    text += capacity;

    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    // The build view ends here, as does the research view of a type already learned. Without a
    // game state the type counts as not learned, so its research cost is still shown, uncoloured.
    if (!researchView || (state != nullptr && state->knownTraps.Contains(id)))
        return;
    C2String research = FormatText(TrapLocalText(u"Battle.GUI.TrapLearnWindow.ResearchCost"), ResearchCost);
    TrapRedWhen(research, state != nullptr && state->gold < ResearchCost);
    text += C2String(u"\n\n") + research;
    if (RequiredItem.GetLength() == 0)
        return;
    const uint32_t itemId = HashName(UnitsOf(RequiredItem));
    CMainCore* core = CMainCore::FindInstance();
    CArtifactPropertiesMap* items = core != nullptr ? core->GetArtifactPropertiesMap() : nullptr;
    const SArtifactProperties* item = items != nullptr ? items->Find(itemId) : nullptr;
    // An item the registry does not know is shown by the name the type gives.
    C2String itemName = RequiredItem;
    // A known item shows its localised name when it has a name key, else its plain name.
    if (item != nullptr)
        itemName = item->nameKey.GetLength() != 0 ? TrapLocalText(item->nameKey) : item->name;
    C2String required = FormatText(C2String(u"%s: %s"), TrapLocalText(u"battle.GUI.LairGeneratorWindow.itemrequired"),
                                   itemName);
    // Unlike the costs above, a missing profile turns this line red, since the item then counts as
    // not held.
    TrapRedWhen(required, profile == nullptr || !profile->HeroInventory.HasItemOfType(itemId));
    text += C2String(u"\n") + required;
}
