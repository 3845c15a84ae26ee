# Techniques of the group: a section per technique, a line per pass:
# vertex type = vertex entry, pixel entry (bodies in GLSL\<entry>.glsl).
Flat
{
	VITX_P2_T1=FlatVS,FlatPS
}
MIP_Copy
{
	VITX_P2_T1=FullScreenVS,MipCopyPS
}
MIP_GenMipLevelWrap
{
	VITX_P2_T1=FullScreenVS,MipGenLevelWrapPS
}
WindFieldSplat
{
	VITX_P2_T1=FullScreenVS,WindFieldSplatPS
}
WindFieldPass0
{
	VITX_P2_T1=FullScreenVS,WindFieldPass0PS
}
WindFieldPass1
{
	VITX_P2_T1=FullScreenVS,WindFieldPass1PS
}
