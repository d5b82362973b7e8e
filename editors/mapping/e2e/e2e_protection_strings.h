#pragma once
// The command ids and string ids of the end-to-end protection editor (texts in
// resources/strings/program_strings.txt). Receive and send and the element commands are the data
// mapping's; the "Show In..." targets those of every editor view (kShowInFirst to kShowInLast).
#include "editors/mapping/datamapping/data_mapping_strings.h"

namespace e2e_view_text {
// The columns: Data Element, Port, Direction, Category, Data Length, Data ID, Name, Signal Group.
inline constexpr int kColumns = 3319;
// Direction texts besides data_mapping_text::kRx and kTx.
inline constexpr int kServerCall = 3662;
inline constexpr int kServerReturn = 3663;
inline constexpr int kClientCall = 3664;
inline constexpr int kClientReturn = 3665;
// Commands (their ids are their texts' ids).
inline constexpr unsigned kElementProperties = data_mapping_text::kPortElementProperties;
inline constexpr unsigned kShowInStructureGraphic = 38776;  // in no menu of the view
inline constexpr unsigned kEditProtection = 38777;
inline constexpr unsigned kDeleteProtection = 38778;
inline constexpr unsigned kReportToClipboard = data_mapping_text::kReportToClipboard;
inline constexpr unsigned kOperationProperties = 38829;
// The menu text of 38774 in this view (the command's own text names the data mapping's rows).
inline constexpr int kElementPropertiesText = 62700;
// The view kind the rows are shown in elsewhere from.
inline constexpr int kShowInSource = 17;
}  // namespace e2e_view_text
