#pragma once
// The workspace checker's report and the generator message record it is read into.
#include <QList>
#include <QString>

#include "platform/com/hresult.h"

// One check or generation message.
struct GeneratorMessage {
  int level = -1;     // 0 error, 1 warning, 2 information
  int severity = -1;  // -1 none, 1 high, 2 normal, 3 low
  int id = -1;
  QString message;
  QString description;
  QString help;
  QString file;              // the file of the element the message is about (empty when unknown)
  QString referenceElement;  // identity of the element the message is about
  QString contextElement;
  int referenceKind = -1;
  int contextKind = -1;
};

bool ParseMessageLevel(GeneratorMessage& message, const QString& text);
bool ParseMessageId(GeneratorMessage& message, const QString& text);

class VWorkspaceCheckReport {
 public:
  // E_INVALIDARG for an empty path; S_OK with no messages for a missing file; S_FALSE for a file
  // that is not a report (not XML, wrong document element, no "ExecutionResults").
  HRESULT Load(const QString& path);

  QString workspace;
  QString tool;
  QString timeStamp;
  QList<GeneratorMessage> messages;
};
