# Techniques of the group: a section per technique, a line per pass:
# vertex type = vertex entry, pixel entry (bodies in GLSL\<entry>.glsl).
Flat
{
	VITX_P2_T1=FlatVS,FlatPS
}
BBParticle
{
	VITX_P3_BBPARTICLE=BBParticleVS,BBParticlePS
}
