#pragma once

// Runs every message waiting in this thread's queue, for every window and of every
// kind, then returns.
void DrainMessageQueue();
