#pragma once
// Bringing the ports at the ends of connectors into line after an interface changed on one
// side: the adapted end takes over the reference end's name, port interface and com spec
// contents as far as the options ask, optionally top-down through the delegation connectors
// inside the connected component prototypes' types. One output line per connector.
#include <map>
#include <set>
#include <vector>

#include <QString>

#include "dialogs/framework/dialog_data.h"
#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
}

inline constexpr int kAdaptedText = 6864;      // "... was successfully adapted."
inline constexpr int kNotNeededText = 6581;    // "... was not adapted. No adaptation necessary."
inline constexpr int kAdaptFailedText = 6582;  // "... was not adapted. The adaptation failed."

class VAdaptPortPrototypeDlgData : public VDlgDataOf<VAdaptPortPrototypeDlgData> {
 public:
  // The connectors (other elements are passed over); direction true adapts each provider end to
  // the requester end, false the requester end to the provider end.
  VAdaptPortPrototypeDlgData(std::vector<mr::com::ComPtr<mr::objsrv::IElement>> connectors, bool direction);
  VAdaptPortPrototypeDlgData(const VAdaptPortPrototypeDlgData& other);

  bool Load(bool) override { return true; }
  int Validate() override { return -1; }
  bool Store(bool complete = true) override;
  // Whether "Transformation Attributes" can apply to the selection.
  bool CanAdaptTransformationAttributes() const;

  bool direction = true;
  bool adaptName = false;
  bool adaptPortInterface = false;
  bool adaptInitValue = false;
  bool adaptAttributes = false;
  bool adaptTransformationAttributes = false;
  bool hierarchy = false;

 private:
  using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;
  struct End {
    ElementPtr port, context;
  };
  struct Ends {
    End provider, requester;
  };
  struct Indicators {
    bool name = false, portInterface = false, comSpecs = false;
  };
  static bool ReadEnds(mr::objsrv::IElement* connector, Ends* ends);
  void AdaptConnector(mr::objsrv::IElement* connector);
  bool AdaptName(const End& adapted, const End& reference, Indicators& done);
  bool AdaptPortInterface(const End& adapted, const End& reference, Indicators& done);
  bool AdaptComSpecs(const End& reference, const End& adapted, mr::objsrv::IElement* mapping, Indicators& done);
  void AdaptHierarchy();
  void AdaptDelegatedPorts(mr::objsrv::IElement* port, mr::objsrv::IElement* componentType);

  std::vector<ElementPtr> connectors_;
  // Ends already descended below in this run (a composition that holds itself stops there).
  std::set<std::pair<QString, QString>> visited_;
};
