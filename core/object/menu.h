#pragma once
// A context menu as the command items build it: entries with command ids and texts, separators
// and popups. The views turn it into their toolkit's menu (core/gui/object/menu_bridge.h).
#include <QString>
#include <memory>
#include <vector>

class VMenu {
 public:
  struct Entry {
    Entry() = default;
    Entry(unsigned id, QString text) : id(id), text(std::move(text)) {}
    static Entry Separator() {
      Entry e;
      e.separator = true;
      return e;
    }
    unsigned id = 0;
    QString text;
    bool separator = false;
    bool enabled = true;
    std::shared_ptr<VMenu> popup;
  };

  int Count() const { return static_cast<int>(entries_.size()); }
  const Entry& At(int position) const { return entries_.at(position); }
  Entry& At(int position) { return entries_.at(position); }
  const std::vector<Entry>& Entries() const { return entries_; }

  void Insert(int position, Entry entry);
  void InsertCommand(int position, unsigned id, const QString& text) { Insert(position, {id, text}); }
  void InsertSeparator(int position) { Insert(position, Entry::Separator()); }
  void InsertPopup(int position, const QString& text, std::shared_ptr<VMenu> popup);
  void Append(Entry entry) { entries_.push_back(std::move(entry)); }
  void AppendCommand(unsigned id, const QString& text) { Append({id, text}); }
  void AppendSeparator() { Append(Entry::Separator()); }
  void RemoveAt(int position);
  // The position of the first top-level command entry with the id, or -1.
  int PositionOf(unsigned id) const;
  // Inserts in front of the entry with the command id; false (nothing inserted) without one.
  bool InsertBeforeCommand(unsigned beforeId, Entry entry);
  // "id:text" per entry, "-" for a separator, "[text]{...}" for a popup: a compact picture.
  QString Describe() const;

 private:
  std::vector<Entry> entries_;
};
