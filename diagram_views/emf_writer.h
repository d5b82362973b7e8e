#pragma once
// Enhanced metafiles: a picture written as the records of the metafile format (its header with
// the description, the picture as one device-independent bitmap stretched onto its frame, and
// the end record), in the little-endian layout every reader of the format takes.
#include <QByteArray>
#include <QString>

class QImage;

// The metafile of the picture at `dpi` pixels per inch, with the description (written as the
// description's first text and an empty second one).
QByteArray EnhancedMetafileBytes(const QImage& picture, const QString& description, int dpi = 96);
