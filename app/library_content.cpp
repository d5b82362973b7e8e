/*
 * Supplies the library tree with its categories, elements, entries, texts, icons and drag data.
 * Static tables tie model types to tree nodes and editor navigations, and the methods look their
 * answers up there. ElementsOf fetches the elements of a category by model type and uses
 * CategoryOf to separate categories that share one; EntriesOf and EntryKindOf use the same table
 * for what lies below an element. The code keeps no state of its own between calls, and failed
 * object server queries mostly turn into neutral answers such as -1, an empty text or a skipped
 * element.
 */
#include "app/library_content.h"

#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

#include "core/bo/component_kinds.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/element_display_names.h"
#include "core/bo/element_icons.h"
#include "core/gui/bo/element_icon_list.h"
#include "core/object/dnd_text.h"
#include "app/ui_commands.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

// Category node values.
constexpr int kNodeComponentTypes = 100, kNodeCompositions = 101, kNodeEcuCompositions = 102,
              kNodeApplicationTypes = 104, kNodeImplementationTypes = 105, kNodePortInterfaces = 112,
              kNodeServicePortInterfaces = 113, kNodeMappingSets = 114, kNodeBlueprints = 115,
              kNodeCheckInformation = 140, kNodeEcuProjects = 142, kNodeSignals = 143, kNodeSignalGroups = 144;

// Gives -1 for a null element or a failed query. The category table uses -1 as well, for nodes
// without a model type, so lookups there must exclude it.
int ModelTypeOf(IElement* e) {
  int t = -1;
  if (!e || FAILED(e->GetModelTypeId(&t))) return -1;
  return t;
}

// Turns a query with an out parameter into a plain yes or no; a failed query counts as no.
bool Answer(HRESULT (*query)(IElement*, VARIANT_BOOL*), IElement* e) {
  VARIANT_BOOL v = VARIANT_FALSE;
  return SUCCEEDED(query(e, &v)) && v != VARIANT_FALSE;
}

namespace kind = mr::objsrv::kind;

// What an element shows below it: the entries of each kind, in this order, with their tree-node
// kind and the navigation into the editor that shows them (0: none; interfaces have no editor).
struct EntryKind {
  int owner;  // model type of the element
  int kind;   // model type of the entries
  int node;   // tree-node kind of the entries
  int navigation;
};
// The order of the rows is the order in which EntriesOf lists the entries. A row is found by owner
// and kind together, since a kind can occur under both owners: a parameter data prototype
// navigates to 3105 below a component type but has no navigation below a port interface.
constexpr EntryKind kEntryKinds[] = {
    {kind::kComponentType, kind::kPortPrototype, 300, 3109},
    {kind::kComponentType, kind::kComponentPrototype, 301, 3111},
    {kind::kComponentType, kind::kConnector, 307, 3112},
    {kind::kComponentType, kind::kRunnable, 303, 3102},
    {kind::kComponentType, kind::kInterRunnableVariable, 305, 3104},
    {kind::kComponentType, kind::kPerInstanceMemory, 305, 3107},
    {kind::kComponentType, kind::kCalibrationParameter, 305, 3105},
    {kind::kComponentType, kind::kParameterDataPrototype, 305, 3105},
    {kind::kPortInterface, kind::kDataElement, 305, 0},
    {kind::kPortInterface, kind::kOperation, 302, 0},
    {kind::kPortInterface, kind::kModeDeclarationGroupPrototype, 304, 0},
    {kind::kPortInterface, kind::kParameterDataPrototype, 305, 0},
    {kind::kPortInterface, kind::kTrigger, 305, 0},
};

// The navigations of an element's own row.
struct ElementNavigation {
  int kind;  // model type of the element
  int command;
};
// A kind may have several rows; ElementNavigationCommands returns their commands in this order.
constexpr ElementNavigation kElementNavigations[] = {
    {kind::kEcuProject, 3099},
    {kind::kEcuProject, 3100},
    {kind::kEcuProject, 3101},
};

