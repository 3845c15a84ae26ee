// Developer commands that change the playing character and the battle:
// experience, points, gold, glory, perks, hit points, rage, resets, trophies,
// traps, items by name or at random, story flags, the difficulty, the AI
// switch, walking through obstacles, colours, modifiers and the controlled player.
#include "ui/windows/menu/DeveloperCommands.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"

#include <cstddef>
#include <iterator>

namespace developercommands
{
namespace
{
CHero* LocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// The local hero; null with the reason in the output.
CHero* LocalHeroOrSay(C2String& output)
{
    CHero* hero = LocalHero();
    if (hero == nullptr)
        output = u"No hero!?";
    return hero;
}

CSoldier* SelectedSoldier()
{
    return C2Selector::HasInstance() ? C2Selector::GetInstance()->GetControlledSoldier() : nullptr;
}

C2String HeroName(CHero& hero)
{
    C2String name;
    hero.CSoldier::GetDisplayName(name);
    return name;
}

// Stores the item in the profile and drops it next to the soldier; false when no loot was made.
bool DropNextTo(CCharacterProfile& profile, CArtifact* item, CSoldier& soldier)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    SLootItem entry;
    entry.kind = LOOT_ARTIFACT;
    entry.value = static_cast<int32_t>(profile.AddArtifact(item));
    if (objects == nullptr)
        return false;
    const D3DXVECTOR3& at = soldier.GetPosition();
    D3DXVECTOR2 facing(0.0f, 0.0f);
    soldier.GetDirection2D(facing);
    return objects->CreateLoot(entry, D3DXVECTOR2(at.x, at.y), facing, dynamic_cast<CHero*>(&soldier), -1) != nullptr;
}

// How an amount command finds what it adds to.
enum class EAmountTarget : uint8_t
{
    Profile,
    HeroById,  // the hero with the second argument's id when there are two, else the local hero
    LocalHero,
};

struct SAmountRow
{
    const char16_t* help;
    const char16_t* usage;
    int32_t maxArguments; // at least one is needed
    bool countFirst;      // the argument count is checked before the profile
    EAmountTarget target;
    void (*add)(CCharacterProfile& profile, CHero* hero, int32_t amount);
    const char16_t* given; // "%d ... given to %s" with the hero's name; null: nothing said
};

constexpr int32_t kAnyArguments = 0x7FFFFFFF;

// In the order of EAmountCommand.
constexpr SAmountRow kAmountRows[] = {
    {u"Usage: AddXP nXP [HeroID]\nGives the specified amount of XP to the specified hero or if none specified, then "
     u"your own. The HeroID can be gathered using the SoldierNumbers command.",
     u"Usage: AddXP nXP [HeroID]", kAnyArguments, false, EAmountTarget::HeroById,
     [](CCharacterProfile&, CHero* hero, int32_t amount) { hero->AddExperience(amount, false); },
     u"%d XP given to %s"},
    {u"Usage: AddAbilityPoints nPoints [HeroID]\nGives the specified amount of Ability Points to the specified hero "
     u"or if none specified, then your own. The HeroID can be gathered using the SoldierNumbers command.",
     u"Usage: AddAbilityPoints nPoints [HeroID]", 2, false, EAmountTarget::HeroById,
     [](CCharacterProfile&, CHero* hero, int32_t amount) { hero->AddAbilityPoints(amount); },
     u"%d Ability Points given to %s"},
    {u"Usage: AddSkillPoints nPoints [HeroID]\nGives the specified amount of Skill Points to the specified hero or "
     u"if none specified, then your own. The HeroID can be gathered using the SoldierNumbers command.",
     u"Usage: AddSkillPoints nPoints [HeroID]", 2, false, EAmountTarget::HeroById,
     [](CCharacterProfile&, CHero* hero, int32_t amount) { hero->AddSkillPoints(amount); },
     u"%d Skill Points given to %s"},
    {u"Usage: AddGold nGold\nGives the specified amount of Gold to the player.", u"Usage: AddGold nGold", 1, false,
     EAmountTarget::Profile, [](CCharacterProfile& profile, CHero*, int32_t amount) { profile.AddGold(amount); },
     nullptr},
    {u"Usage: AddReputation nReputation\nGives the specified amount of Reputation to the player.",
     u"Usage: AddReputation nReputation", 1, true, EAmountTarget::Profile,
     [](CCharacterProfile& profile, CHero*, int32_t amount) { profile.AddGlory(amount); }, nullptr},
    {u"Usage: AddPerkPoints nPerkPoints\nGives the specified amount of Perk Points to the player.",
     u"Usage: AddPerkPoints nPerkPoints", 1, true, EAmountTarget::Profile,
     [](CCharacterProfile& profile, CHero*, int32_t amount) { profile.AddPerkPoints(amount); }, nullptr},
    {u"Usage: AddRage rage points\nAdds the specified amount of rage points to your own hero.\n",
     u"Usage: AddRage rage points", kAnyArguments, false, EAmountTarget::LocalHero,
     [](CCharacterProfile&, CHero* hero, int32_t amount) { hero->AddRage(amount); }, nullptr},
};
static_assert(std::size(kAmountRows) == static_cast<size_t>(EAmountCommand::AddRage) + 1);

constexpr int32_t kRandomTypeCount = 11;
constexpr int32_t kRandomRarityCount = 6;
} // namespace

