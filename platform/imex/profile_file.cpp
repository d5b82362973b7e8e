#include "platform/imex/profile_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/imex/settings_store.h"
#include "platform/xml/atomic_file.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

namespace {

// A name of the file as QSettings reads it: "%XX" and "%UXXXX" decoded, "\" as "/".
QString DecodedName(QByteArrayView raw) {
  const QString text = QUtf8StringView(raw).isValidUtf8() ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\') {
      out += u'/';
      continue;
    }
    if (c != u'%' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const bool wide = text[i + 1] == u'U';
    const qsizetype first = i + (wide ? 2 : 1), digits = wide ? 4 : 2;
    bool ok = first + digits <= text.size();
    const uint code = ok ? QStringView(text).mid(first, digits).toUInt(&ok, 16) : 0;
    if (!ok) {
      out += c;
      continue;
    }
    out += QChar(char16_t(code));
    i = first + digits - 1;
  }
  return out;
}

// The section a header line opens ("" for the keys of [General], as QSettings reads them).
QString HeaderSection(QByteArrayView raw) {
  QByteArrayView t = raw.trimmed().sliced(1);
  if (const qsizetype end = t.indexOf(']'); end >= 0) t = t.first(end);
  if (t.compare("general", Qt::CaseInsensitive) == 0) return {};
  if (t.compare("%general", Qt::CaseInsensitive) == 0) return QString::fromLatin1(t.sliced(1));
  return DecodedName(t);
}

// Where a key line's "=" is, or -1 for a line that holds no key.
qsizetype KeyEnd(QByteArrayView raw) {
  const QByteArrayView t = raw.trimmed();
  if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('[')) return -1;
  return raw.indexOf('=');
}

struct Name {
  QString section, key;
  friend bool operator==(const Name&, const Name&) = default;
};
size_t qHash(const Name& n, size_t seed = 0) { return qHashMulti(seed, n.section, n.key); }

// A key path's section and key as the file holds them.
Name NameOf(const QString& path) {
  const qsizetype slash = path.indexOf(u'/');
  if (slash < 0) return {QString(), path};
  return {path.left(slash), path.mid(slash + 1)};
}

// A key to write: its section's header, its key and its value as QSettings writes them.
struct Written {
  QByteArray header, key, value;
};

// What the changes leave: the values to write (in the order of the changes) and the keys and
// groups that go.
struct Edits {
  std::vector<Name> order;
  QHash<Name, Written> set;
  bool complete = true;  // every value was found in QSettings' form
  QHash<Name, bool> removed;  // true: the key and every key below it
  bool Removes(const Name& n) const {
    if (removed.contains(n)) return true;
    for (auto it = removed.begin(); it != removed.end(); ++it) {
      if (!it.value() || it.key().section != n.section) continue;
      if (it.key().key.isEmpty() || n.key.startsWith(it.key().key + u'/')) return true;
    }
    return false;
  }
};

// The values in QSettings' own form: QSettings writes them into a file of their own, whose lines
// are then taken as they stand.
Edits Encode(const std::vector<ProfileChange>& changes, const QString& scratch) {
  Edits e;
  // The temporary folder, or where the user cannot write there, the one the settings file is in.
  std::optional<QTemporaryDir> dir(std::in_place);
  if (!dir->isValid() && !scratch.isEmpty()) dir.emplace(scratch + QStringLiteral("/.mr-settings-XXXXXX"));
  const QString file = dir->filePath(QStringLiteral("values.ini"));
  {
    QSettings s(file, QSettings::IniFormat);
    for (const ProfileChange& c : changes)
      if (c.value) s.setValue(c.key, *c.value);
    s.sync();
  }
  QByteArray text;
  QString refused;
  mr::xml::ReadRegularFile(file, 64 << 20, &text, &refused);
  QHash<Name, Written> encoded;
  QByteArray header;
  QString section;
  ForEachSettingsLine(text, [&](qsizetype, QByteArrayView raw, QByteArrayView) {
    if (raw.trimmed().startsWith('[')) {
      header = raw.trimmed().toByteArray();
      section = HeaderSection(raw);
    } else if (const qsizetype eq = KeyEnd(raw); eq >= 0) {
      encoded.insert({section, DecodedName(raw.first(eq).trimmed())},
                     {header, raw.first(eq).trimmed().toByteArray(), raw.sliced(eq + 1).toByteArray()});
    }
  });
  for (const ProfileChange& c : changes) {
    // In the order of the changes: the last change of a key holds.
    const Name n = c.key.contains(u'/') || !c.group ? NameOf(c.key) : Name{c.key, QString()};
    if (c.value) {
      e.removed.remove(n);
      if (!e.set.contains(n)) e.order.push_back(n);
      e.complete = e.complete && encoded.contains(n);
      e.set.insert(n, encoded.value(n));
      continue;
    }
    e.removed.insert(n, c.group);
    if (c.group && !c.key.contains(u'/')) e.removed.insert(NameOf(c.key), false);  // a key of that name in [General]
    for (auto it = e.set.begin(); it != e.set.end();) it = e.Removes(it.key()) ? e.set.erase(it) : std::next(it);
  }
  std::erase_if(e.order, [&](const Name& n) { return !e.set.contains(n); });
  return e;
}

}  // namespace

