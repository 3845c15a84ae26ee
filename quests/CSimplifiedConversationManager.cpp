/*
 * Plays short dialogues, called banters, one line after another. LoadBanters reads them from
 * config files into m_Banters, keyed by the hash of their name, and PlayBanter decides whether a
 * request is delayed, parked as idle, started or queued. Update submits requests whose delay ran
 * out, moves each running banter to its next line once the sentence manager has finished the last
 * one, and then tries the oldest queued request. m_Running points into m_Banters, so the running
 * list must be emptied before the banters are cleared. The request lists hold ids instead, which
 * are looked up again on submission.
 */
#include "quests/CSimplifiedConversationManager.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FileListing.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/BanterMessages.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSentenceManager.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "ui/C2UI.h"
#include "ui/C2UIHandler.h"
#include "units/actors/CUnitActor.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Event 20 reaches the banters as "a hero has left battle" (its unit id).
constexpr E2Event kEventHeroLeftBattle = static_cast<E2Event>(20);
constexpr E2Event kEventBanterStarted = static_cast<E2Event>(41);
// Has to be the same window as CSentenceManager::kCutsceneWindowId, so that both classes agree on
// when a cutscene is showing.
constexpr uint32_t kCutsceneWindowId = 69;
// Users whose map is loaded.
constexpr int32_t kBanterUserMask = 4;
constexpr int32_t kChatNameColor = 99;
constexpr int32_t kChatLineColor = 2;

// Any other value, such as "1" or "yes", counts as false.
bool IsTrueWord(const C2String& value)
{
    return value.EqualsNoCase(u"true");
}
} // namespace

// The battle is not owned: the destructor leaves it alone, and its users test it for null.
CSimplifiedConversationManager::CSimplifiedConversationManager(CGLBattleCore* battle) : m_Battle(battle)
{
    Register(this, kEventHeroLeftBattle);
    Register(this, E2EVENT_LEVEL_STARTED);
    Register(this, E2EVENT_ITEM_ADDED);
    LoadBanters();
}

CSimplifiedConversationManager::~CSimplifiedConversationManager()
{
    // Drops the pointers in m_Running before the records they point to are freed below.
    Clear();
    m_Delayed.Clear();
    m_Idle.Clear();
    m_Banters.Clear();
    m_PlayedOnce.Clear();
}

// Read anew on each call. While it is set, PlayBanter refuses requests and Update does nothing, so
// delays stand still too.
bool CSimplifiedConversationManager::Disabled()
{
    return C2ConstArray::GetInt(ConstId::DONT_PLAY_CONVERSATIONS) != 0;
}

// ---- files -----------------------------------------------------------------------

void CSimplifiedConversationManager::LoadBanters()
{
    // m_Running points to records that the next line frees, so it is emptied first. Delayed and
    // idle requests survive a reload because they hold only ids.
    Clear();
    m_Banters.Clear();
    const C2String directory = GetBaseDirectory() + u"Cfg\\Banters\\";
    A2Array<C2String> files;
    ListFilesRecursive(directory, u"*.cfg", files, directory);
    for (const C2String& path : files)
    {
        A2Array<C2CfgLoader::CSection> sections;
        // A file that can't be read is skipped; the others still load.
        if (!C2CfgLoader::LoadSections(path, sections, true))
            continue;
        for (const C2CfgLoader::CSection& section : sections)
        {
            SConversation banter;
            banter.name = section.m_name;
            const C2String folder = section.GetValue(u"Folder");
            banter.canPlayWithOthers = IsTrueWord(section.GetValue(u"CanPlayWithOthers"));
            banter.idleBanter = IsTrueWord(section.GetValue(u"IdleBanter"));
            banter.cutscene = IsTrueWord(section.GetValue(u"Cutscene"));
            for (const C2CfgLoader::CSection& child : section.m_children)
            {
                SConversationLine line;
                line.speaker = child.GetValue(u"Speaker");
                const C2String linePath = folder + u"\\" + child.GetValue(u"Line");
                const C2String sound = child.GetValue(u"Sound");
                // Without a sound of its own a line uses its text path. The folder "Cave" and the
                // line "intro_1" give the sound "Cave\intro_1" and the text key
                // "SimplifiedConversation.Cave.intro_1".
                line.sound = sound.GetLength() > 0 ? folder + u"\\" + sound : linePath;
                C2String key = linePath;
                key.ReplaceChar(u'\\', u'.');
                line.textKey = C2String(u"SimplifiedConversation.") + key;
                banter.lines.Add(std::move(line));
            }
            // Hashed before the record is moved into the map, because the name moves along with
            // it.
            const uint32_t id = HashName(UnitsOf(banter.name));
            m_Banters.Set(id, std::move(banter));
        }
    }
}

