/*
 * Builds the contents of a composition's structure sheets: its prototypes, its own ports and its
 * connectors, each put on the sheet whose membership claims its name. A full reload places blocks
 * first, then ports, then connectors, since a connector needs the sheets of the blocks it joins.
 * What is placed is recorded by element key together with the sheet and the key text it was shown
 * under, so that a single change can be undone exactly and redone. The sheets hold the resulting
 * maps and a journal of changed keys, and pass edits on to the composition's frame block.
 * Membership goes by name, while the tables of what is shown go by element key.
 */
#include "graphics/diagram/structure_sheets.h"

#include <climits>
#include <algorithm>

#include "core/bo/element_operations.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "graphics/diagram/graphic_component.h"
#include "platform/com/sinks.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/com/unknown.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/streams.h"

using namespace model_names;
namespace sskind = mr::objsrv::kind;
namespace ssstreams = mr::objsrv::streams;

namespace {

constexpr char kSsSettingsName[] = "StructureGraphicSettings";
constexpr char kSsWindowStatus[] = "VehicleProjectWindowStatus";
constexpr char kSsEcuWindowStatus[] = "ECUCompositionEditorWindowStatus";
constexpr char kSsTabSeparator[] = "<||>";

// The decimal number at the start of a text part (0 when there is none or it is negative).
int SsLeadingNumber(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isDigit()) ++i;
  if (i == 0) return 0;
  bool ok = false;
  const int n = text.left(i).toInt(&ok);
  // A number too large for int fails the conversion and counts as 0 as well.
  return ok && n > 0 ? n : 0;
}

// Sheet 0 uses the bare settings name; sheet 3 uses StructureGraphicSettings3.
QString SsSettingsKey(const QString& sheetKey) {
  return sheetKey == QLatin1String("0") ? QString::fromLatin1(kSsSettingsName)
                                        : QString::fromLatin1(kSsSettingsName) + sheetKey;
}

}  // namespace

// ---- texts ----

QString FormatStructureSettings(const QString& sheetName, const QString& viewSettings) {
  // The length in front lets the name contain blanks: the name "Main View" with the settings "a b"
  // gives "9 Main View a b".
  return QString::number(sheetName.size()) + QLatin1Char(' ') + sheetName + QLatin1Char(' ') + viewSettings;
}

// Reads as many characters after the first blank as the leading number says: "9 Main View a b"
// gives "Main View". The name is empty when there is no blank or no usable number.
QString StructureSettingsSheetName(const QString& text) {
  const int blank = text.indexOf(QLatin1Char(' '));
  if (blank < 0) return {};
  const int n = SsLeadingNumber(text.left(blank));
  return text.mid(blank + 1, n);
}

// Returns what follows the name, including the blank in between: for "9 Main View a b" the count
// is 15 - 9 - 1 - 1 = 4, which gives " a b". A text without any blank has e = -1, so the count
// equals its size and it comes back whole.
QString StructureSettingsViewPart(const QString& text) {
  const int e = text.indexOf(QLatin1Char(' '));
  const int n = e > 0 ? SsLeadingNumber(text.left(e)) : 0;
  const int count = text.size() - n - e - 1;
  if (count >= text.size()) return text;
  if (count <= 0) return {};
  return text.right(count);
}

QString FormatSheetTabLayout(int activeIndex, const QStringList& labels) {
  const QString joined = labels.join(QString::fromLatin1(kSsTabSeparator));
  // The labels are appended after the arg calls, so a percent sign in a label is not taken for a
  // placeholder. Labels Sheet1 and Sheet2 with index 1 give "100 1  16 Sheet1<||>Sheet2", where 16
  // is the length of the joined part.
  return QStringLiteral("%1 %2  %3 ").arg(100).arg(activeIndex).arg(joined.size()) + joined;
}

// Reads the leading numbers and lets their count and the first value tell the layout. "100 1  16
// Sheet1<||>Sheet2" stops at the S with three numbers, so the active index is 1 and the last 16
// characters are the labels. The index is returned as stored and is not compared with the number
// of labels.
bool ParseSheetTabLayout(const QString& text, int* activeIndex, QStringList* labels) {
  // Up to four leading integers, each after optional blanks (the way "%d %d %d %d" reads them).
  long long n[4] = {};
  int count = 0;
  qsizetype pos = 0;
  while (count < 4) {
    qsizetype i = pos;
    while (i < text.size() && text[i].isSpace()) ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
    const qsizetype digits = i;
    while (i < text.size() && text[i].isDigit()) ++i;
    bool ok = false;
    if (i == digits) break;
    n[count] = text.mid(start, i - start).toLongLong(&ok);
    // A number too large for 64 bits ends the list like a missing one.
    if (!ok) break;
    ++count;
    pos = i;
  }
  // "100 <active>  <L> <joined>" now; older texts carry four numbers, or three with a first one
  // below 100 (no labels).
  long long active = 0, length = 0;
  if (count == 4) {
    active = n[2];
    length = n[3];
  } else if (count == 3 && n[0] < 100) {
    active = n[2];
  } else if (count == 3) {
    active = n[1];
    length = n[2];
  } else {
    // Fewer than three numbers are no layout, and both outputs keep what they held.
    return false;
  }
  *activeIndex = active < INT_MIN || active > INT_MAX ? -1 : int(active);
  labels->clear();
  // A layout without labels is still valid: the index is set and the list is empty.
  if (length <= 0) return true;
  // The labels are the last L characters; a separator at the very end adds no empty label.
  const QString joined = text.right(qsizetype(std::min<long long>(length, text.size())));
  if (joined.isEmpty()) return true;
  *labels = joined.split(QString::fromLatin1(kSsTabSeparator));
  if (labels->size() > 1 && labels->back().isEmpty()) labels->removeLast();
  return true;
}

// ---- cross-sheet references and connections ----

VSWDCrossSheetReference::VSWDCrossSheetReference(ComPtr<IElement> firstPort, ComPtr<IElement> secondPort,
                                                 ComPtr<IElement> firstContext, ComPtr<IElement> secondContext,
                                                 int endFlag, VComponentTypeSheet* target)
    : port1_(std::move(firstPort)),
      port2_(std::move(secondPort)),
      ctx1_(std::move(firstContext)),
      ctx2_(std::move(secondContext)),
      endFlag_(endFlag),
      target_(target) {}

