#include "graphics/diagram/structure_sheets.h"

#include "core/bo/port_queries.h"
#include "graphics/diagram/graphic_component.h"
#include "platform/com/sinks.h"
#include "platform/com/unknown.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/streams.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace sskind = mr::objsrv::kind;
namespace ssstreams = mr::objsrv::streams;

namespace {

constexpr char kSsSettingsName[] = "StructureGraphicSettings";
constexpr char kSsWindowStatus[] = "VehicleProjectWindowStatus";
constexpr char kSsTabSeparator[] = "<||>";

// The decimal number at the start of a text part (0 when there is none or it is negative).
int SsLeadingNumber(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isDigit()) ++i;
  if (i == 0) return 0;
  bool ok = false;
  const int n = text.left(i).toInt(&ok);
  return ok && n > 0 ? n : 0;
}

QString SsSettingsKey(const QString& sheetKey) {
  return sheetKey == QLatin1String("0") ? QString::fromLatin1(kSsSettingsName)
                                        : QString::fromLatin1(kSsSettingsName) + sheetKey;
}

}  // namespace

// ---- texts ----

QString FormatStructureSettings(const QString& sheetName, const QString& viewSettings) {
  return QString::number(sheetName.size()) + QLatin1Char(' ') + sheetName + QLatin1Char(' ') + viewSettings;
}

QString StructureSettingsSheetName(const QString& text) {
  const int blank = text.indexOf(QLatin1Char(' '));
  if (blank < 0) return {};
  const int n = SsLeadingNumber(text.left(blank));
  return text.mid(blank + 1, n);
}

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
  return QStringLiteral("%1 %2  %3 ").arg(100).arg(activeIndex).arg(joined.size()) + joined;
}

