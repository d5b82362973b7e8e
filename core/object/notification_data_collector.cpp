#include "core/object/notification_data_collector.h"

namespace {

struct KeyedStore {
  std::set<QString> seenKeys;
  std::map<QString, VNotificationDataCollector::ElementRecord> byElement;
};

KeyedStore& Keyed() {
  static KeyedStore store;
  return store;
}

VNotificationDataCollector*& CollectorInstance() {
  static VNotificationDataCollector* instance = nullptr;
  return instance;
}

}  // namespace

std::map<int, VNotificationDataCollector::NotifyList>& GetNotifyDataRegistry() {
  static std::map<int, VNotificationDataCollector::NotifyList> registry;
  return registry;
}

QString VNotificationDataCollector::MakeNotifyKey(int id, const QString& text3, const QString& text4,
                                                  const QString& text5) {
  return QString::number(id) + QLatin1Char('_') + text3 + QLatin1Char('_') + text4 + QLatin1Char('_') + text5;
}

bool VNotificationDataCollector::AddNotifyData(const QString& keyText, int id, const QString& text4,
                                               const QString& text5, const QString& text2, const QString& text1,
                                               int category, int value) {
  if (id == -1 || keyText.isEmpty() || category != 2) return false;
  GetNotifyDataRegistry()[id].push_back(
      MakeCounted<VNotifyData>(keyText, id, text4, text5, text2, text1, category, value));
  return true;
}

bool VNotificationDataCollector::GetNotifyList(int id, NotifyList& out) const {
  const auto& registry = GetNotifyDataRegistry();
  auto it = registry.find(id);
  if (it != registry.end()) out = it->second;
  return true;
}

bool VNotificationDataCollector::RemoveNotifyList(int id) {
  if (id == -1) return false;
  GetNotifyDataRegistry().erase(id);
  return true;
}

bool VNotificationDataCollector::AddKeyedNotify(const QString& keyText, int id, const QString& text4,
                                                const QString& text5, const QString& text2, const QString& text1,
                                                int category, int value) {
  if (id == -1 || keyText.isEmpty()) return false;
  KeyedStore& store = Keyed();
  const QString key = MakeNotifyKey(id, keyText, text4, text5);
  if (!store.seenKeys.insert(key).second) return false;
  ElementRecord& record = store.byElement[keyText];
  if (category >= 0 && category <= 2)
    record.byCategory[category][id].push_back({text4, text5, text2, text1, category, value, id});
  return true;
}

bool VNotificationDataCollector::RemoveKeyedNotify(const QString& keyText, int id) {
  if (keyText.isEmpty()) return false;
  KeyedStore& store = Keyed();
  auto it = store.byElement.find(keyText);
  if (it == store.byElement.end()) return true;
  for (int category : {0, 2, 1}) {
    auto& map = it->second.byCategory[category];
    auto entries = map.find(id);
    if (entries == map.end()) continue;
    // A withdrawn notification may be reported again later: forget that it was seen.
    for (const KeyedEntry& e : entries->second) store.seenKeys.erase(MakeNotifyKey(id, keyText, e.text4, e.text5));
    map.erase(entries);
    break;
  }
  return true;
}

void VNotificationDataCollector::Clear() {
  Keyed().byElement.clear();
  Keyed().seenKeys.clear();
}

QVector<VNotificationDataCollector::KeyedEntry> VNotificationDataCollector::GetKeyedNotifies(
    const QString& keyText, int category, int id) const {
  if (category < 0 || category > 2) return {};
  const KeyedStore& store = Keyed();
  auto it = store.byElement.find(keyText);
  if (it == store.byElement.end()) return {};
  auto entry = it->second.byCategory[category].find(id);
  return entry == it->second.byCategory[category].end() ? QVector<KeyedEntry>{} : entry->second;
}

VNotificationDataCollector* GetNotificationDataCollector() {
  auto& instance = CollectorInstance();
  if (!instance) instance = new VNotificationDataCollector;
  return instance;
}

void DestroyNotificationDataCollector() {
  auto& instance = CollectorInstance();
  delete instance;
  instance = nullptr;
}