// Builds a path relative to the game's base directory, such as
// "Sounds\Languages\ENG\Conversations\Cave\intro_1.wav". ENG stands in when there is no core or no
// voice language.
C2String CSimplifiedConversationManager::MakeLineVoiceFile(const SConversationLine& line)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2String language = core != nullptr && core->HasVoiceLanguage() ? core->GetLanguage() : C2String(u"ENG");
    return C2String(u"Sounds\\Languages\\") + language + u"\\Conversations\\" + line.sound + u".wav";
}

// ---- requests --------------------------------------------------------------------

bool CSimplifiedConversationManager::IsPlayedOnce(uint32_t banterId) const
{
    // A binary search, so m_PlayedOnce must stay sorted: InsertSorted and SortUnique see to that.
    return m_PlayedOnce.BinarySearch(banterId) >= 0;
}

// Looks through the delayed, queued and idle requests but not the running banters. PlayBanter uses
// it to tell a first request for an idle banter from a repeated one.
bool CSimplifiedConversationManager::IsWaiting(uint32_t banterId) const
{
    for (const A2Array<SDelayedBanter>* list : {&m_Delayed, &m_Pending, &m_Idle})
        for (const SDelayedBanter& request : *list)
            if (request.banterId == banterId)
                return true;
    return false;
}

void CSimplifiedConversationManager::PlayBanterByName(uint32_t heroId, const C2String& name, bool onceOnly,
                                                      bool override_, bool localOnly, float delayMs,
                                                      const SIDHolder& speaker)
{
    // The name must be hashed just as LoadBanters does it, or the lookup finds nothing.
    PlayBanter(heroId, HashName(UnitsOf(name)), onceOnly, override_, localOnly, delayMs, speaker);
}

// Checks run in a fixed order: refuse, tell the other users, delay, park as idle, and finally
// start or queue. Update and OnEvent send stored requests through here again, so each check also
// applies at that later time.
void CSimplifiedConversationManager::PlayBanter(uint32_t heroId, uint32_t banterId, bool onceOnly, bool override_,
                                                bool localOnly, float delayMs, const SIDHolder& speaker)
{
    if (Disabled())
        return;
    if (onceOnly && IsPlayedOnce(banterId))
        return;
    SConversation* banter = m_Banters.Find(banterId);
    if (banter == nullptr)
        return;
    // A delay that is not a number would never run out: it counts as none.
    if (!(delayMs > 0.0f) || !std::isfinite(delayMs))
        delayMs = 0.0f;

    // Sent before any local waiting and with the delay included, so it goes out once, at the first
    // request. Stored requests come back with localOnly set and are not sent again.
    if (!localOnly)
        if (CRealmControl* realm = GetSharedRealmControl())
        {
            SGCM_PlayBanter message;
            // The message carries hero and speaker ids in 16 bits, so only ids up to 65535 arrive
            // unchanged.
            message.m_HeroId = static_cast<uint16_t>(heroId);
            message.m_BanterId = banterId;
            message.m_OnceOnly = onceOnly ? 1 : 0;
            message.m_Override = override_ ? 1 : 0;
            message.m_Delay = delayMs;
            message.m_SpeakerId = static_cast<uint16_t>(speaker.id);
            message.m_SpeakerKind = static_cast<uint8_t>(speaker.kind);
            const CGameMessageRecord<SGCM_PlayBanter::kSize> record = message.ToRecord();
            realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, kBanterUserMask, 0);
        }

    const SDelayedBanter request{heroId, banterId, onceOnly, override_, delayMs, speaker};
    // Returns before the idle and start checks; those run when Update submits the request again
    // with a delay of 0.
    if (delayMs != 0.0f)
    {
        m_Delayed.Add(request);
        return;
    }
    // The first request for an idle banter is parked until its hero leaves battle. If one is
    // already waiting in any list, the request goes on and tries to start.
    if (banter->idleBanter && !IsWaiting(banterId))
    {
        m_Idle.Add(request);
        return;
    }
    // A member, because CanStartBanter reads it, also when Update asks on behalf of the queue. It
    // keeps the latest request's value until another request gets this far or Clear resets it.
    m_bOverride = override_;
    if (banter->canPlayWithOthers || CanStartBanter())
    {
        // Marked only when the banter really starts. A request that ends up in the queue stays
        // unmarked, or its later submission would be refused.
        if (onceOnly && !IsPlayedOnce(banterId))
            m_PlayedOnce.InsertSorted(banterId);
        // A banter that can't share the stage ends the others of its kind, and their unspoken
        // lines go to the chat. They stay listed here, and Update removes them.
        if (!banter->canPlayWithOthers)
            for (int32_t i = 0; i < m_Running.GetCount(); ++i)
                if (!m_Running[i]->canPlayWithOthers)
                    FinishBanter(*m_Running[i], true);
        // Has to follow the loop above: if this banter was itself running, FinishBanter has just
        // moved its line index to the end.
        banter->currentLine = 0;
        banter->currentSentence = 0;
        banter->heroId = heroId;
        banter->speaker = speaker;
        // A banter asked for again while it runs starts over in its place:
        // listed twice it would speak two lines a frame.
        if (!m_Running.Contains(banter))
            m_Running.Add(banter);
        PostEvent(kEventBanterStarted, banterId);
        PreloadBanterSounds(banterId);
        StartNextLine(*banter);
        return;
    }
    // The same hero and banter are queued only once, and the earlier request keeps its settings.
    for (const SDelayedBanter& waiting : m_Pending)
        if (waiting.heroId == heroId && waiting.banterId == banterId)
            return;
    m_Pending.Add(request);
}

