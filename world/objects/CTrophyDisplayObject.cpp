#include "world/objects/CTrophyDisplayObject.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"

CTrophyDisplayObject::CTrophyDisplayObject(const C2DummyData& record)
    : CActor(EID_TROPHY_DISPLAY),
      m_ModelPath(GetBaseDirectory() + u"Models\\GameObjects\\TrophyDisplay\\TrophyDisplay.QZM"),
      m_ModelType(HashName(m_ModelPath.GetBuffer()))
{
    // The size comes from the model later.
    SetSize(D3DXVECTOR3(-1.0f, 0.0f, 0.0f));
    SetSizeXSquared(1.0f);
    SetPosition(D3DXVECTOR3(record.position.x, record.position.y, 0.0f));
    SetDirection(D3DXVECTOR3(record.orient.x, record.orient.y, 0.0f));
}

// The stand shows nothing of its own yet: the manager calls these at their
// points of the frame, the net change and the hand-out of trophies.
void CTrophyDisplayObject::Update() {}

void CTrophyDisplayObject::PlaceOnGround() {}

void CTrophyDisplayObject::SetTrophy(CArtifact*) {}
