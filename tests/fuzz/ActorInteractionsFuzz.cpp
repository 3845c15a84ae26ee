// Actors and their interactions under any sequence of operations: set a new
// interaction, the current one or the set-aside one again, none; detach with
// and without keeping it aside; use it, where the use itself runs a further
// part of the sequence (as loot and pickup detach themselves, or start another
// use). After every operation no slot may hold a freed interaction, no
// interaction may sit in two slots, and an attached one names its actor; at
// the end every interaction made was freed exactly once.
//
// Input: a sequence of operations, two bytes each (operation, argument); a use
// reads the operations its interaction runs from the same input.
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kActorInteractionsActors = 2;
constexpr int32_t kActorInteractionsMaxMade = 64;
constexpr int32_t kActorInteractionsMaxDepth = 4;

void ActorInteractionsRequire(bool condition)
{
    if (!condition)
        std::abort();
}

// An actor whose set-aside slot the checks can see.
class CActorInteractionsActor : public CActor
{
public:
    CActorInteractionsActor() : CActor(EID_LOOT) {}
    CInteraction* GetSetAside() const { return m_SetAsideInteraction; }
};

struct SActorInteractionsBench;

class CActorInteractionsInteraction : public CInteraction
{
public:
    CActorInteractionsInteraction(int32_t index, SActorInteractionsBench& bench)
        : CInteraction(INTERACTION_LOOT, 20.0f), m_Index(index), m_Bench(bench)
    {
    }
    ~CActorInteractionsInteraction() override;
    void Interact(CSoldier* user) override;

    int32_t m_Index;
    SActorInteractionsBench& m_Bench;
};

struct SActorInteractionsBench
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    int32_t depth = 0;
    int32_t steps = 0;
    std::vector<CActorInteractionsInteraction*> made;
    std::vector<int32_t> deletions;
    std::array<std::unique_ptr<CActorInteractionsActor>, kActorInteractionsActors> actors;

    bool More() const { return at + 2 <= size && steps < 600; }

    // The interaction made as number index, when it lives.
    int32_t IndexOf(const CInteraction* interaction) const
    {
        if (interaction == nullptr)
            return -1;
        for (size_t i = made.size(); i-- > 0;)
            if (made[i] == interaction)
                return deletions[i] == 0 ? static_cast<int32_t>(i) : -2;
        return -2;
    }

    void Check()
    {
        std::vector<int32_t> holders(made.size(), 0);
        for (const auto& actor : actors)
        {
            CInteraction* attached = actor->GetInteraction();
            CInteraction* aside = actor->GetSetAside();
            ActorInteractionsRequire(attached == nullptr || attached != aside);
            for (CInteraction* held : {attached, aside})
            {
                if (held == nullptr)
                    continue;
                const int32_t index = IndexOf(held);
                ActorInteractionsRequire(index >= 0); // not freed
                ++holders[static_cast<size_t>(index)];
            }
            ActorInteractionsRequire(attached == nullptr || attached->GetOwner() == actor.get());
        }
        for (size_t i = 0; i < made.size(); ++i)
            ActorInteractionsRequire(holders[i] <= 1 && deletions[i] <= 1);
    }

    void Step()
    {
        const uint8_t op = data[at];
        const uint8_t arg = data[at + 1];
        at += 2;
        ++steps;
        CActorInteractionsActor& actor = *actors[static_cast<size_t>(arg % kActorInteractionsActors)];
        switch (op % 7)
        {
        case 0:
            if (made.size() < static_cast<size_t>(kActorInteractionsMaxMade))
            {
                made.push_back(new CActorInteractionsInteraction(static_cast<int32_t>(made.size()), *this));
                deletions.push_back(0);
                actor.SetInteraction(made.back());
            }
            break;
        case 1:
            actor.SetInteraction(actor.GetInteraction());
            break;
        case 2:
            actor.SetInteraction(actor.GetSetAside());
            break;
        case 3:
            actor.SetInteraction(nullptr);
            break;
        case 4:
            actor.DetachInteraction(false);
            break;
        case 5:
            actor.DetachInteraction(true);
            break;
        case 6:
            actor.Interact(nullptr);
            break;
        }
        Check();
    }
};

CActorInteractionsInteraction::~CActorInteractionsInteraction()
{
    ++m_Bench.deletions[static_cast<size_t>(m_Index)];
}

// Runs the next few operations of the input inside the use, then reads its
// own fields: an interaction freed while its use runs is caught here.
void CActorInteractionsInteraction::Interact(CSoldier*)
{
    SActorInteractionsBench& bench = m_Bench;
    if (bench.depth < kActorInteractionsMaxDepth && bench.at < bench.size)
    {
        const int32_t count = bench.data[bench.at++] % 4;
        ++bench.depth;
        for (int32_t i = 0; i < count && bench.More(); ++i)
            bench.Step();
        --bench.depth;
    }
    ActorInteractionsRequire(m_Kind == INTERACTION_LOOT && m_Index >= 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SActorInteractionsBench bench;
    bench.data = data;
    bench.size = size;
    for (auto& actor : bench.actors)
        actor = std::make_unique<CActorInteractionsActor>();
    while (bench.More())
        bench.Step();
    for (auto& actor : bench.actors)
        actor.reset();
    for (int32_t deleted : bench.deletions)
        ActorInteractionsRequire(deleted == 1);
    return 0;
}
