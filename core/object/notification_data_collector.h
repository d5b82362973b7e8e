#pragma once
// Keeps the model service's notifications of two identifier ranges until they are withdrawn or
// the workspace closes: per-identifier event lists (2001-2998) and a keyed store (1001-1998).
#include <QString>
#include <QVector>
#include <map>
#include <set>
#include <vector>

#include "core/object/ref_count.h"

class VNotificationDataCollector {
 public:
  // What a notification carries besides the element's key.
  struct KeyedEntry {
    QString text4;
    QString text5;
    QString text2;
    QString text1;
    int category;
    int value;
    int id;
  };
  // An event list's notification: the same, with the key of the element it came for.
  class VNotifyData : public VIRefCount, public KeyedEntry {
   public:
    VNotifyData(const QString& keyText, int id, const QString& text4, const QString& text5, const QString& text2,
                const QString& text1, int category, int value)
        : KeyedEntry{text4, text5, text2, text1, category, value, id}, keyText(keyText) {}
    QString keyText;
  };
  using NotifyList = std::vector<VSmartPtr<VNotifyData>>;

  // Per category 0, 1, 2: identifier to the entries in arrival order.
  struct ElementRecord {
    std::map<int, QVector<KeyedEntry>> byCategory[3];
  };

  static bool IsListEvent(int id) { return id >= 2001 && id <= 2998; }
  static bool IsKeyedEvent(int id) { return id >= 1001 && id <= 1998; }
  static QString MakeNotifyKey(int id, const QString& text3, const QString& text4, const QString& text5);

  bool AddNotifyData(const QString& keyText, int id, const QString& text4, const QString& text5,
                     const QString& text2, const QString& text1, int category, int value);
  bool GetNotifyList(int id, NotifyList& out) const;
  bool RemoveNotifyList(int id);

  bool AddKeyedNotify(const QString& keyText, int id, const QString& text4, const QString& text5,
                      const QString& text2, const QString& text1, int category, int value);
  bool RemoveKeyedNotify(const QString& keyText, int id);
  // Empties the keyed store; the event lists stay.
  void Clear();

  // The keyed entries of one element, category and identifier (empty when none).
  QVector<KeyedEntry> GetKeyedNotifies(const QString& keyText, int category, int id) const;
};

// The event lists of the process.
std::map<int, VNotificationDataCollector::NotifyList>& GetNotifyDataRegistry();

VNotificationDataCollector* GetNotificationDataCollector();
void DestroyNotificationDataCollector();
