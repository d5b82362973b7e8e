#include "platform/imex/settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QUtf8StringView>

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

bool SettingsStore::Load(const QString& path, QString* error, QByteArray* raw) {
  path_ = path;
  Clear();
  if (raw) raw->clear();
  if (!QFile::exists(path)) return true;
  // A settings file is small; a pipe or a device named as one is refused, never read for ever.
  QByteArray bytes;
  QString why;
  if (!xml::ReadRegularFile(path, xml::kMaxSmallFileSize, &bytes, &why)) {
    if (error) *error = xml::InputRefusal(path, why);
    return false;
  }
  Parse(bytes);
  if (raw) *raw = std::move(bytes);
  return true;
}

qsizetype SettingsStore::SectionFor(const QString& name) {
  if (auto it = sectionIndex_.constFind(name); it != sectionIndex_.constEnd()) return *it;
  sectionIndex_.insert(name, sections_.size());
  sections_.append(Section{name, {}});
  return sections_.size() - 1;
}

bool SettingsStore::Put(qsizetype section, const QString& key, const QString& value) {
  Pairs& values = sections_[section].values;
  if (auto it = keyIndex_.constFind({section, key}); it != keyIndex_.constEnd()) {
    QString& old = values[*it].second;
    if (old == value) return false;
    old = value;  // a later duplicate wins
    return true;
  }
  keyIndex_.insert({section, key}, values.size());
  values.append({key, value});
  return true;
}

void SettingsStore::Clear() {
  sections_.clear();
  sectionIndex_.clear();
  keyIndex_.clear();
}

void SettingsStore::Parse(const QByteArray& bytes) {
  Clear();
  // One pass, each section and key found through its index: the time grows with the file.
  qsizetype current = -1;
  qsizetype from = 0;
  while (from <= bytes.size()) {
    qsizetype to = bytes.indexOf('\n', from);
    if (to < 0) to = bytes.size();
    QByteArrayView raw(bytes.constData() + from, to - from);
    from = to + 1;
    if (raw.endsWith('\r')) raw.chop(1);
    // A line that is no UTF-8 is taken as Latin-1, so that its characters survive.
    const QString line = QUtf8StringView(raw).isValidUtf8() ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) continue;
    if (t.startsWith(QLatin1Char('['))) {
      // "[name]"; a header without its "]" still opens the section, so nothing after it is lost.
      const QString name = t.endsWith(QLatin1Char(']')) ? t.mid(1, t.size() - 2) : t.mid(1).trimmed();
      current = SectionFor(name);
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    // Keys before the first section belong to the unnamed section, written first.
    if (current < 0) current = SectionFor(QString());
    Put(current, line.left(eq).trimmed(), Unescape(line.mid(eq + 1)));
  }
}

QByteArray SettingsStore::Serialize() const {
  QByteArray out;
  auto writeValues = [&out](const Section& s) {
    for (const auto& kv : s.values) out += kv.first.toUtf8() + '=' + EscapeSettingValue(kv.second).toUtf8() + '\n';
  };
  if (auto it = sectionIndex_.constFind(QString()); it != sectionIndex_.constEnd()) writeValues(sections_[*it]);
  for (const Section& s : sections_) {
    if (s.name.isEmpty()) continue;
    if (!out.isEmpty()) out += '\n';
    out += '[' + s.name.toUtf8() + "]\n";
    writeValues(s);
  }
  return out;
}

QStringList SettingsStore::SectionNames() const {
  QStringList names;
  for (const Section& s : sections_) names << s.name;
  return names;
}

QString SettingsStore::Read(const QString& section, const QString& key) const {
  const auto it = sectionIndex_.constFind(section);
  if (it == sectionIndex_.constEnd()) return QString();
  const auto k = keyIndex_.constFind({*it, key});
  return k == keyIndex_.constEnd() ? QString() : sections_[*it].values[*k].second;
}

SettingsStore::Pairs SettingsStore::ReadSection(const QString& section) const {
  const auto it = sectionIndex_.constFind(section);
  return it == sectionIndex_.constEnd() ? Pairs() : sections_[*it].values;
}

int SettingsStore::Write(const QString& section, const QString& key, const QString& value, QString* error) {
  // Keys and section names cannot hold what the file format uses as structure.
  QString k = key, sec = section;
  k.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('='));
  sec.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(']'));
  const bool changed = Put(SectionFor(sec), k, value);
  if (!changed || path_.isEmpty()) return 0;
  return Save(error) ? 0 : 1;
}

bool SettingsStore::Save(QString* error) const {
  if (path_.isEmpty()) return true;
  const QByteArray bytes = Serialize();
  return WriteFileAtomically(path_, bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
}

}  // namespace mr::imex
