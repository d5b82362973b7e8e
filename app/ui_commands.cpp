/*
 * Translates layer command numbers to main-frame command ids and back, and runs the commands on
 * tree nodes and their elements. The command, the node value, the context and the selected
 * elements choose a command item, which then says whether the frame command is enabled and
 * executes it. Drops ask such an item too, while navigation and notification requests end in
 * messages broadcast to the listeners. Some items come from factories registered from outside, so
 * a factory has to be set before an item of its node is asked for.
 */
#include "app/ui_commands.h"

#include <map>

#include "core/object/command_item.h"
#include "core/object/component_items.h"
#include "core/object/data_manager.h"
#include "core/object/layer_command_items.h"
#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "platform/gui/edit_commands.h"
#include "platform/intermediate/library_tree_model.h"

using mr::intermediate::ElementList;

namespace {

// One row of a translation table. Several rows may carry the same frame command, and the lookups
// from frame to layer take the first of them, so the order of the rows matters.
struct LayerFramePair {
  int layerCommand;
  int frameCommand;
};

// Layer command -> main-frame command. Several layer commands share a frame
// command.
constexpr LayerFramePair kLayerFrameCommands[] = {
    // Workspace and application commands.
    {1000, 43007},
    {1001, 43008},
    {1004, 43012},
    {1023, 32975},
    {1024, 32969},
    {1019, 33054},
    {1022, 16445},
    // Commands on selected elements.
    {2000, 42002},
    {2001, 42004},
    {2002, kCmdEditCopy},
    {2003, kCmdEditPaste},
    {2005, 33028},
    {2021, 33059},
    {2022, 33058},
    {2006, 32819},
    {2007, 32812},
    {2008, 8126},
    {2009, 37919},
    {2010, 37920},
    {2017, 32920},
    {2018, 32813},
    {2019, 36388},
    {2011, 32826},
    {2012, 125},
    {2013, 126},
    {2015, 37963},
    {2016, 37963},
    {2020, 42068},
    {4000, 16731},
    // Creation and find-unused-objects commands of the library tree.
    {3000, 16348},
    {3001, 33830},
    {3002, 16360},
    {3003, 16349},
    {3004, 33831},
    {3005, 37934},
    {3006, 37935},
    {3007, 37936},
    {3008, 37937},
    {3009, 37938},
    {3010, 36482},
    {3011, 36480},
    {3012, 33840},
    {3013, 37939},
    {3014, 37947},
    {3015, 37952},
    {3016, 37940},
    {3017, 37941},
    {3018, 42043},
    {3019, 33841},
    {3020, 37943},
    {3021, 38818},
    {3022, 37942},
    {3023, 38821},
    {3024, 37944},
    {3025, 38819},
    {3026, 37945},
    {3027, 38820},
    {3028, 37948},
    {3029, 37949},
    {3030, 37950},
    {3031, 37951},
    {3032, 6850},
    {3033, 7100},
    {3034, 33832},
    {3035, 6212},
    {3036, 33835},
    {3037, 38786},
    {3038, 38791},
    {3039, 38792},
    {3040, 6217},
    {3041, 38801},
    {3042, 36568},
    {3043, 33836},
    {3044, 38786},
    {3045, 38791},
    {3046, 6217},
    {3047, 36568},
    {3048, 33837},
    {3049, 37946},
    {3050, 37993},
    {3051, 38822},
    {3052, 37962},
    {3053, 33056},
    {3054, 37961},
    {3055, 33957},
    {3056, 33057},
    {3057, 37922},
    {3058, 37923},
    {3059, 36554},
    {3060, 36553},
    // Navigation into editors.
    {3099, 32955},
    {3100, 32954},
    {3101, 57601},
    {3102, 37902},
    {3103, 37903},
    {3104, 37904},
    {3105, 37905},
    {3106, 37834},
    {3107, 37906},
    {3108, 37924},
    {3109, 37901},
    {3110, 37795},
    {3111, 33950},
    {3112, 33956},
    {3113, 33955},
};

// The diagram commands of the main menus and tool bars -> the main-frame command they send to the
// diagram of the editor in front (3066 asks for the zoom field's text).
constexpr LayerFramePair kDiagramFrameCommands[] = {
    {3061, 5018},
    {3062, 5016},
    {3063, 41021},
    {3064, 41022},
    {3065, 5014},
    {3066, 41023},
    {3067, 5009},
    {3068, 5007},
    {3069, 41000},
    {3070, 5003},
    {3071, 5001},
    {3072, 5021},
    {3073, 42027},
    {3074, 32942},
    {3075, 32939},
    {3076, 32941},
    {3077, 32940},
    {3078, 32943},
    {3079, 32944},
    {3080, 37788},
    {3081, 37787},
    {3082, 6226},
    {3083, 6224},
    {3084, 36579},
    {3085, 36580},
    {3086, 32951},
    {3087, 32950},
    {3088, 41008},
    {3089, 41001},
    {3090, 41002},
    {3091, 41003},
    {3092, 41004},
    {3093, 41005},
    {3094, 41006},
    {3095, 44502},
    {3096, 44504},
    {3097, 44505},
    {3098, 44500},
    {3114, kCmdEditUndo},
    {3115, kCmdEditRedo},
    {mr::intermediate::kCmdPrintDiagram, kCmdFilePrint},
    {mr::intermediate::kCmdPrintDiagramDirect, kCmdFilePrintDirect},
    {mr::intermediate::kCmdPrintDiagramPreview, kCmdFilePrintPreview},
    {mr::intermediate::kCmdExportDiagram, 42023},
    {mr::intermediate::kCmdExportAllDiagramSheets, 42026},
    {mr::intermediate::kCmdExportDiagramToClipboard, 42025},
};

// Workspace commands whose dialog or tool is not part of this program.
constexpr const char* kNoHelp = "There are no help files.";
// A creation command whose kind has no property sheet in this program.
constexpr const char* kNoCreationSheet = "The property sheet of this kind of element is not part of this program yet.";

// Library commands whose dialog or tool is not part of this program: one entry
// per command, removed when its dialog arrives.
struct UnavailableCommand {
  int layerCommand;
  const char* reason;
};
// These numbers have no row in the frame table. The reason is looked up first, so the user can be
// told why the command is refused.
constexpr UnavailableCommand kUnavailableCommands[] = {
    {1009, "The documentation browser is not part of this system."},
    {1012, kNoHelp},
    {1013, kNoHelp},
    {1029, "The object server has no operation for this command."},
};

bool InList(int value, std::initializer_list<int> list) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

// Both ends belong to the range.
bool InRange(int value, int first, int last) { return value >= first && value <= last; }

// The tree-node kinds of library elements: component types to addressing methods (119-137), ECU
// projects (150), signals (151) and signal groups (152).
bool IsLibraryElementKind(int kind) { return InRange(kind, 119, 137) || InRange(kind, 150, 152); }

// The layer commands of the creation group that a package node takes as element
// command.
bool IsCreationCommand(int c) {
  // Together with the find-unused commands and 3057 and 3058, these numbers cover 3000 to 3060
  // without overlap. A new number in that span has to go into exactly one group, because
  // CreateLayerCommandItem routes by group. 3044 to 3047 repeat the frame commands of 3037, 3038,
  // 3040 and 3042.
  return InList(c, {3000, 3002, 3003, 3013, 3014, 3015, 3016, 3017, 3018, 3020, 3022, 3024, 3026, 3035, 3049, 3050,
                    3052, 3054, 3059}) ||
         InRange(c, 3005, 3011) || InRange(c, 3028, 3033) || InRange(c, 3037, 3042) || InRange(c, 3044, 3047);
}

bool IsFindUnusedCommand(int c) {
  return InList(c,
                {3001, 3004, 3012, 3019, 3021, 3023, 3025, 3027, 3034, 3036, 3043, 3048, 3051, 3053, 3055, 3056, 3060});
}

bool IsElementItemCommand(int c) {
  // 2003 is left out: paste applies to category nodes as well, so CreateLayerCommandItem routes it
  // by node. 2004 and 2014 have no row in the frame table.
  return InRange(c, 2000, 2002) || InRange(c, 2005, 2013) || InRange(c, 2015, 2022) || c == 3057 || c == 3058 ||
         c == 4000;
}

VSmartPtr<VCommandItem> OnSelection(VSelection selection) {
  return VSmartPtr<VCommandItem>(new VElementCommandItem(selection));
}

// The item over library elements; kinds with an editor get "&Open..." on top of their menu.
VSmartPtr<VCommandItem> OnLibrarySelection(VSelection selection, int kind) {
  // A further kind with an editor has to be added here, or its menu comes without the Open entry.
  const bool hasEditor = InRange(kind, 119, 121) || kind == 136 || kind == 150;
  return VSmartPtr<VCommandItem>(new VLibraryElementCommandItem(selection, hasEditor ? 0x21u : 0x20u));
}

// The map is a local static, so it is built on first use and a registration made while other
// globals are still being constructed finds it ready.
std::map<int, std::function<VSmartPtr<VCommandItem>(const VSelection&)>>& ElementNodeItemFactories() {
  static std::map<int, std::function<VSmartPtr<VCommandItem>(const VSelection&)>> factories;
  return factories;
}

// Commands of the items' menus that have no layer command and do not run here yet.
struct UnavailableFrameCommand {
  int frameCommand;
  const char* reason;
};
// An array needs at least one row, so row 0 fills it while there is nothing to list; the lookup
// skips command 0.
constexpr UnavailableFrameCommand kUnavailableFrameCommands[] = {
    {0, ""},  // none today
};

}  // namespace