// An override wins over everything. Otherwise a running banter that doesn't share, a visible
// cutscene window or an active modal window blocks the start; without a UI only the running
// banters count.
bool CSimplifiedConversationManager::CanStartBanter() const
{
    if (m_bOverride)
        return true;
    for (const SConversation* running : m_Running)
        if (!running->canPlayWithOthers)
            return false;
    C2UI* ui = m_Battle != nullptr ? m_Battle->GetUI() : nullptr;
    if (ui != nullptr)
    {
        C2UIHandler* cutscene = ui->GetHandler(kCutsceneWindowId);
        if (cutscene != nullptr && cutscene->IsVisible())
            return false;
        if (ui->IsModalActive())
            return false;
    }
    return true;
}

// ---- lines -----------------------------------------------------------------------

CUnitActor* CSimplifiedConversationManager::ResolveSpeaker(uint32_t heroId, const C2String& name) const
{
    // Follows the same naming rules as CSentenceManager::StartSentenceBySpeakerName. The two must
    // stay alike, or the chat would name someone other than the unit that speaks.
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = entities != nullptr ? entities->GetHero(heroId) : nullptr;
    if (hero == nullptr && m_Battle != nullptr)
        hero = m_Battle->GetLocalHero();
    if (name.EqualsNoCase(u"ZK"))
        return hero;
    if (name.EqualsNoCase(u"Viraveze"))
        return hero != nullptr ? hero->GetCompanion() : nullptr;
    return FindUnitByName(name);
}

// Writes one line to the battle chat. The name from the config file is used as it stands when no
// sentence was started or no unit is found.
void CSimplifiedConversationManager::WriteChatLine(const SConversation& banter, const SConversationLine& line,
                                                   bool sentenceStarted) const
{
    C2String name = line.speaker;
    if (sentenceStarted)
        if (CUnitActor* unit = ResolveSpeaker(banter.heroId, line.speaker))
            unit->GetDisplayName(name);
    const C2String text(GetText(UnitsOf(line.textKey)));
    // A line without text leaves no entry, not even the speaker's name.
    if (text.GetLength() == 0)
        return;
    // The name is coloured first and the whole line afterwards, so the name's tag ends up inside
    // the line's.
    WrapInColorTag(name, kChatNameColor);
    C2String chat = name + u": " + text;
    WrapInColorTag(chat, kChatLineColor);
    AddBattleChatMessage(chat, false);
}

// Speaks the line at currentLine and then moves the index on, so between calls it points to the
// next unspoken line. Past the last line it finishes the banter instead.
void CSimplifiedConversationManager::StartNextLine(SConversation& banter)
{
    if (banter.currentLine >= banter.lines.GetCount())
    {
        FinishBanter(banter, true);
        return;
    }
    // A copy: a handler of the sentence's start may reload the banters.
    const SConversationLine line = banter.lines[banter.currentLine];
    const C2String voice = MakeLineVoiceFile(line);
    CSentenceManager* sentences = m_Battle != nullptr ? m_Battle->GetSentences() : nullptr;
    uint32_t sentence = 0;
    if (sentences != nullptr)
    {
        // "owner" means the unit passed with the request. Without such a unit it is treated like
        // any other speaker name.
        if ((banter.speaker.id != 0 || banter.speaker.kind != 0) && line.speaker.EqualsNoCase(u"owner"))
            sentence = sentences->StartSentence(banter.speaker, line.textKey, voice, -1.0f);
        else
            sentence = sentences->StartSentenceBySpeakerName(banter.heroId, line.speaker, line.textKey, voice, -1.0f);
    }
    // Stays 0 without a sentence manager. Update then sees no running sentence and starts another
    // line each frame, so the dialogue still reaches the chat.
    banter.currentSentence = sentence;
    WriteChatLine(banter, line, sentence != 0);
    ++banter.currentLine;
}

