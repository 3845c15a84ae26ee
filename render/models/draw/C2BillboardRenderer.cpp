#include "render/models/draw/C2BillboardRenderer.h"

C2BillboardRenderer::~C2BillboardRenderer() = default;
