#pragma once
// The settings of one end-to-end protection (its profile, counters, offsets, data IDs, state
// machine and transformer description) as plain members the configuration dialog edits. A new
// protection is created in the configuration's protection set on the first store; "Assign..."
// puts a so far unassigned protection of the set in its place.
#include <array>
#include <cstdint>
#include <vector>

#include <QString>

#include "dialogs/framework/dialog_data.h"

namespace e2e_config {
// The dialog's category index of a profile, and back; profiles without a category of their own
// are "None" (0). kNotConfigured: a protection not given a profile yet (nothing selected).
inline constexpr int kCategoryCount = 9;
inline constexpr int kNotConfigured = 9;
int CategoryOfProfile(int profile);
int ProfileOfCategory(int category);
// The combo text of a category index (0 to 8).
const char* CategoryText(int category);

// The protection of (context, port, element, direction) in the set, created when missing and
// create is set (null when there is none).
// The name a new protection of the port's element takes: "<port>_<element>" (operations add
// "_Call" or "_Return"), numbered when the set holds it already.
QString NewProtectionName(mr::objsrv::IElement* set, mr::objsrv::IElement* port, mr::objsrv::IElement* element,
                          int direction);
mr::com::ComPtr<mr::objsrv::IElement> FindProtection(mr::objsrv::IElement* set, mr::objsrv::IElement* context,
                                                     mr::objsrv::IElement* port, mr::objsrv::IElement* element,
                                                     int direction, bool create);
}  // namespace e2e_config

class VE2EConfigurationDlgData : public VDlgDataOf<VE2EConfigurationDlgData> {
 public:
  explicit VE2EConfigurationDlgData(const VSmartPtr<VDialogConfig>& config);
  // A copy leaves out the protection "Assign..." chose.
  VSmartPtr<VDialogData> Clone() const override;

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override { return -1; }
  QString GetKindCaption() const override { return {}; }
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int, int) const override { return true; }

  // The element when it is a protection (null otherwise).
  ElementPtr GetConfiguration() const;
  // "Assign...": the chosen protection replaces the element's on the next store.
  void AssignProtection(const ElementPtr& protection);
  void SetDataIdList(const std::uint8_t* bytes);
  const ElementPtr& GetAssignedProtection() const { return assignedProtection_; }

  QString windowSize = QStringLiteral("0"), minOkStateInit = QStringLiteral("0"), maxErrorStateInit = QStringLiteral("0");
  QString minOkStateValid = QStringLiteral("0"), maxErrorStateValid = QStringLiteral("0");
  QString minOkStateInvalid = QStringLiteral("0"), maxErrorStateInvalid = QStringLiteral("0");
  QString headerLength = QStringLiteral("0"), upperHeaderBitsToShift = QStringLiteral("0");
  bool inPlace = false, disableEndToEndCheck = false, executeDespiteDataUnavailability = false;
  int profileBehavior = 0;
  int category = 0;
  int counterOffset = 0, crcOffset = 0, maxDeltaCounterInit = 0;
  bool resynchronization = false;
  int maxNoNewOrRepeatedData = 0, syncCounterInit = 0;
  int dataLength = 0, dataIdMode = 0;
  std::array<std::uint8_t, 16> dataIdList{};
  int dataId = 0, dataIdNibbleOffset = 0;
  QString profileName;
  QString offset = QStringLiteral("0"), minDataLength = QStringLiteral("0"), maxDataLength = QStringLiteral("0");
  std::array<QString, 6> extensionTexts{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
  bool extensionFlag1 = false, extensionFlag2 = false;
  bool offsetFromStart = true;
  QString directionText;
  int direction = 0;

 private:
  bool LoadFrom(mr::objsrv::IElement* p);
  void StoreInto(mr::objsrv::IElement* p);
  // The data IDs the category carries, in their order.
  std::vector<int> WantedDataIds() const;
  void StoreDataIds(mr::objsrv::IElement* p);
  ElementPtr assignedProtection_;
  // What the last load read: the protection, its category, the data IDs the dialog made of its
  // list and how many IDs it listed. A store into that protection writes only the IDs the user
  // changed and leaves the others as the file has them.
  ElementPtr loadedFrom_;
  int loadedCategory_ = -1;
  std::vector<int> loadedIds_;
  std::size_t loadedIdCount_ = 0;
};