// Stops the current sentence and, if asked, writes the unspoken lines to the chat. The banter
// stays in m_Running; without writeRest its index is unchanged, so the next Update goes on with
// the following line.
void CSimplifiedConversationManager::FinishBanter(SConversation& banter, bool writeRest)
{
    if (banter.currentSentence != 0)
    {
        if (CSentenceManager* sentences = m_Battle != nullptr ? m_Battle->GetSentences() : nullptr)
            sentences->StopSentence(banter.currentSentence);
        banter.currentSentence = 0;
    }
    if (!writeRest)
        return;
    // With 5 lines and currentLine at 2, the lines at 2, 3 and 4 are written; the earlier ones
    // reached the chat when they were spoken.
    for (int32_t i = std::max(banter.currentLine, 0); i < banter.lines.GetCount(); ++i)
        WriteChatLine(banter, banter.lines[i], false);
    // An index at the end is the sign by which Update removes the banter.
    banter.currentLine = banter.lines.GetCount();
}

void CSimplifiedConversationManager::FinishAllBanters(bool writeRest)
{
    for (int32_t i = 0; i < m_Running.GetCount(); ++i)
        FinishBanter(*m_Running[i], writeRest);
}

// ---- frame -----------------------------------------------------------------------

void CSimplifiedConversationManager::Update(float frameTimeMs)
{
    if (Disabled())
        return;
    // Requests whose delay ran out are taken out first: submitting them may add new ones.
    A2Array<SDelayedBanter> due;
    for (int32_t i = 0; i < m_Delayed.GetCount();)
    {
        m_Delayed[i].delay -= frameTimeMs;
        // Written as a negation so that a value that is not a number also counts as run out. At 16
        // ms a frame, a delay of 1000 ms ends on the 63rd Update.
        if (!(m_Delayed[i].delay > 0.0f))
        {
            due.Add(m_Delayed[i]);
            // The next element moves into this slot, so the index stays where it is.
            m_Delayed.RemoveAt(i);
        }
        else
            ++i;
    }
    for (const SDelayedBanter& request : due)
        PlayBanter(request.heroId, request.banterId, request.onceOnly, request.override_, true, 0.0f, SIDHolder());

    CSentenceManager* sentences = m_Battle != nullptr ? m_Battle->GetSentences() : nullptr;
    for (int32_t i = 0; i < m_Running.GetCount();)
    {
        SConversation* banter = m_Running[i];
        // The sentence is gone from the manager, whether its voice ended, someone stopped it or
        // another line of the same speaker replaced it. Clearing the id lets the next line start.
        if (banter->currentSentence != 0 &&
            (sentences == nullptr || !sentences->GetRunning().Contains(banter->currentSentence)))
            banter->currentSentence = 0;
        if (banter->lines.IsEmpty() ||
            (banter->currentSentence == 0 && banter->currentLine >= banter->lines.GetCount()))
        {
            // Removes only the pointer; the record stays in m_Banters and can be played again.
            m_Running.RemoveAt(i);
            continue;
        }
        // Runs in the same frame in which the previous line was found to be over.
        if (banter->currentSentence == 0)
            StartNextLine(*banter);
        ++i;
    }

    if (!m_Pending.IsEmpty() && CanStartBanter())
    {
        // Copied and taken out before it is submitted: PlayBanter would see a listed request as a
        // duplicate, and if it is blocked again it joins the end of the queue. Only one is tried
        // per frame.
        const SDelayedBanter request = m_Pending[0];
        m_Pending.RemoveAt(0);
        PlayBanter(request.heroId, request.banterId, request.onceOnly, request.override_, true, request.delay,
                   request.speaker);
    }
}

// Forgets running and queued banters without stopping their sentences, which go on in the sentence
// manager. Delayed, idle and played-once entries are kept.
void CSimplifiedConversationManager::Clear()
{
    m_Running.Clear();
    m_Pending.Clear();
    m_bOverride = false;
}

