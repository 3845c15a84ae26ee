#include "items/CArtifact.h"

#include "foundation/GameUnbuilt.h"

// No artifact holds inserted ones until item insertion is built.
void CArtifact::DeleteInsertedArtifacts() { GameLeastForm("CArtifact::DeleteInsertedArtifacts"); }

void CArtifact::Serialize(C2Archive&) { GameUnbuilt("CArtifact::Serialize"); }
