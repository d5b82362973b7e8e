#pragma once
// The one message-box runner of the tests: it records every box (text and flags) and every file
// dialog, and answers from scripts. Install it with SetMessageBoxRunner, or use ScriptedRunner,
// which installs itself for its scope.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "util/message_box_runner.h"

class ScriptedBoxes : public VIMessageBoxRunner {
 public:
  struct Box {
    QString text;
    int flags;
  };
  std::vector<Box> boxes;
  QStringList texts;        // the texts of boxes, in order
  std::deque<int> answers;  // taken in order by the boxes that take scripted answers
  // The answer of a yes/no box once the answers are used up (other boxes answer IDOK).
  int questionDefault = IDNO;
  // Only questions (yes/no and yes/no/cancel boxes) take scripted answers and questionDefault;
  // every other box answers IDOK.
  bool scriptQuestionsOnly = false;

  std::vector<VFileDialogRequest> dialogs;
  std::deque<QStringList> files;  // an empty list, or none left, cancels the dialog
  std::deque<QString> filters;    // the filter each dialog ends with (its initial one when used up)

  int MessageBox(const QString& text, const QString&, int flags) override {
    boxes.push_back({text, flags});
    texts << text;
    const int buttons = flags & 0xF;
    const bool question = buttons == MB_YESNO || (scriptQuestionsOnly && buttons == MB_YESNOCANCEL);
    if (scriptQuestionsOnly && !question) return IDOK;
    if (answers.empty()) return question ? questionDefault : IDOK;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<QStringList> FileDialog(const VFileDialogRequest& r) override {
    dialogs.push_back(r);
    if (r.chosenFilter && !filters.empty()) {
      *r.chosenFilter = filters.front();
      filters.pop_front();
    }
    if (files.empty()) return std::nullopt;
    QStringList f = files.front();
    files.pop_front();
    if (f.isEmpty()) return std::nullopt;
    return f;
  }
  // The first line of every text, joined by "|".
  QString Firsts() const {
    QStringList lines;
    for (const QString& t : texts) lines << t.section(u'\n', 0, 0);
    return lines.join(u'|');
  }
};

// The recorder installed for its scope (the runner before it comes back after).
class ScriptedRunner : public ScriptedBoxes {
 public:
  ScriptedRunner() : previous_(GetMessageBoxRunner()) { SetMessageBoxRunner(this); }
  ~ScriptedRunner() override { SetMessageBoxRunner(previous_); }
  ScriptedRunner(const ScriptedRunner&) = delete;
  ScriptedRunner& operator=(const ScriptedRunner&) = delete;

 private:
  VIMessageBoxRunner* previous_;
};