// Gives -1 for a command without a row. Callers that cast the result to unsigned have to rule that
// out first, or know that their command has a row.
int FrameCommandOfLayerCommand(int layerCommand) {
  static const std::map<int, int> map = [] {
    std::map<int, int> m;
    for (const LayerFramePair& p : kLayerFrameCommands) m.emplace(p.layerCommand, p.frameCommand);
    return m;
  }();
  const auto it = map.find(layerCommand);
  return it == map.end() ? -1 : it->second;
}

// The diagram commands have a table of their own, so FrameCommandOfLayerCommand gives -1 for a
// number such as 3061 and the item functions refuse it. The caller has to ask here and send the
// result to the diagram itself.
int DiagramFrameCommandOfLayerCommand(int layerCommand) {
  for (const LayerFramePair& p : kDiagramFrameCommands)
    if (p.layerCommand == layerCommand) return p.frameCommand;
  return -1;
}

// An empty text means that nothing is known against the command. Any other text also disables it:
// IsItemLayerCommandEnabled and ExecuteItemLayerCommand both ask here before they do anything
// else.
QString UnavailableLayerCommandReason(int layerCommand) {
  for (const UnavailableCommand& u : kUnavailableCommands)
    if (u.layerCommand == layerCommand) return QString::fromLatin1(u.reason);
  if (IsCreationCommand(layerCommand)) {
    // Every creation command has a row in the frame table, so the cast does not meet -1 here.
    const VLibraryCreationCommand* c = FindLibraryCreationCommand(unsigned(FrameCommandOfLayerCommand(layerCommand)));
    if (c && !HasNewElementSheet(c->kind, c->category)) return QString::fromLatin1(kNoCreationSheet);
  }
  return {};
}