// The end flag is not part of the key, so the two references of one connector share it, each on
// its own sheet. The text is kept after the first call; a renamed end shows because the connector
// is then placed again with new references.
QString VSWDCrossSheetReference::GetKeyText() const {
  using mr::design::NameOf;
  if (key_.isEmpty())
    key_ = NameOf(port1_.Get()) + QLatin1Char('_') + NameOf(ctx1_.Get()) + QLatin1Char('_') + NameOf(port2_.Get()) +
           QLatin1Char('_') + NameOf(ctx2_.Get()) + QStringLiteral("_CrossSheetReference");
  return key_;
}

// Gives the far prototype, its port and the sheet they are on, such as "Door::Lock( Sheet2 )". It
// is empty while a context, the port or the target sheet is missing.
QString VSWDCrossSheetReference::GetLabelText() const {
  using mr::design::NameOf;
  if (!ctx1_ || !ctx2_ || !target_) return {};
  // The far end: the first end when the reference stands for it.
  IElement* ctx = endFlag_ == 1 ? ctx1_.Get() : ctx2_.Get();
  IElement* port = endFlag_ == 1 ? port1_.Get() : port2_.Get();
  if (!port) return {};
  return NameOf(ctx) + QStringLiteral("::") + NameOf(port) + QStringLiteral("( ") + target_->GetSheetName() +
         QStringLiteral(" )");
}

// A side of -1 gives 25004 whatever the end flag is. Otherwise the two flags mirror each other:
// side 1 gives 25004 with flag 0 and 25002 with flag 1, and side 0 the reverse.
int VSWDCrossSheetReference::GetSymbolTemplateId() const {
  if (side_ == -1) return 25004;
  if (endFlag_ == 0) return side_ == 1 ? 25004 : 25002;
  return side_ == 0 ? 25004 : 25002;
}

VSoftwareDesignCrossSheetConnection::VSoftwareDesignCrossSheetConnection(ComPtr<IElement> connector,
                                                                         VSmartPtr<VSWDCrossSheetReference> ref,
                                                                         VSmartPtr<VConfigurator> conf)
    : VSoftwareDesignConnection(std::move(connector), std::move(conf)), ref_(std::move(ref)) {}

// With end flag 1 the reference stands for the first end, so its name replaces the port's text
// there; GetSecondEndText does the same for the other flag. The end that lies on this sheet keeps
// its usual text.
QString VSoftwareDesignCrossSheetConnection::GetFirstEndText() const {
  if (!ref_) return {};
  return ref_->GetEndFlag() == 1 ? ref_->GetName() : VSoftwareDesignConnection::GetFirstEndText();
}

QString VSoftwareDesignCrossSheetConnection::GetSecondEndText() const {
  if (!ref_) return {};
  return ref_->GetEndFlag() == 1 ? VSoftwareDesignConnection::GetSecondEndText() : ref_->GetName();
}

// Joins both end texts and the name of the composition, which is reached through the target sheet.
// Without that sheet the last part is empty and the text ends in an underscore. The result is
// kept.
QString VSoftwareDesignCrossSheetConnection::GetNameText() const {
  if (!name_.isEmpty()) return name_;
  QString owner;
  if (ref_ && ref_->GetTargetSheet() && ref_->GetTargetSheet()->GetDataInterface() &&
      ref_->GetTargetSheet()->GetDataInterface()->GetFunction())
    owner = ref_->GetTargetSheet()->GetDataInterface()->GetFunction()->GetName();
  name_ = GetFirstEndText() + QLatin1Char('_') + GetSecondEndText() + QLatin1Char('_') + owner;
  return name_;
}

// ---- sheets ----

VComponentTypeSheet::VComponentTypeSheet(VSWDStructureViewAppDataInterface* data, ComPtr<IElement> container,
                                         const QString& sheetKey)
    : VSheet(std::move(container), sheetKey, sheetKey), data_(data), sheetKey_(sheetKey) {}

// The name from the stored settings wins; without settings it comes from the number at the start
// of the key, counted from one: key 0 gives Sheet1 and key 4 gives Sheet5. The name is kept, so
// WriteSheetSettings has to hand over a new one.
QString VComponentTypeSheet::GetSheetName() const {
  if (!name_.isEmpty()) return name_;
  const QString settings = GetValue();
  if (!settings.isEmpty()) {
    name_ = StructureSettingsSheetName(settings);
  } else {
    int i = 0;
    while (i < sheetKey_.size() && sheetKey_[i].isDigit()) ++i;
    const int k = i ? sheetKey_.left(i).toInt() : 0;
    name_ = QStringLiteral("Sheet%1").arg(k + 1);
  }
  return name_;
}

QString VComponentTypeSheet::GetDisplayText() const {
  const QString owner = GetName();
  if (owner.isEmpty()) return {};
  return QStringLiteral("%1 - Sheet[%2]").arg(owner, sheetKey_);
}

QString VComponentTypeSheet::GetName() const {
  return data_ && data_->GetFunction() && data_->GetFunction()->IsValid() ? data_->GetFunction()->GetName() : QString();
}

// A sheet without a data interface or context component counts as read-only, and likewise as
// write-protected below.
bool VComponentTypeSheet::IsReadOnly() const {
  return !data_ || !data_->GetContextComponent() || data_->GetContextComponent()->IsReadOnly();
}

bool VComponentTypeSheet::IsWriteProtected() const {
  return !data_ || !data_->GetContextComponent() || data_->GetContextComponent()->IsWriteProtected();
}

// A sheet has one settings text, so the name passed here and to SetValue is ignored.
QString VComponentTypeSheet::GetValue(const QString&) const {
  return data_ ? data_->ReadSheetSettings(sheetKey_) : QString();
}

void VComponentTypeSheet::SetValue(const QString&, const QString& text) {
  if (data_) data_->WriteSheetSettings(sheetKey_, text);
}

void VComponentTypeSheet::ClearObjects() {
  for (auto& m : maps_) m.clear();
  NoteReset();
}

// Moves the base past every revision of the old journal: with base 10 and 3 entries the last
// revision was 13 and the new base is 14. A reader that holds an older revision then gets false
// from GetChangesSince and has to compare everything.
void VComponentTypeSheet::NoteReset() {
  base_ += journal_.size() + 1;
  journal_.clear();
}

void VComponentTypeSheet::NoteChange(int category, const QString& key) {
  // A record longer than a rebuild is worth is dropped: the next reader compares everything.
  constexpr std::size_t kMaxJournal = 8192;
  // The change that finds the journal full is not recorded itself, since the reset already makes
  // every reader compare everything.
  if (journal_.size() >= kMaxJournal) NoteReset();
  else journal_.emplace_back(category, key);
}

