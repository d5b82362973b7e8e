#include "core/object/menu.h"

#include <QStringList>
#include <algorithm>

void VMenu::Insert(int position, Entry entry) {
  position = std::clamp(position, 0, Count());
  entries_.insert(entries_.begin() + position, std::move(entry));
}

void VMenu::InsertPopup(int position, const QString& text, std::shared_ptr<VMenu> popup) {
  Entry e;
  e.text = text;
  e.popup = std::move(popup);
  Insert(position, std::move(e));
}

void VMenu::RemoveAt(int position) {
  if (position >= 0 && position < Count()) entries_.erase(entries_.begin() + position);
}

int VMenu::PositionOf(unsigned id) const {
  for (int i = 0; i < Count(); ++i)
    if (!entries_[i].separator && !entries_[i].popup && entries_[i].id == id) return i;
  return -1;
}

bool VMenu::InsertBeforeCommand(unsigned beforeId, Entry entry) {
  const int pos = PositionOf(beforeId);
  if (pos < 0) return false;
  Insert(pos, std::move(entry));
  return true;
}

QString VMenu::Describe() const {
  QStringList parts;
  for (const Entry& e : entries_) {
    if (e.separator)
      parts << QStringLiteral("-");
    else if (e.popup)
      parts << QStringLiteral("[%1]{%2}").arg(e.text, e.popup->Describe());
    else
      parts << QStringLiteral("%1%2").arg(e.id).arg(e.enabled ? QString() : QStringLiteral("(off)"));
  }
  return parts.join(QLatin1Char(' '));
}
