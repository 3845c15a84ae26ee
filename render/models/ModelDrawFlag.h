#pragma once
// The process-wide model draw flag: false outside C2Model::RenderInstances;
// while a model's instances are drawn it holds the model's draw flag value,
// which the mesh draws read. Graphics thread only.

bool GetModelDrawFlag();
void SetModelDrawFlag(bool value);
