#pragma once
// The software structure editor of an ECU project ("Software Design"): its view classes.

// Makes the ECU project editor's layout create the explorer of the ECU composition, the
// structure design view beside it and the views of its pages.
void RegisterEcuStructureEditorViews();
