#pragma once
// The output-window functions of the layers below the application shell: the shell (or a test)
// installs the sink that the main window's output window implements. Without a sink nothing is
// written.
#include <QString>

// View categories of the output window and message categories of a line.
enum VOutputView { kOutputViewAction = 0, kOutputViewCodeGeneration = 1,
                   kOutputViewConsistency = 2, kOutputViewSearchResults = 3 };
enum VOutputMessageKind { kOutputMessage = 0, kOutputError = 1 };

class VIOutputWindowSink {
 public:
  virtual ~VIOutputWindowSink() = default;
  virtual void WriteLine(int level, const QString& text, int viewCategory, int messageCategory) = 0;
  virtual void ShowView(int viewCategory) = 0;
  // The lines a view shows, each ended by a line end (empty for a sink that keeps none).
  virtual QString ViewText(int viewCategory) { return {}; }
  virtual void ClearView(int viewCategory) {}
  // A line of the consistency messages that stands for a finding about an element (its identity
  // key and path); a sink without a findings list writes the line alone.
  // `group` (1 validity, 2 structural, 0 neither) and `compactKey` (the same for messages a
  // compacting filter shows once) let the list condense what it shows.
  virtual void WriteFinding(int level, const QString& text, int messageCategory, const QString& elementKey,
                            const QString& elementPath, int group, const QString& compactKey) {
    WriteLine(level, text, kOutputViewConsistency, messageCategory);
  }
  // A check starts writing its lines to the consistency messages.
  virtual void BeginFindings() {}
};

VIOutputWindowSink* GetOutputWindowSink();
void SetOutputWindowSink(VIOutputWindowSink* sink);

// Hands the text (unchanged, no line end added) to the output window.
void WriteOutputWindowLine(int level, const QString& text, int viewCategory, int messageCategory);
// A line of the action view, the same way: category 0 a message, 1 an error or a refusal.
void WriteOutputWindowLine(int category, const QString& text);
// Hands a finding's line to the consistency messages, with the element it is about.
void WriteOutputWindowFinding(int level, const QString& text, int messageCategory, const QString& elementKey,
                              const QString& elementPath, int group = 0, const QString& compactKey = {});
void BeginOutputFindings();
// Asks the output window to show the view of that category.
void ShowOutputView(int viewCategory);
// The lines of a view, each ended by a line end; empty without a sink.
QString OutputViewText(int viewCategory);
void ClearOutputView(int viewCategory);