// Appends the changes made after the given revision: with base 14 and 5 entries, revision 17 gives
// the last two. False means the revision is older than the journal or not reached yet. An entry
// names only category and key, so the reader looks up what stands there now, which may be nothing.
bool VComponentTypeSheet::GetChangesSince(std::uint64_t revision, std::vector<std::pair<int, QString>>* out) const {
  if (revision < base_ || revision > GetContentRevision()) return false;
  out->insert(out->end(), journal_.begin() + static_cast<std::ptrdiff_t>(revision - base_), journal_.end());
  return true;
}

VSmartPtr<VObject> VComponentTypeSheet::FindDesignObject(int category, const QString& key) const {
  if (category < 0 || category >= kCategories) return nullptr;
  const auto it = maps_[category].find(key);
  return it == maps_[category].end() ? nullptr : it->second;
}

void VComponentTypeSheet::AddObject(int category, const VSmartPtr<VObject>& object) {
  if (category < 0 || category >= kCategories || !object) return;
  // Keeps the first of a key.
  if (maps_[category].emplace(object->GetKeyText(), object).second) NoteChange(category, object->GetKeyText());
}

// Goes by key text, so whatever object stands under that key leaves the map, even when it is not
// the one passed in.
int VComponentTypeSheet::DetachObject(int category, VObject* object) {
  if (category < 0 || category >= kCategories || !object) return 0;
  if (!maps_[category].erase(object->GetKeyText())) return 0;
  NoteChange(category, object->GetKeyText());
  return 1;
}

void VComponentTypeSheet::List(int category, std::vector<VSmartPtr<VObject>>* out) const {
  for (const auto& [key, object] : maps_[category]) out->push_back(object);
}

void VComponentTypeSheet::GetDesignBlocks(std::vector<VSmartPtr<VBlock>>* out) {
  for (const auto& [key, object] : maps_[0])
    if (auto* b = dynamic_cast<VBlock*>(object.Get())) out->push_back(VSmartPtr<VBlock>(b));
}

VSmartPtr<VComponentPrototype> VComponentTypeSheet::CreateBlock(const QString& name, IElement* componentType) {
  if (!data_ || !data_->GetFunction()) return nullptr;
  // The membership comes first: the model's events reload the sheets while the change commits.
  data_->AddMembership(sheetKey_, 0, {name});
  VSmartPtr<VComponentPrototype> block = data_->GetFunction()->CreatePrototype(name, componentType);
  // Without a block the claim has to go again, or a later block of that name would land on this
  // sheet.
  if (!block) data_->RemoveMembership(sheetKey_, 0, {name});
  return block;
}

int VComponentTypeSheet::RemoveBlock(VComponentPrototype* block) {
  if (!data_ || !data_->GetFunction() || !block) return 0;
  // The name is read before the removal, while the prototype still exists in the model. The claim
  // goes only after the removal succeeded, so a refused one leaves the block where it was.
  const QString key = block->GetKeyText();
  if (!data_->GetFunction()->RemoveDesignChild(block)) return 0;
  data_->RemoveMembership(sheetKey_, 0, {key});
  return 1;
}

VSmartPtr<VSoftwareDesignConnection> VComponentTypeSheet::CreateConnection(VSignalInterface* first,
                                                                         VSignalInterface* second) {
  if (!data_ || !data_->GetFunction()) return nullptr;
  VSmartPtr<VSoftwareDesignConnection> c = data_->GetFunction()->CreateConnection(first, second);
  // AddObject keeps an object already under the key, so a connection that the model's events have
  // placed by now is not replaced.
  if (c) AddObject(2, VSmartPtr<VObject>(c.Get()));
  return c;
}

int VComponentTypeSheet::RemoveObject(VObject* object) {
  if (!object || !data_ || !data_->GetFunction()) return 0;
  if (auto* c = dynamic_cast<VSoftwareDesignConnection*>(object)) {
    (void)c;
    return 0;  // connections leave through their own command
  }
  return data_->GetFunction()->RemoveDesignChild(object);
}

// Runs the steps inside one change set of the model and commits only when they return true. A
// failing step leaves the set uncommitted, and a failing commit is reported like a failing step.
bool VComponentTypeSheet::WriteInOneChange(const std::function<bool()>& steps) {
  mr::objsrv::ChangeSetScope set(mr::design::ModelOf(GetContainer()));
  if (!set.IsOpen() || !steps()) return false;
  return SUCCEEDED(set.Commit());
}

// The first object that cannot be removed stops the run and nothing is committed. Blocks go
// through RemoveBlock because of their membership; everything else, connections included, is
// removed from the composition directly.
bool VComponentTypeSheet::RemoveDesignObjects(const std::vector<VObject*>& objects) {
  if (!data_ || !data_->GetFunction()) return false;
  return WriteInOneChange([&] {
    for (VObject* o : objects) {
      if (auto* block = dynamic_cast<VComponentPrototype*>(o)) {
        if (!RemoveBlock(block)) return false;
      } else if (!data_->GetFunction()->RemoveDesignChild(o)) {
        return false;
      }
    }
    return true;
  });
}

// Removes the old connection and makes the new one in the same change, so the model does not end
// up with only the first half done.
VSmartPtr<VSoftwareDesignConnection> VComponentTypeSheet::ReplaceConnection(VSoftwareDesignConnection* old,
                                                                          VSignalInterface* first,
                                                                          VSignalInterface* second) {
  VSmartPtr<VSoftwareDesignConnection> made;
  if (!old || !data_ || !data_->GetFunction()) return nullptr;
  const bool done = WriteInOneChange([&] {
    if (!data_->GetFunction()->RemoveDesignChild(old)) return false;
    made = CreateConnection(first, second);
    return bool(made);
  });
  // The new object may exist although the commit failed, so the outcome of the change decides what
  // is returned.
  return done ? made : nullptr;
}

// Makes a port for the block from the interface of the given port, sets its direction and connects
// the two, all in one change. A port without an interface cannot be copied this way and gives null
// before anything is written.
VSmartPtr<VSoftwareDesignConnection> VComponentTypeSheet::ConnectToNewPort(
    VSignalInterface* from, VComponentPrototype* block, int direction,
    const std::function<bool(VSignalInterface*)>& accepts) {
  if (!data_ || !from || !from->IsValid() || !block || !block->GetModelObject()) return nullptr;
  mr::com::ComPtr<IElement> iface;
  if (FAILED(bo::ReadRef(from->GetModelObject(), mr::objsrv::Prop::PortInterface, &iface)) || !iface) return nullptr;
  VSmartPtr<VSoftwareDesignConnection> made;
  WriteInOneChange([&] {
    mr::com::ComPtr<IElement> port;
    if (FAILED(MakePortFromInterface(iface.Get(), block->GetModelObject(), &port)) || !port) return false;
    if (FAILED(bo::WriteInt(port.Get(), mr::objsrv::Prop::Direction, direction))) return false;
    VSmartPtr<VIncludedPortPrototype> end(new VIncludedPortPrototype(
        port, mr::com::ComPtr<IElement>(block->GetModelObject()), data_->GetContextComponent()->GetConfigurator()));
    // The check needs a finished port and so runs after its creation; when it refuses, the change
    // is not committed.
    if (accepts && !accepts(end.Get())) return false;
    made = CreateConnection(from, end.Get());
    return bool(made);
  });
  return made;
}

