#pragma once

// Prepares the working mission database at start: the previous run's working
// copy is deleted and a fresh empty one opened on "VUrev", with the shared
// table model (MissionModel) bound to it. False, with no model, when the old
// copy cannot be removed.
bool InitMissionDb();
