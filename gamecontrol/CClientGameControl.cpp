#include "gamecontrol/CClientGameControl.h"

void CClientGameControl::Update(float /*step*/) {}

void CClientGameControl::RequestChangeMap(float /*step*/) {}

void CClientGameControl::Reset() {}