// The menu texts of the navigations: the captions of the editor tabs they show.
struct NavigationCaption {
  int command;
  const char* caption;
};
// A command used in the two tables above needs a row here, otherwise NavigationText returns an
// empty text for it.
constexpr NavigationCaption kNavigationCaptions[] = {
    {3099, "Data Mapping Editor (Signal View)"},
    {3100, "Data Mapping Editor (Port Element View)"},
    {3101, "End-to-End Protection Editor"},
    {3102, "Runnable Entity List"},          {3103, "Exclusive Area List"},
    {3104, "Inter-Runnable Variable List"},  {3105, "Calibration Parameter List"},
    {3106, "Service Needs"},                 {3107, "Per-Instance Memory List"},
    {3108, "NV Block Descriptors"},          {3109, "Port Prototype List"},
    {3110, "Port Group List"},               {3111, "Structure Graphic"},
    {3112, "Connector Prototype List (P-Port View)"},
    {3113, "Connector Prototype List (R-Port View)"},
};

// The row of an entry: by its kind and the kind of the library element that holds it.
const EntryKind* EntryKindOf(IElement* entry) {
  // Uses the top-level owner, not the direct parent, so an entry nested deeper is still matched
  // against the library element that contains it. Gives null when the pair has no row.
  const int type = ModelTypeOf(entry);
  ComPtr<IElement> owner;
  if (!entry || FAILED(entry->GetTopLevelOwner(&owner)) || !owner) return nullptr;
  const int ownerType = ModelTypeOf(owner.Get());
  for (const EntryKind& k : kEntryKinds)
    if (k.kind == type && k.owner == ownerType) return &k;
  return nullptr;
}

// A property that cannot be read makes the interface an ordinary one, not a service interface.
bool IsServiceInterface(IElement* e) {
  QVariant v;
  return e && SUCCEEDED(e->GetProperty(mr::objsrv::Prop::IsService, &v)) && v.toBool();
}

// A null element or a failed query gives an empty name, which sorts before all others.
QString ShortNameOf(IElement* e) {
  QString n;
  if (e && FAILED(e->GetShortName(&n))) n.clear();
  return n;
}

}  // namespace

// Each row holds the node value, the caption, the model type and, for a node below another, its
// parent node. A model type of -1 marks a node that lists no elements by kind. Where two rows
// share a model type, as Component Types and Compositions do, CategoryOf and the filter in
// ElementsOf must both know how to tell them apart. The table is built on the first call, and
// callers get a reference to that one instance.
const std::vector<VLibraryCategoryInfo>& LibraryCategoryTable() {
  static const std::vector<VLibraryCategoryInfo> table = {
      {kNodeComponentTypes, "Component Types", kind::kComponentType},
      {kNodeCompositions, "Compositions", kind::kComponentType},
      {kNodeEcuProjects, "ECU Projects", kind::kEcuProject},
      {kNodeEcuCompositions, "ECU Compositions", kind::kEcuSwComposition},
      {kNodeApplicationTypes, "Application Data Types", kind::kDataType},
      {kNodeImplementationTypes, "Implementation Data Types", kind::kDataType},
      {106, "Base Types", kind::kBaseType},
      {107, "Units", kind::kUnit},
      {108, "Compu Methods", kind::kCompuMethod},
      {109, "Data Constraints", kind::kDataConstraint},
      {110, "Constants", kind::kConstant},
      {111, "Mode Declaration Groups", kind::kModeDeclarationGroup},
      {kNodePortInterfaces, "Port Interfaces", kind::kPortInterface},
      {kNodeServicePortInterfaces, "Service Port Interfaces", kind::kPortInterface},
      {kNodeMappingSets, "Mapping Sets", kind::kDataTypeMappingSet},
      {kNodeBlueprints, "Blueprints", -1},
      {117, "Port Prototype Blueprints", kind::kPortPrototypeBlueprint, kNodeBlueprints},
      {116, "Blueprint Mapping Sets", kind::kBlueprintMappingSet, kNodeBlueprints},
      {118, "Addressing Methods", kind::kAddressingMethod},
      {kNodeSignals, "Signals", kind::kSignal},
      {kNodeSignalGroups, "Signal Groups", kind::kSignalGroup},
      {kNodeCheckInformation, "Check Information", -1},
  };
  return table;
}