// The result follows the order of the library's creation commands, not that of the frame table. A
// creation command without a layer number is left out.
QList<int> CreationLayerCommands(int nodeValue) {
  QList<int> out;
  for (const VLibraryCreationCommand& c : LibraryCreationCommands()) {
    if (c.node != nodeValue) continue;
    // The first layer command of the creation group that stands for it (the service interface
    // commands share theirs with the application ones).
    for (const LayerFramePair& p : kLayerFrameCommands) {
      // Frame command 38786 belongs to 3037 and 3044; the search stops at 3037, so a node lists
      // the command once. The group test keeps out rows that share a frame command but do not
      // create anything.
      if (p.frameCommand == int(c.command) && IsCreationCommand(p.layerCommand)) {
        out.append(p.layerCommand);
        break;
      }
    }
  }
  return out;
}

QString CreationCommandText(int layerCommand) {
  if (!IsCreationCommand(layerCommand)) return {};
  // A creation command that the library does not list gives an empty text as well.
  const VLibraryCreationCommand* c = FindLibraryCreationCommand(unsigned(FrameCommandOfLayerCommand(layerCommand)));
  return c ? QString::fromLatin1(c->text) : QString();
}

// Makes the item of a category node, which works on the node value alone and not on elements. Null
// means that the node has no category item, and callers pass that on as a command that is not
// available.
VSmartPtr<VCommandItem> CreateCategoryCommandItem(int nodeValue) {
  VCommandItem* item = nullptr;
  switch (nodeValue) {
    case 100:
    case 101:
      item = new VCommandItemLibraryComponentTypeCat(nodeValue, 1);
      break;
    case 102:
      item = new VCommandItemLibraryComponentTypeCat(nodeValue, 0);
      break;
    case 104:
      item = new VCommandItemAppDataType4XCat(nodeValue);
      break;
    case 105:
      item = new VCommandItemImplDataType4XCat(nodeValue);
      break;
    case 106:
      item = new VCommandItemBaseTypeCat(nodeValue);
      break;
    case 107:
      item = new VCommandItemUnitCat(nodeValue);
      break;
    case 108:
      item = new VCommandItemCompuMethodCat(nodeValue);
      break;
    case 109:
      item = new VCommandItemDataConstrCat(nodeValue);
      break;
    case 110:
      item = new VCommandItemConstant4XCat(nodeValue);
      break;
    case 111:
      item = new VCommandItemModeDeclarationGroupCat(nodeValue);
      break;
    case 112:
    case 113:
      item = new VCommandItemPortInterfaceCat(nodeValue);
      break;
    case 114:
      item = new VCommandItemMappingSetCat(nodeValue);
      break;
    case 115:
      item = new VCommandItemLibBlueprintCat(nodeValue);
      break;
    case 116:
      item = new VCommandItemLibBlueprintMappingSetCat(nodeValue);
      break;
    case 117:
      item = new VCommandItemLibBlueprintPortPrototypeCat(nodeValue);
      break;
    case 118:
      item = new VCommandItemSwAddrMethodCat(nodeValue);
      break;
    case 142:
    case 143:
    case 144:
      item = new VLibraryCategoryCommandItem(nodeValue);
      break;
    case 140:
    case 141:
      // The check item does not get the node value, so 140 and 141 behave alike.
      item = new VCommandItemCheckInfo();
      break;
    default:
      return nullptr;  // 103 and every value outside the category nodes
  }
  // Every case that comes this far has set the item, since the default branch returns before. From
  // here on the smart pointer is responsible for it.
  return VSmartPtr<VCommandItem>(item);
}