bool AmountCommand(EAmountCommand kind, Args& arguments, C2String& output, bool help)
{
    const SAmountRow& row = kAmountRows[static_cast<size_t>(kind)];
    if (help)
    {
        output += row.help;
        return true;
    }
    const int32_t count = arguments.GetCount();
    const bool counted = count >= 1 && count <= row.maxArguments;
    if (row.countFirst && !counted)
    {
        output = row.usage;
        return false;
    }
    CCharacterProfile* profile = CheckedProfile(output);
    if (profile == nullptr)
        return false;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (row.target == EAmountTarget::HeroById && battle == nullptr)
    {
        output = u"Y U no BattleCore?!";
        return false;
    }
    if (!counted)
    {
        output = row.usage;
        return false;
    }
    CHero* hero = nullptr;
    if (row.target == EAmountTarget::HeroById)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        hero = count == 2 ? (entities != nullptr ? entities->GetHero(static_cast<uint32_t>(ReadInt(arguments[1])))
                                                 : nullptr)
                          : battle->GetLocalHero();
        // A hero that is not found is no error worth a line.
        if (hero == nullptr)
            return false;
    }
    else if (row.target == EAmountTarget::LocalHero)
    {
        hero = LocalHeroOrSay(output);
        if (hero == nullptr)
            return false;
    }
    const int32_t amount = ReadInt(arguments[0]);
    row.add(*profile, hero, amount);
    if (row.given != nullptr)
        output = C2String::FromFormat(row.given, amount, HeroName(*hero));
    return true;
}

bool LearnPerkCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: LearnPerk Perk\nYour hero recieves the specified perk, if it is already available.";
        return true;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || profile->GetPerkPoints() <= 0)
    {
        output = u"You don't have any Perk Points! How do you expect to gain new Perks with no Perk Points?!";
        return false;
    }
    // The perk's key is the first argument: without one there is nothing to learn.
    if (arguments.GetCount() == 0)
        return UsageAndFalse(command, arguments, output);
    const int32_t level = arguments.GetCount() >= 3 ? ReadInt(arguments[1]) : 0;
    profile->ApplyBadassReward(HashName(UnitsOf(arguments[0].ToLower())), level, true);
    return true;
}