QList<mr::intermediate::LibraryCategory> VLibraryContent::Categories() const {
  QList<mr::intermediate::LibraryCategory> out;
  // Registers the icon resources explicitly, which Qt needs when they are linked in from a static
  // library; the ":/app" path below depends on it.
  Q_INIT_RESOURCE(app_icons);
  const auto& table = LibraryCategoryTable();
  for (const VLibraryCategoryInfo& c : table) {
    // A category that only groups others shows the icon of the first one below it.
    int iconType = c.modelType;
    for (auto below = table.begin(); iconType <= 0 && below != table.end(); ++below)
      if (below->parentNode == c.nodeValue) iconType = below->modelType;
    // Blueprints (115) has no model type and takes the icon of node 117, the first row that names
    // it as parent. Check Information has nothing below it, so its type stays -1 and it gets the
    // resource icon.
    const QIcon icon =
        iconType > 0 ? ElementIcon(GetKindImageIndex(iconType)) : QIcon(u":/app/check_information.svg"_qs);
    out.append({c.nodeValue, QString::fromLatin1(c.caption), icon, c.modelType > 0, CreationLayerCommands(c.nodeValue),
                c.parentNode});
  }
  return out;
}

// Lets callers recognise the node without its number, which is private to this source file.
bool IsApplicationTypesNode(int nodeValue) { return nodeValue == kNodeApplicationTypes; }

// Three model types are split over two nodes each by a further query, and port interface mapping
// sets share a node with data type mapping sets. Entries such as ports or runnables belong to no
// category and give -1, which DisplayText relies on.
int VLibraryContent::CategoryOf(IElement* e) {
  const int type = ModelTypeOf(e);
  switch (type) {
    case kind::kComponentType:
      return Answer(IsCompositionType, e) ? kNodeCompositions : kNodeComponentTypes;
    case kind::kDataType:
      return Answer(IsApplicationDataType, e) ? kNodeApplicationTypes : kNodeImplementationTypes;
    case kind::kPortInterfaceMappingSet:
      return kNodeMappingSets;
    case kind::kPortInterface:
      return IsServiceInterface(e) ? kNodeServicePortInterfaces : kNodePortInterfaces;
    default:
      // Without the test for a positive type, an element whose type cannot be read (-1) would
      // match the Blueprints row.
      for (const VLibraryCategoryInfo& c : LibraryCategoryTable())
        if (c.modelType == type && type > 0) return c.nodeValue;
      return -1;
  }
}

// Gives an empty list for a null model and for a node that has no model type.
mr::intermediate::ElementList VLibraryContent::ElementsOf(mr::objsrv::IModel* model, int nodeValue) {
  mr::intermediate::ElementList out;
  if (!model) return out;
  QList<int> types;
  for (const VLibraryCategoryInfo& c : LibraryCategoryTable())
    if (c.nodeValue == nodeValue && c.modelType > 0) types.append(c.modelType);
  // The table has room for one model type per row, so the second kind of this node is added here.
  if (nodeValue == kNodeMappingSets) types.append(kind::kPortInterfaceMappingSet);
  // These nodes share their model type with a sibling. Without the filter a composition would be
  // listed under Component Types too. A new pair of nodes that splits one model type has to be
  // added here and in CategoryOf.
  const bool filtered = nodeValue == kNodeComponentTypes || nodeValue == kNodeCompositions ||
                        nodeValue == kNodeApplicationTypes || nodeValue == kNodeImplementationTypes ||
                        nodeValue == kNodePortInterfaces || nodeValue == kNodeServicePortInterfaces;
  for (int type : types) {
    ComPtr<mr::objsrv::ICollection> items;
    if (FAILED(model->GetElementsOfKind(type, &items)) || !items) continue;
    int count = 0;
    // The count stays 0 when the call fails, so the loop below then does nothing.
    items->GetCount(&count);
    out.reserve(out.size() + count);
    // Collection items are numbered from 1.
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> e;
      if (FAILED(items->GetItem(i, &e)) || !e) continue;
      if (filtered && CategoryOf(e.Get()) != nodeValue) continue;
      out.append(std::move(e));
    }
  }
  // By short name, the order users look things up in; the names are read once.
  std::vector<std::pair<QString, int>> names;
  names.reserve(std::size_t(out.size()));
  for (int i = 0; i < out.size(); ++i) names.emplace_back(ShortNameOf(out[i].Get()), i);
  // Stable, so elements whose names differ only in case, or not at all, keep the order in which
  // they were fetched.
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
  mr::intermediate::ElementList sorted;
  sorted.reserve(out.size());
  for (const auto& n : names) sorted.append(out[n.second]);
  return sorted;
}

