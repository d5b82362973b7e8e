#pragma once
// Whole files as the tests read and write them: a file's bytes, and bytes put as a whole file.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace mr::test {

// A file's bytes; empty for a path that names no file that can be read.
inline QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts the bytes as the whole file, the folders up to it made first (a failure when it cannot).
inline void PutFileBytes(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << path.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

// The lines of a file's bytes, split after each "\n", each with its line end (the last without one
// where the bytes do not end in it), so that two forms of a file can be compared line by line.
inline QList<QByteArray> LinesWithEnds(const QByteArray& text) {
  QList<QByteArray> out;
  for (qsizetype b = 0; b < text.size();) {
    qsizetype e = text.indexOf('\n', b);
    e = e < 0 ? text.size() : e + 1;
    out << text.mid(b, e - b);
    b = e;
  }
  return out;
}

}  // namespace mr::test
