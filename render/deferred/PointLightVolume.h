#pragma once
// How a point light's volume is drawn over the lit scene.

// The volume's states: its back faces, only where the scene's depth (held by the bound depth-stencil) lies
// in front of them, without depth writes. Pixels whose scene lies behind the whole volume (the sky, ground
// beyond its reach) are never shaded; with the camera inside the volume its back faces still cover every
// pixel the light can reach.
void SetPointLightVolumeStates();