// Expects the hash of the banter's name, the same value that keys m_Banters. A finished banter
// still counts as running until Update removes it.
bool CSimplifiedConversationManager::IsBanterRunning(uint32_t nameHash) const
{
    for (const SConversation* running : m_Running)
        if (HashName(UnitsOf(running->name)) == nameHash)
            return true;
    return false;
}

// Loads the sounds of all lines before the first one plays. An unknown banter or a missing audio
// manager is ignored.
void CSimplifiedConversationManager::PreloadBanterSounds(uint32_t banterId)
{
    const SConversation* banter = m_Banters.Find(banterId);
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    if (banter == nullptr || audio == nullptr)
        return;
    for (const SConversationLine& line : banter->lines)
    {
        // Empty for a path that would lead out of the game's folders.
        const C2String path = CSentenceManager::MakeVoicePath(MakeLineVoiceFile(line));
        if (path.GetLength() > 0)
            audio->LoadDialogueSound(path);
    }
}

void CSimplifiedConversationManager::SavePlayedOnceList(A2Array<uint32_t>& list) const
{
    list = m_PlayedOnce;
}

void CSimplifiedConversationManager::LoadPlayedOnceList(const A2Array<uint32_t>& list)
{
    // Replaces the current list instead of adding to it.
    m_PlayedOnce = list;
    // Whatever the save says of its order, lookups bisect.
    m_PlayedOnce.SortUnique();
}

// ---- events ----------------------------------------------------------------------

void CSimplifiedConversationManager::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (event == E2EVENT_LEVEL_STARTED)
    {
        if (m_Battle == nullptr)
            return;
        CHero* hero = m_Battle->GetLocalHero();
        // With no local hero the id is 0, and speakers are resolved through the fallback to the
        // battle's local hero.
        const uint32_t heroId = hero != nullptr ? hero->id : 0;
        const C2String& map = m_Battle->GetCurrentMapName();
        // Entrance banters play once, on this machine only, and one second after the level starts.
        if (map.EqualsNoCase(u"terep_cave"))
            PlayBanterByName(heroId, u"banter_cave_entrance", true, false, true, 1000.0f, SIDHolder());
        else if (map.EqualsNoCase(u"terep_gyarnegyed"))
            PlayBanterByName(heroId, u"Find_a_shewer_entrance", true, false, true, 1000.0f, SIDHolder());
        return;
    }
    if (event == E2EVENT_ITEM_ADDED)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        CArtifact* item = entities != nullptr ? entities->GetArtifact(static_cast<uint32_t>(parameter)) : nullptr;
        if (item == nullptr || item->definition == nullptr)
            return;
        const C2String& name = item->definition->name;
        // Stays null for an item that has no banter, and then nothing is played.
        const char16_t* banter = nullptr;
        if (name.Equals(u"Ancient_coin"))
            banter = u"gold_coin";
        else if (name.Equals(u"Rat_bone"))
        {
            CCharacterProfile* profile = CMainCore::FindProfile();
            // Rat bones count only until their quest has begun; a missing profile is treated as
            // not begun. A stack of 1 or 5 has a banter, while a stack of 3, for example, plays
            // nothing.
            if (profile == nullptr || !profile->HasStoryData(u"Rat_bones_quest_begin"))
            {
                if (item->stackCount == 1)
                    banter = u"Lair_witch_1";
                else if (item->stackCount == 5)
                    banter = u"Lair_witch_2";
            }
        }
        else if (name.Equals(u"Mutant_fish"))
            banter = u"Fish_food";
        else if (name.Equals(u"Mutant_bait"))
            banter = u"Fishing_bait";
        if (banter != nullptr)
            PlayBanterByName(0, banter, true, false, true, 0.0f, SIDHolder());
        return;
    }
    if (event == kEventHeroLeftBattle)
    {
        // Each event releases at most one idle request of that hero; further ones wait for the
        // next event.
        for (int32_t i = 0; i < m_Idle.GetCount(); ++i)
            if (m_Idle[i].heroId == static_cast<uint32_t>(parameter))
            {
                // Resubmitted while still listed, so the idle test lets it through.
                const SDelayedBanter request = m_Idle[i];
                PlayBanter(request.heroId, request.banterId, request.onceOnly, request.override_, true, request.delay,
                           SIDHolder());
                // A handler of the start may only have appended to the list.
                if (i < m_Idle.GetCount() && m_Idle[i].heroId == request.heroId &&
                    m_Idle[i].banterId == request.banterId)
                    m_Idle.RemoveAt(i);
                return;
            }
    }
}