mr::com::ComPtr<IElement> VComponentTypeSheet::FindElement(int kind, const QString& key) const {
  mr::objsrv::IModel* model = mr::design::ModelOf(GetContainer());
  mr::com::ComPtr<IElement> element;
  if (!model || FAILED(model->FindByKey(kind, key, &element))) return nullptr;
  return element;
}

// Changes only the claims; the objects move when they are placed the next time. When no sheet has
// the given name, the blocks are claimed by none and ClaimedSheet puts them on the first sheet.
// MoveInterfacesToSheet does the same for ports, under category 1.
void VComponentTypeSheet::MoveBlocksToSheet(const QString& sheetName, const QStringList& keys) {
  if (!data_) return;
  data_->RemoveMembership(sheetKey_, 0, keys);
  if (VComponentTypeSheet* target = data_->FindSheetByName(sheetName))
    data_->AddMembership(target->GetSheetKey(), 0, keys);
}

void VComponentTypeSheet::MoveInterfacesToSheet(const QString& sheetName, const QStringList& keys) {
  if (!data_) return;
  data_->RemoveMembership(sheetKey_, 1, keys);
  if (VComponentTypeSheet* target = data_->FindSheetByName(sheetName))
    data_->AddMembership(target->GetSheetKey(), 1, keys);
}

// ---- the data interface ----

VSWDStructureViewAppDataInterface::VSWDStructureViewAppDataInterface(ComPtr<IElement> compositionType,
                                                                     VSmartPtr<VConfigurator> conf)
    : type_(std::move(compositionType)), conf_(std::move(conf)) {
  context_ = VSmartPtr<VStructureDIContextComponent>(new VSWD_StructureDIContextComponent(type_, conf_));
  Open();
}

VSWDStructureViewAppDataInterface::VSWDStructureViewAppDataInterface(ComPtr<IElement> ecuComposition,
                                                                     VSmartPtr<VConfigurator> conf, EcuFlavour)
    : ecu_(true), type_(std::move(ecuComposition)), conf_(std::move(conf)) {
  // An element of another kind is dropped before the context is made, so the composition key stays
  // empty and IsOwn accepts nothing.
  if (mr::design::KindOf(type_.Get()) != sskind::kEcuSwComposition) type_.Reset();
  context_ = VSmartPtr<VStructureDIContextComponent>(new VECUCompositionDIContextComponent(type_, conf_));
  Open();
}

void VSWDStructureViewAppDataInterface::Open() {
  // The one frame block the sheets forward their model operations to.
  const VSmartPtr<VBlock> frame = context_->GetFunction();
  owner_ = VSmartPtr<VContextComponentType>(dynamic_cast<VContextComponentType*>(frame.Get()));
  container_ = owner_ ? owner_->GetStructureContainer() : nullptr;
  if (type_) type_->GetKey(&typeKey_);
  // Without a container there is nowhere to keep sheets, so the object stays empty and AddSheet
  // refuses too.
  if (!container_) return;
  QStringList keys;
  if (SUCCEEDED(ssstreams::Keys(container_.Get(), QString::fromLatin1(ssstreams::kStructureGraphic), &keys)))
    for (const QString& k : keys) sheets_[k] = NewSheet(k);
  // ReloadNow shows nothing without a sheet, so a composition with no stored one gets its first
  // here.
  if (sheets_.empty()) AddSheet();
  ReloadNow();
}

VSmartPtr<VComponentTypeSheet> VSWDStructureViewAppDataInterface::NewSheet(const QString& key) {
  if (ecu_) return VSmartPtr<VComponentTypeSheet>(new VECUCompositionSheet(this, container_, key));
  return VSmartPtr<VComponentTypeSheet>(new VComponentTypeSheet(this, container_, key));
}

// Detaches the sink, which the model may still hold, so that no later event calls into the
// destroyed object.
VSWDStructureViewAppDataInterface::~VSWDStructureViewAppDataInterface() { Follow(nullptr); }

ComPtr<VModelObject> VSWDStructureViewAppDataInterface::GetSheetBusinessObject() const { return type_; }

std::vector<VComponentTypeSheet*> VSWDStructureViewAppDataInterface::Sheets() const {
  std::vector<VComponentTypeSheet*> out;
  out.reserve(sheets_.size());
  for (const auto& [k, s] : sheets_) out.push_back(s.Get());
  return out;
}

VComponentTypeSheet* VSWDStructureViewAppDataInterface::GetSheet(const QString& sheetKey) const {
  auto it = sheets_.find(sheetKey);
  return it == sheets_.end() ? nullptr : it->second.Get();
}

VComponentTypeSheet* VSWDStructureViewAppDataInterface::FindSheetByName(const QString& name) const {
  for (const auto& [k, s] : sheets_)
    if (s->GetSheetName() == name) return s.Get();
  return nullptr;
}

VComponentTypeSheet* VSWDStructureViewAppDataInterface::AddSheet() {
  if (!container_ || static_cast<int>(sheets_.size()) >= kMaxSheets) return nullptr;
  QString key;
  if (FAILED(ssstreams::NewKey(container_.Get(), QString::fromLatin1(ssstreams::kStructureGraphic), &key)) ||
      key.isEmpty())
    return nullptr;
  // A sheet whose diagram is not stored yet holds its key already.
  bool numeric = false;
  // Counts up from the proposed key until one is free: with 3 and 4 taken in memory, 3 becomes 5.
  // A taken key that is no number cannot be counted up, and no sheet is made.
  for (int next = key.toInt(&numeric); sheets_.count(key) && numeric;) key = QString::number(++next);
  if (sheets_.count(key)) return nullptr;
  auto sheet = NewSheet(key);
  sheets_[key] = sheet;
  // Creates empty entries in both categories: the sheet exists but claims nothing yet.
  membership_[0][key];
  membership_[1][key];
  return sheet.Get();
}

