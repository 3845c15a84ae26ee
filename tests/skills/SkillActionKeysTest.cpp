// The action kinds: the factory, each kind's own keys, the writer, clones and
// level values.
#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2QZPK.h"
#include "foundation/HashName.h"
#include "gamedata/registries/SCondition.h"
#include "skills/C2Modifier.h"
#include "skills/C2SkillMap.h"
#include "skills/SkillFileKeys.h"
#include "skills/actions/AttackActions.h"
#include "skills/actions/CCircleOfTimelessnessAction.h"
#include "skills/actions/CEffectAction.h"
#include "skills/actions/DamageActions.h"
#include "skills/actions/DrainActions.h"
#include "skills/actions/MagicActions.h"
#include "skills/actions/ModifierActions.h"
#include "skills/actions/MovementActions.h"
#include "skills/actions/ShotActions.h"
#include "skills/actions/SoundActions.h"
#include "skills/actions/SpawnActions.h"
#include "skills/actions/SummonActions.h"
#include "skills/actions/UberEffectActions.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>

namespace
{

using ActionPtr = std::unique_ptr<C2SkillAction>;

// The parser takes raw bytes and a length, so the text goes in as it is, one "key=value" pair to a
// line, without conversion to C2String first.
A2Map<C2String, C2String> ActionKeys(const std::string& text)
{
    A2Map<C2String, C2String> map;
    ParseKeyValueText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), map);
    return map;
}

// ReadAction hands over a new action that the caller must delete, hence the unique_ptr. The result
// can be null, so tests that try many kinds check it before use.
ActionPtr Read(const std::string& text)
{
    return ActionPtr(C2SkillMap::ReadAction(ActionKeys(text), C2String()));
}

// The returned reference points into the object that action owns. With a temporary from Read it is
// good until the end of the full expression, so tests that keep the reference store the ActionPtr
// in a variable first.
template <class T> T& As(const ActionPtr& action)
{
    EXPECT_NE(dynamic_cast<T*>(action.get()), nullptr);
    return *dynamic_cast<T*>(action.get());
}

// The skill map is empty and serves just to reach the writer, so the lines come from the action
// and the prefix alone.
A2Array<C2String> Write(const C2SkillAction& action, const char16_t* prefix = u"")
{
    C2SkillMap skills{C2String()};
    A2Array<C2String> lines;
    skills.WriteAction(lines, prefix, action);
    return lines;
}

// Cuts each 16-bit unit down to one char. That suits the plain ASCII keys and values used here;
// other characters would be garbled.
std::string Narrow(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetAt(i));
    return out;
}

// Puts the lines into one string, so that comparing two writings also checks the order of the
// lines and a failure prints both texts.
std::string Joined(const A2Array<C2String>& lines)
{
    std::string out;
    for (const C2String& line : lines)
        out += Narrow(line) + "\n";
    return out;
}

// The value a key was written with; "(none)" when it was not written.
std::string Written(const A2Array<C2String>& lines, const char16_t* key)
{
    // The lookup uses the whole key as written, so lines made with a prefix have to be asked for
    // with that prefix, as in "action[2].event".
    const auto map = skillfile::KeyMapFromLines(lines);
    return map.Contains(key) ? Narrow(map.Get(key)) : "(none)";
}

} // namespace

