#pragma once
// Joins the diagram views to the main window: their progress, zoom and mode prompt messages go to
// it, and a percentage entered in its zoom field goes to the diagram view that was active last.
namespace mr::intermediate {
class VIntermediateMainWindow;
}

// Null takes the views' messages away from any window.
void InstallGraphicMainWindowMessages(mr::intermediate::VIntermediateMainWindow* window);
