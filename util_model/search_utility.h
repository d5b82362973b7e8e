#pragma once
// The process-wide search utility: it holds the search state of the work with the current
// workspace and lets the held search object go when the workspace is closed. It takes part in the
// system only as a listener of the notification broadcast.
#include <set>

#include <QString>

#include "core/object/notify_manager.h"
#include "core/object/ref_count.h"

class VSearchUtility : public VIListenerImpl {
 public:
  struct SearchState {
    bool flag = false;
    VSmartPtr<VIRefCount> held;
    std::set<QString> texts;
    QString text1;
    QString text2;
    VSmartPtr<VIRefCount> searchObject;  // released when a workspace closes
    std::set<QString> texts2;
  };

  // Registers with the notification manager; the destructor unregisters.
  VSearchUtility();
  ~VSearchUtility() override;

  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  void HandleMessage(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message);

  SearchState& State() { return state_; }

 private:
  SearchState state_;
};

// Creates the process-wide search utility (start-up calls it once; later calls return the same).
VSearchUtility& InitSearchUtility();
