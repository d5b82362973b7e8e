#pragma once
// Per-block port layout: deploying ports packed or proportionally along their sides and fitting a
// block to its ports. Positions are integer canvas coordinates (y down); divisions truncate.
class VBlockComponent;

void DeployPortsPacked(VBlockComponent* block);
void DeployPortsProportionally(VBlockComponent* block);
// Scales the block so that its ports and their longest names fit, then deploys proportionally.
void FitBlockToPorts(VBlockComponent* block);
