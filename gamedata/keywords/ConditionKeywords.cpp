/*
 * Converts values of the condition, conversation effect, hero state, diplomacy, interaction and
 * shrine enumerations to words and back. A value is found by binary search in a constant list; a
 * word is found in a parse map that is filled from that same list on the table's first parse. Each
 * table has its own map and lock, so emptying one leaves the others alone. The clear functions at
 * the end empty the maps in groups, and the next parse of a table fills its map again, so they may
 * run between any two parses.
 */
#include "gamedata/keywords/ConditionKeywords.h"

#include "gamedata/keywords/CKeywordTable.h"

namespace
{
// The array needs static storage, because the table definition below keeps a span over it and not
// a copy. Its values must rise strictly for the binary search; a duplicate or swapped pair stops
// the compilation.
constexpr SKeyword kE2ConditionTypeKeywords[] = {
    {1, u"<<"}, {2, u"<="}, {3, u"=="}, {4, u">="}, {5, u">>"}, {6, u"!="},
};
// 7, one past the last operator, marks a text that is no operator. A single "<" gives 7, since the
// list holds "<<" and "<=" but not "<". 7 itself turns into the empty text, which parses to 7
// again.
constexpr SKeywordTableDef kE2ConditionType{kE2ConditionTypeKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(1, 6),
                                            7};
using TE2ConditionType = CKeywordTable<kE2ConditionType>;

// The capitals matter for output only: words are folded both when the map is built and when a text
// is parsed, so "arany" and "ARANY" both give 2, while 2 is written as "Arany".
constexpr SKeyword kE2ConditionVariableTypeKeywords[] = {
    {1, u"Konstans"},
    {2, u"Arany"},
    {3, u"Hos_Szint"},
    {4, u"Hos_HP"},
    {5, u"Hos_Sebzes"},
    {6, u"Hos_Spellpower"},
    {7, u"Valtozo"},
    {8, u"StoryData"},
    {9, u"Legjobb_artifacterosseg"},
    {10, u"Konkret_artifactok_szama"},
    {11, u"Hos_ElementalResistance"},
    {12, u"Hos_PoisonResistance"},
    {13, u"Hos_PhysicalResistance"},
};
// A new entry 14 needs the range end and the fallback raised together. With the old range its word
// would not enter the map, and with the old fallback an unknown word would read as the new type.
constexpr SKeywordTableDef kE2ConditionVariableType{kE2ConditionVariableTypeKeywords, kKeywordEmpty,
                                                    SKeywordBuildSequence::Range(1, 13), 14};
using TE2ConditionVariableType = CKeywordTable<kE2ConditionVariableType>;

// A second spelling of the same enumeration, so its numbers must stay in step with the list above:
// 3 is "Hos_Szint" there and "LV" here.
constexpr SKeyword kE2ConditionVariableTypeToCodeKeywords[] = {
    {1, u"CT"}, {2, u"GD"}, {3, u"LV"},  {4, u"HP"},  {5, u"DM"},  {6, u"SP"},  {7, u"VA"},
    {8, u"SD"}, {9, u"AR"}, {10, u"AC"}, {11, u"EL"}, {12, u"PO"}, {13, u"PH"},
};
constexpr SKeywordTableDef kE2ConditionVariableTypeToCode{kE2ConditionVariableTypeToCodeKeywords, kKeywordEmpty,
                                                          SKeywordBuildSequence::Range(1, 13), 14};
using TE2ConditionVariableTypeToCode = CKeywordTable<kE2ConditionVariableTypeToCode>;

// Some words also occur among the condition variable types under other numbers: "Valtozo" is 1
// here and 7 there. A text therefore has to go to the parse function of its own enumeration.
constexpr SKeyword kEConversationEffectKeywords[] = {
    {1, u"Valtozo"},
    {2, u"Arany"},
    {3, u"QUESTHos_Allapot"},
    {4, u"QUESTHos_HP"},
    {5, u"QUESTHos_Sebzes"},
    {6, u"QUESTHos_SpellPower"},
    {7, u"QUESTHos_Skillpoint"},
    {8, u"QUESTHos_Abilitypoint"},
    {9, u"Storydata"},
    {10, u"Artifact"},
    {11, u"KiadaselottkethettelArtifact"},
    {12, u"QUESTHos_XP"},
    {13, u"Artifact_elvetel"},
    {14, u"QUESTHos_Mana"},
    {15, u"Pause_Quest"},
    {16, u"Skill_QUESThosnek"},
    {17, u"BackToInteraction"},
    {18, u"PlayVideo"},
    {19, u"Skip"},
};
constexpr SKeywordTableDef kEConversationEffect{kEConversationEffectKeywords, kKeywordEmpty,
                                                SKeywordBuildSequence::Range(1, 19), 20};
using TEConversationEffect = CKeywordTable<kEConversationEffect>;

constexpr SKeyword kE2HeroStateKeywords[] = {
    {1, u"\u00C1tkozott"},
    {2, u"S\u00E9r\u00FClt"},
};
constexpr SKeywordTableDef kE2HeroState{kE2HeroStateKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(1, 2), 3};
using TE2HeroState = CKeywordTable<kE2HeroState>;

// These are keys of texts, not the texts themselves, and the numbers are those of the hero state
// words above.
constexpr SKeyword kE2HeroStateToTextKeyKeywords[] = {
    {1, u"Quest.Common.HeroState.Cursed"},
    {2, u"Quest.Common.HeroState.Damaged"},
};
constexpr SKeywordTableDef kE2HeroStateToTextKey{kE2HeroStateToTextKeyKeywords, kKeywordEmpty,
                                                 SKeywordBuildSequence::Range(1, 2), 3};
using TE2HeroStateToTextKey = CKeywordTable<kE2HeroStateToTextKey>;

constexpr SKeyword kEDiplRelationTypeToTextKeyKeywords[] = {
    {1, u"campaign.diplomacy.own"},  {2, u"campaign.diplomacy.neutral"}, {3, u"campaign.diplomacy.mistrustful"},
    {4, u"campaign.diplomacy.ally"}, {5, u"campaign.diplomacy.enemy"},
};
// No function below parses this table, so its map is never built and the diplomacy clear function
// has nothing to empty for it.
constexpr SKeywordTableDef kEDiplRelationTypeToTextKey{kEDiplRelationTypeToTextKeyKeywords, kKeywordEmpty,
                                                       SKeywordBuildSequence::Range(1, 5), 0};
using TEDiplRelationTypeToTextKey = CKeywordTable<kEDiplRelationTypeToTextKey>;

constexpr SKeyword kEDiplActionTypesKeywords[] = {
    {1, u"nonagression"},
    {2, u"trade"},
    {3, u"alliance"},
    {4, u"mimicwarfare"},
    {5, u"buysquad"},
    {6, u"passthrough"},
    {7, u"herokilling"},
    {8, u"treasurehunting"},
    {9, u"spying"},
    {10, u"enemyformcantfight"},
    {11, u"enemyarmydecrementhp"},
    {12, u"enemyarmydecrementshield"},
    {13, u"ownarmyincrementhp"},
    {14, u"ownarmyincrementdamage"},
    {15, u"ownarmyincrementmshield"},
    {16, u"normal"},
    {17, u"declarationofwar"},
    {18, u"gift"},
    {19, u"needforalliance"},
    {20, u"militarytraining"},
    {21, u"militarytraining2"},
    {22, u"militarytraining3"},
};
// An unknown word gives 23, outside the list, so a caller can tell it from the real action
// "normal", which is 16.
constexpr SKeywordTableDef kEDiplActionTypes{kEDiplActionTypesKeywords, kKeywordEmpty,
                                             SKeywordBuildSequence::Range(1, 22), 23};
using TEDiplActionTypes = CKeywordTable<kEDiplActionTypes>;

// Several words are shared with the action types but numbered differently: "alliance" is 1 here
// and 3 there, "gift" is 9 here and 18 there. The two enumerations cannot be cast into each other.
constexpr SKeyword kEDiplSoundTypesKeywords[] = {
    {1, u"alliance"},          {2, u"militaryexercise"},  {3, u"tradeagreement"},
    {4, u"reconstruction"},    {5, u"appealforsupport"},  {6, u"patronage"},
    {7, u"jointenterprises"},  {8, u"arcanelore"},        {9, u"gift"},
    {10, u"assistance"},       {11, u"goodrelations"},    {12, u"nonaggressiontreaty"},
    {13, u"onegoodcause"},     {14, u"declarationofwar"}, {15, u"foreignwarriors"},
    {16, u"marryingthequeen"}, {17, u"mercenaries"},      {18, u"establishcontact"},
    {19, u"improverelations"}, {20, u"killhero"},         {21, u"treasurehunt"},
    {22, u"spying"},           {23, u"marriageproposal"},
};
constexpr SKeywordTableDef kEDiplSoundTypes{kEDiplSoundTypesKeywords, kKeywordEmpty,
                                            SKeywordBuildSequence::Range(1, 23), 24};
using TEDiplSoundTypes = CKeywordTable<kEDiplSoundTypes>;

constexpr SKeyword kEDiplPartnerRepModTypeKeywords[] = {
    {0, u"none"},
    {1, u"faith"},
    {2, u"negative_faith"},
    {3, u"researchpoint"},
    {4, u"destroyed_fomorian_army"},
    {5, u"peacelover"},
    {6, u"tier"},
    {7, u"trade_location_level"},
    {8, u"demon_gate"},
    {9, u"oldfaith"},
    {10, u"christian"},
    {11, u"diplomatist"},
    {12, u"herolevelup_fetishist"},
};
// The range starts at 1 although the list has a word for 0. The word "none" is therefore written
// for 0 but does not enter the parse map, and parsing it gives 13 like any word without an entry.
constexpr SKeywordTableDef kEDiplPartnerRepModType{kEDiplPartnerRepModTypeKeywords, kKeywordEmpty,
                                                   SKeywordBuildSequence::Range(1, 12), 13};
using TEDiplPartnerRepModType = CKeywordTable<kEDiplPartnerRepModType>;

constexpr SKeyword kEDiplPartnerRepModTypeToTextKeyKeywords[] = {
    {0, u""},
    {1, u"campaign.diplomacy.repmodtype.faith"},
    {2, u"campaign.diplomacy.repmodtype.negativefaitfh"},
    {3, u"campaign.diplomacy.repmodtype.researchpoint"},
    {4, u"campaign.diplomacy.repmodtype.destroyedfomorianarmy"},
    {5, u"campaign.diplomacy.repmodtype.peacelover"},
    {6, u"campaign.diplomacy.repmodtype.tier"},
    {7, u"campaign.diplomacy.repmodtype.tradelocationlevel"},
    {8, u"campaign.diplomacy.repmodtype.demongate"},
    {9, u"campaign.diplomacy.repmodtype.oldfaith"},
    {10, u"campaign.diplomacy.repmodtype.christian"},
    {11, u"campaign.diplomacy.repmodtype.diplomatist"},
    {12, u"campaign.diplomacy.repmodtype.herolevelupfetishist"},
};
// 0 has an entry of its own, the empty text, so the default text appears only for values outside 0
// to 12, such as the 13 that a failed parse of the table above gives.
constexpr SKeywordTableDef kEDiplPartnerRepModTypeToTextKey{
    kEDiplPartnerRepModTypeToTextKeyKeywords, u"rosszulmegadotttttttttipus", SKeywordBuildSequence::Range(1, 12), 0};
using TEDiplPartnerRepModTypeToTextKey = CKeywordTable<kEDiplPartnerRepModTypeToTextKey>;

constexpr SKeyword kEINTERACTION_TYPEKeywords[] = {
    {1, u"attack"},
    {2, u"shoot"},
    {3, u"open"},
    {4, u"pickup"},
    {5, u"loot"},
    {6, u"talk"},
    {7, u"map_transition"},
    {8, u"shop"},
    {9, u"interaction"},
    {10, u"shrine"},
    {11, u"altar"},
    {12, u"trainer"},
    {13, u"alchemy"},
    {14, u"storage"},
    {15, u"trophy_display"},
    {16, u"trap"},
    {17, u"script"},
    {18, u"waypoint"},
    {19, u"banter"},
    {20, u"empty"},
    {21, u"event"},
    {22, u"enchant"},
    {23, u"gamble"},
    {24, u"resurrect"},
    {25, u"reset_skill"},
    {26, u"reset_ability"},
    {27, u"elevator"},
    {28, u"trapshop"},
    {29, u"traplearn"},
    {30, u"artifact_forge"},
    {31, u"lair_generator"},
    {32, u"reset_viraveze"},
    {33, u"ink_monster"},
    {34, u"multi_entrance"},
};
// 0 has no entry and is written as "-". That text is not in the map either, so it comes back as
// the fallback 0 and the round trip holds. "empty" is an ordinary type, 20, and not the missing
// one.
constexpr SKeywordTableDef kEINTERACTION_TYPE{kEINTERACTION_TYPEKeywords, u"-", SKeywordBuildSequence::Range(1, 34), 0};
using TEINTERACTION_TYPE = CKeywordTable<kEINTERACTION_TYPE>;

constexpr SKeyword kEShrineEffectTypesKeywords[] = {
    {1, u"road"},
    {2, u"runestone"},
    {3, u"building"},
    {4, u"forest"},
};
// The range includes 0, which has no keyword, so the default text "unknown" enters the map with
// the value 0. As the fallback is 0 too, "unknown" and a word without an entry give the same
// result.
constexpr SKeywordTableDef kEShrineEffectTypes{kEShrineEffectTypesKeywords, kKeywordUnknown,
                                               SKeywordBuildSequence::Range(0, 4), 0};
using TEShrineEffectTypes = CKeywordTable<kEShrineEffectTypes>;

} // namespace

