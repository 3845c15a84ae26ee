/*
 * Two queues are paired here: an event moves a bandit from the name list to m_Speakers, and Update
 * takes the front speaker together with the front line. Who says which line therefore depends on
 * the order of noticing, not on the names. The script ends when the lines run out.
 */
#include "scripts/chapters/CScript_Ch1_BanditsAtBridge.h"

#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "quests/CSentenceManager.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

namespace
{
// A soldier's flag "aggressive" was switched on; parameter the soldier's id.
constexpr E2Event kBanditTurnedAggressive = static_cast<E2Event>(39);
constexpr const char16_t* kBanditLineFolder = u"GorgonPass\\Bandits\\banter_bandits_at_bridge\\";
} // namespace

// The names are written in lower case because OnEvent lowers a soldier's name before it searches
// this list.
CScript_Ch1_BanditsAtBridge::CScript_Ch1_BanditsAtBridge()
{
    for (const char16_t* name : {u"banditatbridge1", u"banditatbridge4", u"banditatbridge5"})
        m_BanditNames.Add(C2String(name));
    for (const char16_t* line : {u"01_BanditAtBridge1", u"05_BanditAtBridge3", u"06_BanditAtBridge4"})
        m_Lines.Add(C2String(line));
    Register(this, kBanditTurnedAggressive);
}

void CScript_Ch1_BanditsAtBridge::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    // Unit ids have 32 bits; without this test the cast below would cut a larger parameter down to
    // the id of some other soldier.
    if (event != kBanditTurnedAggressive || parameter > UINT32_MAX)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(parameter)) : nullptr;
    if (soldier == nullptr)
        return;
    const int32_t index = m_BanditNames.Find(soldier->GetName().ToLower());
    if (index < 0)
        return;
    // Noted once: the name leaves the list.
    m_Speakers.Add(SIDHolder(soldier->kind, soldier->id));
    m_BanditNames.RemoveAt(index);
}

// "01_BanditAtBridge1" becomes
// "SimplifiedConversation.GorgonPass.Bandits.banter_bandits_at_bridge.01_BanditAtBridge1".
C2String CScript_Ch1_BanditsAtBridge::LineTextKey(const C2String& line)
{
    C2String key(kBanditLineFolder);
    key += line;
    key.Replace(u"\\", u".");
    key.Insert(0, u"SimplifiedConversation.");
    return key;
}

C2String CScript_Ch1_BanditsAtBridge::LineVoiceFile(const C2String& line)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2String language = core != nullptr && core->HasVoiceLanguage() ? core->GetLanguage() : C2String(u"ENG");
    C2String voice = C2String::FromFormat(
        u"Sounds\\Languages\\%s\\Conversations\\GorgonPass\\Bandits\\banter_bandits_at_bridge\\", language.GetBuffer());
    voice += line;
    voice += u".wav";
    return voice;
}

bool CScript_Ch1_BanditsAtBridge::Update()
{
    const uint32_t now = platform::TimeGetTime();
    // Exactly one noted bandit speaks per update that speaks, so that every
    // line keeps its two-second gap. Unsigned difference: the clock wraps.
    if (now - m_nLastLineTime > kLineGapMs && !m_Lines.IsEmpty() && !m_Speakers.IsEmpty())
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (CSentenceManager* sentences = battle != nullptr ? battle->GetSentences() : nullptr)
            sentences->StartSentence(m_Speakers[0], LineTextKey(m_Lines[0]), LineVoiceFile(m_Lines[0]), -1.0f);
        // Both are dropped even when there was no sentence manager to speak them, so a line is
        // used up either way and the script can still end.
        m_Speakers.RemoveAt(0);
        m_Lines.RemoveAt(0);
        m_nLastLineTime = platform::TimeGetTime();
    }
    // A bandit who does not turn aggressive leaves a line over, and the script then keeps running.
    return !m_Lines.IsEmpty();
}
