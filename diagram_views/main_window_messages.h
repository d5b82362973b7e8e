#pragma once
// Joins the diagram views to the main window: their progress, zoom and mode prompt messages go to
// it, and a percentage entered in its zoom field goes to the diagram of the editor in front (else to
// the diagram view that was active last, while it is shown).
class QWidget;
class VGraphicViewport;
namespace mr::intermediate {
class VIntermediateMainWindow;
}

// Null takes the views' messages away from any window.
void InstallGraphicMainWindowMessages(mr::intermediate::VIntermediateMainWindow* window);

// The diagram view that the main window's diagram commands act on within the editor in front
// (root): the view that had the focus last when it lies there and is shown, else the first view
// shown there; null when the editor shows no diagram.
VGraphicViewport* ActiveDiagramView(QWidget* root);