// Takes a plain integer, so a value outside the enumeration is allowed and gives the empty text.
C2String E2ConditionTypeToString(int32_t value)
{
    return TE2ConditionType::KeywordString(value);
}

E2ConditionType StringToE2ConditionType(const C2String& text)
{
    return static_cast<E2ConditionType>(TE2ConditionType::Parse(text));
}

C2String E2ConditionVariableTypeToString(int32_t value)
{
    return TE2ConditionVariableType::KeywordString(value);
}

E2ConditionVariableType StringToE2ConditionVariableType(const C2String& text)
{
    return static_cast<E2ConditionVariableType>(TE2ConditionVariableType::Parse(text));
}

C2String E2ConditionVariableTypeToCode(int32_t value)
{
    return TE2ConditionVariableTypeToCode::KeywordString(value);
}

// Reads the two-letter codes alone: "HP" gives 4, while the long word "Hos_HP" has no entry in
// this table and gives 14.
E2ConditionVariableType CodeToE2ConditionVariableType(const C2String& text)
{
    return static_cast<E2ConditionVariableType>(TE2ConditionVariableTypeToCode::Parse(text));
}

C2String EConversationEffectToString(int32_t value)
{
    return TEConversationEffect::KeywordString(value);
}

EConversationEffect StringToEConversationEffect(const C2String& text)
{
    return static_cast<EConversationEffect>(TEConversationEffect::Parse(text));
}

