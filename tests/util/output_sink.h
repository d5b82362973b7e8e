#pragma once
// An output window that records its lines, installed for the time of a test.
#include <QStringList>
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
  // A line of the consistency messages about an element, with the element's key.
  struct Finding {
    QString text;
    QString elementKey;
  };
  std::vector<Line> lines;
  std::vector<Finding> findings;
  std::vector<int> shownViews;

  RecordingOutputWindow() : previous_(GetOutputWindowSink()) { SetOutputWindowSink(this); }
  ~RecordingOutputWindow() override { SetOutputWindowSink(previous_); }
  void WriteLine(int level, const QString& text, int view, int kind) override {
    lines.push_back({level, text, view, kind});
  }
  void WriteFinding(int level, const QString& text, int kind, const QString& elementKey, const QString&, int,
                    const QString&) override {
    findings.push_back({text, elementKey});
    WriteLine(level, text, kOutputViewConsistency, kind);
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

// An output window that writes each line of the action view into a call log, as
// "Output(<kind>):<text>", so that a test sees its lines in order with the other calls it logs.
class CallLogOutputWindow : public VIOutputWindowSink {
 public:
  explicit CallLogOutputWindow(QStringList& calls) : calls_(calls), previous_(GetOutputWindowSink()) {
    SetOutputWindowSink(this);
  }
  ~CallLogOutputWindow() override { SetOutputWindowSink(previous_); }
  void WriteLine(int, const QString& text, int view, int kind) override {
    if (view == kOutputViewAction) calls_.push_back(QStringLiteral("Output(%1):").arg(kind) + text);
  }
  void ShowView(int) override {}

 private:
  QStringList& calls_;
  VIOutputWindowSink* previous_;
};
