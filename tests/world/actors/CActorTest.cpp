// Game objects and actors: the radius towards another object, the push
// overlap, the world matrix, the registry and the archive form.
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

namespace
{
// Checks game objects and actors on three sides: their geometry, their place in the global actor
// registry and the bytes they serialise to. Floats are compared bit for bit where a rounding step
// matters and with a tolerance where rotation is involved. The archive tests share one path: Store
// writes an actor into a byte vector, the test edits or cuts those bytes, and a new actor reads
// them back through the same Serialize call. Since a form may not name an actor that is still
// alive, the lifetimes of the actors in these tests are part of what is tested.
uint32_t Bits(float value)
{
    return std::bit_cast<uint32_t>(value);
}

TEST(CGameObjectTest, TheRadiusTowardsAnotherObjectFollowsTheEllipseApproximately)
{
    // With sizes 1 and 2 an exact ellipse would give 2 along y and 1 along x. The expected values
    // are both 0.96621507 times that, so the test pins the approximation and not the geometric
    // radius.
    CGameObject object(EID_DOOR);
    object.SetSize(D3DXVECTOR3(1.0f, 2.0f, 1.0f));
    CGameObject ahead(EID_DOOR);
    ahead.SetPosition(D3DXVECTOR3(0.0f, 5.0f, 0.0f));
    CGameObject beside(EID_DOOR);
    beside.SetPosition(D3DXVECTOR3(5.0f, 0.0f, 0.0f));

    // The bit comparison is the strict one, because EXPECT_FLOAT_EQ accepts a difference of a few
    // units in the last place. The streamed value makes a failure readable.
    EXPECT_EQ(Bits(object.GetRadiusTowards(&ahead)), 0x3FF759DFu) << object.GetRadiusTowards(&ahead);
    EXPECT_FLOAT_EQ(object.GetRadiusTowards(&ahead), 1.9324301f);
    EXPECT_EQ(Bits(object.GetRadiusTowards(&beside)), 0x3F7759DFu) << object.GetRadiusTowards(&beside);
    EXPECT_FLOAT_EQ(object.GetRadiusTowards(&beside), 0.96621507f);
    // Without a target there is no direction to measure along, and the result is the x size, here
    // 1.
    EXPECT_EQ(object.GetRadiusTowards(nullptr), 1.0f);

    CGameObject round(EID_DOOR);
    // Equal x and y sizes give exactly 3, without the 0.966 factor of the ellipse case.
    round.SetSize(D3DXVECTOR3(3.0f, 3.0f, 1.0f));
    EXPECT_EQ(round.GetRadiusTowards(&ahead), 3.0f);

    D3DXVECTOR2 direction;
    // z must not enter the length: 3 and 4 give 5, hence 0.6 and 0.8, while counting the 9 would
    // make both parts much smaller.
    object.SetDirection(D3DXVECTOR3(3.0f, 4.0f, 9.0f));
    object.GetDirection2D(direction);
    EXPECT_FLOAT_EQ(direction.x, 0.6f);
    EXPECT_FLOAT_EQ(direction.y, 0.8f);
}

TEST(CActorTest, AFacingStoredAndPlacedBackReadsTheSame)
{
    struct Case
    {
        const char* what;
        uint32_t x, y; // bits of the facing placed
    };
    // The first is what normalising a walking hero's facing gave: its squared
    // length is 0.99999994, and normalising it again moves both parts by a bit.
    const Case cases[] = {
        {"a normalised facing a bit short of unit length", 0x3F72DD4Bu, 0x3EA1E649u},
        {"a facing of exactly unit length", 0x3F72DD4Cu, 0x3EA1E64Au},
        {"straight along y", 0x00000000u, 0x3F800000u},
    };
    for (const Case& c : cases)
    {
        CGameObject object(EID_DOOR);
        D3DXVECTOR2 first;
        // The facing is built from its bits so that no decimal literal rounds it. A getter or
        // setter that normalised the first case again would change its last bits and fail the
        // comparison below.
        object.SetDirection(D3DXVECTOR3(std::bit_cast<float>(c.x), std::bit_cast<float>(c.y), 0.0f));
        object.GetDirection2D(first);
        EXPECT_EQ(Bits(first.x), c.x) << c.what;
        EXPECT_EQ(Bits(first.y), c.y) << c.what;
    }
    // A facing far from unit length is still normalised; none stays none.
    CGameObject object(EID_DOOR);
    D3DXVECTOR2 direction;
    // Only z is set, so the planar length is zero. Dividing by it would give NaN, which compares
    // unequal to 0.0f and would fail both checks.
    object.SetDirection(D3DXVECTOR3(0.0f, 0.0f, 2.0f));
    object.GetDirection2D(direction);
    EXPECT_EQ(direction.x, 0.0f);
    EXPECT_EQ(direction.y, 0.0f);
}

TEST(CActorTest, CrittersCountTwiceTheirSizeAndPushOverlapUsesBothRadii)
{
    C2ConstArray::RegisterGameConstants();
    CActor critter(EID_CRITTER);
    // Neither actor has been moved, so x and y differ to show which one is used: 6 is twice the x
    // size of 3, and the 5 never appears. The doubling applies towards another critter, not
    // towards a door or null.
    critter.SetSize(D3DXVECTOR3(3.0f, 5.0f, 1.0f));
    CActor other(EID_CRITTER);
    CActor door(EID_DOOR);
    EXPECT_EQ(critter.GetRadiusTowards(&other), 6.0f);
    EXPECT_EQ(critter.GetRadiusTowards(&door), 3.0f);
    EXPECT_EQ(critter.GetRadiusTowards(nullptr), 3.0f);

    CActor a(EID_DOOR);
    CActor b(EID_DOOR);
    a.SetSize(D3DXVECTOR3(10.0f, 10.0f, 1.0f));
    b.SetSize(D3DXVECTOR3(6.0f, 6.0f, 1.0f));
    D3DXVECTOR3 away;
    float distance = 0.0f;
    // Half of 10 plus half of 6 is 8. Both actors stand on the origin, so a distance of 1 along y
    // is put in place of zero, which leaves an overlap of 7 and a usable push direction.
    EXPECT_EQ(CActor::GetPushOverlap(&a, &b, away, distance), 7.0f);
    EXPECT_EQ(away, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(distance, 1.0f);

    a.SetPosition(D3DXVECTOR3(3.0f, 4.0f, 9.0f));
    // The distance is now 5, from 3 and 4 with the height of 9 ignored, so the overlap is 8 - 5 =
    // 3. The away vector comes back at its full length, not normalised.
    EXPECT_EQ(CActor::GetPushOverlap(&a, &b, away, distance), 3.0f);
    EXPECT_EQ(away, D3DXVECTOR3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(distance, 5.0f);
}

// Runs the point through the actor's matrix as a position, so the translation applies as well as
// rotation and scale. Testing points instead of matrix entries shows the order in which the parts
// were combined.
D3DXVECTOR3 Transformed(CActor& actor, bool rotate, bool scale, const D3DXVECTOR3& point)
{
    D3DXMATRIX matrix;
    actor.GetTransform(&matrix, rotate, scale, -1);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &point, &matrix);
    return out;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(CActorTest, TheWorldMatrixScalesThenTurnsTheModelOntoTheFacingThenMoves)
{
    CActor actor(EID_DOOR);
    actor.SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // An unturned model looks along negative y, so that point has to land on the facing, here
    // positive x.
    ExpectNear(Transformed(actor, true, true, D3DXVECTOR3(0.0f, -1.0f, 0.0f)), D3DXVECTOR3(1.0f, 0.0f, 0.0f));

    actor.SetPosition(D3DXVECTOR3(5.0f, 6.0f, 7.0f));
    actor.SetScale(D3DXVECTOR3(2.0f, 2.0f, 2.0f));
    // The point is scaled to (0, -2, 0), turned to (2, 0, 0) and then moved by (5, 6, 7), giving
    // (7, 6, 7). Moving before scaling would double the position too. The next two lines drop the
    // turn, then the scale as well.
    ExpectNear(Transformed(actor, true, true, D3DXVECTOR3(0.0f, -1.0f, 0.0f)), D3DXVECTOR3(7.0f, 6.0f, 7.0f));
    ExpectNear(Transformed(actor, false, true, D3DXVECTOR3(0.0f, -1.0f, 0.0f)), D3DXVECTOR3(5.0f, 4.0f, 7.0f));
    ExpectNear(Transformed(actor, false, false, D3DXVECTOR3(0.0f, -1.0f, 0.0f)), D3DXVECTOR3(5.0f, 5.0f, 7.0f));

    // A display position takes the place of the real one in the matrix: the model's origin lands
    // on (1, 1, 1) although the actor's position is still (5, 6, 7).
    actor.SetDisplayPosition(D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    ExpectNear(Transformed(actor, false, false, D3DXVECTOR3(0.0f, 0.0f, 0.0f)), D3DXVECTOR3(1.0f, 1.0f, 1.0f));

    D3DXMATRIX viaOwner;
    D3DXMATRIX direct;
    // The call through the component base must reach the same matrix code, so the two results are
    // compared byte for byte.
    static_cast<CComponentOwner&>(actor).GetWorldMatrix(&viaOwner, true, true, -1);
    actor.GetTransform(&direct, true, true, -1);
    EXPECT_EQ(std::memcmp(&viaOwner, &direct, sizeof(direct)), 0);
}

TEST(CActorTest, NoAttackerOrNoNavigationNetIsOutOfRange)
{
    CActor door(EID_DOOR);
    EXPECT_FALSE(door.IsInAttackRange(nullptr));
    CSoldier attacker;
    EXPECT_FALSE(door.IsInAttackRange(&attacker)) << "no level is loaded";
}

TEST(CActorTest, ACopyReplacesTheRegistryEntryAndOnlyTheHolderErasesIt)
{
    auto* original = new CActor(EID_DOOR);
    // The key is built while the original is alive, because it is still needed after both actors
    // have been deleted.
    const SIDHolder key(EID_DOOR, original->id);
    EXPECT_EQ(CActor::FindActor(key), original);
    auto* copy = new CActor(*original);
    EXPECT_EQ(copy->id, original->id);
    EXPECT_EQ(CActor::FindActor(key), copy);
    // The original's destructor may erase the entry only if the entry still points at the
    // original. An erase by key alone would remove the copy, which shares its id.
    delete original;
    EXPECT_EQ(CActor::FindActor(key), copy) << "the copy holds the key";
    delete copy;
    EXPECT_EQ(CActor::FindActor(key), nullptr);
}

std::vector<uint8_t> Store(CActor& actor)
{
    C2Archive archive;
    actor.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    // The bytes are copied into the vector before the local archive goes out of scope.
    return std::vector<uint8_t>(data, data + size);
}

TEST(CActorTest, TheArchiveFormRoundTripsAndSkipsAnInteractionNoClassReads)
{
    // Stored by an actor that is gone when the form is read: a form naming a
    // live actor is refused.
    auto* stored = new CActor(EID_DOOR);
    stored->SetPosition(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    stored->SetDirection(D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    stored->SetSize(D3DXVECTOR3(4.0f, 5.0f, 6.0f));
    std::vector<uint8_t> bytes = Store(*stored);
    // The form is eight bytes of identity starting with the id, 48 bytes of body, and one byte
    // that tells whether an interaction follows.
    ASSERT_EQ(bytes.size(), 8u + 48u + 1u);
    // Keeps the stored values for comparison after the delete. It is sliced to a plain game object
    // on purpose: a second CActor with this id would be a live actor and block the load.
    CGameObject actor(*stored);
    delete stored;

    // The same actor twice, the first with an interaction of kind 34 (a
    // multi-entrance, which only a menu builds, never the factory): its 8
    // bytes are read and dropped.
    std::vector<uint8_t> two(bytes.begin(), bytes.end() - 1);
    // The leading 1 replaces the closing byte cut off above, the next four bytes hold the kind,
    // and eight bytes of interaction data follow. Together with the plain form this makes 69 + 57
    // = 126 bytes.
    const uint8_t withInteraction[] = {1, 34, 0, 0, 0, 34, 0, 0, 0, 0, 0, 0xA0, 0x41};
    two.insert(two.end(), std::begin(withInteraction), std::end(withInteraction));
    two.insert(two.end(), bytes.begin(), bytes.end());

    C2Archive archive;
    archive.SetData(two.data(), static_cast<uint32_t>(two.size()));
    archive.RewindForLoad();
    for (int i = 0; i < 2; ++i)
    {
        // Declared inside the loop so that it is destroyed after each pass. Both records carry the
        // same id, and the second would be refused if the first loaded actor still held it.
        CActor loaded(EID_DOOR);
        loaded.Serialize(archive);
        ASSERT_FALSE(archive.HasOverrun()) << i;
        EXPECT_EQ(loaded.id, actor.id);
        EXPECT_EQ(loaded.GetPosition(), actor.GetPosition());
        EXPECT_EQ(loaded.GetDirection(), actor.GetDirection());
        EXPECT_EQ(loaded.GetSize(), actor.GetSize());
        EXPECT_EQ(loaded.GetInteraction(), nullptr);
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_DOOR, actor.id)), &loaded) << "found under the loaded id";
    }
    // Nothing may be left over. Reading too few or too many bytes of the dropped interaction would
    // also put the second record out of step.
    EXPECT_EQ(archive.GetRemaining(), 0u);
}

// Every entry of the actor registry names the actor that holds it.
void ExpectRegistryNamesItsActors(const char* what)
{
    for (const auto& [key, actor] : CActor::GetActorRegistry())
    {
        // ASSERT leaves only this helper, which is enough to keep the lines below from
        // dereferencing null; the calling test goes on.
        ASSERT_NE(actor, nullptr) << what;
        EXPECT_EQ(key.id, actor->id) << what;
        EXPECT_EQ(key.kind, actor->kind) << what;
    }
}

TEST(CActorTest, ALoadTakesOnlyAFreeKeyOrItsOwnAndAFailedLoadLosesNoLiveActor)
{
    enum class EFormId
    {
        Live,   // the id of another live actor
        Own,    // the loader's own id
        Free,   // an id no actor holds
    };
    struct Case
    {
        const char* what;
        EFormId formId;
        size_t cutTo; // 0: the whole form
        bool accepted;
    };
    const Case cases[] = {
        {"a form naming a live actor", EFormId::Live, 0, false},
        {"a form naming the loader itself", EFormId::Own, 0, true},
        {"a form naming a free id", EFormId::Free, 0, true},
        {"a form cut in the identity", EFormId::Free, 6, false},
        {"a form cut after the identity", EFormId::Free, 20, false},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes;
        uint32_t freeId = 0;
        {
            // Serves as the template for the form. Its scope ends before the load, so its id is no
            // longer held by an actor.
            CActor gone(EID_DOOR);
            bytes = Store(gone);
            freeId = gone.id;
        }
        auto* live = new CActor(EID_DOOR);
        auto* loader = new CActor(EID_DOOR);
        const uint32_t loaderId = loader->id;
        const uint32_t formId = c.formId == EFormId::Live ? live->id : c.formId == EFormId::Own ? loaderId : freeId;
        // The id is the first field of the form, so overwriting four bytes is enough to make it
        // name another actor.
        std::memcpy(bytes.data(), &formId, 4);
        // A cut to 6 bytes ends inside the eight bytes of identity, while a cut to 20 leaves the
        // identity whole and ends in the body. In the second case the loader has read a valid new
        // id and must still end up under its old one.
        if (c.cutTo != 0)
            bytes.resize(c.cutTo);

        C2Archive archive;
        archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        archive.RewindForLoad();
        loader->Serialize(archive);
        // A refusal is reported through the overrun flag even when no byte is missing, as with a
        // form that names a live actor.
        EXPECT_EQ(!archive.HasOverrun(), c.accepted) << c.what;
        // An accepted form moves the loader to the form's id; a refused one must leave it findable
        // under the id it had before.
        const uint32_t expectedId = c.accepted ? formId : loaderId;
        EXPECT_EQ(loader->id, expectedId) << c.what;
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_DOOR, expectedId)), loader) << c.what;
        if (expectedId != loaderId)
        {
            EXPECT_EQ(CActor::FindActor(SIDHolder(EID_DOOR, loaderId)), nullptr) << c.what << ": the old key went";
        }
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_DOOR, live->id)), live) << c.what;
        ExpectRegistryNamesItsActors(c.what);

        // The caller drops a refused loader: the live actor keeps its key.
        delete loader;
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_DOOR, live->id)), live) << c.what;
        ExpectRegistryNamesItsActors(c.what);
        // Saved because the id is needed for the lookup after the actor is deleted.
        const uint32_t liveId = live->id;
        delete live;
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_DOOR, liveId)), nullptr) << c.what;
        EXPECT_EQ(CActor::FindActor(SIDHolder(EID_DOOR, expectedId)), nullptr) << c.what;
    }
}
} // namespace
