#pragma once
// Captures console output for the length of a test.
#include <QByteArray>
#include <QString>

#include "console/console_output.h"

class ConsoleCapture {
 public:
  ConsoleCapture() {
    old_ = SetConsoleSink([this](const QByteArray& b) { text_ += b; });
  }
  ~ConsoleCapture() { SetConsoleSink(old_); }
  QString text() const { return QString::fromUtf8(text_); }
  void clear() { text_.clear(); }

 private:
  QByteArray text_;
  ConsoleSink old_;
};
