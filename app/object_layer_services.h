#pragma once
// What the core object layer needs of the program: its message boxes go through
// the program's one message-box runner, and a window run gives it the system
// clipboard and the wait cursor.
void InstallObjectLayerServices();
