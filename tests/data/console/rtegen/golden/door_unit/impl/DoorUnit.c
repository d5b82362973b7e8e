/*
 * Implementation of component type DoorUnit (/Demo/ComponentTypes/DoorUnit).
 * Template written by PelorianSwcGen: one function per runnable, to be filled in.
 */
#include "Rte_DoorUnit.h"

/*
 * Runnable DoorUnit_Init
 * Started by: initialisation
 * Available API:
 *   Rte_Switch_PpDoorMode_mode
 *   Rte_IrvWrite_DoorUnit_Init_IrvCount
 *   Rte_Pim_PimHistory
 *   Rte_Pim_PimCounter
 *   Rte_CData_CalGain
 *   Rte_CData_CalTuning
 */
void DoorUnit_Init(void)
{
}

/*
 * Runnable DoorUnit_Cyclic
 * Started by: timing event, period 0.01 s
 * Available API:
 *   Rte_Read_RpTemperature_Value
 *   Rte_Send_PpDoorStatus_Event
 *   Rte_IRead_DoorUnit_Cyclic_RpLight_Level
 *   Rte_IWrite_DoorUnit_Cyclic_PpDoorStatus_Status
 *   Rte_IWriteRef_DoorUnit_Cyclic_PpDoorStatus_Status
 *   Rte_Call_RpDiag_Report
 *   Rte_Result_RpDiag_Report
 *   Rte_Mode_RpEcuMode_ecuMode
 *   Rte_Trigger_PpTick_Tick
 *   Rte_Prm_RpCal_OpenAngle
 *   Rte_Prm_RpCal_Tuning
 *   Rte_IrvRead_DoorUnit_Cyclic_IrvCount
 *   Rte_IrvRead_DoorUnit_Cyclic_IrvStatus
 *   Rte_IrvWrite_DoorUnit_Cyclic_IrvStatus
 *   Rte_IrvIWrite_DoorUnit_Cyclic_IrvLevel
 *   Rte_Pim_PimHistory
 *   Rte_Pim_PimCounter
 *   Rte_CData_CalGain
 *   Rte_CData_CalTuning
 *   Rte_Enter_EA_Status
 *   Rte_Exit_EA_Status
 */
void DoorUnit_Cyclic(void)
{
}

/*
 * Runnable DoorUnit_TemperatureReceived
 * Started by: data received on RpTemperature.Value
 * Available API:
 *   Rte_Read_RpTemperature_Value
 *   Rte_IrvIRead_DoorUnit_TemperatureReceived_IrvLevel
 *   Rte_Pim_PimHistory
 *   Rte_Pim_PimCounter
 *   Rte_CData_CalGain
 *   Rte_CData_CalTuning
 */
void DoorUnit_OnTemperature(void)
{
}

/*
 * Runnable DoorUnit_Lock
 * Started by: operation PpLock.Lock invoked
 * Available API:
 *   Rte_Pim_PimHistory
 *   Rte_Pim_PimCounter
 *   Rte_CData_CalGain
 *   Rte_CData_CalTuning
 *   Rte_Enter_EA_Status
 *   Rte_Exit_EA_Status
 */
Std_ReturnType DoorUnit_Lock(Flag force, DoorStatus* status)
{
  (void)force;
  (void)status;
  return RTE_E_OK;
}

/*
 * Runnable DoorUnit_GetCount
 * Started by: operation PpLock.GetCount invoked
 * Available API:
 *   Rte_IrvRead_DoorUnit_GetCount_IrvCount
 *   Rte_Pim_PimHistory
 *   Rte_Pim_PimCounter
 *   Rte_CData_CalGain
 *   Rte_CData_CalTuning
 */
void DoorUnit_GetCount(uint16* count)
{
  (void)count;
}
