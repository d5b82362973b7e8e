#pragma once
// Registers the object usage, unused objects and duplicate UUIDs dialogs and the check message
// filter sheet with the core layer's hooks (called once at start, with the element sheets).
void InitUsageDialogs();
