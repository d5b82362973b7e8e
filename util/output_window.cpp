#include "util/output_window.h"

namespace {
VIOutputWindowSink* g_sink = nullptr;
}

VIOutputWindowSink* GetOutputWindowSink() { return g_sink; }
void SetOutputWindowSink(VIOutputWindowSink* sink) { g_sink = sink; }

void WriteOutputWindowLine(int level, const QString& text, int viewCategory, int messageCategory) {
  if (g_sink) g_sink->WriteLine(level & 0xFF, text, viewCategory, messageCategory);
}

void WriteOutputWindowLine(int category, const QString& text) {
  WriteOutputWindowLine(1, text, kOutputViewAction, category != 0 ? kOutputError : kOutputMessage);
}

void WriteOutputWindowFinding(int level, const QString& text, int messageCategory, const QString& elementKey,
                              const QString& elementPath, int group, const QString& compactKey) {
  if (g_sink) g_sink->WriteFinding(level & 0xFF, text, messageCategory, elementKey, elementPath, group, compactKey);
}

void BeginOutputFindings() {
  if (g_sink) g_sink->BeginFindings();
}

void ShowOutputView(int viewCategory) {
  if (g_sink) g_sink->ShowView(viewCategory);
}

QString OutputViewText(int viewCategory) { return g_sink ? g_sink->ViewText(viewCategory) : QString(); }

void ClearOutputView(int viewCategory) {
  if (g_sink) g_sink->ClearView(viewCategory);
}
