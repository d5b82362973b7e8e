/* Rte.h: RTE result codes (minimal). */
#ifndef RTE_H
#define RTE_H

#include "Std_Types.h"

#define RTE_E_OK ((Std_ReturnType)0U)
/* The same value as E_NOT_OK in Std_Types.h. */
#define RTE_E_INVALID ((Std_ReturnType)1U)
/* The codes from 128 to 139 have the top bit set and still fit the 8 bits of Std_ReturnType. */
#define RTE_E_COM_STOPPED ((Std_ReturnType)128U)
#define RTE_E_TIMEOUT ((Std_ReturnType)129U)
#define RTE_E_LIMIT ((Std_ReturnType)130U)
#define RTE_E_NO_DATA ((Std_ReturnType)131U)
#define RTE_E_TRANSMIT_ACK ((Std_ReturnType)132U)
#define RTE_E_NEVER_RECEIVED ((Std_ReturnType)133U)
#define RTE_E_UNCONNECTED ((Std_ReturnType)134U)
#define RTE_E_IN_EXCLUSIVE_AREA ((Std_ReturnType)135U)
#define RTE_E_SEG_FAULT ((Std_ReturnType)136U)
#define RTE_E_OUT_OF_RANGE ((Std_ReturnType)137U)
#define RTE_E_SERIALIZATION_ERROR ((Std_ReturnType)138U)
#define RTE_E_SERIALIZATION_LIMIT ((Std_ReturnType)139U)
/* Shares 64 with RTE_E_MAX_AGE_EXCEEDED, so a caller can't tell the two apart and a switch can't
   have a case for both. */
#define RTE_E_LOST_DATA ((Std_ReturnType)64U)
#define RTE_E_MAX_AGE_EXCEEDED ((Std_ReturnType)64U)

#endif /* RTE_H */