bool AddHitpointsCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: AddHitpoints nHitpoints [ID]\nAdds the specified amount of hitpoints to the specified "
                  u"soldier.\nIf no ID is given, your own hero will get the hitpoints. The hitpoints number can be "
                  u"negative, thus causing damage!\nThe game will consider the local hero to be the one who gives "
                  u"the hitpoints.";
        return true;
    }
    if (CheckedProfile(output) == nullptr)
        return false;
    if (arguments.GetCount() == 0)
    {
        output = u"Usage: AddHitpoints nHitpoints [ID]";
        return false;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return true;
    CHero* local = battle->GetLocalHero();
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* target = arguments.GetCount() >= 2
                           ? (entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(ReadInt(arguments[1])))
                                                  : nullptr)
                           : local;
    if (target == nullptr)
    {
        output = u"Invalid soldier ID!";
        return false;
    }
    const int32_t amount = ReadInt(arguments[0]);
    if (amount >= 1)
        target->Heal(static_cast<float>(amount), local, true);
    else
        target->ChangeHealthWithText(static_cast<float>(amount), local, false);
    return true;
}

bool ResetAbilityPointsCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ResetPoints\nResets all Ability Points you've spent.\n";
        return true;
    }
    if (CheckedProfile(output) == nullptr)
        return false;
    CHero* hero = LocalHeroOrSay(output);
    if (hero == nullptr)
        return false;
    hero->ResetAbilities();
    return true;
}

bool ResetSkillPointsCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ResetPoints\nResets all Skill Points you've spent, only giving you back the two default "
                  u"attacks. (Auras and Tricks will only be lowered to level 1, but won't be unlearned completely.\n";
        return true;
    }
    if (CheckedProfile(output) == nullptr)
        return false;
    CHero* hero = LocalHeroOrSay(output);
    if (hero == nullptr)
        return false;
    hero->ResetSkills();
    return true;
}

bool AddTrophyDisplayCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: AddTrophyDisplay\nIncreases the count of the trophy display of the lair.";
        return true;
    }
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AddTrophySlot();
    return true;
}

bool ResetKnownTrapsCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Tul egyszeru ahhoz, hogy helpet kapj...";
        return true;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return false;
    profile->ResetKnownTraps();
    return true;
}

bool AddArtifactCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    static constexpr const char16_t* kShortUsage = u"Usage: AddArtifact artifact_name [quantity]";
    if (help)
    {
        output += u"Usage: AddArtifact artifact_name [quantity]\nGives you a given amount of the specified item. The "
                  u"item(s) will be dropped next to your hero.";
        return true;
    }
    CCharacterProfile* profile = CheckedProfile(output);
    if (profile == nullptr)
        return false;
    if (arguments.GetCount() == 0)
    {
        output = kShortUsage;
        return false;
    }
    CSoldier* soldier = SelectedSoldier();
    if (soldier == nullptr)
    {
        output = u"A soldier must be selected";
        return false;
    }
    const int32_t quantity = arguments.GetCount() == 1 ? 1 : ReadInt(arguments[1]);
    // Billions of items would be made one by one: a quantity beyond reason is refused.
    if (quantity > kMaxMadeItems)
        return UsageAndFalse(command, arguments, output);
    const C2String& name = arguments[0];
    bool result = true;
    int32_t made = 0;
    while (made < quantity)
    {
        CArtifact* item = CreateArtifactFromName(name);
        if (item == nullptr)
        {
            output += C2String::FromFormat(u"Failed to create %s.", name);
            return false;
        }
        item->stackCount = std::min(quantity - made, item->GetStackSize());
        made += item->stackCount;
        if (!DropNextTo(*profile, item, *soldier))
        {
            output += C2String::FromFormat(u"Failed to create %s.", name);
            result = false;
        }
    }
    return result;
}

