/* Platform_Types.h: platform types for a build on the host (minimal). */
#ifndef PLATFORM_TYPES_H
#define PLATFORM_TYPES_H

#define CPU_TYPE_8 8
#define CPU_TYPE_16 16
#define CPU_TYPE_32 32
#define CPU_TYPE_64 64
#define CPU_TYPE CPU_TYPE_64

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* A plain byte, so storing 2 keeps 2 and does not turn it into TRUE. */
typedef unsigned char boolean;
typedef signed char sint8;
typedef unsigned char uint8;
typedef signed short sint16;
typedef unsigned short uint16;
typedef signed int sint32;
typedef unsigned int uint32;
/* long long has 64 bits on the usual hosts, where long may have only 32. */
typedef signed long long sint64;
typedef unsigned long long uint64;
/* The least types are all int here, so sint8_least does not wrap at 8 bits. */
typedef signed int sint8_least;
typedef unsigned int uint8_least;
typedef signed int sint16_least;
typedef unsigned int uint16_least;
typedef signed int sint32_least;
typedef unsigned int uint32_least;
typedef float float32;
typedef double float64;

#endif /* PLATFORM_TYPES_H */
