/*
 * Sends the findings of one check run to the output window. Construction begins the findings and
 * shows the view before the start line is written, Write then drops repeats, counts by severity
 * and hands on the element's key and path, and Finish prints the totals. Abort only writes its
 * reason and sets a flag, so Finish is still needed after it.
 */
#include "util_model/check_findings.h"

#include "core/object/model_service_access.h"
#include "platform/objsrv/check.h"
#include "util/format.h"
#include "util/output_window.h"

namespace {

// The labels are padded to equal width so that the message numbers line up.
QString FindingSeverityLabel(int severity) {
  if (severity == mr::objsrv::kSeverityError) return QStringLiteral("[error]  ");
  if (severity == mr::objsrv::kSeverityWarning) return QStringLiteral("[warning]");
  return QStringLiteral("[info]   ");
}

void WriteFindingsLine(const QString& text, bool error) {
  WriteOutputWindowLine(1, text, kOutputViewConsistency, error ? kOutputError : kOutputMessage);
}

}  // namespace

VCheckFindingsWriter::VCheckFindingsWriter(int elementCount) {
  BeginOutputFindings();
  ShowOutputView(kOutputViewConsistency);
  WriteFindingsLine(QStringLiteral("Consistency check of %1 element(s) started.\n").arg(elementCount), false);
}

void VCheckFindingsWriter::Write(const VCheckMessageInfo& m) {
  // The separator keeps the parts apart: without it number 1 with key "2a" would equal number 12
  // with key "a", and one finding would be lost.
  const QString key = QString::number(m.number) + u'\x1f' + m.elementKey + u'\x1f' + m.text;
  if (shown_.contains(key)) return;
  shown_.insert(key);
  if (m.severity == mr::objsrv::kSeverityError) ++errors_;
  else if (m.severity == mr::objsrv::kSeverityWarning) ++warnings_;
  else ++infos_;
  QString line = FindingSeverityLabel(m.severity) + u' ' + QString::number(m.number) + u": "_qs + m.text;
  if (!m.elementPath.isEmpty()) line += u" ("_qs + m.elementPath + u')';
  // Validity is tested first, so a number that both tests accept goes into group 1.
  const int group = mr::objsrv::IsValidityMessage(m.number)     ? 1
                    : mr::objsrv::IsStructuralMessage(m.number) ? 2
                                                                : 0;
  WriteOutputWindowFinding(1, line + u'\n', m.severity == mr::objsrv::kSeverityError ? kOutputError : kOutputMessage,
                           m.elementKey, m.elementPath, group, QString::number(m.number) + u'\x1f' + m.text);
}

void VCheckFindingsWriter::Abort(const QString& reason) {
  WriteFindingsLine(QStringLiteral(">> The consistency check was aborted: %1\n").arg(reason), true);
  aborted_ = true;
}

void VCheckFindingsWriter::Finish() {
  // Warnings alone leave this an ordinary message.
  WriteFindingsLine(FormatText(QStringLiteral("\n%d Errors\n%d Warnings\n%d Information messages\n"),
                               {errors_, warnings_, infos_}),
                    errors_ > 0 || aborted_);
}
