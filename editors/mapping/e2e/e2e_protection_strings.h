#pragma once
// The command ids and string ids of the end-to-end protection editor (texts in
// resources/strings/program_strings.txt).
namespace e2e_view_text {
// The columns: Data Element, Port, Direction, Category, Data Length, Data ID, Name, Signal Group.
inline constexpr int kColumns = 3319;
// Direction texts.
inline constexpr int kRx = 3031;
inline constexpr int kTx = 3032;
inline constexpr int kServerCall = 3662;
inline constexpr int kServerReturn = 3663;
inline constexpr int kClientCall = 3664;
inline constexpr int kClientReturn = 3665;
// Commands (their ids are their texts' ids).
inline constexpr unsigned kElementProperties = 38774;
inline constexpr unsigned kShowInStructureGraphic = 38776;  // in no menu of the view
inline constexpr unsigned kEditProtection = 38777;
inline constexpr unsigned kDeleteProtection = 38778;
inline constexpr unsigned kReportToClipboard = 38817;
inline constexpr unsigned kOperationProperties = 38829;
// The menu text of 38774 in this view (the command's own text names the data mapping's rows).
inline constexpr int kElementPropertiesText = 62700;
// The "Show In..." targets.
inline constexpr unsigned kShowInFirst = 57502;
inline constexpr unsigned kShowInLast = 57600;
// The view kind the rows are shown in elsewhere from.
inline constexpr int kShowInSource = 17;
}  // namespace e2e_view_text