// Every kind with a value for each of its own keys, each different from the
// class's default: read, written, read again and written again, the two
// writings agree, and every key the writer keeps holds the value given.
TEST(SkillActionKeysTest, EveryKindReadsWritesAndClonesItsOwnKeys)
{
    // Values are compared as text, so each one is spelled the way the writer prints it: floats
    // with two decimals, such as 2.50, and whole numbers without any. A new key has to follow that
    // form or the comparison fails even when the number is right.
    struct Case
    {
        const char* word;
        EActionType type;
        const char* keys; // own keys, "key=value" lines
        bool written;     // the writer writes the own keys back
    } cases[] = {
        {"heal", ACTION_TYPE_HEAL,
         "healtarget=caster\nvaluetype=maxhp_percent\npercent=1\nheal=2.50\nincludecaster=0\nstopatmaxhp=1", true},
        {"damage", ACTION_TYPE_DAMAGE,
         "valuetype=spellpower_percent\ndamage=10.00\ndamagemin=4.00\ndamagetype=fire\ntimediv=0.50\n"
         "artifactenchpercent=1.00\nfirestrikeevent=1\nspecialdeathchancebonus=7",
         true},
        {"multiple_damage", ACTION_TYPE_MULTIPLE_DAMAGE,
         "valuetype=weapon_damage_percent\ndamage=3.00\ndamagemin=1.00\ndamagetype=ice\nradius=120\ncount=3", true},
        {"modifier", ACTION_TYPE_MODIFIER,
         "valuetype=spellpower_percent\ndisablespellmodifiers=1\nmod.prioritygroup=bonus_fix\nmod.property=defense\n"
         "mod.value=15.00\nmod.preconditioncount=0\nmod.conditioncount=1\nmod.condition[0].conditiontype=skill_flag\n"
         "mod.condition[0].value=6",
         true},
        {"mana", ACTION_TYPE_MANA, "valuetype=spellpower_percent\npercent=1\nmanapoints=-0.10\nmanapointsmin=-20.00\nleech=30",
         true},
        {"hitpoints", ACTION_TYPE_HITPOINTS, "valuetype=damage_dealt_percent\npercent=1\nhitpoints=0.50\nhitpointsmin=2.00",
         true},
        {"resistance", ACTION_TYPE_RESISTANCE, "resistance=25\nresisttype=poison", true},
        {"magic_missiles", ACTION_TYPE_MAGIC_MISSILES, "missilecount=5\nskill=Frost Dart", true},
        {"create_magic", ACTION_TYPE_CREATE_MAGIC,
         "skill=Turret Shot\ncastchance=40\nturretmode=1\nshootdistance=300.00\ncanstopmagic=1", true},
        {"mine", ACTION_TYPE_MINE, "skill=Blast\ndetecttargets=0", true},
        {"stop_magic", ACTION_TYPE_STOP_MAGIC, "maxdistance=500", true},
        {"attack", ACTION_TYPE_ATTACK, "damagebonus=0.25\ndamagetype=lightning", true},
        {"damage_bonus", ACTION_TYPE_DAMAGE_BONUS, "bonus=0.20\ndamagetype=fire", true},
        {"kill", ACTION_TYPE_KILL, "killchance=50\nchicken=1", true},
        {"resurrect", ACTION_TYPE_RESURRECT, "", true},
        {"spawn", ACTION_TYPE_SPAWN, "soldiertype=skeleton_archer\ninvisibletimemsec=2000", true},
        {"multi_spawn", ACTION_TYPE_MULTI_SPAWN, "soldiertype=rat\ncount=5\ncountmin=2\ninvisibletimemsec=100", true},
        {"summon_from_corpse", ACTION_TYPE_SUMMON_FROM_CORPSE, "soldiertype=zombie\ncorpsetype=peasant\ncount=2", true},
        {"summon_spider", ACTION_TYPE_SUMMON_SPIDER, "soldiertype=spider\ncount=6\ncountmin=3", true},
        {"command", ACTION_TYPE_COMMAND, "commandtype=4\nparam=9", true},
        {"set_flag", ACTION_TYPE_SET_FLAG, "soldierflag=stunned", true},
        {"power_shot", ACTION_TYPE_POWER_SHOT, "", true},
        {"physics", ACTION_TYPE_PHYSICS, "force=5.00\npushup=2.00\ncankill=1\nlinepush=1\nusecasterorient=1", true},
        {"springokick", ACTION_TYPE_SPRINGOKICK, "force=3.00\nthrowup=1.50\ncheckfalldist=90.00\nkillchance=15", true},
        {"split_lightning", ACTION_TYPE_SPLIT_LIGHTNING, "filename=fx\\bolt.qze", true},
        {"explosive_ray", ACTION_TYPE_EXPLOSIVE_RAY, "damageofmaxhp=0.75", true},
        {"shotgun", ACTION_TYPE_SHOTGUN, "shotcount=6\nangle=45\nadvancechance=10\nknockbackchance=20", true},
        {"shoot", ACTION_TYPE_SHOOT, "shotcount=3", true},
        {"circle_of_timelessness", ACTION_TYPE_CIRCLE_OF_TIMELESSNESS, "", true},
        {"create_trap", ACTION_TYPE_CREATE_TRAP, "", true},
        {"draining_beam", ACTION_TYPE_DRAINING_BEAM,
         "hppercentofspellpowermin=0.10\nhppercentofspellpowermax=0.40\npercentstep=0.05\nhealpercent=50", true},
        {"combo_strike", ACTION_TYPE_COMBO_STRIKE, "pushdistance=80", true},
        {"move_to", ACTION_TYPE_MOVE_TO, "speed=250.00", true},
        {"ink_rift", ACTION_TYPE_INK_RIFT, "activetimemin=2\nactivetimemax=5\npassivetime=3\nholdtime=2", true},
        {"barrier", ACTION_TYPE_BARRIER,
         "model=wall\\\nmodelscale.x=1.00\nmodelscale.y=2.00\nmodelscale.z=3.00\nlength=12\nradius=60\nobstaclehp=300",
         true},
        {"zeal", ACTION_TYPE_ZEAL, "damagebonus=0.30\ndamagetype=arcane", true},
        {"piercing", ACTION_TYPE_PIERCING, "actionindex=2", true},
        {"twin_leech", ACTION_TYPE_TWIN_LEECH, "twin0=twin_a\ntwin1=twin_b", true},
        {"summon_ink_monster", ACTION_TYPE_SUMMON_INK_MONSTER, "", true},
        {"spawn_enemy", ACTION_TYPE_SPAWN_ENEMY, "", true},
        {"effect", ACTION_TYPE_EFFECT,
         "disallowedpowerup=range\nfilename=fire\\\ncustomeffect=zeal\nlinktype=bodypart\nbonetolink=spine\n"
         "linkongfxthread=0\ntranslateonly=1\norienttype=caster\ntranslate.x=1.00\ntranslate.y=2.00\n"
         "translate.z=3.00\nrotate.x=90.00\nrotate.y=0.00\nrotate.z=0.00\nscale=1.50\nremainingtimescale=1\n"
         "detachtime=-1\nfadeintime=200\nfadeouttime=300",
         true},
        {"sound", ACTION_TYPE_SOUND, "filename=sfx\\boom*.wav\nattenuation=100\ndistance=900", true},
        {"taunt", ACTION_TYPE_TAUNT, "", true},
        {"dummy", ACTION_TYPE_DUMMY, "", true},
        {"set_shot_csik_effect", ACTION_TYPE_SET_SHOT_CSIK_EFFECT, "filename=trail.qze", true},
        {"thunderthrower_effect", ACTION_TYPE_THUNDERTHROWER_EFFECT, "filename0=a.qze\nfilename1=b.qze", true},
        {"set_free", ACTION_TYPE_SET_FREE, "", true},
        {"shield_hp", ACTION_TYPE_SHIELD_HP, "hp=120.00", true},
        {"heal_caster", ACTION_TYPE_HEAL_CASTER, "", true},
        {"exit_combat", ACTION_TYPE_EXIT_COMBAT, "", true},
        {"set_vertical_move", ACTION_TYPE_SET_VERTICAL_MOVE, "velocity=50.00\nacceleration=-200.00", true},
        {"on_stop_effect", ACTION_TYPE_ON_STOP_EFFECT, "filename=end.qze", true},
        {"tower_beam_effect", ACTION_TYPE_TOWER_BEAM_EFFECT,
         "filename=beam.qze\nbonetolink=spine\ntranslate.x=0.00\ntranslate.y=0.00\ntranslate.z=40.00\n"
         "fadeintime=100\nfadeouttime=250",
         true},
        {"uber_effect", ACTION_TYPE_UBER_EFFECT, "filename=u.qze\nattachto=caster", false},
        {"impact_effect", ACTION_TYPE_IMPACT_EFFECT, "filename=i.qze", false},
        {"looping_effect", ACTION_TYPE_LOOPING_EFFECT, "filename=l.qze", false},
        {"lightning_effect", ACTION_TYPE_LIGHTNING_EFFECT, "filename=z.qze", false},
        {"trap_disable", ACTION_TYPE_TRAP_DISABLE, "", true},
        {"ghostly_mirage", ACTION_TYPE_GHOSTLY_MIRAGE, "meleetype=ghost\nrangedtype=shade\ncount=2\nhp=40", false},
        {"wailofvengeance_damage", ACTION_TYPE_WAILOFVENGEANCE_DAMAGE, "bodymultiplier=3", false},
        {"haver", ACTION_TYPE_HAVER, "", true},
        {"harci_teleport", ACTION_TYPE_HARCI_TELEPORT, "", true},
        {"crawlingice", ACTION_TYPE_CRAWLINGICE, "skill=Ice Trail", false},
        {"blindness", ACTION_TYPE_BLINDNESS, "", true},
    };
    // Ties this table to the factory: types 1 to 65 without 55 make 64 kinds, the same set that
    // the factory test expects. A kind added without a row here is not covered, and a changed row
    // count stops the test.
    ASSERT_EQ(std::size(cases), 64u);

    // These keys belong to every action whatever its kind. They are put in front of each kind's
    // own keys, so every row also exercises the shared part of the reader and writer.
    const std::string common = "actiontarget=caster\ndelay=100\nperiodtime=500\nrefreshcount=3\nstateflags=8\n"
                               "oncepertarget=1\ndefertargets=1\ntocustomtargets=0\nduration=4\nstackable=1\n"
                               "event=strike\nchance=30\npowerup=damage\npowerupbonus=1.50\ndurationpowerup=duration\n"
                               "durationbonus=2\nlockid=2\ncustomtagid=77\nleeching=0.25\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.word);
        const ActionPtr action = Read(std::string("actiontype=") + c.word + "\n" + common + c.keys + "\n");
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->actionType, c.type);
        EXPECT_EQ(action->kind, EID_SKILL_ACTION);
        EXPECT_EQ(action->actionTarget, ACTION_TARGET_CASTER);
        EXPECT_EQ(action->lockId, 2);
        // 0.25 has an exact binary form, so plain equality is enough here.
        EXPECT_EQ(action->leeching, 0.25f);

        // The second writing is compared with the first, not with the input text, because the
        // writer may add keys that were not given and leave out others. Agreement shows that
        // reading back what was written loses nothing that the writer prints.
        const A2Array<C2String> first = Write(*action);
        const ActionPtr again(C2SkillMap::ReadAction(skillfile::KeyMapFromLines(first), C2String()));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Joined(Write(*again)), Joined(first));

        // Every own key the writer keeps comes back with the value given.
        A2Array<C2String> ownLines;
        // The expected values are parsed with the same function as the written lines, so both
        // sides follow the same rules for keys. Kinds without keys of their own produce no
        // entries, and the loop below does nothing for them.
        C2String(c.keys).Split(ownLines, u'\n', false);
        for (const auto& entry : skillfile::KeyMapFromLines(ownLines))
        {
            // For the kinds marked as not written, each of their keys must be missing from the
            // output. Teaching the writer one of these kinds makes the check fail until its flag
            // in the table is changed.
            const std::string expected = c.written ? Narrow(entry.second) : "(none)";
            EXPECT_EQ(Written(first, entry.first.GetBuffer()), expected) << Narrow(entry.first);
        }
        EXPECT_EQ(Written(first, u"event"), "strike");
        EXPECT_EQ(Written(first, u"customtagid"), "77");

        // A clone is of the same class, has an id of its own, and writes the same lines.
        const ActionPtr clone(action->Clone());
        // The typeid comparison catches a class that inherits Clone from its parent instead of
        // overriding it: the copy would then be of the parent's class. Writing the same lines
        // shows that the settings came along, while the id must be new.
        EXPECT_EQ(typeid(*clone), typeid(*action));
        EXPECT_EQ(clone->kind, EID_SKILL_ACTION);
        EXPECT_NE(clone->id, action->id);
        EXPECT_EQ(Joined(Write(*clone)), Joined(first));
    }
}

