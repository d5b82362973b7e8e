#pragma once
// An output window that records its lines, installed for the time of a test.
#include <vector>

#include "util/output_window.h"

class RecordingOutputWindow : public VIOutputWindowSink {
 public:
  struct Line {
    int level;
    QString text;
    int view;
    int kind;
  };
  std::vector<Line> lines;
  std::vector<int> shownViews;

  RecordingOutputWindow() : previous_(GetOutputWindowSink()) { SetOutputWindowSink(this); }
  ~RecordingOutputWindow() override { SetOutputWindowSink(previous_); }
  void WriteLine(int level, const QString& text, int view, int kind) override {
    lines.push_back({level, text, view, kind});
  }
  void ShowView(int view) override { shownViews.push_back(view); }
  QString Text(int view = -1, int kind = -1) const {
    QString s;
    for (auto& l : lines)
      if ((view < 0 || l.view == view) && (kind < 0 || l.kind == kind)) s += l.text;
    return s;
  }

 private:
  VIOutputWindowSink* previous_;
};
