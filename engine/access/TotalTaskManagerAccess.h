#pragma once
// A program's one transfer engine. The first call builds it (concurrent first calls wait for that one
// build and get the same engine); later calls return it. The program destroys it in its tear-down,
// before libcurl is cleaned up, with DestroyTotalTaskManager; an exit handler destroys it otherwise.
class TotalTaskManager;

// The engine, built on first use; null once DestroyTotalTaskManager has run.
TotalTaskManager* GetTotalTaskManager();

// Destroys the engine when it was built (its destructor waits for running transfers, so cancel them
// first). Later calls of GetTotalTaskManager answer null.
void DestroyTotalTaskManager();
