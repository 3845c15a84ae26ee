// Essences inserted into equipment, merged, split and combined by recipe.
#include "items/CArtifact.h"

#include "foundation/GameUnbuilt.h"

int32_t CArtifact::GetTotalAlchemyValue(bool, bool) { GameUnbuilt("CArtifact::GetTotalAlchemyValue"); }
bool CArtifact::InsertEssence(CArtifact*, bool&) { GameUnbuilt("CArtifact::InsertEssence"); }
void CArtifact::RemoveInsertedArtifacts(A2Array<CArtifact*>&) { GameUnbuilt("CArtifact::RemoveInsertedArtifacts"); }
void CArtifact::RebuildEssenceEnchantments() { GameUnbuilt("CArtifact::RebuildEssenceEnchantments"); }
CArtifact* CArtifact::MergeEssences(CArtifact*, CArtifact*, bool&) { GameUnbuilt("CArtifact::MergeEssences"); }
void CArtifact::SplitEssence(A2Array<CArtifact*>&) { GameUnbuilt("CArtifact::SplitEssence"); }
CArtifact* CArtifact::CombineEssences(CArtifact*, CArtifact*, bool&) { GameUnbuilt("CArtifact::CombineEssences"); }
int32_t CArtifact::GetMaxEssenceStrength() const { GameUnbuilt("CArtifact::GetMaxEssenceStrength"); }
