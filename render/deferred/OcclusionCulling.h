#pragma once
// Deletes the occlusion-culling manager singleton when it exists; called once at shutdown.
void DestroyOcclusionCullingManager();