namespace {
// The item of a data part of a component or interface (node 305), by the part's kind: a data
// element, an inter-runnable variable or a per-instance memory; none for any other element.
VSmartPtr<VCommandItem> DataPartCommandItem(const VSmartPtr<VDataItem>& item) {
  // The item must not be null. The caller passes the first entry of a selection it has found not
  // empty, and entries are made only from items that exist.
  switch (item->GetTypeId()) {
    case mr::objsrv::kind::kDataElement:
      return VSmartPtr<VCommandItem>(new VCommandItemDataElementPrototype(item));
    case mr::objsrv::kind::kInterRunnableVariable:
      return VSmartPtr<VCommandItem>(new VCommandItemInterRunnableVariable(item));
    case mr::objsrv::kind::kPerInstanceMemory:
      return VSmartPtr<VCommandItem>(new VCommandItemPerInstanceMemory(item));
    default:
      return nullptr;
  }
}
}  // namespace

// Wraps the elements as data items and picks the command item by node kind. Kinds with a class of
// their own have a case; the default branch tries the registered factories before it falls back to
// the general items. Null means that the node offers no element commands.
VSmartPtr<VCommandItem> CreateElementCommandItem(int kind, int context, const ElementList& objects) {
  if (kind == mr::intermediate::kNodeNone)
    return context == mr::intermediate::kContextLibraryWindow ? VSmartPtr<VCommandItem>(new VCommandItemLibraryWnd())
                                                              : nullptr;
  VSelection selection;
  // The list is walked from its end, so the selection is in reverse order: for the elements A, B,
  // C the front entry is C, and that is the one the items over a single entry take.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    if (!*it) continue;
    // An element without a data item is dropped, so the selection can be shorter than the list or
    // empty.
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(it->Get())) selection.emplace_back(item);
  }
  // Counted after the dropping: two elements of which one has no data item count as a single
  // selection.
  const bool single = selection.size() == 1;
  switch (kind) {
    case 122:
    case 123:
      if (single) return VSmartPtr<VCommandItem>(new VCommandItemDataType4X(selection.front().object, true));
      // An empty selection gets the general item here, unlike the mapping sets and packages below,
      // which give null for it.
      return OnLibrarySelection(std::move(selection), kind);
    case 130:
    case 131:
      if (single) return VSmartPtr<VCommandItem>(new VCommandItemLibraryPortInterface(selection.front().object, true));
      return OnLibrarySelection(std::move(selection), kind);
    case 132:
    case 133:
    case 134:
      if (selection.empty()) return nullptr;
      // A blueprint mapping set opens the blueprint mapping editor.
      return VSmartPtr<VCommandItem>(new VCommandItemLibraryMappingSet(std::move(selection), kind == 134 ? 0x21u : 0x20u));
    case mr::intermediate::kNodePackage:
      if (selection.empty()) return nullptr;
      return VSmartPtr<VCommandItem>(new VCommandItemLibraryPackage(std::move(selection)));
    // Items over one operation, runnable, mode group prototype or data part: the first entry only.
    case 302:
      if (selection.empty()) return nullptr;
      return VSmartPtr<VCommandItem>(new VCommandItemOperationPrototype(selection.front().object));
    case 303:
      if (selection.empty()) return nullptr;
      return VSmartPtr<VCommandItem>(new VCommandItemRunnable(selection.front().object));
    case 304:
      if (selection.empty()) return nullptr;
      return VSmartPtr<VCommandItem>(new VCommandItemModeDeclarationGroupPrototype(selection.front().object));
    case 305:
      if (selection.empty()) return nullptr;
      return DataPartCommandItem(selection.front().object);
    default:
      // Library element kinds whose item lives above the shell (the component types').
      if (IsLibraryElementKind(kind) && !selection.empty())
        if (auto it = ElementNodeItemFactories().find(kind); it != ElementNodeItemFactories().end() && it->second)
          return it->second(selection);
      // Reached by a library kind without a factory and also by one whose selection is empty,
      // since a factory is called only with entries.
      if (kind == mr::intermediate::kNodeMultiple || IsLibraryElementKind(kind))
        return OnLibrarySelection(std::move(selection), kind);
      // A component prototype: its sheet, the editor of its type, a new prototype beside it.
      if (kind == 301 && !selection.empty())
        return VSmartPtr<VCommandItem>(new VCommandItemComponentPrototype(std::move(selection)));
      if (InRange(kind, 300, 301) || InRange(kind, 306, 307)) {
        // Kind 301 comes here only with an empty selection. With a factory set, an empty selection
        // gives null; without one, the general item is made even for no entries.
        if (auto it = ElementNodeItemFactories().find(kind); it != ElementNodeItemFactories().end() && it->second)
          return selection.empty() ? nullptr : it->second(selection);
        return OnSelection(std::move(selection));
      }
      return nullptr;
  }
}

