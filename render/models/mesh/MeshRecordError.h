#pragma once
// The failure of a mesh-group record read from a model or level file: the text
// names the file, the record and the offset at which the reader gave up.
// Readers of these records answer false and leave nothing half-built; the
// model load that called them fails (graphics thread only).
#include <string>

class C2Archive;

// Records the failure, raises the archive's overrun flag so that every reader
// above this one fails too, and answers false.
bool FailMeshRecord(C2Archive& archive, const char* record, const char* what);
// The last failure recorded; empty when none was.
const std::string& GetMeshRecordError();
void ClearMeshRecordError();