bool AddRandomArtifactCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: AddRandomArtifact [type] [rarity] [count] [drop:1|0]\nRandomly generates a given number of "
                  u"items of a certain type and rarity.";
        output += u"The items will be dropped next to your hero. The first parameter decides the type of the item:\n";
        for (int32_t type = 0; type < kRandomTypeCount; ++type)
            output += EARTIFACT_TYPEToString(type);
        output += u"The second parameter decides the rarity of the item:\n";
        static constexpr const char16_t* kRarityLines[kRandomRarityCount] = {
            u"%s - the item won't have any enchangments\n",      u"%s - the item will have a few enchangments\n",
            u"%s - the item may have several enchangments\n",    u"%s - the item will have predetermined enchatnments\n",
            u"%s - the item will be part of a set\n",            u"%s - rarity is randomly determined\n",
        };
        for (int32_t rarity = 0; rarity < kRandomRarityCount; ++rarity)
            output += C2String::FromFormat(kRarityLines[rarity], EArtifactRarityTypeToString(rarity));
        output += u"The last parameter determines if the item will be dropped on the ground (1) or put into your "
                  u"inventory (0). (1 by default)";
        return true;
    }
    CCharacterProfile* profile = CheckedProfile(output);
    if (profile == nullptr)
        return false;
    const int32_t count_ = arguments.GetCount();
    const int32_t type = count_ >= 1 ? static_cast<int32_t>(StringToEARTIFACT_TYPE(arguments[0])) : 0;
    const int32_t rarity = count_ >= 2 ? static_cast<int32_t>(StringToEArtifactRarityType(arguments[1])) : 5;
    const int32_t count = count_ >= 3 ? ReadInt(arguments[2]) : 1;
    const bool drop = !(count_ >= 4 && ReadInt(arguments[3]) == 0);
    if (count <= 0)
    {
        output = u"Do you seriously want me to make 0 artifacts??";
        return false;
    }
    if (count > kMaxMadeItems)
        return UsageAndFalse(command, arguments, output);
    auto* hero = dynamic_cast<CHero*>(SelectedSoldier());
    if (hero == nullptr)
    {
        output = u"A hero must be selected";
        return false;
    }
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        CArtifact* item = CArtifact::CreateRandom(hero->GetLevel(), rarity, type, 0, 0);
        if (item == nullptr)
        {
            output += u"\n";
            output += u"Could not create item";
            continue;
        }
        if (!drop)
        {
            profile->HeroInventory.AddItem(item, SInventoryIndex(), false, false, false, true);
            continue;
        }
        DropNextTo(*profile, item, *hero);
        if (random == nullptr || random->RandIntRange(0, 0, 11) < 5)
            continue;
        const int32_t extra = random->RandIntRange(0, 0, 11) - 5;
        for (int32_t k = 0; k < extra; ++k)
        {
            CArtifact* essence = CArtifact::CreateRandom(hero->GetLevel(), 5, 0, 0, 0);
            if (essence == nullptr)
                continue;
            bool capped = false;
            // An essence that does not fit stays unused: it leaves the registry again.
            if (!item->InsertEssence(essence, capped))
                if (CEntityManager* entities = CMainCore::FindEntityManager())
                    entities->DeleteArtifact(essence, false, false);
        }
    }
    return true;
}

bool AddStoryDataCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    static constexpr const char16_t* kUsage = u"Usage: AddStoryData storydata";
    if (help)
    {
        output += kUsage;
        return true;
    }
    if (CMainCore::FindBattleCore() == nullptr)
    {
        output = u"There is no battle!";
        return false;
    }
    if (arguments.GetCount() != 1)
    {
        output = kUsage;
        return false;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return false;
    profile->AddStoryData(arguments[0], true, false);
    return true;
}

bool RemoveStoryDataCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    static constexpr const char16_t* kUsage = u"Usage: RemoveStoryData storydata";
    if (help)
    {
        output += kUsage;
        return true;
    }
    if (arguments.GetCount() != 1)
    {
        output = kUsage;
        return false;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr && profile->DeleteStoryData(arguments[0], false);
}