C2String E2HeroStateToString(int32_t value)
{
    return TE2HeroState::KeywordString(value);
}

E2HeroState StringToE2HeroState(const C2String& text)
{
    return static_cast<E2HeroState>(TE2HeroState::Parse(text));
}

C2String E2HeroStateToTextKey(int32_t value)
{
    return TE2HeroStateToTextKey::KeywordString(value);
}

// Expects a whole text key, in either letter case; the data word of the same state gives 3 here.
E2HeroState TextKeyToE2HeroState(const C2String& text)
{
    return static_cast<E2HeroState>(TE2HeroStateToTextKey::Parse(text));
}

C2String EDiplRelationTypeToTextKey(int32_t value)
{
    return TEDiplRelationTypeToTextKey::KeywordString(value);
}

C2String EDiplActionTypesToString(int32_t value)
{
    return TEDiplActionTypes::KeywordString(value);
}

EDiplActionTypes StringToEDiplActionTypes(const C2String& text)
{
    return static_cast<EDiplActionTypes>(TEDiplActionTypes::Parse(text));
}

C2String EDiplSoundTypesToString(int32_t value)
{
    return TEDiplSoundTypes::KeywordString(value);
}

EDiplSoundTypes StringToEDiplSoundTypes(const C2String& text)
{
    return static_cast<EDiplSoundTypes>(TEDiplSoundTypes::Parse(text));
}