// Walks past both ends of the valid range. The values -1, 0, 55, 66 and 67 must give null, and
// every other value from 1 to 65 must give an action that carries its own type number. Code that
// calls the factory has to be ready for null.
TEST(SkillActionKeysTest, EveryWordWithoutAKindMakesNoAction)
{
    for (int32_t type = -1; type <= 67; ++type)
    {
        const ActionPtr action(CreateSkillAction(static_cast<EActionType>(type)));
        const bool hasClass = type >= 1 && type <= 65 && type != 55;
        EXPECT_EQ(action != nullptr, hasClass) << type;
        if (action)
        {
            EXPECT_EQ(action->actionType, type);
        }
    }
}

TEST(SkillActionKeysTest, OwnKeysByTheirForms)
{
    // "actiontarget" is a word, so the constructor's target never survives reading.
    const ActionPtr heal = Read("actiontype=heal\n");
    // The constructor of the heal action sets the soldier target, as the check on a plain
    // CHealAction shows, but reading replaces it with the cast target even when the text has no
    // actiontarget key.
    EXPECT_EQ(heal->actionTarget, ACTION_TARGET_CAST_TARGET);
    EXPECT_TRUE(As<CHealAction>(heal).includeCaster);
    EXPECT_EQ(CHealAction().actionTarget, ACTION_TARGET_SOLDIER);
    // Kind words are matched without regard to case.
    EXPECT_EQ(Read("actiontype=Damage\n")->actionType, ACTION_TYPE_DAMAGE);

    // Types are joined with "+" and each adds its bit: fire is 4 and ice is 8, so "fire+ice" gives
    // 12. An unknown word is skipped and the others still count, so "fire+bogus" gives 4. A comma
    // does not separate, so "fire, ice" is one unknown word and gives 0.
    struct ResistCase
    {
        const char* value;
        int32_t bits;
    } resists[] = {{"fire+ice", 12}, {"fire+bogus", 4}, {"fire, ice", 0}, {"", 0}, {"none", 0}};
    for (const ResistCase& c : resists)
        EXPECT_EQ(As<CResistanceAction>(Read(std::string("actiontype=resistance\nresisttype=") + c.value + "\n")).resistTypes,
                  c.bits)
            << c.value;

    // An unknown flag word and a missing key both end at the same value, 29, so the two cannot be
    // told apart after reading.
    EXPECT_EQ(As<CSetFlagAction>(Read("actiontype=set_flag\nsoldierflag=bogus\n")).soldierFlag, 29);
    EXPECT_EQ(As<CSetFlagAction>(Read("actiontype=set_flag\n")).soldierFlag, 29);
    // Soldier types are stored in lower case, so code that compares them has to use lower-case
    // names.
    EXPECT_EQ(As<CSpawnAction>(Read("actiontype=spawn\nsoldiertype=Skeleton_Archer\n")).soldierType, u"skeleton_archer");
    // A zeal action starts with one whole period already elapsed, while an attack action with the
    // same period starts from 0.
    EXPECT_EQ(Read("actiontype=zeal\nperiodtime=250\n")->elapsed, 250.0f);
    EXPECT_EQ(Read("actiontype=attack\nperiodtime=250\n")->elapsed, 0.0f);
    // The defaults for the same key differ by class: without a count a multi_spawn makes 1, but
    // summon_from_corpse has 4.
    EXPECT_EQ(As<CMultiSpawnAction>(Read("actiontype=multi_spawn\n")).count, 1);
    EXPECT_EQ(As<CSummonFromCorpseAction>(Read("actiontype=summon_from_corpse\n")).count, 4);
    // An explosive ray has a skill name even though no key gave one.
    EXPECT_EQ(As<CExplosiveRayAction>(Read("actiontype=explosive_ray\n")).skillName, u"explosiveray_");
}

