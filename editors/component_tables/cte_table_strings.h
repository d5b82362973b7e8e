#pragma once
// The texts of the component type's tables by string id.
namespace cte_text {
inline constexpr int kProperties = 6008;         // "Properties...\tAlt+Enter"
inline constexpr int kAdminData = 42015;         // "Admin Data..."
inline constexpr int kCopy = 8362;               // "&Copy\tCtrl+C"
inline constexpr int kPaste = 8361;              // "Paste\tCtrl+V"
inline constexpr int kDelete = 6007;             // "Delete\tDel"
inline constexpr int kShowIn = 57499;            // "Show In..."
inline constexpr int kAssignToFunction = 42058;  // "Assign to Function..."
inline constexpr int kAllPortsInUse = 6266;      // "All relevant port prototypes are already in use."
inline constexpr int kNewRunnable = 10047;       // "Runnable"
inline constexpr int kNewServerRunnables = 10037;  // "Server Runnables..."
inline constexpr int kNewInitRunnable = 8096;    // "Init Runnable"
inline constexpr int kNewTrigger = 10527;        // "New Trigger"
inline constexpr int kNewPortAccess = 10526;     // "New Port Access"
inline constexpr int kAreaAccess = 63772;        // "Exclusive Area Access..."
inline constexpr int kVariableAccess = 63773;    // "Inter-Runnable Variable Access..."
inline constexpr int kEditModeDisabling = 63775;     // "Edit Mode Disabling of Triggers"
}  // namespace cte_text
