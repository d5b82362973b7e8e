#include "app/consistency_check.h"

#include <QSet>
#include <QString>

#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/interfaces.h"
#include "util/format.h"
#include "core/object/model_service_access.h"
#include "util/output_window.h"

using mr::com::ComPtr;

namespace {

QString CheckSeverityLabel(int severity) {
  if (severity == mr::objsrv::kSeverityError) return QStringLiteral("[error]  ");
  if (severity == mr::objsrv::kSeverityWarning) return QStringLiteral("[warning]");
  return QStringLiteral("[info]   ");
}

void WriteCheckLine(const QString& text, bool error) {
  WriteOutputWindowLine(1, text, kOutputViewConsistency, error ? kOutputError : kOutputMessage);
}

}  // namespace

bool RunConsistencyCheckToOutput(mr::objsrv::ICollection* objects, const VConsistencyCheckProgress& progress) {
  std::vector<ComPtr<mr::objsrv::IElement>> elements;
  int count = 0;
  if (objects && SUCCEEDED(objects->GetCount(&count)))
    for (int i = 1; i <= count; ++i) {
      ComPtr<mr::objsrv::IElement> e;
      if (SUCCEEDED(objects->GetItem(i, &e)) && e) elements.push_back(e);
    }
  BeginOutputFindings();
  ShowOutputView(kOutputViewConsistency);
  WriteCheckLine(QStringLiteral("Consistency check of %1 element(s) started.\n").arg(elements.size()), false);
  if (progress.begin) progress.begin(static_cast<int>(elements.size()));
  int errors = 0, warnings = 0, infos = 0;
  QSet<QString> shown;
  bool failed = false;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    try {
      ComPtr<mr::objsrv::IModelService> service;
      mr::com::ThrowIfFailed(elements[i]->GetOwnerModel(&service));
      for (const VCheckMessageInfo& m : CheckElementInObjectServer(service.Get(), elements[i].Get())) {
        const QString key = QString::number(m.number) + u'\x1f' + m.elementKey + u'\x1f' + m.text;
        if (shown.contains(key)) continue;
        shown.insert(key);
        if (m.severity == mr::objsrv::kSeverityError) ++errors;
        else if (m.severity == mr::objsrv::kSeverityWarning) ++warnings;
        else ++infos;
        QString line = CheckSeverityLabel(m.severity) + u' ' + QString::number(m.number) + u": "_qs + m.text;
        if (!m.elementPath.isEmpty()) line += u" ("_qs + m.elementPath + u')';
        const int group = mr::objsrv::IsValidityMessage(m.number)     ? 1
                          : mr::objsrv::IsStructuralMessage(m.number) ? 2
                                                                      : 0;
        WriteOutputWindowFinding(1, line + u'\n', m.severity == mr::objsrv::kSeverityError ? kOutputError : kOutputMessage,
                                 m.elementKey, m.elementPath, group, QString::number(m.number) + u'\x1f' + m.text);
      }
    } catch (const mr::com::ComError& e) {
      WriteCheckLine(QStringLiteral(">> The consistency check was aborted: %1\n")
                         .arg(e.Description().isEmpty() ? e.ErrorMessage() : e.Description()),
                     true);
      failed = true;
      break;
    }
    if (progress.step) progress.step(static_cast<int>(i + 1));
  }
  if (progress.end) progress.end();
  WriteCheckLine(FormatText(QStringLiteral("\n%d Errors\n%d Warnings\n%d Information messages\n"), {errors, warnings, infos}),
                 errors > 0 || failed);
  return !failed && errors == 0;
}