// The same comparison as the sort in ElementsOf; the two must change together to give one order.
bool VLibraryContent::LessThan(IElement* a, IElement* b) {
  return ShortNameOf(a).compare(ShortNameOf(b), Qt::CaseInsensitive) < 0;
}

QString VLibraryContent::DisplayText(IElement* e) {
  // An entry below an element is shown by its own name: the element above says whose it is.
  if (CategoryOf(e) < 0) return ShortNameOf(e);
  QString text;
  // The short name stands in when there is no display name, so the row does not lose its text.
  if (FAILED(GetElementDisplayName(e, 0, &text)) || text.isEmpty()) text = ShortNameOf(e);
  return text;
}

namespace {

// An element that is not packageable, or whose lock state cannot be read, counts as unlocked.
bool IsLockedElement(IElement* e) {
  auto packageable = ComPtr<IElement>(e).As<mr::objsrv::IPackageableElement>();
  VARIANT_BOOL v = VARIANT_FALSE;
  return packageable && SUCCEEDED(packageable->GetLocked(&v)) && v != VARIANT_FALSE;
}

// The element's icon with a small padlock in its lower right corner.
QIcon WithLockMark(const QIcon& icon) {
  constexpr int kSize = 16;
  QPixmap pixmap = icon.pixmap(kSize, kSize);
  // An icon without a picture gets a transparent ground, so the padlock is still drawn.
  if (pixmap.isNull()) {
    pixmap = QPixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
  }
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Shackle, then body.
  p.setPen(QPen(QColor(60, 60, 60), 1.4));
  p.setBrush(Qt::NoBrush);
  // Qt measures arc angles in sixteenths of a degree: from 0 over 180 * 16 is the upper half of
  // the ellipse.
  p.drawArc(QRectF(9.5, 6.5, 5, 6), 0, 180 * 16);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(QColor(230, 180, 40));
  p.drawRoundedRect(QRectF(8.5, 9.5, 7, 6), 1, 1);
  // Painting has to end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon VLibraryContent::Icon(IElement* e) {
  const QIcon icon = ElementIcon(GetElementImageIndex(e));
  return IsLockedElement(e) ? WithLockMark(icon) : icon;
}

// Gives the tree-node kind: fixed values for library elements, and for entries the node value of
// their row in kEntryKinds, so a port prototype below a component type gives 300. Anything else
// gives -1.
int VLibraryContent::ElementKind(IElement* e) {
  switch (ModelTypeOf(e)) {
    case kind::kComponentType:
      // Asked before the service query, so a composition gives 120 whatever the other answer would
      // be.
      if (Answer(IsCompositionType, e)) return 120;
      return Answer(IsServiceComponentType, e) ? 121 : 119;
    case kind::kDataType:
      return Answer(IsApplicationDataType, e) ? 122 : 123;
    case kind::kBaseType: return 124;
    case kind::kUnit: return 125;
    case kind::kCompuMethod: return 126;
    case kind::kDataConstraint: return 127;
    case kind::kConstant: return 128;
    case kind::kModeDeclarationGroup: return 129;
    case kind::kPortInterface: return IsServiceInterface(e) ? 131 : 130;
    case kind::kDataTypeMappingSet: return 132;
    case kind::kPortInterfaceMappingSet: return 133;
    case kind::kBlueprintMappingSet: return 134;
    case kind::kPortPrototypeBlueprint: return 135;
    case kind::kEcuSwComposition: return 136;
    case kind::kAddressingMethod: return 137;
    case kind::kEcuProject: return 150;
    case kind::kSignal: return 151;
    case kind::kSignalGroup: return 152;
    default: {
      const EntryKind* k = EntryKindOf(e);
      return k ? k->node : -1;
    }
  }
}

// Answers from the model type alone, without fetching children, so EntriesOf may still come back
// empty. The two types are the owners in kEntryKinds; a new owner there must be added here too.
bool VLibraryContent::MayHaveEntries(IElement* e) {
  const int type = ModelTypeOf(e);
  return type == kind::kComponentType || type == kind::kPortInterface;
}

// Entries come grouped by kind in table order: a component type's ports stand before its
// runnables, however the object server mixes them. A kind that cannot be fetched is left out and
// the others still appear.
mr::intermediate::ElementList VLibraryContent::EntriesOf(IElement* e) {
  mr::intermediate::ElementList out;
  const int type = ModelTypeOf(e);
  for (const EntryKind& k : kEntryKinds) {
    if (k.owner != type) continue;
    ComPtr<mr::objsrv::ICollection> items;
    if (FAILED(e->GetChildrenOfKind(k.kind, &items)) || !items) continue;
    int count = 0;
    items->GetCount(&count);
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> entry;
      if (SUCCEEDED(items->GetItem(i, &entry)) && entry) out.append(std::move(entry));
    }
  }
  return out;
}