void VSWDStructureViewAppDataInterface::GetSheets(std::vector<VSmartPtr<VBlock>>* out) {
  for (const auto& [k, s] : sheets_) out->push_back(VSmartPtr<VBlock>(s.Get()));
}

bool VSWDStructureViewAppDataInterface::IsSheetKey(VBlock* sheet, const QString& key) {
  auto* s = dynamic_cast<VComponentTypeSheet*>(sheet);
  return s && s->GetSheetKey() == key;
}

// The requested key is not used; AddSheet picks a free one.
bool VSWDStructureViewAppDataInterface::CreateSheet(const QString&, VSmartPtr<VBlock>* out) {
  VComponentTypeSheet* s = AddSheet();
  if (!s) return false;
  *out = VSmartPtr<VBlock>(s);
  return true;
}

bool VSWDStructureViewAppDataInterface::DeleteSheet(VBlock* sheet) {
  auto* s = dynamic_cast<VComponentTypeSheet*>(sheet);
  if (!s || !container_ || !sheets_.count(s->GetSheetKey())) return false;
  // The key is copied because erasing the map entry below may destroy the sheet it belongs to.
  const QString key = s->GetSheetKey();
  {
    mr::objsrv::ChangeSetScope set(mr::design::ModelOf(container_.Get()));
    if (set.IsOpen() &&
        SUCCEEDED(ssstreams::Remove(container_.Get(), QString::fromLatin1(ssstreams::kStructureGraphic), key)))
      set.Commit();
  }
  membership_[0].erase(key);
  membership_[1].erase(key);
  sheets_.erase(key);
  // The objects the sheet had claimed are placed again, on another sheet that claims them or else
  // on the first one.
  ReloadNow();
  return true;
}

// Takes over what the diagram shows as the sheet's claim, replacing the earlier one. Kind 0 stands
// for blocks and 1 for ports; connectors have no membership, as their sheets follow from their
// ends.
void VSWDStructureViewAppDataInterface::RecordSheetContents(const std::vector<VSmartPtr<VIGraphicComponent>>& components,
                                                            VBlock* sheet, int kind) {
  auto* s = dynamic_cast<VComponentTypeSheet*>(sheet);
  if (!s || kind < 0 || kind > 1) return;
  QStringList names;
  for (const auto& c : components)
    if (c) names << c->GetKey();
  SetSheetObjectNames(s->GetSheetKey(), kind, names);
}

// Replaces the whole claim, where AddMembership only adds to it. Neither moves an object; the
// names are looked up at the next placement.
void VSWDStructureViewAppDataInterface::SetSheetObjectNames(const QString& sheetKey, int category,
                                                            const QStringList& names) {
  if (category < 0 || category > 1) return;
  auto& set = membership_[category][sheetKey];
  set.clear();
  set.insert(names.begin(), names.end());
}

void VSWDStructureViewAppDataInterface::AddMembership(const QString& sheetKey, int category, const QStringList& names) {
  if (category < 0 || category > 1) return;
  membership_[category][sheetKey].insert(names.begin(), names.end());
}

void VSWDStructureViewAppDataInterface::RemoveMembership(const QString& sheetKey, int category,
                                                         const QStringList& names) {
  if (category < 0 || category > 1) return;
  auto it = membership_[category].find(sheetKey);
  if (it == membership_[category].end()) return;
  for (const QString& n : names) it->second.erase(n);
}

// A port can be claimed by several sheets, because AddConnector claims it for each sheet its
// delegations reach. Claims of sheets that are not loaded are passed over.
std::vector<VComponentTypeSheet*> VSWDStructureViewAppDataInterface::SheetsOf(int category, const QString& key) const {
  std::vector<VComponentTypeSheet*> out;
  if (category < 0 || category > 1) return out;
  for (const auto& [sheetKey, names] : membership_[category])
    if (names.count(key))
      if (VComponentTypeSheet* s = GetSheet(sheetKey)) out.push_back(s);
  return out;
}

QString VSWDStructureViewAppDataInterface::ReadSheetSettings(const QString& sheetKey) const {
  return owner_ ? owner_->GetStoredText(SsSettingsKey(sheetKey)) : QString();
}

void VSWDStructureViewAppDataInterface::WriteSheetSettings(const QString& sheetKey, const QString& text) {
  if (owner_) owner_->SetStoredText(SsSettingsKey(sheetKey), text);
  // The sheet keeps its name after the first read, so it needs the new one from the text just
  // written.
  if (VComponentTypeSheet* s = GetSheet(sheetKey)) s->SetSheetName(StructureSettingsSheetName(text));
}

// The two flavours keep their window status under different names, so neither reads the other's. A
// missing container or text gives an empty string.
QString VSWDStructureViewAppDataInterface::ReadWindowStatus() const {
  QString text;
  if (!container_ || FAILED(ssstreams::GetText(container_.Get(), QString::fromLatin1(ssstreams::kTextNamespace),
                                               QString::fromLatin1(ecu_ ? kSsEcuWindowStatus : kSsWindowStatus), &text)))
    return {};
  return text;
}

void VSWDStructureViewAppDataInterface::WriteWindowStatus(const QString& text) {
  if (!container_) return;
  (void)ssstreams::SetText(container_.Get(), QString::fromLatin1(ssstreams::kTextNamespace),
                           QString::fromLatin1(ecu_ ? kSsEcuWindowStatus : kSsWindowStatus), text);
}

void VSWDStructureViewAppDataInterface::Reload() { ReloadNow(); }

void VSWDStructureViewAppDataInterface::Reload(int version) {
  // The names must be current before the reload, because it looks up each object's sheet by name.
  MigrateSheetContents(version);
  ReloadNow();
}