// The link type decides how the bonetolink text is understood. For none and bodypart it is a name,
// so "spine" gives 2; for boneindex it is a number, so "7" gives 7. The other three ignore the
// text: definedineffect gives -1, skeleton -2 and position 0. With none, the words "default" and
// "skeleton" lead to the same -1 and -2.
TEST(SkillActionKeysTest, EffectBoneFollowsTheLinkType)
{
    struct Case
    {
        const char* linkType;
        const char* bone;
        int32_t expected;
    } cases[] = {
        {"none", "Default", 0}, // "default" is matched with regard to case, and is no body part
        {"none", "default", -1},
        {"none", "skeleton", -2},
        {"none", "spine", 2},
        {"bodypart", "spine", 2},
        {"boneindex", "7", 7},
        {"definedineffect", "anything", -1},
        {"skeleton", "anything", -2},
        {"position", "spine", 0},
    };
    for (const Case& c : cases)
    {
        const ActionPtr action =
            Read(std::string("actiontype=effect\nlinktype=") + c.linkType + "\nbonetolink=" + c.bone + "\n");
        // Both keys are read before the bone is settled, and the failure message names the pair
        // because neither alone explains the number.
        EXPECT_EQ(As<CEffectAction>(action).boneToLink, c.expected) << c.linkType << " " << c.bone;
    }
}

