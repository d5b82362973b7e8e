#pragma once
// ComError: an HRESULT with its description and source, thrown by wrappers that "raise the COM
// error". Servers set the error info of the current thread before they return a failure; the
// wrapper that turns the HRESULT into a ComError takes it over.
#include <exception>
#include <string>

#include <QString>

#include "platform/com/hresult.h"

namespace mr::com {

class ComError : public std::exception {
 public:
  explicit ComError(HRESULT hr, QString description = {}, QString source = {});
  HRESULT Error() const { return hr_; }
  const QString& Description() const { return description_; }
  const QString& Source() const { return source_; }
  // The system's own text for the code when no description was given.
  QString ErrorMessage() const;
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  HRESULT hr_;
  QString description_;
  QString source_;
  std::string what_;
};

struct ErrorInfo {
  QString description;
  QString source;
  bool present = false;
};

// Error info of the current thread (the server's "SetErrorInfo").
void SetErrorInfo(const QString& description, const QString& source = {});
void ClearErrorInfo();
ErrorInfo TakeErrorInfo();  // gives and clears

// Sets the error info and returns hr: `return Fail(E_INVALIDARG, "...")`.
HRESULT Fail(HRESULT hr, const QString& description, const QString& source = {});

// Throws ComError with the thread's error info when hr failed.
void ThrowIfFailed(HRESULT hr);
[[noreturn]] void ThrowComError(HRESULT hr, const QString& description = {});

// "0x%08lX" text of a code, as the system prints HRESULTs.
QString HResultText(HRESULT hr);

}  // namespace mr::com