// Replaces the names that diagrams of the listed versions used in the sheets' membership by the
// current ones. The ECU flavour and other versions are left as they are, and names that match
// nothing stay too.
void VSWDStructureViewAppDataInterface::MigrateSheetContents(int version) {
  if (ecu_ || !owner_ || (version != 92 && version != 93 && version != 94 && version != 98 && version != 102)) return;
  std::map<QString, QString> blockNames, portNames;  // legacy name -> current name
  std::vector<VSmartPtr<VComponentPrototype>> blocks;
  owner_->CollectBlocks(&blocks);
  for (const auto& b : blocks)
    if (const QString legacy = b->GetLegacyKey(version); !legacy.isEmpty()) blockNames[legacy] = b->GetName();
  std::vector<VSmartPtr<VSignalInterface>> ports;
  owner_->CollectPorts(&ports);
  for (const auto& p : ports) portNames[p->GetName()] = p->GetName();  // a composition's own ports keep theirs
  struct Change {
    QString sheet, from, to;
  };
  // The changes are collected first and applied in the last loop, because the name sets must not
  // be altered while they are walked.
  std::vector<Change> changes[2];
  for (const auto& [sheetKey, names] : membership_[0])
    for (const QString& n : names)
      if (const auto it = blockNames.find(n); it != blockNames.end()) changes[0].push_back({sheetKey, n, it->second});
  for (const auto& [sheetKey, names] : membership_[1])
    for (const QString& n : names) {
      if (const auto it = blockNames.find(n); it != blockNames.end()) {
        // A block an older diagram listed among its ports moves to the sheet's blocks.
        changes[0].push_back({sheetKey, n, it->second});
        // An empty new name means the entry is only removed from the ports.
        changes[1].push_back({sheetKey, n, QString()});
      } else if (const auto p = portNames.find(n); p != portNames.end()) {
        changes[1].push_back({sheetKey, n, p->second});
      }
    }
  for (int category = 0; category < 2; ++category)
    for (const Change& c : changes[category]) {
      const auto entry = membership_[category].find(c.sheet);
      if (entry == membership_[category].end()) continue;
      // Erasing before inserting keeps a port whose old and new name are the same.
      entry->second.erase(c.from);
      if (!c.to.isEmpty()) entry->second.insert(c.to);
    }
}

// ---- what the sheets show ----

QString VSWDStructureViewAppDataInterface::Show(VComponentTypeSheet* sheet, int category,
                                                const VSmartPtr<VObject>& object, bool first) {
  // The sheet's map shows one object per key, and others with the same key wait in a queue. With
  // first set, the new object takes the visible place and the former one goes to the front of the
  // queue; otherwise the new one waits at the end. The caller must keep the returned key, because
  // Hide needs the text the object was entered under.
  const QString key = object->GetKeyText();
  auto [it, fresh] = sheet->maps_[category].try_emplace(key, object);
  if (!fresh) {
    auto& queue = waiting_[{sheet, category, key}];
    if (first) {
      queue.insert(queue.begin(), it->second);
      it->second = object;
    } else {
      queue.push_back(object);
    }
  }
  // An object that only joins the queue changes nothing visible and is not reported.
  if (fresh || first) sheet->NoteChange(category, key);
  return key;
}

// Takes back what Show did. When the visible object leaves, the first waiting one takes its place,
// so two objects with the same name do not vanish together. An object that was still waiting just
// leaves the queue, with no change reported.
void VSWDStructureViewAppDataInterface::Hide(VComponentTypeSheet* sheet, int category, const QString& key,
                                             VObject* object) {
  auto& map = sheet->maps_[category];
  const auto it = map.find(key);
  const auto w = waiting_.find({sheet, category, key});
  if (it != map.end() && it->second.Get() == object) {
    sheet->NoteChange(category, key);
    if (w == waiting_.end()) {
      map.erase(it);
      return;
    }
    // The queue has an entry here, because Show fills it on creation and the last line of this
    // method drops it once it is empty.
    it->second = w->second.front();
    w->second.erase(w->second.begin());
  } else if (w != waiting_.end()) {
    auto& queue = w->second;
    const auto at = std::find_if(queue.begin(), queue.end(),
                                 [&](const VSmartPtr<VObject>& o) { return o.Get() == object; });
    if (at != queue.end()) queue.erase(at);
  }
  if (w != waiting_.end() && w->second.empty()) waiting_.erase(w);
}

// Returns the first loaded sheet that claims the name, else the first sheet, so an unclaimed
// object still appears somewhere. It is null only when there are no sheets.
VComponentTypeSheet* VSWDStructureViewAppDataInterface::ClaimedSheet(int category, const QString& name) const {
  if (category >= 0 && category <= 1)
    for (const auto& [sheetKey, names] : membership_[category])
      if (names.count(name))
        if (VComponentTypeSheet* s = GetSheet(sheetKey)) return s;
  return sheets_.empty() ? nullptr : sheets_.begin()->second.Get();
}

// The element must not be placed already: Unplace or ClearShown comes first, or its type would be
// counted twice. A prototype hidden by the configuration gets no entry in blocks_, and
// AddConnector then shows none of its connectors either.
void VSWDStructureViewAppDataInterface::PlaceBlock(const ComPtr<IElement>& prototype, const QString& elementKey) {
  if (!mr::design::IsPrototypeShown(prototype.Get(), conf_.Get())) return;
  auto* block = new VComponentPrototype(prototype, conf_);
  const auto object = VSmartPtr<VObject>(block);
  VComponentTypeSheet* sheet = ClaimedSheet(0, block->GetKeyText());
  if (!sheet) return;
  Placed& p = blocks_[elementKey];
  p.sheet = sheet;
  p.object = object;
  p.key = Show(sheet, 0, object, false);
  // typeUse_ counts the shown prototypes of each type, which tells the event handlers whether a
  // change in a type concerns these sheets. A prototype without a type is noted for
  // RecheckUnresolved.
  if (const ComPtr<IElement> type = block->GetComponentType(); type && SUCCEEDED(type->GetKey(&p.typeKey)))
    ++typeUse_[p.typeKey];
  else
    untyped_.insert(elementKey);
}

void VSWDStructureViewAppDataInterface::PlaceOuterPort(const ComPtr<IElement>& port, const QString& elementKey) {
  ComPtr<IElement> iface;
  // The ECU flavour shows each port that has an interface; the other one leaves the choice to the
  // configuration.
  const bool shown = ecu_ ? SUCCEEDED(port->GetReference(mr::objsrv::Prop::PortInterface, &iface)) && iface
                          : mr::design::IsPortShown(port.Get(), conf_.Get());
  if (!shown) return;
  const auto object = VSmartPtr<VObject>(new VContextPortPrototype(port, false, conf_));
  VComponentTypeSheet* sheet = ClaimedSheet(1, object->GetKeyText());
  if (!sheet) return;
  Placed& p = outer_[elementKey];
  p.sheet = sheet;
  p.object = object;
  // The composition's port goes before any copy of the same key that a delegation has put there.
  p.key = Show(sheet, 1, object, true);
}

void VSWDStructureViewAppDataInterface::Unplace(KeyMap<Placed>* placed, int category,
                                                const QString& elementKey) {
  const auto it = placed->find(elementKey);
  if (it == placed->end()) return;
  // Uses the recorded sheet and key, since the element may be renamed or gone by now.
  Hide(it->second.sheet, category, it->second.key, it->second.object.Get());
  untyped_.erase(elementKey);
  if (!it->second.typeKey.isEmpty()) {
    const auto use = typeUse_.find(it->second.typeKey);
    // The entry goes with the last prototype of the type, because the event handlers only ask
    // whether the type is present.
    if (use != typeUse_.end() && --use->second <= 0) typeUse_.erase(use);
  }
  placed->erase(it);
}

