/*
 * Keeps the graphic models of a design's sheets, each owning its sheet as the model's owner
 * object, and passes loading, saving and change notices on to them. The list holds raw pointers
 * that this class deletes. The model class has to be set before sheets are added, since it decides
 * whether a model can be created. Results flow back to the data object, which receives the
 * contents of each sheet and then the stored version of the first model.
 */
#include "graphics/diagram/sheet_model.h"

VGraphicSheetModel::~VGraphicSheetModel() { DeleteModels(); }

void VGraphicSheetModel::DeleteModels() {
  for (VIGraphicModel* m : models_) delete m;
  models_.clear();
}

VIGraphicModel* VGraphicSheetModel::CreateModel() const {
  // Any other class name yields no model: SetModelClass then ends with an empty list and AddSheet
  // returns null.
  if (modelClass_ != u"VGraphicModel") return nullptr;
  auto* m = new VGraphicModel();
  m->Reset();
  return m;
}

void VGraphicSheetModel::SetModelClass(const QString& modelClass) {
  modelClass_ = modelClass;
  // With an empty name or no data the name is still taken over, but the present models stay.
  if (modelClass_.isEmpty() || !data_) return;
  DeleteModels();
  std::vector<VSmartPtr<VBlock>> sheets;
  data_->GetSheets(&sheets);
  for (const auto& sheet : sheets) {
    VIGraphicModel* m = CreateModel();
    if (!m) continue;
    m->SetOwner(VSmartPtr<VObject>(sheet.Get()));
    models_.push_back(m);
  }
}

VSmartPtr<VBlock> VGraphicSheetModel::AddSheet(const QString& key) {
  if (!data_) return nullptr;
  VSmartPtr<VBlock> sheet;
  if (!data_->CreateSheet(key, &sheet) || !sheet) return nullptr;
  VIGraphicModel* m = CreateModel();
  if (!m) return nullptr;
  if (static_cast<int>(models_.size()) >= kMaxModels) {
    delete m;
    return nullptr;
  }
  m->SetOwner(VSmartPtr<VObject>(sheet.Get()));
  models_.push_back(m);
  return sheet;
}

VIGraphicModel* VGraphicSheetModel::FindComponent(const QString& key) const {
  // An empty key stands for the first sheet, and this works without data too.
  if (key.isEmpty()) return models_.empty() ? nullptr : models_.front();
  if (!data_) return nullptr;
  for (VIGraphicModel* m : models_)
    if (auto owner = m->GetOwner(); owner && data_->IsSheetKey(owner.Get(), key)) return m;
  return nullptr;
}

int VGraphicSheetModel::RemoveSheet(const QString& key) {
  if (!data_) return 0;
  VIGraphicModel* m = FindComponent(key);
  if (!m) return 0;
  auto owner = m->GetOwner();
  // The data deletes its sheet first; if it refuses, the model stays in the list and alive.
  if (!owner || !data_->DeleteSheet(owner.Get())) return 0;
  std::erase(models_, m);
  delete m;
  return 1;
}

void VGraphicSheetModel::ResetAll() {
  if (!data_) return;
  for (VIGraphicModel* m : models_) m->Reset();
}

int VGraphicSheetModel::IsModified() const {
  if (!data_) return 0;
  for (VIGraphicModel* m : models_)
    if (m->IsModified()) return 1;
  return 0;
}

int VGraphicSheetModel::LoadAll() {
  if (!data_) return 0;
  int all = 1;
  // Load stands left of the &&, so a failure does not keep later sheets from loading: results 1,
  // 0, 1 give 1, 0, 0.
  for (VIGraphicModel* m : models_) all = m->Load() && all;
  PublishContents(true);
  return all;
}

int VGraphicSheetModel::SaveAll() {
  if (!data_) return 0;
  int all = 1;
  for (VIGraphicModel* m : models_) all = m->Save() && all;
  return all;
}

void VGraphicSheetModel::PublishContents(bool withContents) {
  if (!data_) return;
  if (withContents) {
    for (VIGraphicModel* m : models_) {
      auto owner = m->GetOwner();
      std::vector<VSmartPtr<VIGraphicComponent>> blocks, ports, connections;
      m->CollectBlocks(&blocks);
      m->CollectPorts(&ports);
      m->CollectConnections(&connections);
      data_->RecordSheetContents(blocks, owner.Get(), 0);
      data_->RecordSheetContents(ports, owner.Get(), 1);
      data_->RecordSheetContents(connections, owner.Get(), 2);
    }
  }
  data_->StoreData(GetFirstStoredVersion());
}

int VGraphicSheetModel::GetFirstStoredVersion() const {
  return models_.empty() ? 0 : models_.front()->GetStoredVersion();
}

VSmartPtr<VIGraphicComponent> VGraphicSheetModel::FindGraphicComponentInSheets(const QString& key) const {
  for (VIGraphicModel* m : models_)
    if (auto c = m->FindGraphicComponent(key)) return c;
  return nullptr;
}

int VGraphicSheetModel::ContainsGraphicComponent(const QString& key) const {
  return FindGraphicComponentInSheets(key) ? 1 : 0;
}

void VGraphicSheetModel::SynchroniseAll() {
  for (VIGraphicModel* m : models_) m->Update(2048, {}, {});
}

void VGraphicSheetModel::NotifyChange(int kind, const QString& oldKey, const QString& newKey) {
  if (!data_) return;
  int k = kind;
  QString o = oldKey, n = newKey;
  data_->NormaliseChange(&k, &o, &n);
  // The contents are left out only when the normalised kind is 2048 and the caller's was not 128.
  // A 128 that becomes 2048 therefore still records them, while a plain 2048 that stays so only
  // stores the data.
  PublishContents(!(k == 2048 && kind != 128));
  // Tests the caller's kind, not the normalised one: such a change is published but reaches no
  // model.
  if (kind == 0x8000) return;
  // The viewports' selections are kept by the viewports themselves (none exist yet).
  for (VIGraphicModel* m : models_) m->Update(k, o, n);
}