QByteArray EditedProfileText(const QByteArray& original, const std::vector<ProfileChange>& changes,
                             const QString& scratch) {
  const Edits e = Encode(changes, scratch);
  if (!e.complete) return {};
  // Where things stand: the last line of each key written (the one read) and of each section.
  QHash<Name, qsizetype> lastOfKey;
  QHash<QString, qsizetype> lastOfSection;
  QSet<qsizetype> dropped;
  QByteArrayView eolOfNew = "\n";
  bool eolFound = false;
  QString section;
  ForEachSettingsLine(original, [&](qsizetype i, QByteArrayView raw, QByteArrayView eol) {
    if (!eolFound && !eol.isEmpty()) eolOfNew = eol, eolFound = true;
    if (raw.trimmed().startsWith('[')) {
      section = HeaderSection(raw);
      lastOfSection[section] = i;
      return;
    }
    const qsizetype eq = KeyEnd(raw);
    if (eq < 0) return;
    const Name n{section, DecodedName(raw.first(eq).trimmed())};
    if (e.Removes(n)) {
      dropped.insert(i);
      return;
    }
    if (e.set.contains(n)) lastOfKey[n] = i;
    lastOfSection[section] = i;
  });
  // The keys each section gets after its last line, and the sections the file does not have.
  QHash<QString, std::vector<Name>> added;
  std::vector<QString> newSections;
  for (const Name& n : e.order) {
    if (lastOfKey.contains(n)) continue;
    if (!lastOfSection.contains(n.section) && !added.contains(n.section)) newSections.push_back(n.section);
    added[n.section].push_back(n);
  }
  const auto keyLine = [&](const Name& n) { return e.set[n].key + '=' + e.set[n].value + eolOfNew.toByteArray(); };
  QByteArray out;
  out.reserve(original.size() + 256);
  section.clear();
  ForEachSettingsLine(original, [&](qsizetype i, QByteArrayView raw, QByteArrayView eol) {
    if (dropped.contains(i)) return;
    if (raw.trimmed().startsWith('[')) section = HeaderSection(raw);
    const qsizetype eq = KeyEnd(raw);
    const Name n = eq < 0 ? Name{} : Name{section, DecodedName(raw.first(eq).trimmed())};
    if (eq >= 0 && lastOfKey.value(n, -1) == i) {
      // The new value after the "=" and the blanks that follow it, as the line has them.
      qsizetype at = eq + 1;
      while (at < raw.size() && (raw[at] == ' ' || raw[at] == '\t')) ++at;
      out += raw.first(at).toByteArray() + e.set[n].value;
    } else {
      out += raw;
    }
    if (lastOfSection.value(section, -1) == i && added.contains(section)) {
      QByteArray keys;
      for (const Name& k : added.take(section)) keys += keyLine(k);
      AppendSectionKeys(out, eol, eolOfNew, keys);
    } else {
      out += eol;
    }
  });
  for (const QString& name : newSections) {
    const std::vector<Name> keys = added.take(name);
    QByteArray lines;
    for (const Name& k : keys) lines += keyLine(k);
    AppendNewSection(out, eolOfNew, e.set[keys.front()].header, lines);
  }
  return out;
}

bool EditProfileFile(const QString& path, const std::vector<ProfileChange>& changes, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QString target;
  if (!mr::xml::ResolveWriteTarget(path, &target, error)) return false;
  const QString folder = QFileInfo(target).absolutePath();
  if (!QDir().mkpath(folder)) return fail(QStringLiteral("The folder %1 cannot be made.").arg(folder));
  // Beside the path as given, as QSettings takes it, so that a write of either waits for the other.
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!lock.tryLock(30000))
    return fail(lock.error() == QLockFile::LockFailedError
                    ? QStringLiteral("Another program holds the settings file %1.").arg(path)
                    : QStringLiteral("The folder %1 cannot be written.").arg(QFileInfo(path).absolutePath()));
  QByteArray original;
  const QByteArray name = QFile::encodeName(target);
  if (QFileInfo::exists(target)) {
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
      return fail(QStringLiteral("The settings file %1 is read-only.").arg(target));
    QString refused;
    if (!mr::xml::ReadRegularFile(target, 64 << 20, &original, &refused)) return fail(refused);
    if (qsizetype line = 0; !IsSettingsStoreText(original, &line))
      return fail(QStringLiteral("The file %1 is no settings file (line %2), and it is not replaced.").arg(target).arg(line));
  }
  if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) != 0)
    return fail(QStringLiteral("The folder %1 cannot be written.").arg(folder));
  const QByteArray edited = EditedProfileText(original, changes, folder);
  if (edited.isNull()) return fail(QStringLiteral("The values cannot be written in the form of the settings file %1.").arg(target));
  if (edited == original) return true;
  struct stat before {};
  const bool existed = ::stat(name.constData(), &before) == 0;
  if (!mr::xml::WriteFileAtomically(target, edited, error)) return false;
  // QSettings reads a file again only where its size or its time (in milliseconds) changed: a
  // file of the same size written in the same millisecond would be read as it was.
  struct stat after {};
  const auto ms = [](const struct stat& st) { return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000; };
  if (existed && ::stat(name.constData(), &after) == 0 && after.st_size == before.st_size && ms(after) <= ms(before)) {
    const qint64 next = ms(before) + 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(next / 1000), long(next % 1000) * 1000000}};
    ::utimensat(AT_FDCWD, name.constData(), times, 0);
  }
  return true;
}

}  // namespace mr::imex
