#pragma once
// The consistency messages of a check as the output window lists them: a start line, one line per
// message with the element it is about (for "&Go to"), and the counts. Check Workspace, Check
// Selection and the check before code generation write them alike.
#include <QSet>
#include <QString>

struct VCheckMessageInfo;

class VCheckFindingsWriter {
 public:
  // Starts the findings of a check of that many elements and shows the consistency messages.
  explicit VCheckFindingsWriter(int elementCount);
  // One line per message; a message met again (same number, element and text) is listed once.
  void Write(const VCheckMessageInfo& message);
  // The check could not go on: said as an error line, and the counts end in error.
  void Abort(const QString& reason);
  // The counts of what was listed.
  void Finish();
  int Errors() const { return errors_; }

 private:
  QSet<QString> shown_;
  int errors_ = 0, warnings_ = 0, infos_ = 0;
  bool aborted_ = false;
};