// Moves a placed port to the sheet that claims it now, and does nothing when that is where it is.
// The object is kept; only its place changes.
void VSWDStructureViewAppDataInterface::ReplaceOuterPort(const QString& elementKey) {
  const auto it = outer_.find(elementKey);
  if (it == outer_.end()) return;
  Placed& p = it->second;
  VComponentTypeSheet* target = ClaimedSheet(1, p.object->GetKeyText());
  if (!target || target == p.sheet) return;
  Hide(p.sheet, 1, p.key, p.object.Get());
  p.sheet = target;
  p.key = Show(target, 1, p.object, true);
}

// A delegated port is needed on every sheet its connectors reach, while the port itself is placed
// on only one. Each sheet gets one copy, counted by connectors: two delegations to the same sheet
// give one copy with two users.
void VSWDStructureViewAppDataInterface::AddPortCopy(const QString& portKey, VComponentTypeSheet* sheet,
                                                    const ComPtr<IElement>& port) {
  auto& copies = copies_[portKey];
  PortCopy& c = copies[sheet];
  if (c.users++ == 0) {
    c.object = VSmartPtr<VContextPortPrototype>(new VContextPortPrototype(port, false, conf_));
    // On the sheet that has the port itself, the copy has the same key and waits behind it unseen.
    c.key = Show(sheet, 1, VSmartPtr<VObject>(c.object.Get()), false);
  }
  // The flag tells whether the port's connectors reach prototypes on more than one sheet.
  for (auto& [s, copy] : copies) copy.object->SetSeveralSheets(copies.size() > 1);
}

// The counterpart of AddPortCopy, called once for each connector that added a user. The copy
// leaves with its last user, and the remaining copies are told again whether the port is on
// several sheets.
void VSWDStructureViewAppDataInterface::RemovePortCopy(const QString& portKey, VComponentTypeSheet* sheet) {
  const auto all = copies_.find(portKey);
  if (all == copies_.end()) return;
  const auto it = all->second.find(sheet);
  if (it == all->second.end()) return;
  if (--it->second.users <= 0) {
    Hide(sheet, 1, it->second.key, it->second.object.Get());
    all->second.erase(it);
  }
  if (all->second.empty()) {
    copies_.erase(all);
    return;
  }
  for (auto& [s, copy] : all->second) copy.object->SetSeveralSheets(all->second.size() > 1);
}

// Shows one connector according to its ends: a delegation or a connector within one sheet gives a
// single line, and one between two sheets gives a line and a cross-sheet reference on each. The
// blocks must be placed before. With keepReferrers the index entries of the same ends are still
// there and are not added again.
void VSWDStructureViewAppDataInterface::AddConnector(const ComPtr<IElement>& connector, const QString& connectorKey,
                                                     bool keepReferrers) {
  using mr::design::NameOf;
  // The record is made even when nothing can be shown, so that a later change to an element the
  // connector names leads back to it through referrers_.
  ConnectorShown& shown = connectors_[connectorKey];
  shown.connector = connector;
  const ConnectorEnds& k = EndsOf(connector.Get(), connectorKey);
  for (const QString* name : {&k.portKey[0], &k.portKey[1], &k.ctxKey[0], &k.ctxKey[1]})
    if (!name->isEmpty()) {
      shown.names.push_back(*name);
      if (!keepReferrers) referrers_[*name].insert(connectorKey);
    }
  if (!k.usable) unresolved_.insert(connectorKey);
  if (!k.usable || (!k.ctx[0] && !k.ctx[1])) return;  // dangling, or two outer ends
  // Calibration ports are shown only with the editor's element filter.
  const bool calibration = ecu_ || (conf_ && conf_->GetElementFilter());
  VComponentTypeSheet* sheet[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    // A connector with a calibration port at either end is left out as a whole.
    if (k.interfaceKind[i] == 3 && !calibration) return;
    if (!k.ctx[i]) {
      if (k.portOwner[i] != typeKey_) return;  // an outer end must be a port of this composition
      continue;
    }
    const auto it = blocks_.find(k.ctxKey[i]);
    // The end names a prototype of this composition and a port of that prototype's type.
    if (it == blocks_.end() || it->second.typeKey.isEmpty() || it->second.typeKey != k.portOwner[i]) return;
    sheet[i] = it->second.sheet;
  }
  const QString owner = owner_->GetName();
  auto endText = [&](int i) {
    // An inner end reads like Lock_Door, port before prototype; an outer end is just the port's
    // name. The names come from the per-batch cache, as many connectors share them.
    return k.ctx[i] ? NameOfKey(k.port[i].Get(), k.portKey[i]) + QLatin1Char('_') + NameOfKey(k.ctx[i].Get(), k.ctxKey[i])
                    : NameOfKey(k.port[i].Get(), k.portKey[i]);
  };
  const QString first = endText(0), second = endText(1);
  auto show = [&](VComponentTypeSheet* s, int category, const VSmartPtr<VObject>& o) {
    // Each object shown is recorded with its sheet, category and key, which is what
    // RemoveConnector needs to take it off again.
    shown.shown.push_back({s, category, Show(s, category, o, false), o});
  };
  auto plain = [&] {
    auto* c = new VSoftwareDesignConnection(connector, conf_);
    c->PresetTexts(first, second, owner);
    return VSmartPtr<VObject>(c);
  };
  if (!k.ctx[0] || !k.ctx[1]) {
    // A delegation brings the outer port onto the inner prototype's sheet, which claims it.
    const int inner = k.ctx[0] ? 0 : 1;
    VComponentTypeSheet* s = sheet[inner];
    // The claim comes first, because ReplaceOuterPort asks ClaimedSheet where the port belongs.
    AddMembership(s->GetSheetKey(), 1, {NameOf(k.port[1 - inner].Get())});
    ReplaceOuterPort(k.portKey[1 - inner]);
    AddPortCopy(k.portKey[1 - inner], s, k.port[1 - inner]);
    // Noted so that RemoveConnector gives back this connector's use of the copy.
    shown.copyPort = k.portKey[1 - inner];
    shown.copySheet = s;
    show(s, 2, plain());
  } else if (sheet[0] == sheet[1]) {
    show(sheet[0], 2, plain());
  } else {
    // Each sheet shows the far end as a cross-sheet reference and the connector as a line to it.
    for (int i = 0; i < 2; ++i) {
      // The second prototype's sheet gets flag 1, as the far end there is the first one; the first
      // prototype's sheet gets 0. Each reference points to the other sheet.
      const int flag = i == 1 ? 1 : 0;
      auto ref = VSmartPtr<VSWDCrossSheetReference>(
          ecu_ ? new VECUDCrossSheetReference(k.port[0], k.port[1], k.ctx[0], k.ctx[1], flag, sheet[1 - i])
               : new VSWDCrossSheetReference(k.port[0], k.port[1], k.ctx[0], k.ctx[1], flag, sheet[1 - i]));
      show(sheet[i], 1, VSmartPtr<VObject>(ref.Get()));
      auto* cross = new VSoftwareDesignCrossSheetConnection(connector, ref, conf_);
      cross->PresetTexts(first, second, owner);
      show(sheet[i], 2, VSmartPtr<VObject>(cross));
    }
  }
}