TEST(SkillActionKeysTest, EffectLinksKeepTheirClassDefaultsUnlessGiven)
{
    // Link 0 gets one rotation axis and link 1 a list of bones. The rest shows what a link keeps
    // from its class when the text brings nothing usable for it.
    const ActionPtr impact = Read("actiontype=impact_effect\nlink0.linktype=\nlink0.target=\nlink0.rotation.x=90\n"
                                  "link1.bonestolink=bogus,spine\n");
    const auto& links = As<CImpactEffectAction>(impact);
    EXPECT_EQ(links.link0.linkType, 1);
    EXPECT_EQ(links.link0.target, ACTION_TARGET_CAST_TARGET);
    EXPECT_FALSE(links.link0.rotate);
    // Angles are given in degrees and kept in radians: 90 becomes pi/2, whose float bits are
    // 0x3FC90FDB. Comparing bits instead of a tolerance pins the rounding of the conversion as
    // well. Giving this one axis does not switch rotate on.
    EXPECT_EQ(std::bit_cast<uint32_t>(links.link0.rotation.x), 0x3FC90FDBu);
    // FLT_MAX marks a rotation that was not given, so it must not be used as an angle.
    EXPECT_EQ(links.link1.rotation.x, FLT_MAX);
    // Unknown bone names are dropped from the list without leaving a gap, so "bogus,spine" gives
    // one entry, the 2 of the spine.
    ASSERT_EQ(links.link1.bones.GetCount(), 1);
    EXPECT_EQ(links.link1.bones[0], 2);
    EXPECT_EQ(links.detachTime, -1.0f);

    const ActionPtr lightningAction = Read("actiontype=lightning_effect\n");
    // The pointer is held in lightningAction first because this reference is used over several
    // statements. No link key is given, so link type 3 and the single bone come from the class
    // itself.
    const auto& lightning = As<CLightningEffectAction>(lightningAction);
    EXPECT_EQ(lightning.link1.linkType, 3);
    ASSERT_EQ(lightning.link1.bones.GetCount(), 1);
    EXPECT_EQ(As<CLoopingEffectAction>(Read("actiontype=looping_effect\n")).fadeOutTime, 0.4f);
    // Two different effect kinds name the same file with different case and must get the same id.
    // Ids are therefore made from a form of the name that ignores case.
    EXPECT_EQ(As<CUberEffectAction>(Read("actiontype=uber_effect\nfilename=Fx\\Ring.QZE\n")).effectId,
              As<COnStopEffectAction>(Read("actiontype=on_stop_effect\nfilename=fx\\ring.qze\n")).effectId);
}

