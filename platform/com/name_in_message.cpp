#include "platform/com/name_in_message.h"

namespace mr::com {

QString NameInMessage(const QString& name) {
  if (name.size() <= kNameInMessageLimit) return name;
  qsizetype head = kNameInMessageLimit / 2, tail = kNameInMessageLimit - head;
  // Neither part begins or ends inside a character of two code units.
  if (name.at(head - 1).isHighSurrogate()) --head;
  if (name.at(name.size() - tail).isLowSurrogate()) --tail;
  qsizetype left = 0;
  for (qsizetype i = head; i < name.size() - tail; ++i) left += name.at(i).isLowSurrogate() ? 0 : 1;
  return name.left(head) + QStringLiteral("...(%1 characters left out)...").arg(left) + name.right(tail);
}

}  // namespace mr::com
