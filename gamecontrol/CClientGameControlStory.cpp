// The client's rows of cut scenes, conversations, quests, boss fights and
// rewards: the realm master runs the story and the server hands out what
// belongs to one character; these rows show and apply it here. The story's
// windows are the battle core's; a row whose window is absent does nothing.
#include "gamecontrol/WorldMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/RealmMasterBounds.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/StoryMessageRows.h"
#include "gamecontrol/protocol/ConversationMessageRecords.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/InkMonsterMessages.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/WindowInterfaces.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CRandomLootLists.h"
#include "world/SLootItem.h"

#include <algorithm>
#include <cmath>

// Named rather than anonymous: unity builds compile this file together with
// the other row files, whose helpers share some of these names.
namespace client_story_rows
{
using ClientTable = CGameMessageTable<CClientGameControl>;

// Floating text kinds of the rewards.
constexpr int32_t kGoldText = 2;
constexpr int32_t kAbilityPointsText = 3;
constexpr int32_t kSkillPointsText = 4;
constexpr uint32_t kGoldColour = 0xFFFFD232u;
constexpr int32_t kRewardColour = 128;
// Reward kinds beside the ones the record names.
constexpr int32_t kCompanionSkillPoints = 3;
constexpr int32_t kSkill = 6;
constexpr int32_t kAnySlot = 12;
// Preloaded interface sounds.
constexpr int32_t kGoldSound = 17;
constexpr int32_t kItemSound = 20;
constexpr uint32_t kCutsceneWindowId = 69;

// SET_CONTROL_DISABLED (519): +2 enter, +3 stop the units, +4 hide the cursor.
void OnSetControlDisabled(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr)
        return;
    battle->SetCinematicMode(GetGameMessageField<6, 2, uint8_t>(block) != 0,
                             GetGameMessageField<6, 3, uint8_t>(block) != 0,
                             GetGameMessageField<6, 4, uint8_t>(block) != 0);
}

// The conversation rows (529-531, 543, 654) drive the battle's cut-scene
// window; without it (no battle, another core) a row does nothing.
ICutsceneWindow* FindCutsceneWindow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? dynamic_cast<ICutsceneWindow*>(battle->FindWindow(kCutsceneWindowId)) : nullptr;
}

// CONVERSATION_FINISH (529).
void OnConversationFinish(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    if (!SGCM_ConversationFinish::Read(block, length))
        return;
    if (ICutsceneWindow* window = FindCutsceneWindow())
        window->EndConversation();
}

// CONVERSATION_NODE (530): the line, its speaker and its voice.
void OnConversationNode(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_ConversationNode node;
    if (!SGCM_ConversationNode::Read(block, length, node) || !std::isfinite(node.m_DisplayTime))
        return;
    if (ICutsceneWindow* window = FindCutsceneWindow())
        window->ShowLine(
            SIDHolder(static_cast<EID_HOLDER_TYPE>(node.m_SpeakerKind), static_cast<uint32_t>(node.m_SpeakerId)),
            node.m_TextKey, node.m_VoiceFile, node.m_DisplayTime);
}

// CONVERSATION_OPTIONS (531).
void OnConversationOptions(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_ConversationOptions options;
    if (!SGCM_ConversationOptions::Read(block, length, options))
        return;
    if (ICutsceneWindow* window = FindCutsceneWindow())
        window->ShowAnswers(options.m_Options);
}

// SKIP_CUTSCENE (543): a skip the realm carried out for everyone.
void OnSkipCutscene(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_SkipCutscene skip;
    if (!SGCM_SkipCutscene::Read(block, length, skip))
        return;
    if (ICutsceneWindow* window = FindCutsceneWindow())
        window->Skip(skip.m_Flag != 0);
}

// FADE_CUTSCENE (654): only while the window is open.
void OnFadeCutscene(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_FadeCutscene fade;
    if (!SGCM_FadeCutscene::Read(block, length, fade))
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    C2Window* window = battle != nullptr ? battle->FindWindow(kCutsceneWindowId) : nullptr;
    auto* cutscene = dynamic_cast<ICutsceneWindow*>(window);
    if (cutscene != nullptr && window->IsVisible())
        cutscene->StartFade(fade.m_Mode, static_cast<float>(fade.m_Time));
}

// SET_QUEST_VARIABLE (575): quest hash, name, value, add.
void OnSetQuestVariable(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t quest = 0;
    C2String name;
    int32_t value = 0;
    bool add = false;
    archive.ReadInt32(quest);
    archive.SerializeString(name);
    archive.ReadInt32(value);
    archive.ReadBool(add);
    if (archive.HasOverrun())
        return;
    CCharacterProfile* profile = CMainCore::FindProfile();
    CQuest* found = profile != nullptr && profile->QuestManager != nullptr
                        ? profile->QuestManager->FindQuest(static_cast<uint32_t>(quest))
                        : nullptr;
    if (found != nullptr)
        found->SetVariable(name, value, add);
}

