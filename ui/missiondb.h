#pragma once

// Prepares the working mission database at start: the previous run's working
// copy is deleted and a fresh one opened. Returns whether it opened.
bool InitMissionDb();
