// The frame update of the world objects.
#include "world/CGameObjectManager.h"

void CGameObjectManager::Update(float, CCoreThreadInterchangeData*, A2Array<S2ModelInstance>&) {}
