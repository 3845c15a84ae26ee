# Techniques of the group: a section per technique, a line per pass:
# vertex type = vertex entry, pixel entry (bodies in GLSL\<entry>.glsl).
# "Flat" is the fallback of every unskinned, non-instanced mesh vertex type.
Flat
{
	VITX_P2_T1=FlatVS,FlatPS
	VITX_P3=FlatMeshVS,FlatPS
	VITX_P3_N=FlatMeshVS,FlatPS
	VITX_P3_N_T1=FlatMeshVS,FlatPS
	VITX_P3_N_T1_ATLAS=FlatMeshVS,FlatPS
	VITX_P3_N_T1_BI_TA=FlatMeshVS,FlatPS
	VITX_P3_N_T1_BI_TA_ATLAS=FlatMeshVS,FlatPS
	VITX_P3_N_T2=FlatMeshVS,FlatPS
	VITX_P3_N_T2_ATLAS=FlatMeshVS,FlatPS
	VITX_P3_N_T2_BI_TA=FlatMeshVS,FlatPS
	VITX_P3_N_T2_BI_TA_ATLAS=FlatMeshVS,FlatPS
	VITX_P3_N_T1_UNO=FlatMeshVS,FlatPS
}
