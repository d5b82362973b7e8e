#pragma once
// A message-box runner with scripted answers that records what was shown.
#include <deque>
#include <vector>

#include "util/message_box_runner.h"

class ScriptedRunner : public VIMessageBoxRunner {
 public:
  struct Box {
    QString text;
    int flags;
  };
  std::vector<Box> boxes;
  std::deque<int> answers;  // taken in order; IDOK (or IDNO for questions) when used up
  std::vector<VFileDialogRequest> dialogs;
  std::deque<QStringList> files;  // an empty list cancels the dialog
  std::deque<QString> filters;    // the filter each dialog ends with (its initial one when used up)

  ScriptedRunner() : previous_(GetMessageBoxRunner()) { SetMessageBoxRunner(this); }
  ~ScriptedRunner() override { SetMessageBoxRunner(previous_); }

  int MessageBox(const QString& text, const QString&, int flags) override {
    boxes.push_back({text, flags});
    if (answers.empty()) return (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
    int a = answers.front();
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

 private:
  VIMessageBoxRunner* previous_;
};
