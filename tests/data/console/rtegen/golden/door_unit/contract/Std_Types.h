/* Std_Types.h: standard types (minimal). */
#ifndef STD_TYPES_H
#define STD_TYPES_H

#include "Platform_Types.h"
#include "Compiler.h"

typedef uint8 Std_ReturnType;

#ifndef STATUSTYPEDEFINED
#define STATUSTYPEDEFINED
/* Guarded together with StatusType, so a header that defined STATUSTYPEDEFINED earlier keeps its
   own pair. E_NOT_OK stands outside the guard. */
#define E_OK ((Std_ReturnType)0U)
typedef unsigned char StatusType;
#endif
#define E_NOT_OK ((Std_ReturnType)1U)

#define STD_HIGH 1U
#define STD_LOW 0U
#define STD_ACTIVE 1U
#define STD_IDLE 0U
#define STD_ON 1U
#define STD_OFF 0U

#endif /* STD_TYPES_H */
