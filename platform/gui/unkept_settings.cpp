/*
 * Reports a failed settings write to stderr and to an optional sink, using two function-local
 * statics that last for the whole run.
 */
#include "platform/gui/unkept_settings.h"

#include <QSet>

#include <cstdio>
#include <utility>

namespace {
VUnkeptSettingsSink& Sink() {
  static VUnkeptSettingsSink sink;
  return sink;
}
QSet<QString>& Said() {
  static QSet<QString> said;
  return said;
}
}  // namespace

VUnkeptSettingsSink SetUnkeptSettingsSink(VUnkeptSettingsSink sink) { return std::exchange(Sink(), std::move(sink)); }

bool SayUnkeptSettings(const QString& what, const QString& file, const QString& reason) {
  // Only `what` is compared, so a later failure of the same kind stays silent even with another
  // file or reason.
  if (Said().contains(what)) return false;
  Said().insert(what);
  QString text = QStringLiteral("%1 could not be written to the settings file %2").arg(what, file);
  text += reason.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + reason;
  const QByteArray line = text.toUtf8() + '\n';
  std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
  if (Sink()) Sink()(text);
  return true;
}

void ForgetSaidUnkeptSettings() { Said().clear(); }