bool ChangeDifficultyCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ChangeDifficulty [Casual|Normal|Hard|Heroic]\nSets the difficulty to the selected level.\n"
                  u"Only the server can use this command.";
        return true;
    }
    CClientGameControl* control = CMainCore::FindGameControl();
    CServerGameControl* server = control != nullptr ? control->GetLocalServer() : nullptr;
    if (server == nullptr)
    {
        output = u"You are not worthy! Only the server can change the difficulty level! (And OBVIOUSLY only while the "
                 u"game is already running, not from the Main Menu!)";
        return false;
    }
    if (arguments.GetCount() != 1)
    {
        output = u"Usage: ChangeDifficulty [Casual|Normal|Hard|Heroic]";
        return false;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || profile->GetGameState() == nullptr)
        return false;
    profile->GetGameState()->difficulty = static_cast<int32_t>(StringToEDifficultyLevel(arguments[0]));
    server->UpdateWorldBuffs();
    return true;
}

bool SwitchAICommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: 00\nSwitches the AI on/off. When switched off, monsters will finish their current action "
                  u"(follow and hit their current target for example) but won't initiate a new one.";
        return true;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
    {
        output = u"No battle core";
        return false;
    }
    battle->ToggleAIRunning();
    const bool on = battle->IsAIRunning() != 0;
    C2ConstArray::SetInt(2845, on ? 1 : 0);
    output = on ? u"AI ON" : u"AI OFF";
    return true;
}

bool CheatMagicCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: CheatMagic\nTurns magic debug mode on/off. In magic debug mode your mana is restored "
                  u"immediately while casting spells and learning new skills is free.";
        return true;
    }
    if (CMainCore::FindInstance() == nullptr)
    {
        output = u"Error: Maincore does not exist!";
        return false;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
    {
        output = u"Error: Battlecore does not exist!";
        return false;
    }
    CPlayer* human = battle->GetHumanPlayer();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (human == nullptr || entities == nullptr)
        return true;
    for (const auto& entry : entities->GetSoldiers())
    {
        auto* hero = dynamic_cast<CHero*>(entry.second);
        if (hero != nullptr && hero->GetPlayer() == human)
            hero->AddMana(10000.0f);
    }
    return true;
}

bool NoclipCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: Noclip \nLocal hero ignores the obstacles.";
        return true;
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (CMainCore::FindBattleCore() == nullptr || entities == nullptr)
        return true;
    for (const auto& entry : entities->GetSoldiers())
    {
        auto* hero = dynamic_cast<CHero*>(entry.second);
        if (hero == nullptr)
            continue;
        hero->SetSoldierFlag(SOLDIERFLAG_NOCLIP, !hero->HasSoldierFlag(SOLDIERFLAG_NOCLIP), -1.0f, false);
        hero->SetSoldierFlag(SOLDIERFLAG_GHOST, !hero->HasSoldierFlag(SOLDIERFLAG_GHOST), -1.0f, false);
    }
    return true;
}

bool SetCustomColorCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SetCustomColor color( 0.0 - 1.0 ) [heroid] \nSets the color for the selected hero, or the "
                  u"hero with the provided ID.";
        return true;
    }
    if (arguments.GetCount() == 0)
        return UsageAndFalse(command, arguments, output);
    const int32_t colour = ReadInt(arguments[0]);
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = arguments.GetCount() >= 2
                      ? (entities != nullptr ? entities->GetHero(static_cast<uint32_t>(ReadInt(arguments[1]))) : nullptr)
                      : LocalHero();
    if (hero != nullptr)
        hero->SetCustomColor(colour, hero->GetCustomColorFlag());
    return true;
}

bool ListModifiersCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ListModifiers\nLists all the modifiers of the selected soldier";
        return true;
    }
    CSoldier* soldier = SelectedSoldier();
    if (soldier == nullptr)
    {
        output = u"A soldier must be selected!";
        return false;
    }
    C2String text;
    if (auto* modifiers = dynamic_cast<CComponent_Modifier*>(soldier->GetComponent(COMPONENT_MODIFIER)))
        modifiers->DescribeModifiers(text);
    text.Replace(u";", u"\n");
    output = text;
    return true;
}

bool SwapPlayersCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SwapPlayers\nSwaps control between controling the hero or the monsters.";
        return true;
    }
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->CycleHumanPlayer();
    return true;
}
} // namespace developercommands
