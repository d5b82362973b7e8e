#pragma once
// The system clipboard as the core layer sees it. The GUI installs the real one; without it an
// in-process clipboard serves (console tools, tests).
#include <memory>

class QMimeData;

class VIClipboard {
 public:
  virtual ~VIClipboard() = default;
  // The current contents, or null when the clipboard cannot be read. Owned by the clipboard.
  virtual const QMimeData* GetMimeData() = 0;
  // Places new contents; the clipboard takes the data over. False when it could not be placed.
  virtual bool SetMimeData(QMimeData* data) = 0;
};

class VMemoryClipboard : public VIClipboard {
 public:
  VMemoryClipboard();
  ~VMemoryClipboard() override;
  const QMimeData* GetMimeData() override;
  bool SetMimeData(QMimeData* data) override;

 private:
  std::unique_ptr<QMimeData> data_;
};

VIClipboard* GetClipboard();
// Installs a clipboard (not owned; null goes back to the in-process one); answers the previous one.
VIClipboard* SetClipboard(VIClipboard* clipboard);
