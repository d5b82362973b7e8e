#pragma once
// Replacing a file so that readers see either the old or the whole new content: the data go to
// a temporary file in the target's folder, which is flushed to disk and then renamed over the
// target. When anything fails, the temporary file is removed and the target is left untouched.
#include <functional>

#include <QByteArray>
#include <QString>

class QIODevice;

namespace mr::xml {

// Writes data to path. On failure returns false and, when error is given, says why.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// The same for content produced piece by piece: write() fills the device and answers false to
// abandon the file (the target then stays as it was).
bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                         QString* error = nullptr);

}  // namespace mr::xml
