#pragma once
// Fixtures of the generator tests: system-information files with their output folders moved into
// a temporary folder, and the golden files the output is compared with.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>

inline QString RtegenData(const QString& name) { return QStringLiteral(MR_TEST_DATA "/console/rtegen/") + name; }

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the fixture into `dir` with every output path made absolute below it; returns its path.
inline QString PrepareFixture(const QString& fixture, const QString& dir) {
  QJsonObject root = QJsonDocument::fromJson(ReadBytes(RtegenData(fixture))).object();
  QJsonObject settings = root.value(u"settings"_qs).toObject();
  for (const char* key : {"outputPath", "contractHeaderOutputPath", "templateOutputPath"}) {
    const QString v = settings.value(QLatin1String(key)).toString();
    if (!v.isEmpty()) settings.insert(QLatin1String(key), dir + u'/' + v);
  }
  root.insert(u"settings"_qs, settings);
  const QString path = dir + u"/system-information.json"_qs;
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(QJsonDocument(root).toJson());
  return path;
}

// Relative path -> content of every file below `dir` (the fixture copy left out).
inline QMap<QString, QByteArray> FilesBelow(const QString& dir) {
  QMap<QString, QByteArray> files;
  QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = QDir(dir).relativeFilePath(path);
    if (rel == u"system-information.json"_qs) continue;
    files.insert(rel, ReadBytes(path));
  }
  return files;
}
