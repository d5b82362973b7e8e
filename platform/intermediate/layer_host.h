#pragma once
// What the main-window layer asks of the program. The layer owns the windows; every decision
// about the workspace (commands, their enable state, the save question, closing) is the
// program's, answered through this interface.
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

namespace mr::intermediate {

// Layer command ids of the workspace and application commands.
enum LayerCommand : int {
  kCmdNewWorkspace = 1000,
  kCmdOpenWorkspace = 1001,
  kCmdSaveWorkspace = 1002,
  kCmdSaveWorkspaceAs = 1003,
  kCmdCloseWorkspace = 1004,
  kCmdWorkspaceSettings = 1005,
  kCmdGlobalSettings = 1006,
  kCmdWorkspaceSettingsOfTree = 1021,  // the workspace settings again, as the library tree asks for them
  kCmdAbout = 1007,
  kCmdDocumentation = 1009,
  kCmdHelpFinder = 1012,
  kCmdHelp = 1013,
  kCmdImportXml = 1014,
  kCmdBlueprintMappings = 1015,  // the blueprint mapping editor of the workspace
  kCmdImportSystemTemplates = 1016,  // import mode 1
  kCmdImportXmlWithPreset = 1017,    // import mode 2
  kCmdReplaceLegacyTypes = 1018,
  kCmdCheckWorkspace = 1020,
  kCmdReloadWorkspace = 1025,
  kCmdFindDuplicateUuids = 1019,
  kCmdCheckMessageFilter = 1024,  // of the check results
  kCmdRefresh = 1026,
  kCmdZoomField = 3066,  // the zoom of the diagram in front, as the zoom field's text
  // Printing the diagram in front: with the print dialog, on the default printer, the preview.
  kCmdPrintDiagram = 3116,
  kCmdPrintDiagramDirect = 3117,
  kCmdPrintDiagramPreview = 3118,
  // The picture of the diagram in front: to a file, every sheet to files, to the clipboard.
  kCmdExportDiagram = 3119,
  kCmdExportAllDiagramSheets = 3120,
  kCmdExportDiagramToClipboard = 3121,
  kCmdOpenRecentFile = 1027,
  kCmdRunWorkspaceCheck2 = 1035,
  kCmdRunWorkspaceCheck = 1036,
  // Commands on the selected library elements.
  kCmdEditProperties = 2000,
  kCmdDelete = 2001,
  kCmdCopy = 2002,
  kCmdPaste = 2003,
  kCmdCheckSelection = 2005,
  kCmdExportMcf = 2006,
  kCmdExportXml = 2007,
  kCmdLock = 2009,
  kCmdUnlock = 2010,
  kCmdOpenEditor = 2011,
  kCmdShowUsage = 2017,
  kCmdExportEcuCompositionParents = 2018,
  kCmdParentProperties = 2019,
  // The model service's two checks of the selection: with what the elements use, and of the
  // elements and what lies below them alone.
  kCmdCheckSelectionUsed = 2022,
  kCmdCheckSelectionOnly = 2021,
  // This program's own library dialogs about no single element: the package tree, an ECU
  // project's external files. Their codes lie outside the element commands (2000 to 2022).
  kCmdPackages = 2100,
  kCmdExternalFiles = 2101,
};

// Context values the layer passes with a command.
constexpr int kContextGeneral = 108;
constexpr int kContextLibraryWindow = 102;
// The consistency messages of the output window (with node 140, the check results): the command
// item stands for the list's current finding.
constexpr int kContextCheckResults = 120;
constexpr int kNodeCheckResults = 140;
// Tree-node value of a multiple selection and of "no node".
constexpr int kNodeMultiple = 1;
// Tree-node value of the ECU composition rows.
constexpr int kNodeEcuComposition = 136;
constexpr int kNodeNone = -1;

using ElementList = QList<mr::com::ComPtr<mr::objsrv::IElement>>;

// One entry of a context menu that a tree node's command item builds.
struct LayerMenuEntry {
  int command = 0;  // the main-frame command it runs (0: a separator or a popup)
  int layerCommand = 0;  // the layer command it runs as, when it has one
  QString text;     // "\t" and a shortcut may follow the text
  bool separator = false;
  bool enabled = false;
  QString tip;  // why a disabled entry does not run, when the program knows
  QList<LayerMenuEntry> popup;
};
using LayerMenu = QList<LayerMenuEntry>;

class IPntAppNative {
 public:
  virtual ~IPntAppNative() = default;
  // Enable state of a command for a tree node (category or element kind) and its elements;
  // checked and text may be updated.
  virtual bool IsCommandEnabled(int layerCommand, int nodeValue, int context, const ElementList& elements,
                                bool* checked, QString* text) = 0;
  virtual bool ExecuteCommand(int layerCommand, int nodeValue, int context, const ElementList& elements) = 0;
  // Why a command cannot run in this program at all (shown as its status tip); empty when it can.
  virtual QString CommandStatusTip(int layerCommand) { return {}; }
  // Why a command does not run on these elements (one that needs a single element, say); else as
  // above.
  virtual QString CommandStatusTip(int layerCommand, int nodeValue, int context, const ElementList& elements) {
    return CommandStatusTip(layerCommand);
  }
  // 1001 with a path opens it; 1027 opens the recent-file entry of that path.
  virtual bool ExecuteWorkspaceFileCommand(int layerCommand, const QString& path) = 0;
  // The recent files, newest first.
  virtual QStringList RecentFiles() = 0;
  // Whether the main window may close now (the program closes its workspace, asking to save).
  virtual bool CloseMainFrame() = 0;
  // The save question for a modified workspace: 0 save, 1 discard, 2 cancel.
  virtual int AskSaveQuestion(const QString& workspacePath) = 0;

  // Library-tree navigation into editors (3099 to 3113), drop and link of tree entries, and the
  // notifications the tree asks for; a program without them answers false.
  virtual bool IsNavigationAvailable(int layerCommand) { return false; }
  virtual bool ExecuteNavigation(int layerCommand, const ElementList& elements) { return false; }
  virtual bool QueryDrop(int sourceKind, int sourceContext, const ElementList* sources, int targetKind,
                         int targetContext, const ElementList* targets) {
    return false;
  }
  virtual bool PerformDrop(int sourceKind, int sourceContext, const ElementList* sources, int targetKind,
                           int targetContext, const ElementList* targets) {
    return false;
  }
  virtual bool HandleNotificationRequest(int type, const ElementList* elements) { return false; }

  // The context menu the command item of a tree node (a category, or the selected elements of a
  // kind) builds, with each entry's enable state; empty when the node has no item. Its entries
  // run through ExecuteItemCommand, which refuses a disabled one.
  virtual LayerMenu ItemContextMenu(int nodeValue, int context, const ElementList& elements) { return {}; }
  virtual bool ExecuteItemCommand(int frameCommand, int nodeValue, int context, const ElementList& elements) {
    return false;
  }
};

}  // namespace mr::intermediate
