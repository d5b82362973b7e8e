#pragma once
// "More Info..." of the ECU data mapping: on which messages and networks one signal travels and
// in which direction, once listed by message and once by network. Read-only: both buttons close.
#include <QString>
#include <vector>

#include "platform/gui/resizing_windows.h"

class VAdvancedListCtrl;

// One transport of the signal.
struct VDataMappingTransport {
  QString message, direction, network;
};

class VDataMappingMoreInfoPropSheet : public VResizePropSheet {
  Q_OBJECT
 public:
  // The sheet opens on the messages page whatever start page is asked for.
  VDataMappingMoreInfoPropSheet(const QString& caption, std::vector<VDataMappingTransport> transports,
                                QWidget* parent = nullptr, int startPage = 0);
  VAdvancedListCtrl* MessagesList() const { return messages_; }
  VAdvancedListCtrl* NetworksList() const { return networks_; }
  // Filled and on its messages page before it runs.
  int DoModal() override;

 protected:
  void OnInitDialog() override;

 private:
  std::vector<VDataMappingTransport> transports_;
  VAdvancedListCtrl* messages_ = nullptr;
  VAdvancedListCtrl* networks_ = nullptr;
  bool filled_ = false;
};
