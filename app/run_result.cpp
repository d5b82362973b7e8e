/*
 * Holds how a run ended and turns it into the result file and the exit code. WriteResultFile has
 * the target path checked, gets the text from ResultFileText, encodes it and leaves the writing to
 * the atomic writer.
 */
#include "app/run_result.h"

#include <QDateTime>
#include <QFileInfo>

#include "platform/imex/output_guard.h"
#include "platform/xml/atomic_file.h"

void VRunResult::SetError(HRESULT code, const QString& message, const QString& description) {
  runCode = code;
  errorMessage = message;
  errorDescription = description;
}

void VRunResult::OnWorkspaceSaved(const QString& path, bool inPlace) {
  if (!inPlace || runCode != kRunUpdateNotSaved || jobWorkspacePath.isEmpty()) return;
  // Paths are compared as files: the same file under another spelling counts, another letter
  // case is another file.
  const QFileInfo saved(path), job(jobWorkspacePath);
  // The canonical path is empty for a file that does not exist; without the absolute path in its
  // place two missing files would compare as equal.
  const QString a = saved.canonicalFilePath().isEmpty() ? saved.absoluteFilePath() : saved.canonicalFilePath();
  const QString b = job.canonicalFilePath().isEmpty() ? job.absoluteFilePath() : job.canonicalFilePath();
  if (a == b) runCode = 0;
}

namespace {
QString Escaped(const QString& text) { return text.toHtmlEscaped(); }
}  // namespace

QString ResultFileText(const VRunResult& r, const QString& timestamp) {
  QString message = Escaped(r.errorMessage);
  QString description = Escaped(r.errorDescription);
  if (!message.isEmpty()) message += u'\n';
  if (!description.isEmpty()) description += u'\n';
  // The code is written as a signed decimal number: 0xC0500001 gives -1068498943.
  return QStringLiteral("<MerovanPentaro:Result>\n<MerovanPentaro:Timestamp>\n") + timestamp +
         QStringLiteral("\n</MerovanPentaro:Timestamp>\n<MerovanPentaro:Error>\n") + QString::number(qint32(r.runCode)) +
         QStringLiteral("\n</MerovanPentaro:Error>\n<MerovanPentaro:ErrorMsg>\n") + message +
         QStringLiteral("</MerovanPentaro:ErrorMsg>\n<MerovanPentaro:ErrorDesc>\n") + description +
         QStringLiteral("</MerovanPentaro:ErrorDesc>\n</MerovanPentaro:Result>\n");
}

bool WriteResultFile(const QString& path, const VRunResult& result, const QStringList& workspaces, QString* error,
                     const QStringList& inputs) {
  if (path.isEmpty()) return false;
  mr::imex::OutputGuard guard;
  // The guard has to know every protected file before it is asked about the path.
  for (const QString& f : inputs) guard.ProtectFile(f);
  for (const QString& w : workspaces) guard.ProtectWorkspace(w);
  if (!guard.Accepts(path, error)) return false;
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH:mm:ss"));
  QString text = ResultFileText(result, stamp);
  text.replace(u'\n', QStringLiteral("\r\n"));
  QByteArray bytes("\xFF\xFE", 2);
  for (QChar c : text) {
    const char16_t u = c.unicode();
    // Low byte first: U+0041 becomes 41 00. A character beyond U+FFFF comes through the loop as
    // its two surrogates.
    bytes.append(char(u & 0xFF));
    bytes.append(char(u >> 8));
  }
  // Staged and renamed: a full disk leaves the old file (or none), never an empty one.
  return mr::xml::WriteFileAtomically(path, bytes, error);
}

int ExitCodeOf(HRESULT runCode) {
  if (runCode == 0) return 0;
  // 0xC0D00005 gives 5, while a code such as 0xC0D00100 has a zero low byte and gives 255.
  const int low = int(std::uint32_t(runCode) & 0xFF);
  return low ? low : 255;
}