namespace {
std::function<VSmartPtr<VCommandItem>()>& CheckResultsItemFactory() {
  static std::function<VSmartPtr<VCommandItem>()> factory;
  return factory;
}
}  // namespace

// A later call for the same node replaces the earlier factory. An empty function brings the
// fallback back, because the lookups test the function as well as the entry. Kinds with a case of
// their own in CreateElementCommandItem, such as 122 or 305, do not look at the map, so a factory
// for them has no effect there.
void SetElementNodeItemFactory(int nodeValue, std::function<VSmartPtr<VCommandItem>(const VSelection&)> factory) {
  ElementNodeItemFactories()[nodeValue] = std::move(factory);
}

void SetCheckResultsItemFactory(std::function<VSmartPtr<VCommandItem>()> factory) {
  CheckResultsItemFactory() = std::move(factory);
}

// Chooses the item by the node alone, with no command in hand, whereas CreateLayerCommandItem lets
// the command decide as well.
VSmartPtr<VCommandItem> CreateNodeCommandItem(int nodeValue, int context, const ElementList& objects) {
  if (context == mr::intermediate::kContextCheckResults) {
    // The check results have one item, for their own node without objects. It exists only once its
    // factory has been set.
    if (nodeValue != mr::intermediate::kNodeCheckResults || !objects.isEmpty() || !CheckResultsItemFactory())
      return nullptr;
    return CheckResultsItemFactory()();
  }
  // A category node is known by its value together with an empty list. With objects, the same
  // value goes to CreateElementCommandItem, which has no item for it.
  if (objects.isEmpty() && (InRange(nodeValue, 100, 118) || InRange(nodeValue, 140, 144)))
    return CreateCategoryCommandItem(nodeValue);
  if (objects.isEmpty()) return nullptr;
  return CreateElementCommandItem(nodeValue, context, objects);
}

// The way back is not unique: 37963 belongs to 2015 and 2016 and gives 2015. No match gives 0
// here, not the -1 of FrameCommandOfLayerCommand. Workspace commands below 2000 are left out, so
// 43007 gives 0 too.
int LayerCommandOfFrameCommand(int frameCommand) {
  static const std::map<int, int> map = [] {
    std::map<int, int> m;
    for (const LayerFramePair& p : kLayerFrameCommands) {
      // Navigations are no item's.
      if (p.layerCommand < 2000 || p.layerCommand >= 3099) continue;
      m.emplace(p.frameCommand, p.layerCommand);  // the first layer command of a frame id
    }
    return m;
  }();
  const auto it = map.find(frameCommand);
  return it == map.end() ? 0 : it->second;
}

QString UnavailableFrameCommandReason(int frameCommand) {
  for (const UnavailableFrameCommand& u : kUnavailableFrameCommands)
    if (u.frameCommand != 0 && u.frameCommand == frameCommand) return QString::fromLatin1(u.reason);
  if (frameCommand == int(cmd::kShowInPlaceholder)) return LoadResourceString(57501);
  return {};
}

