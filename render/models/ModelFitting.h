#pragma once
// Fitting a physics bounding object to a model's or a mesh's vertices. The
// physics folder may not see models, so the model side collects the points.
class C2BoundingObject;
class C2Mesh;
class C2Model;

// The positions of LOD 0 of every mesh of the model's main group, or of one
// mesh, each placed by its mesh's matrix, go to the object's FitPoints. A mesh
// whose vertex copy was released adds no points.
void FitModel(C2BoundingObject& object, const C2Model& model);
void FitMesh(C2BoundingObject& object, const C2Mesh& mesh);