// Names are read from the model once per batch or reload, when names_ is cleared. An element
// without a key cannot be cached and is read each time.
QString VSWDStructureViewAppDataInterface::NameOfKey(IElement* element, const QString& key) {
  if (key.isEmpty()) return mr::design::NameOf(element);
  const auto [it, fresh] = names_.try_emplace(key);
  if (fresh) it->second = mr::design::NameOf(element);
  return it->second;
}

// Takes off everything AddConnector recorded. With keepReferrers the connector is about to return
// with the same ends, so its entries in referrers_ stay; otherwise each is removed, and a name
// without connectors leaves the index.
void VSWDStructureViewAppDataInterface::RemoveConnector(const QString& connectorKey, bool keepReferrers) {
  const auto it = connectors_.find(connectorKey);
  if (it == connectors_.end()) return;
  unresolved_.erase(connectorKey);
  ConnectorShown& shown = it->second;
  for (const Shown& s : shown.shown) Hide(s.sheet, s.category, s.key, s.object.Get());
  if (shown.copySheet) RemovePortCopy(shown.copyPort, shown.copySheet);
  if (keepReferrers) {
    connectors_.erase(it);
    return;
  }
  for (const QString& name : shown.names) {
    const auto r = referrers_.find(name);
    if (r == referrers_.end()) continue;
    r->second.erase(connectorKey);
    if (r->second.empty()) referrers_.erase(r);
  }
  connectors_.erase(it);
}

// Empties the sheets and every table of what is shown. Membership stays, as it decides where
// things go next, and so do the cached connector ends, which the reload sorts out itself.
void VSWDStructureViewAppDataInterface::ClearShown() {
  for (const auto& [k, s] : sheets_) s->ClearObjects();
  waiting_.clear();
  blocks_.clear();
  outer_.clear();
  typeUse_.clear();
  connectors_.clear();
  referrers_.clear();
  copies_.clear();
  unresolved_.clear();
  untyped_.clear();
}

void VSWDStructureViewAppDataInterface::ReloadNow() {
  ++reloads_;
  // Everything is read again below, so both flags and all pending changes are dropped first.
  dirty_ = false;
  full_ = false;
  pendingBlocks_.clear();
  pendingPorts_.clear();
  pendingConnectors_.clear();
  touched_.clear();
  retexted_.clear();
  changedTypes_.clear();
  sameEnds_.clear();
  ClearShown();
  names_.clear();
  // Without sheets or a frame block the contents stay empty, and the listener is not called.
  if (sheets_.empty() || !owner_) return;
  owner_->ForgetTexts();
  QString key;
  std::vector<VSmartPtr<VComponentPrototype>> blocks;
  owner_->CollectBlocks(&blocks);
  for (const auto& b : blocks)
    if (SUCCEEDED(b->GetModelObject()->GetKey(&key))) PlaceBlock(ComPtr<IElement>(b->GetModelObject()), key);
  std::vector<VSmartPtr<VSignalInterface>> ports;
  owner_->CollectPorts(&ports);
  for (const auto& p : ports)
    if (SUCCEEDED(p->GetModelObject()->GetKey(&key))) PlaceOuterPort(ComPtr<IElement>(p->GetModelObject()), key);
  std::vector<VSmartPtr<VSoftwareDesignConnection>> found;
  owner_->CollectConnections(&found);
  // Ends that named nothing may name something now.
  std::erase_if(ends_, [](const auto& entry) { return !entry.second.usable; });
  // Collects the connectors that still exist, so that the cached ends of all others can be dropped
  // afterwards.
  KeySet seen;
  for (const auto& c : found)
    if (SUCCEEDED(c->GetConnectorObject()->GetKey(&key))) {
      seen.insert(key);
      AddConnector(ComPtr<IElement>(c->GetConnectorObject()), key);
    }
  for (auto it = ends_.begin(); it != ends_.end();) it = seen.count(it->first) ? std::next(it) : ends_.erase(it);
  if (listener_) listener_();
}

// Reads both ends of a connector once and keeps them until a batch changes them or a reload drops
// them. Without a connector or key, a shared empty record is returned, which is not usable.
const VSWDStructureViewAppDataInterface::ConnectorEnds& VSWDStructureViewAppDataInterface::EndsOf(
    IElement* connector, const QString& connectorKey) {
  static const ConnectorEnds kNoEnds;
  if (!connector || connectorKey.isEmpty()) return kNoEnds;
  auto [it, fresh] = ends_.try_emplace(connectorKey);
  if (!fresh) return it->second;
  ConnectorEnds& e = it->second;
  // One end that cannot be read, or that names no port prototype, makes the connector unusable as
  // a whole.
  e.usable = true;
  for (int i = 0; i < 2; ++i) {
    if (FAILED(GetConnectorEnd(connector, i + 1, &e.port[i], &e.ctx[i])) || !e.port[i] ||
        mr::design::KindOf(e.port[i].Get()) != sskind::kPortPrototype)
      e.usable = false;
    // The keys are gathered even for an unusable connector, so that AddConnector can index it
    // under whatever it names.
    if (e.port[i]) {
      e.port[i]->GetKey(&e.portKey[i]);
      ComPtr<IElement> owner;
      if (SUCCEEDED(e.port[i]->GetParent(&owner)) && owner) owner->GetKey(&e.portOwner[i]);
      // An interface kind that cannot be read counts as 0, so the port is not taken for a
      // calibration port.
      if (FAILED(GetPortInterfaceKindOfPort(e.port[i].Get(), &e.interfaceKind[i]))) e.interfaceKind[i] = 0;
    }
    if (e.ctx[i]) e.ctx[i]->GetKey(&e.ctxKey[i]);
  }
  return e;
}