void AddRewardText(int32_t unitId, int32_t kind, int32_t value, uint32_t colour)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CFloatingTextManager* texts = battle != nullptr ? battle->GetFloatingTexts() : nullptr)
        texts->AddEventText(unitId, kind, value, colour, 0, 1.0f, -1);
}

// A skill reward: auras and buffs (categories 4 and 5) are added, the
// others learnt for free. Only a hero that casts takes one.
void GiveSkill(CHero& hero, int32_t skillId)
{
    CMainCore* core = CMainCore::FindInstance();
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    const C2Skill* skill = skills != nullptr ? skills->Find(static_cast<uint32_t>(skillId)) : nullptr;
    if (skill == nullptr || hero.GetComponent(COMPONENT_CASTER) == nullptr)
        return;
    const int32_t category = static_cast<int32_t>(skill->category);
    if (category == 4 || category == 5)
        hero.AddSkill(skillId);
    else
        hero.LearnSkill(skillId, true);
}

void PlayInterfaceSound(int32_t sound)
{
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayPreloadedSound(sound);
}

// A loot reward rolled for the hero: gold, or an item of the profile's loot,
// which amount 1 hands over identified and worn (or gone when it cannot be).
void GiveLoot(CHero& hero, const SGCM_GiveReward& reward)
{
    CMainCore* core = CMainCore::FindInstance();
    CRandomLootLists* lists = core != nullptr ? core->GetRandomLootLists() : nullptr;
    CCharacterProfile* profile = CMainCore::FindProfile();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (lists == nullptr || profile == nullptr || entities == nullptr)
        return;
    SLootItem entry;
    entry.kind = reward.m_LootKind;
    entry.value = static_cast<int32_t>(reward.m_LootValue);
    entry.rarity = reward.m_LootRarity;
    entry.category = reward.m_LootFourth;
    entry.typeWord = reward.m_LootType;
    SLootItem result;
    if (!lists->RollEntry(result, &hero, -1, entry))
        return;
    if (result.kind == LOOT_GOLD)
    {
        profile->AddGold(result.value);
        AddRewardText(static_cast<int32_t>(hero.id), kGoldText, result.value, kGoldColour);
        PlayInterfaceSound(kGoldSound);
        return;
    }
    if (result.kind != LOOT_ARTIFACT)
        return;
    CArtifact* item = profile->FindArtifact(static_cast<uint32_t>(result.value));
    if (item == nullptr)
        return;
    if (reward.m_Amount == 1)
    {
        item->identified = true;
        if (hero.CanEquip(item, kAnySlot, false))
            hero.EquipItem(item, kAnySlot);
        else
            entities->DeleteArtifact(item, true, true);
        return;
    }
    const EAddItemResult placed = profile->HeroInventory.AddItem(item, SInventoryIndex(), true, true, true, true);
    if (placed != ADD_ITEM_REFUSED)
    {
        // A reward the full bag dropped lies on the ground under the id the
        // drop gave it: the roll's id is let go either way, or the profile
        // would list the item twice.
        profile->RemoveArtifact(static_cast<uint32_t>(result.value));
        if (placed == ADD_ITEM_ADDED)
            PlayInterfaceSound(kItemSound);
    }
}

// GIVE_REWARD (576): what the story hands this machine's hero. Kept until
// the own character exists.
void OnGiveReward(CClientGameControl& self, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_GiveReward reward;
    if (!SGCM_GiveReward::Read(block, length, reward))
        return;
    // From the realm master itself (a direct link, or its own user): what a
    // script hands one user; the host passes on (sender 0) what it checked.
    if (sender != 0 && !realm_master_bounds::IsRewardForOneUser(reward))
    {
        LogGameControlRefusal(u"GIVE_REWARD from user %d dropped: not a reward a script hands one user",
                              static_cast<int32_t>(sender));
        return;
    }
    if (self.DeferUntilLocalHero(sender, block, length))
        return;
    // Experience is the realm's to hand out: the block goes on as it came.
    if (reward.m_Kind == SGCM_GiveReward::kExperience)
    {
        // The realm hands it out only for a reward the server gave, once per user.
        if (sender == 0 && self.GetLocalRealm() != nullptr)
            self.GetLocalRealm()->NoteServerReward(block, length);
        self.SendGameMessage(0, block, length, true, 0);
        return;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle->GetLocalHero();
    CCharacterProfile* profile = CMainCore::FindProfile();
    switch (reward.m_Kind)
    {
    case SGCM_GiveReward::kGold:
        if (profile == nullptr)
            return;
        profile->AddGold(reward.m_Amount);
        AddRewardText(static_cast<int32_t>(hero->id), kGoldText, reward.m_Amount, kGoldColour);
        return;
    case SGCM_GiveReward::kAbilityPoints:
        hero->AddAbilityPoints(reward.m_Amount);
        AddRewardText(static_cast<int32_t>(hero->id), kAbilityPointsText, reward.m_Amount,
                      GetNamedColor(kRewardColour));
        return;
    case SGCM_GiveReward::kSkillPoints:
        hero->AddSkillPoints(reward.m_Amount);
        AddRewardText(static_cast<int32_t>(hero->id), kSkillPointsText, reward.m_Amount, GetNamedColor(kRewardColour));
        return;
    case kCompanionSkillPoints:
        if (CHero* companion = hero->GetCompanion())
        {
            companion->AddSkillPoints(reward.m_Amount);
            AddRewardText(static_cast<int32_t>(companion->id), kSkillPointsText, reward.m_Amount,
                          GetNamedColor(kRewardColour));
        }
        return;
    case SGCM_GiveReward::kItem:
        GiveLoot(*hero, reward);
        return;
    case SGCM_GiveReward::kItemRemoval:
        if (profile != nullptr)
            profile->HeroInventory.RemoveItemsOfType(reward.m_LootValue, reward.m_Amount, true);
        return;
    case kSkill:
        GiveSkill(*hero, reward.m_Amount);
        return;
    default:
        return;
    }
}

// BADASS_EVENT (640): a deed event the realm master saw for everybody. Only
// the kinds that travel between machines count here; any other would count
// twice on the machine that saw it.
void OnBadassEvent(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_BadassEvent event;
    if (!SGCM_BadassEvent::Read(block, length, event) || !CBadassManager::IsForwardedEventType(event.m_Type))
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CBadassManager* deeds = battle != nullptr ? battle->GetBadassManager() : nullptr)
        deeds->OnBadassEvent(0, event.m_Type, event.m_Parameter, event.m_Count);
}