// The command group decides whether the node is taken as a category or as a place for elements, so
// one node can give different items for different commands. A command outside the groups gives
// null, which makes it disabled.
VSmartPtr<VCommandItem> CreateLayerCommandItem(int layerCommand, int nodeValue, int context,
                                               const ElementList& objects) {
  // Without a node these two fall back to 140, the node of the check item, so that they work with
  // nothing selected in the tree.
  if (layerCommand == 1023 || layerCommand == 1024)
    return CreateCategoryCommandItem(nodeValue == mr::intermediate::kNodeNone ? 140 : nodeValue);
  if (IsElementItemCommand(layerCommand)) return CreateElementCommandItem(nodeValue, context, objects);
  if (layerCommand == 2003) {
    // Paste onto an element or a package goes to that element's item; any other node is taken as a
    // category, and one that is none gives null.
    if (InRange(nodeValue, 119, 139) || nodeValue == 141 || InRange(nodeValue, 150, 152) || InRange(nodeValue, 300, 307))
      return CreateElementCommandItem(nodeValue, context, objects);
    return CreateCategoryCommandItem(nodeValue);
  }
  if (IsCreationCommand(layerCommand)) {
    // Node 139 is the one place where creation works on the given objects. On an element node such
    // as 119 the category lookup below finds nothing, so the command is disabled there.
    if (nodeValue == 139) return CreateElementCommandItem(139, context, objects);
    return CreateCategoryCommandItem(nodeValue);
  }
  if (IsFindUnusedCommand(layerCommand)) return CreateCategoryCommandItem(nodeValue);
  // Find Duplicate UUIDs belongs to no tree node.
  if (layerCommand == 1019) return OnSelection({});
  // The data type mapping of the workspace's first ECU project, through its row's item.
  if (layerCommand == 1022) {
    VDataManager* dm = GetDataManager();
    mr::com::ComPtr<mr::objsrv::IModel> model = dm ? dm->GetModel() : nullptr;
    if (!model) return nullptr;
    // Taken before the projects are read and declared ahead of the collection and the element, so
    // both are let go while the access is still held.
    VWspReadAccess access;
    mr::com::ComPtr<mr::objsrv::ICollection> projects;
    mr::com::ComPtr<mr::objsrv::IElement> first;
    int n = 0;
    // The collection counts from 1. A failed call ends like a workspace without projects: no item,
    // and no error raised.
    if (FAILED(model->GetElementsOfKind(mr::objsrv::kind::kEcuProject, &projects)) || !projects ||
        FAILED(projects->GetCount(&n)) || n == 0 || FAILED(projects->GetItem(1, &first)) || !first)
      return nullptr;
    VSmartPtr<VDataItem> item = VDataManager::WrapObject(first.Get());
    auto it = ElementNodeItemFactories().find(150);
    // This command has no general item to fall back on; until a factory for 150 is set it stays
    // disabled.
    if (!item || it == ElementNodeItemFactories().end() || !it->second) return nullptr;
    return it->second(VSelection{VSelectionEntry(item)});
  }
  return nullptr;
}

namespace {
// A find-unused command outside the library tree (no tree node): its scope, or null.
const VUnusedObjectsScope* ScopeOutsideTree(int layerCommand, int nodeValue) {
  // With a tree node the same command goes to the category item instead, so the two ways do not
  // meet.
  if (!IsFindUnusedCommand(layerCommand) || nodeValue != mr::intermediate::kNodeNone) return nullptr;
  return FindUnusedObjectsScope(unsigned(FrameCommandOfLayerCommand(layerCommand)));
}
}  // namespace

// Goes through the same steps in the same order as ExecuteItemLayerCommand. A change to one has to
// be made in the other, or a menu offers a command that then does nothing.
bool IsItemLayerCommandEnabled(int layerCommand, int nodeValue, int context, const ElementList& objects) {
  if (!UnavailableLayerCommandReason(layerCommand).isEmpty()) return false;
  const int frame = FrameCommandOfLayerCommand(layerCommand);
  if (frame < 0) return false;
  if (ScopeOutsideTree(layerCommand, nodeValue)) return true;
  VSmartPtr<VCommandItem> item = CreateLayerCommandItem(layerCommand, nodeValue, context, objects);
  return item && item->IsEnabled(unsigned(frame));
}

bool ExecuteItemLayerCommand(int layerCommand, int nodeValue, int context, const ElementList& objects) {
  if (!UnavailableLayerCommandReason(layerCommand).isEmpty()) return false;
  const int frame = FrameCommandOfLayerCommand(layerCommand);
  if (frame < 0) return false;
  if (const VUnusedObjectsScope* scope = ScopeOutsideTree(layerCommand, nodeValue)) {
    // The scope supplies the kinds and the filter that a category item would otherwise stand for.
    // The command counts as executed once the dialog has returned, whatever was done in it.
    RunUnusedObjectsDialog(scope->kinds, scope->filter, nullptr);
    return true;
  }
  VSmartPtr<VCommandItem> item = CreateLayerCommandItem(layerCommand, nodeValue, context, objects);
  // False covers both cases: there is no item for the node, or the item did not carry out the
  // command.
  return item && item->Execute(unsigned(frame), nullptr);
}

