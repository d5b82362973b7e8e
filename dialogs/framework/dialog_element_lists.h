#pragma once
// Helpers of the property dialogs over model elements: the selection lists of the "..." buttons
// as lists of dialog data, the reference check of constant dialog data, the first axis entry of
// a data type and the comparison of two elements (core/bo/element_identity.h), and the list image
// of dialog data.
#include <QString>
#include <map>
#include <vector>

#include "core/bo/element_identity.h"
#include "dialogs/framework/dialog_data.h"
#include "util_model/element_display_texts.h"
#include "platform/com/comptr.h"

namespace mr::objsrv {
class IElement;
}

// Every compu method (249), data constraint (263), unit (248) or base type (247) of the open
// workspace, in data item order, each loaded; empty while no workspace is open.
VDataItemDlgDataList CollectCompuMethodDlgData();
VDataItemDlgDataList CollectDataConstraintDlgData();
VDataItemDlgDataList CollectUnitDlgData();
VDataItemDlgDataList CollectBaseTypeDlgData();
// Appends, for each compu method in order and each entry of the list that is not 0 and equals
// its category, a loaded dialog data of the compu method (an entry given twice adds it twice).
// The caller holds the workspace read access.
void CollectCompuMethodDlgDataOfCategories(const std::vector<int>& categories, VDataItemDlgDataList& list);
// The data types of the open workspace of category 11 (mode 0) or 20 (mode 1), not loaded; any
// other mode gives an empty list.
VDataItemDlgDataList CollectApplicationDataTypeDlgData(int mode);
// The same as mode 0.
VDataItemDlgDataList CollectValueDataTypeDlgData();

// The kind of an element in words, as the sheets' captions name it ("Component Type", "Port
// Interface", "Unit"), not its schema class name; "Element" for a kind the schema does not know.
QString ElementKindText(int modelTypeId);
// The package of an element as the program shows paths: "/" and the package's path ("/Types").
// Model failures raise mr::com::ComError.
QString ElementPackageText(mr::objsrv::IElement* element);

// False when the constant dialog data (array, record and their elements, searched through) holds
// a reference constant whose reference is missing or does not lead to a complete value. Other
// dialog data, and null, is valid. The data answers itself (VDialogData::ConstantReferencesValid).
// Interface failures other than a missing interface raise mr::com::ComError.
bool ValidateConstantReferences(VDialogData* data);

// The image of a row of dialog data in the shared element image list, as the data answers it
// (VDialogData::GetRowImageIndex): the port prototype image of port prototype dialog data (as
// loaded), the service-needs image, else -1 (also for null).
int GetPortPrototypeImageIndex(VDialogData* data);

// The kind texts of a list's rows (ElementKindText), each made once however many rows share it.
class VKindTexts {
 public:
  const QString& Of(int modelTypeId);

 private:
  std::map<int, QString> texts_;
};