// CHARACTER_EVENT (652): +4 kind, +8 value; kind 0 is glory.
void OnCharacterEvent(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t)
{
    if (GetGameMessageField<12, 4, int32_t>(block) != 0)
        return;
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AddGlory(GetGameMessageField<12, 8, int32_t>(block));
}
// BATTLE_MESSAGE_BOX (632): time-out, question kind. The battle's question
// box window queues the box; the answer comes back to this game control with
// the kind as its value. A negative time-out is none: the window would read
// it as some 49 days.
void OnBattleMessageBox(CClientGameControl& control, uint32_t, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t timeout = 0;
    int32_t kind = 0;
    archive.ReadInt32(timeout);
    archive.ReadInt32(kind);
    if (archive.HasOverrun())
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    auto* window = battle != nullptr
                       ? dynamic_cast<IMessageQueueWindow*>(battle->FindWindow(WindowId::BattleMessageBox))
                       : nullptr;
    if (window == nullptr)
        return;
    const SBattleMessageBox box = DescribeBattleMessageBox(kind);
    window->AddMessage(
        box.m_Text, new C2FuncMsgBoxSpec<CClientGameControl>(&control, &CClientGameControl::OnQuestionAnswer),
        static_cast<uint64_t>(static_cast<int64_t>(kind)), box.m_Style, box.m_SecondText, std::max(timeout, 0));
}
} // namespace client_story_rows

SBattleMessageBox DescribeBattleMessageBox(int32_t kind)
{
    switch (kind)
    {
    case 7:
        return {C2String(u"common.network.teleporting"), 3, C2String()};
    case 8:
    case 9:
        return {C2String(u"common.network.invite_bossfight"), 2, C2String()};
    case 10:
        return {C2String(u"common.network.bossfight_wait"), 1, C2String(u"common.cancel")};
    default:
        return {C2String(), 3, C2String()};
    }
}

void RegisterStoryClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    namespace rows = client_story_rows;
    table.Set(EGCM_SET_CONTROL_DISABLED, 6, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &rows::OnSetControlDisabled);
    table.Set(EGCM_CONVERSATION_FINISH, SGCM_ConversationFinish::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &rows::OnConversationFinish);
    table.Set(EGCM_CONVERSATION_NODE, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &rows::OnConversationNode);
    table.Set(EGCM_CONVERSATION_OPTIONS, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              &rows::OnConversationOptions);
    table.Set(EGCM_SKIP_CUTSCENE, SGCM_SkipCutscene::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &rows::OnSkipCutscene);
    table.Set(EGCM_FADE_CUTSCENE, SGCM_FadeCutscene::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &rows::OnFadeCutscene);
    // Quest variables, glory and deeds are the server's: the character's own
    // state, which no map's master speaks for.
    table.Set(EGCM_SET_QUEST_VARIABLE, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER,
              &rows::OnSetQuestVariable);
    table.Set(EGCM_BADASS_EVENT, SGCM_BadassEvent::kSize, GAME_MESSAGE_FROM_SERVER, &rows::OnBadassEvent);
    table.Set(EGCM_BATTLE_MESSAGE_BOX, rows::ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER,
              &rows::OnBattleMessageBox);
    table.Set(EGCM_CHARACTER_EVENT, 12, GAME_MESSAGE_FROM_SERVER, &rows::OnCharacterEvent);
    // A reward also comes from this map's master: the scripts' gifts and takes.
    table.Set(EGCM_GIVE_REWARD, SGCM_GiveReward::kSize, GAME_MESSAGE_FROM_SERVER_OR_MASTER, &rows::OnGiveReward);
}
