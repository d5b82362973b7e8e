#pragma once
// The data transformation of a signal, signal group or I-signal, shown read-only: the chain of
// transformers with their technologies, the SOME/IP and end-to-end transformer properties the
// I-signal gives; and the sheet of one transformation technology with its description.
#include "dialogs/framework/property_sheet.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VAdvancedListCtrl;

namespace transformation_ctl {
inline constexpr int kTransformerList = 16814;
inline constexpr int kOpenTransformer = 16824;
inline constexpr int kOpenSomeIp = 16825;
inline constexpr int kOpenE2e = 16826;
inline constexpr int kName = 16214;
inline constexpr int kExecuteDespite = 16846;
inline constexpr int kSomeIpTransformer = 16865;
inline constexpr int kSomeIpCsErrorReaction = 16864;
inline constexpr int kInterfaceVersion = 16835;
inline constexpr int kUnionLength = 16869;
inline constexpr int kArrayLength = 16867;
inline constexpr int kMessageType = 16870;
inline constexpr int kStructLength = 16868;
inline constexpr int kSessionHandling = 16871;
inline constexpr int kLegacyStrings = 16885;
inline constexpr int kE2eTransformer = 16872;
inline constexpr int kE2eCsErrorReaction = 16866;
inline constexpr int kDataIds = 16873;
inline constexpr int kMinDataLength = 16837;
inline constexpr int kMaxDataLength = 16842;
inline constexpr int kDataLength = 16839;
}  // namespace transformation_ctl

// The I-signal (or I-signal group) that transports the element with a data transformation: the
// element itself when it is one, else the first that refers to the signal or signal group; null
// when none has a data transformation.
mr::com::ComPtr<mr::objsrv::IElement> DataTransformationOf(mr::objsrv::IElement* element);
// The text of a transformer class as the model holds it (0 custom, 1 safety, 2 security,
// 3 serializer); "<unknown>" for any other value.
QString TransformerClassText(int modelClass);

// "Transformation" (16820) on the dialog data of the sheet it is in.
class VDataTransformationPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16820;
  explicit VDataTransformationPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool) override { return true; }
  void UpdateControlStates() override;
  // Runs the technology's sheet (nothing for null).
  void OpenTechnology(mr::objsrv::IElement* technology);
  VAdvancedListCtrl* List() const { return list_; }

 private:
  VAdvancedListCtrl* list_ = nullptr;
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> rows_;
  mr::com::ComPtr<mr::objsrv::IElement> someIp_, e2e_;
};

// "Transformation Technology: %s": the technology's properties and its end-to-end or SOME/IP
// description, every control read-only.
class VTransformationTechnologyPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  VTransformationTechnologyPropSheet(mr::objsrv::IElement* technology, QWidget* parent = nullptr);
  QString GetCaption() const override;
  // 0 none, 1 end-to-end, 2 SOME/IP.
  int DescriptionKind() const { return descriptionKind_; }

 private:
  mr::com::ComPtr<mr::objsrv::IElement> technology_;
  int descriptionKind_ = 0;
};
