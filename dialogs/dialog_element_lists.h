#pragma once
// Helpers of the property dialogs over model elements: the selection lists of the "..." buttons
// as lists of dialog data, the reference check of constant dialog data, the first axis entry of
// a data type and the comparison of two elements.
#include <vector>

#include "dialogs/dialog_data.h"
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

// False when the constant dialog data (array, record and their elements, searched through) holds
// a reference constant whose reference is missing or does not lead to a complete value. Other
// dialog data is valid. Interface failures other than a missing interface raise
// mr::com::ComError.
bool ValidateConstantReferences(VDialogData* data);

// The first axis entry (kind 326) of an axis or characteristic-table data type, or null.
mr::com::ComPtr<mr::objsrv::IElement> GetFirstAxisEntry(mr::objsrv::IElement* element);
// True when both are the same packageable element (false when either is null or the first is
// not packageable).
bool IsSameModelElement(mr::objsrv::IElement* first, mr::objsrv::IElement* second);