C2String EDiplPartnerRepModTypeToString(int32_t value)
{
    return TEDiplPartnerRepModType::KeywordString(value);
}

EDiplPartnerRepModType StringToEDiplPartnerRepModType(const C2String& text)
{
    return static_cast<EDiplPartnerRepModType>(TEDiplPartnerRepModType::Parse(text));
}

// One way only: two different inputs can be told apart by the result, an empty text for 0 and a
// visible marker text for a value out of range.
C2String EDiplPartnerRepModTypeToTextKey(int32_t value)
{
    return TEDiplPartnerRepModTypeToTextKey::KeywordString(value);
}

C2String EINTERACTION_TYPEToString(int32_t value)
{
    return TEINTERACTION_TYPE::KeywordString(value);
}

EINTERACTION_TYPE StringToEINTERACTION_TYPE(const C2String& text)
{
    return static_cast<EINTERACTION_TYPE>(TEINTERACTION_TYPE::Parse(text));
}

// Returns the pointer from the constant list without building a string. It stays valid after the
// table is cleared, since clearing touches only the parse map.
const char16_t* EShrineEffectTypesToString(int32_t value)
{
    return TEShrineEffectTypes::Keyword(value);
}

EShrineEffectTypes StringToEShrineEffectTypes(const C2String& text)
{
    return static_cast<EShrineEffectTypes>(TEShrineEffectTypes::Parse(text));
}

// Each call locks one map at a time, so a parse on another thread may refill one map while the
// next is being emptied. That does no harm to results, because a map is always rebuilt from
// constant data.
void ClearConditionKeywordTables()
{
    TE2ConditionType::Clear();
    TE2ConditionVariableType::Clear();
    TE2ConditionVariableTypeToCode::Clear();
    TEConversationEffect::Clear();
    TE2HeroState::Clear();
    TE2HeroStateToTextKey::Clear();
}

void ClearInteractionKeywordTable()
{
    TEINTERACTION_TYPE::Clear();
}

// The two tables that only turn values into text keys are left out, as they have no parse map in
// use.
void ClearDiplomacyKeywordTables()
{
    TEDiplActionTypes::Clear();
    TEDiplSoundTypes::Clear();
    TEDiplPartnerRepModType::Clear();
}

void ClearShrineEffectKeywordTable()
{
    TEShrineEffectTypes::Clear();
}