bool ParseSheetTabLayout(const QString& text, int* activeIndex, QStringList* labels) {
  // "100 <active>  <L> <joined>": the joined labels are the last L characters.
  const QStringList head = text.left(text.indexOf(QLatin1Char(' '), text.indexOf(QStringLiteral("  ")) + 2))
                               .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (head.size() != 3 || head[0] != QLatin1String("100")) return false;
  bool okA = false, okL = false;
  const int active = head[1].toInt(&okA);
  const int length = head[2].toInt(&okL);
  if (!okA || !okL || length < 0 || length > text.size()) return false;
  const QString joined = text.right(length);
  *activeIndex = active;
  *labels = joined.isEmpty() ? QStringList() : joined.split(QString::fromLatin1(kSsTabSeparator));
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

QString VSWDCrossSheetReference::GetKeyText() const {
  using mr::design::NameOf;
  if (key_.isEmpty())
    key_ = NameOf(port1_.Get()) + QLatin1Char('_') + NameOf(ctx1_.Get()) + QLatin1Char('_') + NameOf(port2_.Get()) +
           QLatin1Char('_') + NameOf(ctx2_.Get()) + QStringLiteral("_CrossSheetReference");
  return key_;
}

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

int VSWDCrossSheetReference::GetSymbolTemplateId() const {
  if (side_ == -1) return 25004;
  if (endFlag_ == 0) return side_ == 1 ? 25004 : 25002;
  return side_ == 0 ? 25004 : 25002;
}

VSoftwareDesignCrossSheetConnection::VSoftwareDesignCrossSheetConnection(ComPtr<IElement> connector,
                                                                         VSmartPtr<VSWDCrossSheetReference> ref,
                                                                         VSmartPtr<VConfigurator> conf)
    : VSoftwareDesignConnection(std::move(connector), std::move(conf)), ref_(std::move(ref)) {}

QString VSoftwareDesignCrossSheetConnection::GetFirstEndText() const {
  if (!ref_) return {};
  return ref_->GetEndFlag() == 1 ? ref_->GetName() : VSoftwareDesignConnection::GetFirstEndText();
}

QString VSoftwareDesignCrossSheetConnection::GetSecondEndText() const {
  if (!ref_) return {};
  return ref_->GetEndFlag() == 1 ? VSoftwareDesignConnection::GetSecondEndText() : ref_->GetName();
}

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

QString VComponentTypeSheet::GetValue(const QString&) const {
  return data_ ? data_->ReadSheetSettings(sheetKey_) : QString();
}

void VComponentTypeSheet::SetValue(const QString&, const QString& text) {
  if (data_) data_->WriteSheetSettings(sheetKey_, text);
}

void VComponentTypeSheet::ClearObjects() {
  for (auto& m : maps_) m.clear();
}

void VComponentTypeSheet::AddObject(int category, const VSmartPtr<VObject>& object) {
  if (category < 0 || category >= kCategories || !object) return;
  maps_[category].emplace(object->GetKeyText(), object);  // keeps the first of a key
}

int VComponentTypeSheet::DetachObject(int category, VObject* object) {
  if (category < 0 || category >= kCategories || !object) return 0;
  return maps_[category].erase(object->GetKeyText()) ? 1 : 0;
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
  if (!block) data_->RemoveMembership(sheetKey_, 0, {name});
  return block;
}

int VComponentTypeSheet::RemoveBlock(VComponentPrototype* block) {
  if (!data_ || !data_->GetFunction() || !block) return 0;
  const QString key = block->GetKeyText();
  if (!data_->GetFunction()->RemoveDesignChild(block)) return 0;
  data_->RemoveMembership(sheetKey_, 0, {key});
  return 1;
}

VSmartPtr<VSoftwareDesignConnection> VComponentTypeSheet::CreateConnection(VSignalInterface* first,
                                                                         VSignalInterface* second) {
  if (!data_ || !data_->GetFunction()) return nullptr;
  VSmartPtr<VSoftwareDesignConnection> c = data_->GetFunction()->CreateConnection(first, second);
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

class VSWDStructureViewAppDataInterface::Sink : public mr::com::ComObject<mr::objsrv::IModelEvents> {
 public:
  explicit Sink(VSWDStructureViewAppDataInterface* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  void OnItemCreated(IElement* e) override {
    if (owner_ && e) owner_->OnModelChange(e, mr::design::KindOf(e));
  }
  void OnItemPreDelete(IElement*) override {}
  void OnItemDeleted(const QString&, int kind, const QString&) override {
    if (owner_) owner_->OnModelChange(nullptr, kind);
  }
  void OnItemChanged(IElement* e, mr::objsrv::Prop) override {
    if (owner_ && e) owner_->OnModelChange(e, mr::design::KindOf(e));
  }
  void OnItemRenamed(IElement* e, const QString& oldName) override {
    if (owner_ && e) owner_->OnRenamed(e, oldName);
  }
  void OnItemMoved(IElement* e, IElement*, IElement*) override {
    if (owner_ && e) owner_->OnModelChange(e, mr::design::KindOf(e));
  }
  void OnReferenceResolved(IElement*, const QString&, IElement*) override {
    if (owner_) owner_->OnModelChange(nullptr, -1);
  }
  void OnReferenceUnresolved(IElement*, const QString&) override {
    if (owner_) owner_->OnModelChange(nullptr, -1);
  }
  void OnSaved(const QString&) override {}
  void OnAccessStateChanged(int, int) override {}
  void OnBatchBegin() override {
    if (owner_) owner_->OnBatch(true);
  }
  void OnBatchEnd() override {
    if (owner_) owner_->OnBatch(false);
  }

 private:
  VSWDStructureViewAppDataInterface* owner_;
};

VSWDStructureViewAppDataInterface::VSWDStructureViewAppDataInterface(ComPtr<IElement> compositionType,
                                                                     VSmartPtr<VConfigurator> conf)
    : type_(std::move(compositionType)), conf_(std::move(conf)) {
  container_ = mr::design::StructureContainerOf(type_.Get());
  owner_ = VSmartPtr<VContextComponentType>(new VContextComponentType(type_, conf_));
  if (!container_) return;
  QStringList keys;
  if (SUCCEEDED(ssstreams::Keys(container_.Get(), QString::fromLatin1(ssstreams::kStructureGraphic), &keys)))
    for (const QString& k : keys) sheets_[k] = VSmartPtr<VComponentTypeSheet>(new VComponentTypeSheet(this, container_, k));
  if (sheets_.empty()) AddSheet();
  ReloadNow();
}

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
      key.isEmpty() || sheets_.count(key))
    return nullptr;
  auto sheet = VSmartPtr<VComponentTypeSheet>(new VComponentTypeSheet(this, container_, key));
  sheets_[key] = sheet;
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

bool VSWDStructureViewAppDataInterface::CreateSheet(const QString&, VSmartPtr<VBlock>* out) {
  VComponentTypeSheet* s = AddSheet();
  if (!s) return false;
  *out = VSmartPtr<VBlock>(s);
  return true;
}

bool VSWDStructureViewAppDataInterface::DeleteSheet(VBlock* sheet) {
  auto* s = dynamic_cast<VComponentTypeSheet*>(sheet);
  if (!s || !container_ || !sheets_.count(s->GetSheetKey())) return false;
  const QString key = s->GetSheetKey();
  (void)ssstreams::Remove(container_.Get(), QString::fromLatin1(ssstreams::kStructureGraphic), key);
  membership_[0].erase(key);
  membership_[1].erase(key);
  sheets_.erase(key);
  ReloadNow();
  return true;
}

void VSWDStructureViewAppDataInterface::RecordSheetContents(const std::vector<VSmartPtr<VIGraphicComponent>>& components,
                                                            VBlock* sheet, int kind) {
  auto* s = dynamic_cast<VComponentTypeSheet*>(sheet);
  if (!s || kind < 0 || kind > 1) return;
  QStringList names;
  for (const auto& c : components)
    if (c) names << c->GetKey();
  SetSheetObjectNames(s->GetSheetKey(), kind, names);
}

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
  if (VComponentTypeSheet* s = GetSheet(sheetKey)) s->SetSheetName(StructureSettingsSheetName(text));
}

QString VSWDStructureViewAppDataInterface::ReadWindowStatus() const {
  QString text;
  if (!container_ || FAILED(ssstreams::GetText(container_.Get(), QString::fromLatin1(ssstreams::kTextNamespace),
                                               QString::fromLatin1(kSsWindowStatus), &text)))
    return {};
  return text;
}

void VSWDStructureViewAppDataInterface::WriteWindowStatus(const QString& text) {
  if (!container_) return;
  (void)ssstreams::SetText(container_.Get(), QString::fromLatin1(ssstreams::kTextNamespace),
                           QString::fromLatin1(kSsWindowStatus), text);
}

void VSWDStructureViewAppDataInterface::Reload() { ReloadNow(); }

void VSWDStructureViewAppDataInterface::ReloadNow() {
  ++reloads_;
  dirty_ = false;
  structural_ = false;
  renamed_.clear();
  shown_.clear();
  shownBy_.clear();
  shownEnds_.clear();
  for (const auto& [k, s] : sheets_) s->ClearObjects();
  if (sheets_.empty() || !owner_) return;
  VComponentTypeSheet* first = sheets_.begin()->second.Get();
  auto place = [&](int category, const VSmartPtr<VObject>& object, IElement* element) {
    std::vector<VComponentTypeSheet*> claims = SheetsOf(category, object->GetKeyText());
    VComponentTypeSheet* sheet = claims.empty() ? first : claims.front();
    sheet->AddObject(category, object);
    QString key;
    if (element) element->GetKey(&key);
    Index({&key}, sheet, category, object);
  };
  std::vector<VSmartPtr<VComponentPrototype>> blocks;
  owner_->CollectBlocks(&blocks);
  for (const auto& b : blocks) place(0, VSmartPtr<VObject>(b.Get()), b->GetModelObject());
  std::vector<VSmartPtr<VSignalInterface>> ports;
  owner_->CollectPorts(&ports);
  for (const auto& p : ports) place(1, VSmartPtr<VObject>(p.Get()), p->GetModelObject());
  CollectConnections();
  if (listener_) listener_();
}

void VSWDStructureViewAppDataInterface::CollectConnections() {
  using mr::design::KindOf;
  using mr::design::NameOf;
  // The sheet that shows each prototype, by its name.
  std::map<QString, VComponentTypeSheet*> sheetOf;
  for (const auto& [k, s] : sheets_)
    for (const auto& [key, object] : s->GetObjectMap(0)) sheetOf.emplace(key, s.Get());
  // Which sheets each outer port's connectors reach.
  struct End {
    ComPtr<IElement> port, ctx;
    VComponentTypeSheet* sheet = nullptr;
  };
  struct Conn {
    ComPtr<IElement> connector;
    End e[2];
    const ConnectorEnds* ends = nullptr;
  };
  std::vector<Conn> conns;
  std::map<IElement*, std::set<VComponentTypeSheet*>> outerSheets;
  std::vector<VSmartPtr<VSoftwareDesignConnection>> found;
  owner_->CollectConnections(&found);
  conns.reserve(found.size());
  std::set<QString> seen;
  for (const auto& c : found) {
    Conn conn;
    conn.connector = ComPtr<IElement>(c->GetConnectorObject());
    QString key;
    if (SUCCEEDED(conn.connector->GetKey(&key))) seen.insert(key);
    const ConnectorEnds& ends = EndsOf(conn.connector.Get());
    conn.ends = &ends;
    bool usable = ends.usable;
    for (int i = 0; usable && i < 2; ++i) {
      End& e = conn.e[i];
      e.port = ends.port[i];
      e.ctx = ends.ctx[i];
      if (e.ctx) {
        auto it = sheetOf.find(NameOf(e.ctx.Get()));
        if (it == sheetOf.end()) usable = false;
        else e.sheet = it->second;
      }
    }
    if (!usable || (!conn.e[0].ctx && !conn.e[1].ctx)) continue;  // dangling, or two outer ends
    for (int i = 0; i < 2; ++i)
      if (!conn.e[i].ctx && conn.e[1 - i].sheet) outerSheets[conn.e[i].port.Get()].insert(conn.e[1 - i].sheet);
    conns.push_back(std::move(conn));
  }
  for (auto it = ends_.begin(); it != ends_.end();) it = seen.count(it->first) ? std::next(it) : ends_.erase(it);
  const QString owner = owner_->GetName();
  auto endText = [](const End& e) {
    return e.ctx ? NameOf(e.port.Get()) + QLatin1Char('_') + NameOf(e.ctx.Get()) : NameOf(e.port.Get());
  };
  for (Conn& conn : conns) {
    const int ci = static_cast<int>(shownEnds_.size());
    shownEnds_.push_back({{conn.e[0].port, conn.e[1].port}, {conn.e[0].ctx, conn.e[1].ctx}});
    const ConnectorEnds& k = *conn.ends;
    const std::initializer_list<const QString*> involved = {&k.portKey[0], &k.portKey[1], &k.ctxKey[0], &k.ctxKey[1]};
    const QString first = endText(conn.e[0]), second = endText(conn.e[1]);
    auto makePlain = [&](const ComPtr<IElement>& connector) {
      auto* c = new VSoftwareDesignConnection(connector, conf_);
      c->PresetTexts(first, second, owner);
      return c;
    };
    auto plain = VSmartPtr<VObject>(makePlain(conn.connector));
    for (int i = 0; i < 2; ++i) {
      End& here = conn.e[i];
      End& there = conn.e[1 - i];
      if (!here.ctx) continue;  // the outer end is drawn on the inner end's sheet
      if (!there.ctx) {
        const bool several = outerSheets[there.port.Get()].size() > 1;
        auto port = VSmartPtr<VObject>(new VContextPortPrototype(there.port, several, conf_));
        here.sheet->AddObject(1, port);
        Index({&k.portKey[1 - i]}, here.sheet, 1, port);
        AddMembership(here.sheet->GetSheetKey(), 1, {port->GetKeyText()});
        here.sheet->AddObject(2, plain);
        Index(involved, here.sheet, 2, plain, ci);
      } else if (there.sheet == here.sheet) {
        here.sheet->AddObject(2, plain);
        Index(involved, here.sheet, 2, plain, ci);
      } else {
        const int flag = i == 1 ? 1 : 0;
        auto ref = VSmartPtr<VSWDCrossSheetReference>(new VSWDCrossSheetReference(
            conn.e[0].port, conn.e[1].port, conn.e[0].ctx, conn.e[1].ctx, flag, there.sheet));
        here.sheet->AddObject(1, VSmartPtr<VObject>(ref.Get()));
        Index(involved, here.sheet, 1, VSmartPtr<VObject>(ref.Get()));
        auto cross = VSmartPtr<VObject>(new VSoftwareDesignCrossSheetConnection(conn.connector, ref, conf_));
        static_cast<VSoftwareDesignCrossSheetConnection*>(cross.Get())->PresetTexts(first, second, owner);
        here.sheet->AddObject(2, cross);
        Index(involved, here.sheet, 2, cross, ci);
      }
    }
  }
}

const VSWDStructureViewAppDataInterface::ConnectorEnds& VSWDStructureViewAppDataInterface::EndsOf(IElement* connector) {
  QString key;
  static const ConnectorEnds kNoEnds;
  if (!connector || FAILED(connector->GetKey(&key)) || key.isEmpty()) return kNoEnds;
  auto [it, fresh] = ends_.try_emplace(key);
  if (!fresh) return it->second;
  ConnectorEnds& e = it->second;
  e.usable = true;
  for (int i = 0; i < 2; ++i) {
    if (FAILED(GetConnectorEnd(connector, i + 1, &e.port[i], &e.ctx[i])) || !e.port[i] ||
        mr::design::KindOf(e.port[i].Get()) != sskind::kPortPrototype)
      e.usable = false;
    if (e.port[i]) e.port[i]->GetKey(&e.portKey[i]);
    if (e.ctx[i]) e.ctx[i]->GetKey(&e.ctxKey[i]);
  }
  return e;
}

void VSWDStructureViewAppDataInterface::Index(std::initializer_list<const QString*> keys, VComponentTypeSheet* sheet,
                                              int category, const VSmartPtr<VObject>& object, int connector) {
  const std::size_t at = shown_.size();
  shown_.push_back({sheet, category, object->GetKeyText(), object, connector});
  for (const QString* key : keys) {
    if (!key || key->isEmpty()) continue;
    auto& list = shownBy_[*key];
    if (list.empty() || list.back() != at) list.push_back(at);
  }
}

bool VSWDStructureViewAppDataInterface::ApplyRenames() {
  std::set<std::size_t> touched;
  for (const QString& key : renamed_) {
    auto it = shownBy_.find(key);
    if (it != shownBy_.end()) touched.insert(it->second.begin(), it->second.end());
  }
  renamed_.clear();
  // Every cached text first, so that an object whose key uses another's (a cross-sheet
  // connection its reference's) reads the new one.
  for (std::size_t i : touched) {
    Shown& s = shown_[i];
    auto& map = const_cast<VComponentTypeSheet::ObjectMap&>(s.sheet->GetObjectMap(s.category));
    auto at = map.find(s.key);
    if (at != map.end() && at->second.Get() == s.object.Get()) map.erase(at);
    VObject* o = s.object.Get();
    if (auto* b = dynamic_cast<VDesignBlock*>(o)) b->ForgetTexts();
    if (auto* p = dynamic_cast<VSignalInterface*>(o)) p->ForgetTexts();
    if (auto* r = dynamic_cast<VSWDCrossSheetReference*>(o)) r->ForgetTexts();
    if (auto* c = dynamic_cast<VSoftwareDesignConnection*>(o); c && s.connector >= 0) {
      const ShownEnds& e = shownEnds_[s.connector];
      auto endText = [](const ComPtr<IElement>& port, const ComPtr<IElement>& ctx) {
        using mr::design::NameOf;
        return ctx ? NameOf(port.Get()) + QLatin1Char('_') + NameOf(ctx.Get()) : NameOf(port.Get());
      };
      c->ForgetTexts();
      c->PresetTexts(endText(e.port[0], e.ctx[0]), endText(e.port[1], e.ctx[1]), owner_->GetName());
      if (auto* x = dynamic_cast<VSoftwareDesignCrossSheetConnection*>(c); x && x->GetReference())
        x->GetReference()->ForgetTexts();
    }
  }
  for (std::size_t i : touched) {
    Shown& s = shown_[i];
    s.key = s.object->GetKeyText();
    s.sheet->AddObject(s.category, s.object);
  }
  return true;
}

void VSWDStructureViewAppDataInterface::Flush() {
  if (!dirty_) return;
  if (!structural_ && ApplyRenames()) {
    dirty_ = false;
    if (listener_) listener_();
    return;
  }
  ReloadNow();
}

// ---- following the model ----

void VSWDStructureViewAppDataInterface::Follow(mr::objsrv::IModel* model) {
  if (model_ && cookie_) (void)model_->Unadvise(cookie_);
  if (sinkObject_) sinkObject_->Detach();
  sinkObject_ = nullptr;
  sink_.Reset();
  cookie_ = 0;
  batchDepth_ = 0;
  model_ = ComPtr<mr::objsrv::IModel>(model);
  if (!model_) return;
  auto sink = mr::com::MakeComObject<Sink>(this);
  sinkObject_ = sink.Get();
  sink_ = ComPtr<mr::com::IUnknown>(static_cast<mr::com::IUnknown*>(sink.Get()));
  if (FAILED(model_->AdviseModelEvents(sink.Get(), &cookie_))) cookie_ = 0;
}

void VSWDStructureViewAppDataInterface::OnModelChange(IElement* element, int kind) {
  if (element && kind == sskind::kConnector) {
    QString key;
    if (SUCCEEDED(element->GetKey(&key))) ends_.erase(key);
  } else if (!element && kind != sskind::kConnector) {
    ends_.clear();  // a deleted port or prototype leaves connectors that named it
  }
  // Prototypes, ports, connectors and component types decide what the sheets show.
  if (kind != sskind::kComponentPrototype && kind != sskind::kPortPrototype && kind != sskind::kConnector &&
      kind != sskind::kComponentType && kind != -1)
    return;
  dirty_ = true;
  structural_ = true;
  if (batchDepth_ == 0) Flush();
}

void VSWDStructureViewAppDataInterface::OnRenamed(IElement* element, const QString& oldName) {
  const int kind = mr::design::KindOf(element);
  if (kind == sskind::kComponentPrototype || kind == sskind::kPortPrototype) {
    // The sheet that claimed the old name claims the new one.
    const int category = kind == sskind::kComponentPrototype ? 0 : 1;
    const QString newName = mr::design::NameOf(element);
    for (auto& [sheetKey, names] : membership_[category])
      if (names.erase(oldName)) names.insert(newName);
    // Only the objects that show the element (or a connector to it) change their keys.
    QString key;
    if (SUCCEEDED(element->GetKey(&key))) renamed_.insert(key);
    dirty_ = true;
    if (batchDepth_ == 0) Flush();
    return;
  }
  OnModelChange(element, kind);
}

void VSWDStructureViewAppDataInterface::OnBatch(bool begin) {
  if (begin) {
    ++batchDepth_;
    return;
  }
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ == 0 && dirty_) Flush();
}