TEST(SkillActionKeysTest, TheWriterDiffersFromTheReaderWhereTheFormatDoes)
{
    // The writer leaves this field out even when it is set, so a value of 20 does not survive
    // writing and reading. The physics row of the table above has no such key for that reason.
    CPhysicsAction physics;
    physics.maxHpDamagePercent = 20;
    EXPECT_EQ(Written(Write(physics), u"maxhpdamagepercent"), "(none)");

    CResistanceAction resistance;
    EXPECT_EQ(Written(Write(resistance), u"resisttype"), "none");
    resistance.resistTypes = 12;
    EXPECT_EQ(Written(Write(resistance), u"resisttype"), "");

    CEffectAction effect;
    // The two negative bone values are written as words and not as numbers. They are the same
    // words that the reader turns back into -1 and -2, in lower case as it needs them.
    effect.boneToLink = -1;
    EXPECT_EQ(Written(Write(effect), u"bonetolink"), "default");
    effect.boneToLink = -2;
    EXPECT_EQ(Written(Write(effect), u"bonetolink"), "skeleton");

    CDamageAction damage;
    // An event number that has no word is written as "unknown", so the number itself is lost. The
    // field is set directly here to get such a value into the writer.
    damage.event = static_cast<E2Event>(5);
    const A2Array<C2String> lines = Write(damage, u"action[2].");
    // The kind comes first among the lines, and the prefix stands in front of every key, which is
    // how one action is told from others in a list.
    EXPECT_EQ(Narrow(lines[0]), "action[2].actiontype=damage");
    EXPECT_EQ(Written(lines, u"action[2].event"), "unknown");
    // A value of -1 means that the key was not set. The writer prints it all the same instead of
    // leaving the line out.
    EXPECT_EQ(Written(lines, u"action[2].tocustomtargets"), "-1");
}

// A skill level brings one number, and each kind decides which of its fields receives it: damage
// kinds their damage, set_flag its chance, create_magic its cast chance, shotgun its damage
// factor. A kind without a main amount, such as kill, ignores it, and its chance stays 0.
TEST(SkillActionKeysTest, LevelValuesGoToEachKindsMainAmount)
{
    struct Case
    {
        EActionType type;
        // The static_casts in these functions are valid because the factory builds the action from
        // the type in the same row. Type and cast have to be changed together. Whole-number fields
        // are turned into float so that one comparison serves every row.
        float (*amount)(const C2SkillAction&);
        float expected;
    } cases[] = {
        {ACTION_TYPE_DAMAGE, [](const C2SkillAction& a) { return static_cast<const CDamageAction&>(a).damage; }, 7.9f},
        {ACTION_TYPE_MULTIPLE_DAMAGE,
         [](const C2SkillAction& a) { return static_cast<const CMultipleDamageAction&>(a).damage; }, 7.9f},
        {ACTION_TYPE_MODIFIER,
         [](const C2SkillAction& a) { return static_cast<const CModifierAction&>(a).modifier.value; }, 7.9f},
        {ACTION_TYPE_MANA, [](const C2SkillAction& a) { return static_cast<const CManaAction&>(a).manaPoints; }, 7.9f},
        {ACTION_TYPE_HITPOINTS,
         [](const C2SkillAction& a) { return static_cast<const CHitpointsAction&>(a).hitPoints; }, 7.9f},
        {ACTION_TYPE_RESISTANCE,
         [](const C2SkillAction& a) { return float(static_cast<const CResistanceAction&>(a).resistance); }, 7.0f},
        {ACTION_TYPE_HEAL, [](const C2SkillAction& a) { return static_cast<const CHealAction&>(a).heal; }, 7.9f},
        {ACTION_TYPE_SET_FLAG, [](const C2SkillAction& a) { return float(a.chance); }, 7.0f},
        {ACTION_TYPE_CREATE_MAGIC,
         [](const C2SkillAction& a) { return float(static_cast<const CCreateMagicAction&>(a).castChance); }, 7.0f},
        {ACTION_TYPE_SHOTGUN,
         [](const C2SkillAction& a) { return static_cast<const CShotgunAction&>(a).damageFactor; }, 7.9f},
        {ACTION_TYPE_ATTACK,
         [](const C2SkillAction& a) { return static_cast<const CAttackAction&>(a).damageBonus; }, 7.9f},
        {ACTION_TYPE_ZEAL, [](const C2SkillAction& a) { return static_cast<const CZealAction&>(a).damageBonus; },
         7.9f},
        {ACTION_TYPE_WAILOFVENGEANCE_DAMAGE,
         [](const C2SkillAction& a) {
             return float(static_cast<const CWailOfVengeanceDamageAction&>(a).bodyMultiplier);
         },
         7.0f},
        {ACTION_TYPE_HEAL_CASTER,
         [](const C2SkillAction& a) { return static_cast<const CHealCasterAction&>(a).heal; }, 7.9f},
        {ACTION_TYPE_GHOSTLY_MIRAGE,
         [](const C2SkillAction& a) { return float(static_cast<const CGhostlyMirageAction&>(a).hpPercent); }, 7.0f},
        {ACTION_TYPE_KILL, [](const C2SkillAction& a) { return float(a.chance); }, 0.0f}, // no main amount
    };
    for (const Case& c : cases)
    {
        ActionPtr action(CreateSkillAction(c.type));
        // 7.9 tells cutting from rounding: float amounts keep 7.9, and whole-number amounts become
        // 7, not 8.
        action->SetLevelValueIfSet(7.9f);
        EXPECT_EQ(c.amount(*action), c.expected) << c.type;
        action->SetLevelValueIfSet(0.0f); // 0 leaves the amount
        EXPECT_EQ(c.amount(*action), c.expected) << c.type;
    }
    // Integer amounts saturate instead of wrapping.
    CResistanceAction resistance;
    // 1e20 is far beyond the largest int32_t, 2147483647, and in C++ converting such a float
    // straight to an integer is undefined. The amount has to be limited first, at both ends.
    resistance.SetLevelValue(1e20f);
    EXPECT_EQ(resistance.resistance, INT32_MAX);
    resistance.SetLevelValue(-1e20f);
    EXPECT_EQ(resistance.resistance, INT32_MIN);
}

