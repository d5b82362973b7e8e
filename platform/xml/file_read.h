#pragma once
// Reading the files the programs are given, safely: only regular files are read (a named pipe
// would block for ever, a device such as /dev/zero would never end), and never more than a
// stated size; and libxml2 never loads anything a file names (DTDs, entities), from disk or
// from the network.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QFile;

namespace mr::xml {

// Size limits of what the readers take in: AUTOSAR XML files (the compact tree addresses its
// text with 32-bit offsets), and the small files around them (workspace, settings, system
// information and project files).
constexpr qint64 kMaxArxmlFileSize = qint64(2) << 30;
constexpr qint64 kMaxSmallFileSize = qint64(64) << 20;

// Opens path for reading when it is a regular file of at most maxSize bytes (links followed).
// The check is made on the opened file, so a file swapped in between cannot slip past it.
bool OpenRegularFile(const QString& path, qint64 maxSize, QFile* file, QString* error);
// OpenRegularFile + read it all (at most maxSize bytes, whatever the file does meanwhile).
bool ReadRegularFile(const QString& path, qint64 maxSize, QByteArray* out, QString* error);
// The refusal of an input that OpenRegularFile or ReadRegularFile turned down, naming the file.
QString InputRefusal(const QString& path, const QString& why);

// Makes libxml2 refuse every external DTD and entity, process-wide and for good (idempotent,
// thread-safe). Every parse of ours reads from memory or through our own read callbacks, so
// nothing legitimate goes through the loader this replaces.
void RefuseExternalEntities();

}  // namespace mr::xml
