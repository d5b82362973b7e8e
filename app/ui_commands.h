#pragma once
// The bridge from the main window's layer commands to the program's actions:
// which main-frame command a layer command stands for, and the command items
// that carry out the commands of library tree nodes and elements (a category
// item for a category node, an element item over the selected elements).
#include <QList>
#include <QString>

#include <functional>

#include "core/object/selection.h"

#include "platform/intermediate/layer_host.h"

// The command items live in the core object layer; the shell's users need only
// these names.
class VCommandItem;
template <class T>
class VSmartPtr;

// The main-frame command of a layer command; -1 when it has none.
int FrameCommandOfLayerCommand(int layerCommand);
// The main-frame command that a diagram command of the main menus and tool bars (3061 to 3098)
// sends to the diagram of the editor in front; -1 for any other command.
int DiagramFrameCommandOfLayerCommand(int layerCommand);

// The command item of a library category node (100 to 118, 140, 141); null for
// other values.
VSmartPtr<VCommandItem> CreateCategoryCommandItem(int nodeValue);
// The command item of library elements of one tree-node kind. The selection
// runs from the last element of the list to the first, as the library tree
// hands them over. Null when the kind has no item or no element could be
// wrapped where the kind needs one.
VSmartPtr<VCommandItem> CreateElementCommandItem(int kind, int context, const mr::intermediate::ElementList& objects);
// The item that carries out a layer command for a tree node and its elements;
// null when the command is not carried out by a command item.
VSmartPtr<VCommandItem> CreateLayerCommandItem(int layerCommand, int nodeValue, int context,
                                               const mr::intermediate::ElementList& objects);

// The command item behind a library tree node: the category item of a category row (no
// elements), else the element item over the selected elements (the factories above).
VSmartPtr<VCommandItem> CreateNodeCommandItem(int nodeValue, int context, const mr::intermediate::ElementList& objects);
// The command item of the consistency messages' current finding (node 140 in the check results
// context); the program installs it with its main window (empty: none).
void SetCheckResultsItemFactory(std::function<VSmartPtr<VCommandItem>()> factory);
// The command item of a tree-node kind whose item lives above the shell (port prototypes 300,
// connectors 307); the selection is the one CreateElementCommandItem builds. Empty: the plain
// element item.
void SetElementNodeItemFactory(int nodeValue, std::function<VSmartPtr<VCommandItem>(const VSelection&)> factory);
// The layer command that a main-frame command of an item's menu runs as, so that the menu, the
// shortcuts and automation take one path; 0 when the command item carries it out itself.
int LayerCommandOfFrameCommand(int frameCommand);
// Why a main-frame command of an item's menu without a layer command does not run in this
// program; empty when it runs.
QString UnavailableFrameCommandReason(int frameCommand);

// Why a library command does not run in this program (its dialog or tool is not
// part of it, or the kind a creation command makes has no property sheet); empty when it runs.
QString UnavailableLayerCommandReason(int layerCommand);

// The creation commands of a library category node, in menu order, and a creation command's
// menu text (empty for other commands).
QList<int> CreationLayerCommands(int nodeValue);
QString CreationCommandText(int layerCommand);

// Enable state and execution of a layer command through its command item (false
// without one, and for the commands that do not run in this program).
bool IsItemLayerCommandEnabled(int layerCommand, int nodeValue, int context,
                               const mr::intermediate::ElementList& objects);
bool ExecuteItemLayerCommand(int layerCommand, int nodeValue, int context,
                             const mr::intermediate::ElementList& objects);

// Runs a workspace command (59405 and 33060 check the workspace, 33061 runs its second check)
// over every element of the checked kinds of the workspace, kind by kind. False without server.
bool RunWorkspaceCommand(mr::objsrv::IModel* server, unsigned command);

// Navigation from a library entry into the editor that shows it: the editor kind that opens
// the owning element (0: no navigation) and the tab the navigation selects.
int NavigationEditorKind(int layerCommand);
int GetNavigationTabId(int layerCommand);
// Opens an element in the editor of a kind; false when it cannot.
using EditorOpener = std::function<bool(mr::objsrv::IElement* element, int editorKind)>;
// Opens the editor and broadcasts the view switch and the selection or highlight of the
// objects (the elements along the tree path of the entry). False when the list is empty, the
// command is no navigation or the editor does not open.
bool ExecuteNavigation(int layerCommand, const mr::intermediate::ElementList& objects, const EditorOpener& open);

// Whether dragged library entries may be linked to a target, and the link itself. The sources
// reach the target's command item from the last to the first.
bool QueryDrop(int sourceKind, int sourceContext, const mr::intermediate::ElementList* sourceObjects, int targetKind,
               int targetContext, const mr::intermediate::ElementList* targetObjects);
bool PerformDrop(int sourceKind, int sourceContext, const mr::intermediate::ElementList* sourceObjects, int targetKind,
                 int targetContext, const mr::intermediate::ElementList* targetObjects);

// Broadcasts a notification about model objects for the library: 1 and 5 reload all, 52
// synchronises (everything when the list is empty), 101 announces property changes. False for
// other types, a null list, or 101 without objects.
bool HandleNotificationRequest(int type, const mr::intermediate::ElementList* objects);