// Separates what a clone takes over from what it starts without. Settings and progress, such as
// elapsed, runCount, finished and owner, are copied. The lists of affected targets and event
// targets start empty, so a copy does not skip or strike units because of what its source has met.
TEST(SkillActionKeysTest, ACopyCarriesTheRunStateButNotTheTargetLists)
{
    CDamageAction action;
    action.damage = 12.0f;
    action.elapsed = 40.0f;
    action.runCount = 2;
    action.finished = true;
    action.owner = SIDHolder(EID_SOLDIER, 5);
    // Both lists are filled before cloning, because an empty list in the copy would prove nothing
    // if the source had none.
    action.affectedTargets.Add(SIDHolder(EID_SOLDIER, 6));
    action.eventTargets.Add(SIDHolder(EID_SOLDIER, 7));
    const ActionPtr clone(action.Clone());
    const auto& copy = static_cast<const CDamageAction&>(*clone);
    EXPECT_EQ(copy.damage, 12.0f);
    EXPECT_EQ(copy.elapsed, 40.0f);
    EXPECT_EQ(copy.runCount, 2);
    EXPECT_TRUE(copy.finished);
    EXPECT_EQ(copy.owner, SIDHolder(EID_SOLDIER, 5));
    EXPECT_TRUE(copy.affectedTargets.IsEmpty());
    EXPECT_TRUE(copy.eventTargets.IsEmpty());

    // What a kind gathers while it runs is its own.
    CSpringOKickAction kick;
    // The force is a setting and is copied; the directions are gathered during a run and are not.
    kick.force = 3.0f;
    kick.directions.Add(CSpringOKickAction::SDirData{1.0f, 0.0f, 0.0f, true});
    const ActionPtr kickCopy(kick.Clone());
    EXPECT_EQ(static_cast<const CSpringOKickAction&>(*kickCopy).force, 3.0f);
    EXPECT_TRUE(static_cast<const CSpringOKickAction&>(*kickCopy).directions.IsEmpty());

    CCircleOfTimelessnessAction circle;
    // Two containers of the same object behave differently: costRates is part of the settings and
    // is copied, while trackedHeroes belongs to the run and starts empty.
    circle.costRates.Add(2.0f);
    circle.trackedHeroes.Set(3, D3DXVECTOR2{1.0f, 2.0f});
    const ActionPtr circleCopy(circle.Clone());
    EXPECT_EQ(static_cast<const CCircleOfTimelessnessAction&>(*circleCopy).costRates.GetCount(), 1);
    EXPECT_EQ(static_cast<const CCircleOfTimelessnessAction&>(*circleCopy).trackedHeroes.GetCount(), 0);

    CEffectAction effect;
    // The file list has to come along, or the copy would have nothing to show. The record of
    // placed effects stays with the action that placed them.
    effect.files.Add(u"a.qze");
    effect.placedEffects.Set(4, A2Array<uint32_t>());
    const ActionPtr effectCopy(effect.Clone());
    EXPECT_EQ(static_cast<const CEffectAction&>(*effectCopy).files.GetCount(), 1);
    EXPECT_EQ(static_cast<const CEffectAction&>(*effectCopy).placedEffects.GetCount(), 0);

    CUberEffectAction uber;
    // The same split as for the effect action, with a difference in depth: the bones lie inside
    // link1, so the copy has to reach into the nested link as well.
    uber.link1.bones.Add(2);
    uber.placedEffects.Set(SIDHolder(EID_SOLDIER, 1), A2Array<uint32_t>());
    const ActionPtr uberCopy(uber.Clone());
    EXPECT_EQ(static_cast<const CUberEffectAction&>(*uberCopy).link1.bones.GetCount(), 1);
    EXPECT_EQ(static_cast<const CUberEffectAction&>(*uberCopy).placedEffects.GetCount(), 0);

    CGhostlyMirageAction mirage;
    // Here the list is copied, unlike the placed effects above. A change that clears every
    // run-time list in clones would break this kind.
    mirage.images.Add(9u);
    const ActionPtr mirageCopy(mirage.Clone());
    EXPECT_EQ(static_cast<const CGhostlyMirageAction&>(*mirageCopy).images.GetCount(), 1);
}