namespace {

// Check Workspace of the workspace document: the same check as the workspace item's own.
constexpr unsigned kCheckWorkspaceCommand = 59405;

// Takes over the message: callers create it with new, fill it completely and do not touch it after
// this call.
void BroadcastMessage(VIMessage* message) { GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message)); }

}  // namespace

// True says that there was a model to work on, not that the command succeeded, since the result of
// Execute is not passed on. The read access is declared before the item and so outlasts it.
bool RunWorkspaceCommand(mr::objsrv::IModel* server, unsigned command) {
  if (!server) return false;
  VWspReadAccess read;
  VSmartPtr<VCIWorkspace> item(new VCIWorkspace(CollectWorkspaceCommandSelection(server)));
  item->Execute(command == kCheckWorkspaceCommand ? cmd::kCheckWorkspace : command, nullptr);
  return true;
}

// The answer 0 doubles as the test for a navigation command: ExecuteNavigation refuses a command
// that gives 0.
int NavigationEditorKind(int c) {
  if (c == 3099 || c == 3100) return 3;
  if (c == 3101) return 7;
  if (InRange(c, 3102, 3113)) return 8;
  return 0;
}

// 3111 has no tab here and gives 0; ExecuteNavigation only highlights for it and returns before it
// asks for a tab.
int GetNavigationTabId(int c) {
  switch (c) {
    case 3099:
    case 3100:
      return 24;
    case 3101:
      return 23;
    case 3102:
      return 13;
    case 3103:
    case 3106:
      return 18;
    case 3104:
      return 19;
    case 3105:
    case 3109:
      return 17;
    case 3107:
      return 14;
    case 3108:
      return 16;
    case 3110:
      return 20;
    case 3112:
      return 21;
    case 3113:
      return 22;
    default:
      return 0;
  }
}

// Opens an editor first, then has it switch to the view of the command, and last marks the entry,
// so that the later messages find the editor open. Commands up to 3101 use the entry's own editor,
// the others that of its top-level owner. False means that no editor was opened; a failing
// ownership or type query raises the COM error instead.
bool ExecuteNavigation(int layerCommand, const ElementList& objects, const EditorOpener& open) {
  const int frame = FrameCommandOfLayerCommand(layerCommand);
  const int kind = NavigationEditorKind(layerCommand);
  if (objects.isEmpty() || !objects.front() || frame < 0 || kind == 0 || !open) return false;
  const mr::com::ComPtr<mr::objsrv::IElement> first = objects.front();
  // Only 3099 to 3101 pass this test, as smaller numbers have kind 0 and were refused above.
  if (layerCommand <= 3101) {
    // The entry's own editor, switched to the view of the command.
    VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(first.Get());
    if (!item || !open(first.Get(), kind)) return false;
    // The read access begins after the editor has been opened, so the opener runs without it.
    VWspReadAccess read;
    auto* sw = new VSwitchViewNotifyMessage;
    sw->AddItemView(item, frame);
    BroadcastMessage(sw);
    auto* hilight = new VHilightNotifyMessage(4);
    hilight->AddItem(item, true);
    // The tab tells the editor where the entry is shown: 24 for 3099 and 3100, 23 for 3101.
    hilight->SetSource({4, {}, 4, GetNavigationTabId(layerCommand)});
    BroadcastMessage(hilight);
    return true;
  }
  // The owner's editor, with the entry (and the last entry of the path when it is another
  // element) selected or highlighted in it.
  const mr::com::ComPtr<mr::objsrv::IElement> last = objects.back() ? objects.back() : first;
  VSmartPtr<VDataItem> firstItem = GetDataManager()->CreateTypedDataItem(first.Get());
  VSmartPtr<VDataItem> lastItem = GetDataManager()->CreateTypedDataItem(last.Get());
  // Compared by key, because two data items may stand for the same element. A list of one entry
  // has the same first and last element, so this is false for it.
  const bool distinct = firstItem && lastItem && firstItem->GetKey() != lastItem->GetKey();
  // The element whose editor shows the entry: the top of its ownership.
  mr::com::ComPtr<mr::objsrv::IElement> owner;
  // With two different elements the editor is that of the last one's owner, even though the first
  // is the entry to be marked.
  mr::com::ThrowIfFailed((distinct ? last : first)->GetTopLevelOwner(&owner));
  VSmartPtr<VDataItem> ownerItem = GetDataManager()->CreateTypedDataItem(owner.Get());
  if (!ownerItem) return false;
  int ownerType = -1;
  mr::com::ThrowIfFailed(owner->GetModelTypeId(&ownerType));
  // The project changes two things below: the editor kind passed to the opener, 1 instead of 8,
  // and the first value of the tab information, 4 instead of 0.
  const bool ecu = ownerType == mr::objsrv::kind::kEcuProject;
  // ECU projects open in their software design editor; kind 8 is the component type editor.
  if (!open(owner.Get(), ecu ? 1 : kind)) return false;
  VWspReadAccess read;
  auto* sw = new VSwitchViewNotifyMessage;
  sw->AddItemView(ownerItem, frame, -1);
  BroadcastMessage(sw);
  // The one command of this group that highlights the entry and does not select it; the last
  // element of the path is not marked.
  if (layerCommand == 3111) {
    auto* hilight = new VHilightNotifyMessage(4);
    hilight->AddItem(firstItem, true);
    BroadcastMessage(hilight);
    return true;
  }
  // The lists and tables that select the entry read its tab number from `extra` (view 4: select).
  auto* select = new VSelectItemNotifyMessage(VTabInfo{ecu ? 4 : 0, nullptr, 4, GetNavigationTabId(layerCommand)});
  select->AddItem(firstItem, true);
  // Added only when it is another element, so that the same entry is not selected twice.
  if (distinct) select->AddItem(lastItem, true);
  BroadcastMessage(select);
  return true;
}