// The result is 0 both for an element that is no entry and for an entry without an editor.
int VLibraryContent::NavigationCommand(IElement* entry) {
  const EntryKind* k = EntryKindOf(entry);
  return k ? k->navigation : 0;
}

QList<int> VLibraryContent::ElementNavigationCommands(IElement* element) {
  QList<int> out;
  const int type = ModelTypeOf(element);
  for (const ElementNavigation& n : kElementNavigations)
    if (n.kind == type) out.append(n.command);
  return out;
}

// For example, 3109 gives "Show in Port Prototype List"; an unknown command gives an empty text.
QString VLibraryContent::NavigationText(int command) {
  for (const NavigationCaption& c : kNavigationCaptions)
    if (c.command == command) return QStringLiteral("Show in %1").arg(QString::fromLatin1(c.caption));
  return {};
}

// Elements whose key cannot be read are left out, and null is returned when none remains. The new
// object has no parent, so it belongs to the caller.
QMimeData* VLibraryContent::MimeData(const mr::intermediate::ElementList& elements) {
  std::vector<VDndEntry> entries;
  for (const auto& e : elements) {
    QString key;
    if (FAILED(e->GetKey(&key))) continue;
    VDndEntry entry;
    entry.object = VDndPart{ModelTypeOf(e.Get()), key.toLatin1()};
    entries.push_back(entry);
  }
  if (entries.empty()) return nullptr;
  auto* data = new QMimeData;
  const QByteArray text = BuildDragDropText(entries);
  // The same text goes out twice: under the program's own type for its drop targets, and as plain
  // text for everything else.
  data->setData(QString::fromLatin1(kDragDropMimeType), text);
  data->setText(QString::fromLatin1(text));
  return data;
}

// Gives null for an element that is not packageable or lies in no package. The package is handed
// back as an element, which is what PackageText takes.
ComPtr<IElement> VLibraryContent::PackageOf(IElement* e) {
  auto packageable = ComPtr<IElement>(e).As<mr::objsrv::IPackageableElement>();
  if (!packageable) return {};
  ComPtr<mr::objsrv::IPackage> package;
  if (FAILED(packageable->GetPackage(&package)) || !package) return {};
  return ComPtr<IElement>(package.Get());
}

// A null package or a failed query gives an empty text.
QString VLibraryContent::PackageText(IElement* package) {
  QString path;
  if (package && FAILED(package->GetPath(&path))) path.clear();
  return path;
}
