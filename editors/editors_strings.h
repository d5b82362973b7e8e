/*
 * Gives the component type editor's views their numeric command ids and the ids of the texts shown
 * for them. Many commands are plain casts of the enumerators that the port, connector and
 * structure items already use, so a menu entry built from them carries the id those items know.
 * The table kStructureListMenuTexts ties structure list commands to text ids, and MenuTextOf
 * searches it at compile time or at run time.
 */
#pragma once
// The command ids and texts of the component type editor's views, by string id in the program's
// string table.

#include "core/object/command_item.h"
#include "dialogs/ports/connector_items.h"
#include "dialogs/ports/port_items.h"
#include "diagram_views/structure_items.h"

namespace editors_cmd {
// The strips' page commands (their texts are the buttons' captions and tool tips).
inline constexpr int kInterfaceGraphic = 37900;
// The data exchange analysis repeats this number as exchange_cmd::kPortListCaption when it asks an
// editor to switch to the port list, so the two have to change together.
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
// The ids run against the page order: the ECU composition's strip has the P-port list on page 4
// and the R-port list on page 5, yet the R-port id is the smaller one. A page cannot be worked out
// from an id by an offset.
inline constexpr int kConnectorListPPort = 33956;
inline constexpr int kConnectorListRPort = 33955;
// The structure list's commands: those of the port, connector and structure items it runs.
inline constexpr int kNewConnector = int(port_cmd::kNewConnector);
inline constexpr int kCreateServerRunnables = int(port_cmd::kCreateServerRunnables);
// Named after the port the command starts from, while the item command names the ports that are
// changed: from an R-port the connected ports are the providers, and from a P-port, below, the
// requesters.
inline constexpr int kAdaptConnectedPortsRPort = int(port_cmd::kAdaptProviders);
inline constexpr int kAdaptConnectedPortsPPort = int(port_cmd::kAdaptRequesters);
inline constexpr int kCompletePorts = int(port_cmd::kCompletePorts);
// Only in the ECU composition's list.
inline constexpr int kAddEndToEndProtection = int(port_cmd::kAddEndToEndProtection);
inline constexpr int kCompleteConnectors = int(scmd::kCompleteConnectors);
inline constexpr int kPurgeInconsistentConnectors = int(scmd::kPurgeConnectors);
inline constexpr int kChangeSenderPort = int(connector_cmd::kChangeSenderPort);
inline constexpr int kChangeReceiverPort = int(connector_cmd::kChangeReceiverPort);
inline constexpr int kChangeServerPort = int(connector_cmd::kChangeServerPort);
inline constexpr int kChangeClientPort = int(connector_cmd::kChangeClientPort);
inline constexpr int kReportToClipboard = 38817;
inline constexpr int kShowIn = int(cmd::kShowInPlaceholder);
inline constexpr int kNoShowInDestination = int(cmd::kShowInNone);
inline constexpr int kDeleteConnectors = int(cmd::kDelete);
inline constexpr int kProperties = int(cmd::kProperties);
inline constexpr int kListCommand42014 = int(cmd::kAdminData);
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
// The two adapt commands share text 61769, so a text id does not identify its command.
// kAddEndToEndProtection and kNoShowInDestination have no row here and take the fallback of
// MenuTextOf.
inline constexpr VMenuText kStructureListMenuTexts[] = {
    {editors_cmd::kDeleteConnectors, 61766},
    {editors_cmd::kNewConnector, 61767},
    {editors_cmd::kCreateServerRunnables, 61768},
    {editors_cmd::kAdaptConnectedPortsRPort, 61769},
    {editors_cmd::kAdaptConnectedPortsPPort, 61769},
    {editors_cmd::kCompletePorts, 61770},
    {editors_cmd::kCompleteConnectors, 61771},
    {editors_cmd::kPurgeInconsistentConnectors, 61772},
    {editors_cmd::kChangeSenderPort, 61773},
    {editors_cmd::kChangeServerPort, 61774},
    {editors_cmd::kChangeReceiverPort, 61775},
    {editors_cmd::kChangeClientPort, 61776},
    {editors_cmd::kReportToClipboard, 61777},
    {editors_cmd::kShowIn, 61778},
    {editors_cmd::kProperties, 61779}};
// A linear search in which the first matching row wins: kCompletePorts gives 61770.
inline constexpr int MenuTextOf(int command) {
  for (const VMenuText& m : kStructureListMenuTexts)
    if (m.command == command) return m.text;
  // A command without a row is its own text id, which suits ids such as 37901 that number both a
  // command and its caption.
  return command;
}
}  // namespace editors_string