namespace {

// The dropped entries, from the library's last object to its first. Entries of the library
// window must be packageable elements.
VSelection DroppedSelection(int sourceContext, const ElementList& objects) {
  VSelection selection;
  // The same reverse order as in CreateElementCommandItem, so source and target selections are
  // built alike.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    if (!*it) continue;
    // Entries from any other context are taken without this test. One that fails it is skipped and
    // does not stop the drop of the rest.
    if (sourceContext == mr::intermediate::kContextLibraryWindow && !it->As<mr::objsrv::IPackageableElement>())
      continue;
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(it->Get())) selection.emplace_back(item);
  }
  return selection;
}

// The item that is to receive the drop. It is null when either list is missing, so a caller that
// got a target may dereference the source list without a test of its own. The source kind only has
// to name a node; its value does not influence the target.
VSmartPtr<VCommandItem> DropTarget(int sourceKind, const ElementList* sourceObjects, int targetKind, int targetContext,
                                   const ElementList* targetObjects) {
  if (!sourceObjects || !targetObjects || sourceKind == mr::intermediate::kNodeNone) return nullptr;
  return CreateElementCommandItem(targetKind, targetContext, *targetObjects);
}

}  // namespace

// Only asks and drops nothing, so it can be called again and again while the mouse moves.
bool QueryDrop(int sourceKind, int sourceContext, const ElementList* sourceObjects, int targetKind, int targetContext,
               const ElementList* targetObjects) {
  VSmartPtr<VCommandItem> target = DropTarget(sourceKind, sourceObjects, targetKind, targetContext, targetObjects);
  return target && target->CanLink(DroppedSelection(sourceContext, *sourceObjects));
}

bool PerformDrop(int sourceKind, int sourceContext, const ElementList* sourceObjects, int targetKind,
                 int targetContext, const ElementList* targetObjects) {
  VSmartPtr<VCommandItem> target = DropTarget(sourceKind, sourceObjects, targetKind, targetContext, targetObjects);
  if (!target) return false;
  const VSelection dropped = DroppedSelection(sourceContext, *sourceObjects);
  // The question is put again here, so a drop that the target does not accept is refused even if
  // QueryDrop was not called before. DropOrLink runs only after a yes.
  return target->CanLink(dropped) && target->DropOrLink(dropped);
}

// Turns a numbered request into one broadcast message. True means that a message was sent; a
// missing list or an unknown type gives false and sends nothing.
bool HandleNotificationRequest(int type, const ElementList* objects) {
  if (!objects) return false;
  std::vector<VSmartPtr<VDataItem>> items;
  for (auto it = objects->rbegin(); it != objects->rend(); ++it)
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(it->Get())) items.push_back(item);
  switch (type) {
    case 1:
    // Both types reload everything. The list has to be there, but its entries play no part.
    case 5:
      BroadcastMessage(new VReloadAllNotifyMessage);
      return true;
    case 52: {
      // The first argument depends on the list as given: 2 for an empty one, 1 for one with
      // objects. The items are then added one by one.
      auto* sync = new VSynchroniseNotifyMessage(objects->isEmpty() ? 2 : 1, false);
      for (const auto& item : items) sync->AddItem(item, true);
      BroadcastMessage(sync);
      return true;
    }
    case 101: {
      // A property change without objects has nothing to report, whereas the synchronisation above
      // accepts an empty list.
      if (objects->isEmpty()) return false;
      auto* property = new VPropertyNotifyMessage(false);
      for (const auto& item : items) property->AddPropertyItem(item, true, false);
      // The library reports objects that changed: listeners take the message as a change.
      property->MarkUpdated();
      BroadcastMessage(property);
      return true;
    }
    default:
      return false;
  }
}