// The condition looks at the class and not just at a damage type field. With value 4 a plain
// damage action of type 4 matches, while a multiple damage action with the same type does not, nor
// does a heal. Value 8 fails even for the plain one, because its type is 4.
TEST(SkillActionKeysTest, DamageTypeConditionTestsThePlainDamageKind)
{
    CDamageAction fire;
    fire.damageType = EDamageType(4);
    CMultipleDamageAction multiple;
    multiple.damageType = EDamageType(4);
    CHealAction heal;
    SCondition condition;
    condition.type = CONDITION_TYPE_DAMAGETYPE;
    condition.value = 4;
    EXPECT_TRUE(EvaluateCondition(condition, &fire));
    EXPECT_FALSE(EvaluateCondition(condition, &multiple));
    EXPECT_FALSE(EvaluateCondition(condition, &heal));
    condition.value = 8;
    EXPECT_FALSE(EvaluateCondition(condition, &fire));
}

// Effect, sound and barrier actions name files or folders below the base
// directory; after reading they list what those names stand for.
TEST(SkillActionKeysTest, NamedFoldersAreListedAfterReading)
{
    TempFolder temp;
    // Saved as a copy, since GetBaseDirectory returns a reference to the shared setting and the
    // next statement overwrites it. Other tests in the same process read that setting, so it is
    // put back at the end.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = temp.GamePath(u"");
    // The files have to exist before the first Read, because the folders are listed while an
    // action is read. The mixed case in the names tests how paths are brought to one form, and
    // notes.txt and other.wav are there to be left out.
    temp.WriteFile("Effects/Fire/B.QZE", "x");
    temp.WriteFile("Effects/Fire/a.qze", "x");
    temp.WriteFile("Effects/Fire/notes.txt", "x");
    temp.WriteFile("Sfx/boom1.wav", "x");
    temp.WriteFile("Sfx/boom2.wav", "x");
    temp.WriteFile("Sfx/other.wav", "x");
    temp.WriteFile("Models/GameObjects/Skills/Wall/w1.QZM", "x");

    // The trailing backslash makes the name a folder. Its effect files are listed in lower case
    // and in name order, a.qze before b.qze although B.QZE was created first, and the text file is
    // skipped.
    const ActionPtr folder = Read("actiontype=effect\nfilename=Fire\\\nlinktype=skeleton\n");
    const auto& effect = As<CEffectAction>(folder);
    ASSERT_EQ(effect.files.GetCount(), 2);
    EXPECT_EQ(effect.files[0], u"fire\\a.qze");
    EXPECT_EQ(effect.files[1], u"fire\\b.qze");
    // The skeleton link type given above counts as a link to a bone.
    EXPECT_TRUE(effect.boneLinked);
    // A name without the trailing backslash stands for one file and gets the same lower-case form
    // as a listed one, so both ways lead to the same path.
    const ActionPtr single = Read("actiontype=effect\nfilename=Fire\\A.QZE\n");
    ASSERT_EQ(As<CEffectAction>(single).files.GetCount(), 1);
    EXPECT_EQ(As<CEffectAction>(single).files[0], u"fire\\a.qze");
    // A name that leads out of the game's folders lists nothing.
    EXPECT_TRUE(As<CEffectAction>(Read("actiontype=effect\nfilename=..\\..\\\n")).files.IsEmpty());

    // The star matches within file names, so boom1 and boom2 are found and other.wav is not.
    // Unlike effect paths, the result keeps the folder's spelling, "Sfx", as the key gave it.
    const ActionPtr sound = Read("actiontype=sound\nfilename=Sfx\\boom*.wav\n");
    ASSERT_EQ(As<CSoundAction>(sound).files.GetCount(), 2);
    EXPECT_EQ(As<CSoundAction>(sound).files[0], u"Sfx\\boom1.wav");

    // The key names a folder below the game's skill models, so the stored path is longer than the
    // text: "Wall\" becomes a path under models\gameobjects\skills\, in lower case.
    const ActionPtr wall = Read("actiontype=barrier\nmodel=Wall\\\n");
    const auto& barrier = As<CBarrierAction>(wall);
    ASSERT_EQ(barrier.modelPaths.GetCount(), 1);
    EXPECT_EQ(barrier.modelPaths[0], u"models\\gameobjects\\skills\\wall\\w1.qzm");
    ASSERT_EQ(barrier.modelIds.GetCount(), 1);
    // Each model id is the hash of the path at the same place in modelPaths. The stored,
    // lower-case path is what gets hashed, so hashing the name as spelled on disk may give another
    // id.
    EXPECT_EQ(static_cast<uint32_t>(barrier.modelIds[0]), HashName(barrier.modelPaths[0].GetBuffer()));

    // Done while the temporary folder is still the base directory; the saved one is put back after
    // it.
    C2QZPK::CloseThreadPacks();
    GetBaseDirectory() = savedBase;
}
