#include "platform/imex/settings_store.h"

#include <QFile>

#include "platform/imex/arxml_writer.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

namespace {

QString Unescape(const QString& s) {
  QString r;
  r.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
      const QChar n = s[i + 1];
      if (n == QLatin1Char('n')) { r += QLatin1Char('\n'); ++i; continue; }
      if (n == QLatin1Char('r')) { r += QLatin1Char('\r'); ++i; continue; }
      if (n == QLatin1Char('\\')) { r += QLatin1Char('\\'); ++i; continue; }
    }
    r += s[i];
  }
  return r;
}

QString EscapeSettingValue(const QString& s) {
  QString r;
  r.reserve(s.size());
  for (const QChar c : s) {
    if (c == QLatin1Char('\\')) r += QLatin1String("\\\\");
    else if (c == QLatin1Char('\n')) r += QLatin1String("\\n");
    else if (c == QLatin1Char('\r')) r += QLatin1String("\\r");
    else r += c;
  }
  return r;
}

}  // namespace

bool SettingsStore::Load(const QString& path, QString* error) {
  path_ = path;
  sections_.clear();
  if (!QFile::exists(path)) return true;
  // A settings file is small; a pipe or a device named as one is refused, never read for ever.
  QByteArray bytes;
  QString why;
  if (!xml::ReadRegularFile(path, xml::kMaxSmallFileSize, &bytes, &why)) {
    if (error) *error = QStringLiteral("%1: cannot be read: %2").arg(path, why);
    return false;
  }
  Parse(bytes);
  return true;
}

void SettingsStore::Parse(const QByteArray& bytes) {
  sections_.clear();
  Section* current = nullptr;
  for (QByteArray raw : bytes.split('\n')) {
    if (raw.endsWith('\r')) raw.chop(1);
    const QString line = QString::fromUtf8(raw);
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) continue;
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
      const QString name = t.mid(1, t.size() - 2);
      current = nullptr;
      for (Section& s : sections_)
        if (s.name == name) current = &s;
      if (!current) {
        sections_.append(Section{name, {}});
        current = &sections_.last();
      }
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || !current) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = Unescape(line.mid(eq + 1));
    bool replaced = false;
    for (auto& kv : current->values)
      if (kv.first == key) {
        kv.second = value;  // a later duplicate wins
        replaced = true;
      }
    if (!replaced) current->values.append({key, value});
  }
}

QByteArray SettingsStore::Serialize() const {
  QByteArray out;
  for (const Section& s : sections_) {
    if (!out.isEmpty()) out += '\n';
    out += '[' + s.name.toUtf8() + "]\n";
    for (const auto& kv : s.values) out += kv.first.toUtf8() + '=' + EscapeSettingValue(kv.second).toUtf8() + '\n';
  }
  return out;
}

QString SettingsStore::Read(const QString& section, const QString& key) const {
  for (const Section& s : sections_)
    if (s.name == section)
      for (const auto& kv : s.values)
        if (kv.first == key) return kv.second;
  return QString();
}

SettingsStore::Pairs SettingsStore::ReadSection(const QString& section) const {
  for (const Section& s : sections_)
    if (s.name == section) return s.values;
  return {};
}

int SettingsStore::Write(const QString& section, const QString& key, const QString& value, QString* error) {
  // Keys and section names cannot hold what the file format uses as structure.
  QString k = key, sec = section;
  k.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('='));
  sec.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(']'));
  Section* target = nullptr;
  for (Section& s : sections_)
    if (s.name == sec) target = &s;
  if (!target) {
    sections_.append(Section{sec, {}});
    target = &sections_.last();
  }
  bool changed = true;
  bool found = false;
  for (auto& kv : target->values)
    if (kv.first == k) {
      found = true;
      changed = kv.second != value;
      kv.second = value;
    }
  if (!found) target->values.append({k, value});
  if (!changed || path_.isEmpty()) return 0;
  return Save(error) ? 0 : 1;
}

bool SettingsStore::Save(QString* error) const {
  if (path_.isEmpty()) return true;
  const QByteArray bytes = Serialize();
  return WriteFileAtomically(path_, bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
}

}  // namespace mr::imex
