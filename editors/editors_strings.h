#pragma once
// The command ids and texts of the component type editor's views, by string id in the program's
// string table.

namespace editors_cmd {
// The strips' page commands (their texts are the buttons' captions and tool tips).
inline constexpr int kInterfaceGraphic = 37900;
inline constexpr int kPortPrototypeList = 37901;
inline constexpr int kRunnableList = 37902;
inline constexpr int kExclusiveAreaList = 37903;
inline constexpr int kInterRunnableVariableList = 37904;
inline constexpr int kCalibrationParameterList = 37905;
inline constexpr int kPerInstanceMemoryList = 37906;
inline constexpr int kServiceNeeds = 37834;
inline constexpr int kNvBlockDescriptors = 37924;
inline constexpr int kPortGroupList = 37795;
inline constexpr int kStructureGraphic = 33950;
inline constexpr int kConnectorListPPort = 33956;
inline constexpr int kConnectorListRPort = 33955;
// The structure list's commands.
inline constexpr int kNewConnector = 37770;
inline constexpr int kCreateServerRunnables = 6268;
inline constexpr int kAdaptConnectedPortsRPort = 37908;
inline constexpr int kAdaptConnectedPortsPPort = 37909;
inline constexpr int kCompletePorts = 37784;
inline constexpr int kCompleteConnectors = 32942;
inline constexpr int kPurgeInconsistentConnectors = 32945;
inline constexpr int kChangeSenderPort = 16729;
inline constexpr int kChangeReceiverPort = 16731;
inline constexpr int kChangeServerPort = 16733;
inline constexpr int kChangeClientPort = 16735;
inline constexpr int kReportToClipboard = 38817;
inline constexpr int kShowIn = 57500;
inline constexpr int kNoShowInDestination = 57501;
inline constexpr int kDeleteConnectors = 42004;
inline constexpr int kProperties = 42002;
inline constexpr int kListCommand42014 = 42014;
}  // namespace editors_cmd

namespace editors_string {
inline constexpr int kStructureListColumns = 6175;
inline constexpr int kChangeDelegationPort = 61763;
inline constexpr int kTablePageMissing = 61765;
// The structure list's menu texts, by command.
struct VMenuText {
  int command;
  int text;
};
inline constexpr VMenuText kStructureListMenuTexts[] = {
    {42004, 61766}, {37770, 61767}, {6268, 61768},  {37908, 61769}, {37909, 61769}, {37784, 61770},
    {32942, 61771}, {32945, 61772}, {16729, 61773}, {16733, 61774}, {16731, 61775}, {16735, 61776},
    {38817, 61777}, {57500, 61778}, {42002, 61779}};
inline constexpr int MenuTextOf(int command) {
  for (const VMenuText& m : kStructureListMenuTexts)
    if (m.command == command) return m.text;
  return command;
}
}  // namespace editors_string
